// gigvault-cli undo-import.
#include "store/Database.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace gv;
using test::runCli;

namespace {

// Fixture that creates the library "Test Artist" in a fresh temporary folder and imports a
// two-date update file into it through the CLI. Each test therefore starts from a library with one
// import to undo. The members are initialized in declaration order, so dir must stay before d, and
// d before lib.
struct ImportedFolder {
    test::TempDir dir;
    std::string d = dir.path();
    // Path of the library file. dates() reads it directly, and one test passes it to undo-import
    // in place of the artist name.
    std::string lib = d + "GV_RTIST.MDB";
    ImportedFolder() {
        EXPECT_EQ(runCli({"--dir", d, "create", "Test Artist"}).exitCode, 0);
        // The [Dates] section declares 2 records. With --add-all both are added, which the
        // constructor then checks.
        test::writeFile(d + "u.txt", "[Dates]\r\n2\r\n800102,2,\"Jan\",1980\r\n\"Taken\"\r\n"
                                     "\"\"\r\n800103,3,\"Jan\",1980\r\n\"Left\"\r\n\"\"\r\n");
        auto r = runCli({"--dir", d, "import", "Test Artist", d + "u.txt", "--add-all",
                         "--sections", "dates", "--log", d + "log.txt"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(dates(), 2);
    }
    // Opens the library anew for each count, so the count reflects what the separate CLI run
    // wrote.
    int64_t dates() { return Database::open(lib)->scalar("SELECT COUNT(*) FROM Dates").toInt(); }
};

} // namespace

TEST(UndoImportCli, AsksOnTheTerminalAndUndoesOnlyOnYes) {
    struct Case {
        const char* input;
        int exitCode;
        int64_t datesAfter;
    };
    // Only "y" confirms. No answer at all, "n" and an unrecognized word each exit with 1 and leave
    // both dates in place.
    const Case cases[] = {{"", 1, 2}, {"n\n", 1, 2}, {"maybe\n", 1, 2}, {"y\n", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // A fresh fixture for each case, because the "y" case removes the dates and every other
        // case must start from two.
        ImportedFolder f;
        // The second argument of runCli is what the command reads as its terminal input.
        auto r = runCli({"--dir", f.d, "undo-import", "Test Artist"}, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(f.dates(), c.datesAfter);
        // What goes is shown before the question.
        EXPECT_NE(r.out.find("Undo the import of '" + f.d + "u.txt' made on "), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("Dates: 2 rows added"), std::string::npos) << r.out;
        // The question goes to stderr while the summary goes to stdout, so each stream is checked
        // on its own.
        EXPECT_NE(r.err.find("[y/N]"), std::string::npos) << r.err;
        // The success line must appear exactly when the exit code is 0, and be absent for every
        // refused answer.
        EXPECT_EQ(r.out.find("was undone.") != std::string::npos, c.exitCode == 0) << r.out;
    }
}

TEST(UndoImportCli, YesUndoesOnceThenThereIsNothingToUndo) {
    ImportedFolder f;
    auto r = runCli({"--dir", f.d, "undo-import", f.lib, "--yes"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("The import of '" + f.d + "u.txt' was undone.\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.err.find("[y/N]"), std::string::npos);
    EXPECT_EQ(f.dates(), 0);

    // One import can be undone only once: the second run fails with 1 and this exact message.
    auto again = runCli({"--dir", f.d, "undo-import", "Test Artist", "--yes"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "There is no import to undo for this library.\n");
    // The copy never shows up as a library.
    auto scan = runCli({"--dir", f.d, "scan"});
    EXPECT_EQ(scan.out.find("before-import"), std::string::npos) << scan.out;
}

// Each malformed call must exit with 2: a missing library argument, an extra positional argument,
// and an unknown option.
TEST(UndoImportCli, UsageErrors) {
    ImportedFolder f;
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--dir", f.d, "undo-import"},
          {"--dir", f.d, "undo-import", "Test Artist", "extra", "--yes"},
          {"--dir", f.d, "undo-import", "Test Artist", "--no"}}) {
        EXPECT_EQ(runCli(args).exitCode, 2);
    }
    // Both imported dates are still there, so none of the rejected calls undid anything.
    EXPECT_EQ(f.dates(), 2);
}

// A library whose name in the folder is a link: the file it leads to is
// put back, and the link stays.
TEST(UndoImportCli, ThroughALinkTheRealLibraryIsUndone) {
    // The real library is moved into a second temporary folder and replaced by a symlink. The CLI
    // finds it under its usual name, while the data lives elsewhere.
    test::TempDir dir, elsewhere;
    const std::string d = dir.path(), lib = d + "GV_RTIST.MDB", real = elsewhere.file("real.mdb");
    ASSERT_EQ(runCli({"--dir", d, "create", "Test Artist"}).exitCode, 0);
    ASSERT_EQ(::rename(lib.c_str(), real.c_str()), 0);
    ASSERT_EQ(::symlink(real.c_str(), lib.c_str()), 0);
    test::writeFile(d + "u.txt", "[Dates]\r\n1\r\n800102,2,\"Jan\",1980\r\n\"Taken\"\r\n\"\"\r\n");
    ASSERT_EQ(runCli({"--dir", d, "import", "Test Artist", d + "u.txt", "--add-all", "--sections",
                      "dates", "--log", d + "log.txt"})
                  .exitCode,
              0);
    // Counts through the real path, so the check does not depend on the link still pointing there.
    auto dates = [&] { return Database::open(real)->scalar("SELECT COUNT(*) FROM Dates").toInt(); };
    ASSERT_EQ(dates(), 1);
    auto r = runCli({"--dir", d, "undo-import", "Test Artist", "--yes"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("was undone."), std::string::npos) << r.out;
    EXPECT_EQ(dates(), 0);
    // lstat reports the link itself, not its target. S_ISLNK proves the undo wrote the data back
    // into the target instead of replacing the link with a plain file.
    struct stat st {};
    ASSERT_EQ(::lstat(lib.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}
