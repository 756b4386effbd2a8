// gigvault-cli make-demo: the demo library of a first start.
#include "store/Database.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace gv;
using test::runCli;

namespace {
// The samples folder, reached from the test data folder by going up two levels.
const std::string kSamples = std::string(GV_TEST_DATA_DIR) + "/../../samples";
}

// make-demo is run against an empty folder, and scan must then list the demo artist as a
// tab-separated field. The library it creates is opened directly by its file name, GV_VANCE.MDB.
TEST(DemoCli, MakesTheDemoLibraryOnceInAFolderWithoutLibraries) {
    test::TempDir dir;
    const std::string d = dir.path();
    auto r = runCli({"--dir", d, "make-demo", kSamples});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto scan = runCli({"--dir", d, "scan"});
    EXPECT_NE(scan.out.find("\tMarigold Vance\t"), std::string::npos) << scan.out;
    {
        auto db = Database::open(d + "GV_VANCE.MDB");
        ASSERT_TRUE(db);
        // The MP3 base is the samples' MP3 folder, absolute; some recordings
        // are the collector's own, one is wanted.
        const std::string base = db->scalar("SELECT MP3Base FROM Variables").toText();
        EXPECT_TRUE(std::filesystem::path(base).is_absolute()) << base;
        EXPECT_TRUE(std::filesystem::is_directory(base)) << base;
        // The demo has at least one recording with Status 'Own CD' and exactly one with Status
        // 'Wanted'.
        EXPECT_GT(db->scalar("SELECT COUNT(*) FROM Recordings WHERE Status = 'Own CD'").toInt(), 0);
        EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Recordings WHERE Status = 'Wanted'").toInt(), 1);
        EXPECT_GT(db->scalar("SELECT COUNT(*) FROM Dates").toInt(), 0);
    }
    // make-demo also copies pictures into a Pictures folder beside the library.
    EXPECT_FALSE(std::filesystem::is_empty(d + "Pictures"));

    // A second run, or a folder that holds any library, makes nothing.
    auto again = runCli({"--dir", d, "make-demo", kSamples});
    // A repeated make-demo still exits 0, but its output says that no demo was made.
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("no demo made"), std::string::npos) << again.out;
    // A second folder that already holds some other library gets no demo either, and its scan
    // never mentions the demo artist.
    test::TempDir other;
    ASSERT_EQ(runCli({"--dir", other.path(), "create", "Someone Else"}).exitCode, 0);
    EXPECT_EQ(runCli({"--dir", other.path(), "make-demo", kSamples}).exitCode, 0);
    EXPECT_EQ(runCli({"--dir", other.path(), "scan"}).out.find("Marigold Vance"),
              std::string::npos);
}

// A samples path that does not exist fails with exit status 1 and a reason on stderr. An extra
// argument is a usage error and exits with 2.
TEST(DemoCli, MissingSamplesAreAFailureWithAReason) {
    test::TempDir dir;
    auto r = runCli({"--dir", dir.path(), "make-demo", dir.path() + "no-samples"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("No demo samples at"), std::string::npos) << r.err;
    EXPECT_EQ(runCli({"--dir", dir.path(), "make-demo", "a", "b"}).exitCode, 2);
}
