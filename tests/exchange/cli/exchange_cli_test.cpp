// gigvault-cli export and import.
#include "store/Database.h"
#include "store/Schema.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace gv;
using test::runCli;

namespace {

std::string dataFile(const std::string& name) {
    return std::string(GV_TEST_DATA_DIR) + "/exchange/" + name;
}
const std::string kSample = std::string(GV_TEST_DATA_DIR) + "/../../samples/demo-updates.txt";

// A temporary folder holding a freshly created "Test Artist" library, which is stored as
// GV_RTIST.MDB.
struct Folder {
    test::TempDir dir;
    std::string d = dir.path();
    Folder() { EXPECT_EQ(runCli({"--dir", d, "create", "Test Artist"}).exitCode, 0); }
};

} // namespace

// Round trip: adding everything from the sample file into an empty library and then exporting it
// must reproduce the sample file byte for byte. rfind(prefix, 0) == 0 checks that the output
// starts with the given summary.
TEST(ExchangeCli, DemoFileMakesALibraryThatExportsTheSameFile) {
    Folder f;
    auto imp = runCli(
        {"--dir", f.d, "import", "Test Artist", kSample, "--add-all", "--log", f.d + "log.txt"});
    EXPECT_EQ(imp.exitCode, 0) << imp.err;
    EXPECT_EQ(imp.out.rfind("85 items added.  Import successfully completed!", 0), 0u) << imp.out;
    auto exp = runCli({"--dir", f.d, "export", "Test Artist", f.d + "again.txt"});
    EXPECT_EQ(exp.exitCode, 0) << exp.err;
    EXPECT_EQ(exp.out, "Export Completed Successfully!\n");
    EXPECT_EQ(test::readFile(f.d + "again.txt"), test::readFile(kSample));
}

