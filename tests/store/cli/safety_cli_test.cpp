// gigvault-cli when the disk is full or a link stands in the way: output
// that cannot be written is a failure, a library or model cut off half-way
// never takes its name, and the scan log is never written through a link.
#include "store/Database.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace gv;
using test::runCli;
namespace fs = std::filesystem;

namespace {

// A library with a few dates whose details hold "Hall", a loose picture
// and a tour, so that every listing command has something to print.
struct SafetyFolder {
    test::TempDir dir;
    std::string d = dir.path();

    explicit SafetyFolder(int dates = 3) {
        EXPECT_EQ(runCli({"--dir", d, "create", "Safety"}).exitCode, 0);
        auto db = Database::open(d + "GV_AFETY.MDB");
        Transaction tx(*db);
        for (int i = 1; i <= dates; ++i)
            db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (1, 'Jan', "
                     "1980, ?, ?)",
                     "Hall number " + std::to_string(i) + " of a long and winding tour",
                     800100 + i);
        tx.commit();
        test::writeFile(d + "Pictures/loose.jpg", "x");
    }
};

} // namespace

TEST(SafetyCli, OutputThatCannotBeWrittenIsAFailure) {
    SafetyFolder f;
    const std::vector<std::vector<std::string>> commands = {
        {"scan"},
        {"find", "Safety", "hall"},
        {"stats", "Safety", "years"},
        {"unlinked", "pictures"},
        {"--help"},
    };
    for (auto args : commands) {
        SCOPED_TRACE(args.front());
        if (args.front() != "--help") args.insert(args.begin(), {"--dir", f.d});
        ASSERT_EQ(runCli(args).exitCode, 0);
        test::RunSetup full;
        full.stdoutPath = "/dev/full";
        auto r = runCli(args, full);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("could not write the output: No space left on device"),
                  std::string::npos)
            << r.err;
    }
}

TEST(SafetyCli, AListingCutByTheFileSizeLimitIsAFailure) {
    SafetyFolder f(200);
    const std::string listing = f.dir.file("listing.txt");
    test::RunSetup limited;
    limited.stdoutPath = listing;
    limited.fileSizeLimit = 4096;
    auto r = runCli({"--dir", f.d, "find", "Safety", "hall"}, limited);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("could not write the output: File too large"), std::string::npos) << r.err;
    EXPECT_EQ(fs::file_size(listing), 4096u);
}

// make-model and create cut off by a full disk (the write fails) or killed
// by it (a shell's file size limit): the library folder holds no half-made
// model or library, the scan finds nothing wrong and the command then works.
TEST(SafetyCli, ACreationCutOffLeavesNoDamagedFile) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool modelFirst;               // the model is there before the command runs
        std::vector<const char*> made; // the files the command makes
    };
    const Case cases[] = {
        {"make-model", {"make-model"}, false, {"GVMODEL.MDB"}},
        {"create at first start", {"create", "Pink Floyd"}, false, {"GVMODEL.MDB", "GV_FLOYD.MDB"}},
        {"create", {"create", "Pink Floyd"}, true, {"GV_FLOYD.MDB"}},
    };
    for (const Case& c : cases) {
        for (bool killed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (killed ? ", killed" : ", write fails"));
            test::TempDir dir;
            const std::string d = dir.path();
            std::vector<std::string> args = {"--dir", d};
            args.insert(args.end(), c.args.begin(), c.args.end());
            if (c.modelFirst) {
                ASSERT_EQ(runCli({"--dir", d, "make-model"}).exitCode, 0);
            }

            test::RunSetup full;
            full.fileSizeLimit = 64 * 1024; // a library is larger
            full.ignoreSizeSignal = !killed;
            auto cut = runCli(args, full);
            if (killed) {
                EXPECT_EQ(cut.signal, SIGXFSZ) << cut.exitCode << " " << cut.err;
            } else {
                EXPECT_EQ(cut.exitCode, 1);
                EXPECT_EQ(cut.err.rfind("Could not ", 0), 0u) << cut.err;
            }
            for (const char* file : c.made) {
                EXPECT_FALSE(test::pathExists(d + file)) << file;
            }

            auto scan = runCli({"--dir", d, "scan"});
            EXPECT_EQ(scan.exitCode, 0) << scan.err;
            EXPECT_EQ(scan.out, "");
            EXPECT_EQ(scan.err, "");
            auto again = runCli(args);
            EXPECT_EQ(again.exitCode, 0) << again.err;
            for (const char* file : c.made) {
                EXPECT_EQ(test::readFile(d + file).substr(0, 15), "SQLite format 3") << file;
            }
            if (c.args.front() == "create") {
                EXPECT_EQ(runCli({"--dir", d, "scan"}).out,
                          "1\tPink Floyd\t" + d + "GV_FLOYD.MDB\n");
            }
        }
    }
}

// The scan log replaces whatever stands at its name: a link to another
// file (symbolic or hard) is never written through, by any command that
// scans the folder.
TEST(SafetyCli, TheScanLogIsNeverWrittenThroughALink) {
    const std::vector<std::vector<std::string>> commands = {
        {"scan"},
        {"find", "Safety", "hall"},
        {"stats", "Safety", "years"},
        {"unlinked", "pictures"},
    };
    for (bool hard : {false, true}) {
        for (auto args : commands) {
            SCOPED_TRACE(args.front() + (hard ? " (hard link)" : " (symbolic link)"));
            SafetyFolder f;
            test::TempDir elsewhere;
            const std::string precious = elsewhere.file("precious.txt");
            const std::string log = f.d + "GIGVAULT.LOG";
            test::writeFile(precious, "keep me");
            ::unlink(log.c_str());
            if (hard)
                fs::create_hard_link(precious, log);
            else
                fs::create_symlink(precious, log);
            args.insert(args.begin(), {"--dir", f.d});
            auto r = runCli(args);
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(test::readFile(precious), "keep me");
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log)));
            EXPECT_EQ(test::readFile(log), "Opened " + f.d + "GV_AFETY.MDB\n");
        }
    }
}
