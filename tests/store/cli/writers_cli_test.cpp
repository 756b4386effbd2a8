// gigvault-cli commands that write a library keep out of each other's way.
#include "store/Database.h"
#include "store/WriteLock.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace gv;
using test::runCli;

namespace {

// gigvault-cli running in the background with its stdin and stderr on pipes.
class Background {
public:
    // Forks and execs the CLI at GV_CLI_PATH. The child reads stdin from one pipe, writes stderr
    // to another, and sends stdout to /dev/null. If a pipe cannot be made, the constructor returns
    // with pid_ still -1.
    explicit Background(const std::vector<std::string>& args) {
        int in[2], err[2];
        if (::pipe(in) != 0 || ::pipe(err) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(err[1], 2);
            int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 1);
            ::close(in[1]);
            ::close(err[0]);
            // argv[0] is the program path itself, and the list ends with nullptr as execv
            // requires. The const_casts are needed only because execv takes char* pointers.
            std::vector<char*> argv{const_cast<char*>(GV_CLI_PATH)};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(GV_CLI_PATH, argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(err[1]);
        // The parent keeps only the write end of stdin and the read end of stderr. With the other
        // ends closed, read on err_ returns 0 once the child exits, and closing in_ gives the
        // child end of file.
        in_ = in[1];
        err_ = err[0];
    }
    // Closing stdin comes first. A child that was never reaped through finish is killed and
    // reaped, so no process outlives the object.
    ~Background() {
        if (in_ >= 0) ::close(in_);
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (err_ >= 0) ::close(err_);
    }
    // Reads stderr until `text` has appeared `times` times; false at its end.
    bool waitFor(const std::string& text, int times = 1) {
        char c;
        // Reads one byte at a time, so nothing past the match is consumed. After each byte it
        // recounts every occurrence of text in all stderr seen since start, including output read
        // by earlier calls. So waitFor(kPrompt, 2) returns once the second prompt has arrived in
        // total, and it returns false when the child closes stderr first.
        while (::read(err_, &c, 1) == 1) {
            seen_ += c;
            size_t n = 0;
            for (size_t at = seen_.find(text); at != std::string::npos;
                 at = seen_.find(text, at + 1))
                ++n;
            if (static_cast<int>(n) >= times) return true;
        }
        return false;
    }
    // A short write fails the assertion. The child sees the line only when it next reads stdin.
    void answer(const std::string& line) {
        ASSERT_EQ(::write(in_, line.data(), line.size()), ssize_t(line.size()));
    }
    // Closing stdin before waiting lets a child that is still reading input reach its end. Returns
    // the exit status, or -1 if the child did not exit normally, for example when killed by a
    // signal.
    int finish() {
        ::close(in_);
        in_ = -1;
        int st = 0;
        ::waitpid(pid_, &st, 0);
        waited_ = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }

private:
    // The -1 values mark "no process" and "no descriptor", so the destructor skips them. waited_
    // keeps the destructor from killing a child that finish already reaped.
    pid_t pid_ = -1;
    int in_ = -1, err_ = -1;
    bool waited_ = false;
    // Accumulates all stderr read so far, so the counts in waitFor span calls.
    std::string seen_;
};

// A process of its own that holds a write transaction on a library until
// the object goes.
class SqliteHolder {
public:
    // The child opens the library, begins an exclusive transaction and makes a change, then writes
    // one byte on ready and blocks reading release. The parent waits for that byte, so once the
    // constructor returns the lock is held. If the child dies first, the read sees end of file and
    // ok() is false.
    explicit SqliteHolder(const std::string& lib) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            auto db = Database::open(lib);
            db->execScript("BEGIN EXCLUSIVE");
            db->exec("UPDATE Variables SET AboutDB = 'held'");
            char c = 'r';
            if (::write(ready[1], &c, 1) != 1) ::_exit(1);
            (void)::read(release[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char c;
        ok_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    // Closing the release end wakes the child's blocked read with end of file. The child then
    // exits, ending its open transaction, and waitpid reaps it.
    ~SqliteHolder() {
        ::close(release_);
        ::waitpid(pid_, nullptr, 0);
    }
    bool ok() const { return ok_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool ok_ = false;
};

// Each test gets a fresh folder with one library created through the CLI, one existing date, and
// an import file u.txt holding two more dates. A full import therefore brings the count of dates
// to 3.
struct Folder {
    test::TempDir dir;
    std::string d = dir.path();
    std::string lib = d + "GV_RTIST.MDB";
    Folder() {
        EXPECT_EQ(runCli({"--dir", d, "create", "Test Artist"}).exitCode, 0);
        {
            // With a date in the library, --ask asks about each new one.
            auto db = Database::open(lib);
            db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (1, 'Jan', "
                     "1980, 'Old', 800101)");
        }
        // The import text uses CR LF line ends: a section header, a record count of 2, then each
        // record as a line of numbers and month, a quoted details line and an empty quoted line.
        test::writeFile(d + "u.txt",
                        "[Dates]\r\n2\r\n800102,2,\"Jan\",1980\r\n\"First\"\r\n\"\"\r\n"
                        "800103,3,\"Jan\",1980\r\n\"Second\"\r\n\"\"\r\n");
    }
    // Opens a fresh connection on each call, so the count reflects what the CLI has committed by
    // then.
    int64_t dates() {
        auto db = Database::open(lib);
        return db->scalar("SELECT count(*) FROM Dates").toInt();
    }
};

// The question that --ask writes to stderr for each new date; waitFor counts its occurrences.
const char* kPrompt = "[a]dd or [s]kip";

} // namespace

// The import is paused at its second question after adding the first date, so it still holds the
// folder lock while compact and upgrade run. Both must exit 1, and compact must name the importing
// command and its process.
TEST(WritersCli, CompactionWaitsForNoImportAndLosesNothing) {
    Folder f;
    Background import({"--dir", f.d, "import", "Test Artist", f.d + "u.txt", "--ask", "--sections",
                       "dates", "--log", f.d + "log.txt"});
    ASSERT_TRUE(import.waitFor(kPrompt));
    import.answer("a\n");
    ASSERT_TRUE(import.waitFor(kPrompt, 2)); // the first date is in; the import is still running

    auto compact = runCli({"--dir", f.d, "compact"});
    EXPECT_EQ(compact.exitCode, 1);
    EXPECT_NE(compact.err.find("The library folder " + f.d +
                               " is in use by gigvault-cli import (process "),
              std::string::npos)
        << compact.err;
    auto upgrade = runCli({"--dir", f.d, "upgrade", "Test Artist"});
    EXPECT_EQ(upgrade.exitCode, 1);

    import.answer("a\n");
    // Answering the second question lets the import finish. The old date plus the two imported
    // ones make 3, and the compaction that follows succeeds without losing any of them.
    EXPECT_EQ(import.finish(), 0);
    EXPECT_EQ(f.dates(), 3);
    auto again = runCli({"--dir", f.d, "compact"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(f.dates(), 3);
}

// While this process holds the folder lock, every writing command must exit 1 and name this
// process as the holder. The readers, scan and export, must exit 0 without mentioning it. The
// library file must stay byte for byte as it was.
TEST(WritersCli, EveryWriterRespectsTheFolderLockAndReadersDoNot) {
    Folder f;
    const std::string before = test::readFile(f.lib);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"create", "Another One"}, 1},
        {{"upgrade", "Test Artist"}, 1},
        {{"compact"}, 1},
        {{"import", "Test Artist", f.d + "u.txt", "--add-all", "--sections", "dates", "--log",
          f.d + "log.txt"},
         1},
        {{"rebuild-flags", "Test Artist"}, 1},
        {{"rebuild-flags", f.lib}, 1},
        {{"scan"}, 0},
        {{"export", "Test Artist", f.d + "out.txt"}, 0},
    };
    {
        // The lock is taken in this process under the name Gigvault and lasts until held leaves
        // the block.
        auto held = AcquireWriteLock(f.d, "Gigvault");
        ASSERT_TRUE(held.ok() && held->held());
        const std::string holder =
            "is in use by Gigvault (process " + std::to_string(::getpid()) + ")";
        for (const auto& c : cases) {
            std::vector<std::string> args{"--dir", f.d};
            args.insert(args.end(), c.args.begin(), c.args.end());
            auto r = runCli(args);
            EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << ": " << r.err;
            EXPECT_EQ(r.err.find(holder) != std::string::npos, c.exitCode == 1)
                << c.args[0] << ": " << r.err;
        }
        EXPECT_EQ(test::readFile(f.lib), before);
    }
    // Released: the writers run again.
    EXPECT_EQ(runCli({"--dir", f.d, "import", "Test Artist", f.d + "u.txt", "--add-all",
                      "--sections", "dates", "--log", f.d + "log.txt"})
                  .exitCode,
              0);
    // Once the lock is released, the same import adds both dates.
    EXPECT_EQ(f.dates(), 3);
    EXPECT_EQ(runCli({"--dir", f.d, "compact"}).exitCode, 0);
}

// Here no folder lock is taken. Instead another process holds an SQLite transaction on the library
// file, and each command naming the file by path must exit 1 with a message giving the file and
// the holder's process id.
TEST(WritersCli, LockedLibrarySaysWhichProgramHoldsIt) {
    Folder f;
    SqliteHolder holder(f.lib);
    ASSERT_TRUE(holder.ok());
    const std::string before = test::readFile(f.lib);
    const std::string who = "(process " + std::to_string(holder.pid()) + ")";
    // args is taken by value, so each case prepends --dir to its own copy. That insertion moves
    // the command name to args[2].
    for (std::vector<std::string> args : {std::vector<std::string>{"rebuild-flags", f.lib},
                                          {"upgrade", f.lib},
                                          {"import", f.lib, f.d + "u.txt", "--add-all",
                                           "--sections", "dates", "--log", f.d + "log.txt"},
                                          {"export", f.lib, f.d + "out.txt"}}) {
        args.insert(args.begin(), {"--dir", f.d});
        auto r = runCli(args);
        EXPECT_EQ(r.exitCode, 1) << args[2];
        EXPECT_NE(r.err.find("The library " + f.lib + " is locked by "), std::string::npos)
            << args[2] << r.err;
        EXPECT_NE(r.err.find(who + ".  Wait until it has finished, or close it, and try again."),
                  std::string::npos)
            << args[2] << ": " << r.err;
    }
    // By name, or for the whole folder, the scan cannot list it and says so.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"rebuild-flags", "Test Artist"}, {"compact"}}) {
        args.insert(args.begin(), {"--dir", f.d});
        auto r = runCli(args);
        // Named by title, or working over the whole folder, a command scans first and cannot read
        // the locked file. rebuild-flags then fails, while compact reports the scan errors and
        // still exits 0.
        EXPECT_EQ(r.exitCode, args[2] == "compact" ? 0 : 1) << args[2];
        EXPECT_NE(r.err.find("Errors occurred whilst examining database files."), std::string::npos)
            << args[2] << ": " << r.err;
    }
    // None of the commands changed the file while it was held.
    EXPECT_EQ(test::readFile(f.lib), before);
}