// The seeded date means the library is not empty, so the import asks about each new date. Of the
// scripted stdin, "maybe" is not a valid answer and is asked again, "a" adds the first date and
// "s" skips the second.
TEST(ExchangeCli, AskReadsAnswersFromTheTerminal) {
    Folder f;
    {
        auto db = Database::open(f.d + "GV_RTIST.MDB");
        db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (1, 'Jan', 1980, "
                 "'Old', 800101)");
    }
    // An update file has a section heading, a record count and then three CR LF lines for each
    // date.
    test::writeFile(f.d + "u.txt", "[Dates]\r\n2\r\n800102,2,\"Jan\",1980\r\n\"Taken\"\r\n\"\"\r\n"
                                   "800103,3,\"Jan\",1980\r\n\"Left\"\r\n\"\"\r\n");
    auto r = runCli({"--dir", f.d, "import", "Test Artist", f.d + "u.txt", "--ask", "--sections",
                     "dates", "--log", f.d + "log.txt"},
                    "maybe\na\ns\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("2 Jan 1980  Taken ... not found.  Select Add or Skip."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.rfind("1 items added.", 0), 0u) << r.out;
    EXPECT_EQ(test::readFile(f.d + "log.txt"),
              "Update file read as ASCII.\nChecking for new Dates ...\n1  Date added: 2 Jan "
              "1980  Taken\n2  No Date added: 3 Jan 1980  Left\n");

    // closed input skips what is left
    auto closed = runCli({"--dir", f.d, "import", "Test Artist", f.d + "u.txt", "--ask",
                          "--timeout", "5", "--sections", "dates", "--log", f.d + "log.txt"});
    EXPECT_EQ(closed.exitCode, 0);
    EXPECT_EQ(closed.out.rfind("0 items added.", 0), 0u) << closed.out;
}

// The truncated fixture ends inside the Recordings section. The 4 items read before that point
// stay added, but the summary and exit status 1 report that the section ended with an error.
TEST(ExchangeCli, SectionErrorGivesExitStatusOne) {
    Folder f;
    auto r = runCli({"--dir", f.d, "import", "Test Artist", dataFile("truncated-recording.txt"),
                     "--add-all", "--log", f.d + "log.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(
        r.out.rfind(
            "4 items added.  Import not completed - the Recordings section ended with an error", 0),
        0u)
        << r.out;
    EXPECT_NE(r.err.find("Recording import cancelled! Reached end of file unexpectedly!"),
              std::string::npos)
        << r.err;
}

// A library of the structure before versions were kept is upgraded, then imported into.
TEST(ExchangeCli, ImportUpgradesAnOlderLibraryFirst) {
    test::TempDir dir;
    std::string d = dir.path();
    {
        auto db = Database::open(d + "OLD.MDB", Database::Mode::Create);
        // The library is built from the base tables alone and has no version, so the CLI must
        // upgrade it before importing. Restricting the sections to dates and songs keeps the
        // truncated Recordings part from being read, which is why this run exits 0.
        createTables(*db, baseTables());
        db->exec("INSERT INTO Variables (Artist) VALUES ('Old Artist')");
    }
    auto r = runCli({"--dir", d, "import", "Old Artist", dataFile("truncated-recording.txt"),
                     "--add-all", "--sections", "dates,songs", "--log", d + "log.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("OLD.MDB: upgraded from no version to "), std::string::npos) << r.err;
    EXPECT_EQ(r.out.rfind("3 items added.  Import successfully completed!", 0), 0u) << r.out;
    auto db = Database::open(d + "OLD.MDB");
    for (const auto& t : libraryTables())
        EXPECT_TRUE(db->hasTable(t.name)) << t.name;
}

TEST(ExchangeCli, SectionsAndStartRecords) {
    Folder f;
    // --skip-all still adds 44 items here, because into an empty library every record is new. Only
    // the chosen sections appear in the log, and section names are accepted in any letter case.
    auto r = runCli({"--dir", f.d, "import", "Test Artist", kSample, "--skip-all", "--sections",
                     "Dates,songs", "--log", f.d + "log.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("44 items added.", 0), 0u) << r.out; // an empty library takes all
    std::string log = test::readFile(f.d + "log.txt");
    EXPECT_NE(log.find("Checking for new Songs ..."), std::string::npos);
    EXPECT_EQ(log.find("Checking for new Lyrics ..."), std::string::npos);

    // --live-start 9 begins the Live section at record 9, and the log records that jump.
    auto live = runCli({"--dir", f.d, "import", "Test Artist", kSample, "--add-all", "--sections",
                        "live", "--live-start", "9", "--log", f.d + "log.txt"});
    EXPECT_EQ(live.exitCode, 0);
    EXPECT_EQ(live.out.rfind("18 items added.", 0), 0u) << live.out;
    EXPECT_NE(test::readFile(f.d + "log.txt").find("Skipped forward to Live no. 9"),
              std::string::npos);
}

// Exit status 1 means the command was refused while running: the log is the update file itself,
// the file is missing, the artist is unknown, or the export folder does not exist. Exit status 2
// means a usage error: a missing argument, an unknown or empty section list, a start record out of
// range, --timeout without --ask or above 60, or both --add-all and --skip-all.
TEST(ExchangeCli, RefusalsAndUsage) {
    Folder f;
    test::writeFile(f.d + "u.txt", "[Dates]\r\n0\r\n");
    struct Case {
        std::vector<std::string> args;
        int exit;
    };
    const Case cases[] = {
        {{"import", "Test Artist", f.d + "u.txt", "--log", f.d + "u.txt"}, 1},
        {{"import", "Test Artist", f.d + "missing.txt", "--log", f.d + "log.txt"}, 1},
        {{"import", "No Such Artist", f.d + "u.txt"}, 1},
        {{"export", "Test Artist", f.d + "no folder/u.txt"}, 1},
        {{"export", "Test Artist"}, 2},
        {{"import", "Test Artist", f.d + "u.txt", "--sections", "dates,gigs"}, 2},
        {{"import", "Test Artist", f.d + "u.txt", "--sections", ""}, 2},
        {{"import", "Test Artist", f.d + "u.txt", "--sections", ","}, 2},
        {{"import", "Test Artist", f.d + "u.txt", "--live-start", "0"}, 2},
        {{"import", "Test Artist", f.d + "u.txt", "--rec-start", "10001"}, 2},
        {{"import", "Test Artist", f.d + "u.txt", "--timeout", "5"}, 2},
        {{"import", "Test Artist", f.d + "u.txt", "--ask", "--timeout", "61"}, 2},
        {{"import", "Test Artist", f.d + "u.txt", "--add-all", "--skip-all"}, 2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--dir", f.d};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = runCli(args);
        // On failure, the message names the command and its last argument to identify the case.
        EXPECT_EQ(r.exitCode, c.exit) << c.args[0] << " " << c.args.back() << ": " << r.err;
    }
    // The update file must be unchanged even in the case that gave it as --log.
    EXPECT_EQ(test::readFile(f.d + "u.txt"), "[Dates]\r\n0\r\n");
}

TEST(ExchangeCli, Utf16FileIsRefusedByName) {
    Folder f;
    // FF FE followed by each ASCII byte paired with a zero byte is little-endian UTF-16 text. The
    // CLI must refuse it by naming the encoding.
    std::string wide = "\xFF\xFE";
    for (char c : std::string("[Dates]\r\n0\r\n"))
        wide += std::string(1, c) + '\0';
    test::writeFile(f.d + "u16.txt", wide);
    auto r = runCli({"--dir", f.d, "import", "Test Artist", f.d + "u16.txt", "--add-all", "--log",
                     f.d + "log.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("UTF-16 files are not supported"), std::string::npos) << r.err;
}

// Ctrl-C while the import waits for an answer stops it, and the exit status
// says it did not finish.
TEST(ExchangeCli, InterruptedImportExitsWithOne) {
    Folder f;
    {
        auto db = Database::open(f.d + "GV_RTIST.MDB");
        db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (1, 'Jan', 1980, "
                 "'Old', 800101)");
    }
    test::writeFile(f.d + "u.txt", "[Dates]\r\n2\r\n800102,2,\"Jan\",1980\r\n\"New\"\r\n\"\"\r\n"
                                   "800103,3,\"Jan\",1980\r\n\"Newer\"\r\n\"\"\r\n");
    int in[2], out[2], err[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child gets the pipe ends as its fds 0 to 2, and every original descriptor is closed in
    // the child. The parent then closes the child's ends, so reading out[0] reaches end of file
    // once the child exits. in[1] stays open until later, so the child's stdin never closes and
    // the import waits at its first question instead of skipping.
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&fa, fd);
    std::vector<std::string> args{GV_CLI_PATH,   "--dir", f.d,     "import",       "Test Artist",
                                  f.d + "u.txt", "--ask", "--log", f.d + "log.txt"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, GV_CLI_PATH, &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // Wait for the first question, then interrupt.
    std::string said;
    char buf[256];
    // stderr is read until the prompt appears. The loop stops early on end of file or an error,
    // and the assertion below catches that case.
    while (said.find("Select Add or Skip.") == std::string::npos) {
        ssize_t n = ::read(err[0], buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, static_cast<size_t>(n));
    }
    ASSERT_NE(said.find("Select Add or Skip."), std::string::npos) << said;
    ::kill(pid, SIGINT);
    std::string printed;
    ssize_t n;
    // After SIGINT, stdout is read until the child closes it, and the child is then reaped.
    while ((n = ::read(out[0], buf, sizeof buf)) > 0)
        printed.append(buf, static_cast<size_t>(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(in[1]);
    ::close(out[0]);
    ::close(err[0]);
    // WIFEXITED fails if the child was killed by the signal itself; the CLI has to catch SIGINT
    // and exit 1.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(printed.find("Import terminated by user!"), std::string::npos) << printed;
}

// Without --log the log goes beside the library, not into the current
// folder; a file the log replaces is named.
TEST(ExchangeCli, TheLogGoesBesideTheLibraryAndAReplacedFileIsNamed) {
    Folder f;
    test::TempDir cwd;
    test::writeFile(cwd.file("log.txt"), "my own notes\n");
    test::writeFile(f.d + "u.txt",
                    "[Dates]\r\n1\r\n800102,2,\"Jan\",1980\r\n\"Taken\"\r\n\"\"\r\n");
    // getcwd with a null buffer allocates the path, which is released with free after the working
    // folder is restored.
    char* old = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(cwd.path().c_str()), 0);
    // Without --log, the log is named after the library file and written beside it, so the log.txt
    // in the current folder must stay untouched.
    const std::string log = f.d + "GV_RTIST.MDB.import-log.txt";
    auto r = runCli(
        {"--dir", f.d, "import", "Test Artist", f.d + "u.txt", "--add-all", "--sections", "dates"});
    const std::string firstLog = test::readFile(log);
    // The second run overwrites the log written by the first, and stderr says that an existing
    // file was replaced.
    auto again = runCli(
        {"--dir", f.d, "import", "Test Artist", f.d + "u.txt", "--add-all", "--sections", "dates"});
    // The working folder is restored before any check, so a failing expectation cannot leave later
    // tests running in the temporary folder.
    EXPECT_EQ(::chdir(old), 0);
    std::free(old);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(test::readFile(cwd.file("log.txt")), "my own notes\n");
    EXPECT_NE(firstLog.find("1  Date added: 2 Jan 1980  Taken"), std::string::npos) << firstLog;
    EXPECT_NE(r.err.find("The import log is " + log + ".\n"), std::string::npos) << r.err;
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(
        again.err.find("The import log is " + log + " (the file that was there is replaced).\n"),
        std::string::npos)
        << again.err;
}
