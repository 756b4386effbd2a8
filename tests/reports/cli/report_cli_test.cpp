// gigvault-cli report: names as the window shows them, the options pages as
// flags, several libraries, exit codes.
#include "reports/ReportFixture.h"
#include "support/RunCli.h"

#include <gtest/gtest.h>

#include <filesystem>

using gv::test::runCli;

using gv::test::countOf;

namespace {

// The main library is made in dir under "Test Artist". other holds libraries outside the --dir
// folder. Unlike the concert CLI fixture, report() adds no --overwrite.
class ReportCliTest : public ::testing::Test {
protected:
    gv::test::TempDir dir;
    gv::test::TempDir other;
    std::string lib = gv::test::makeReportLibrary(dir.path(), "Test Artist");
    std::string out = dir.file("out.txt");

    gv::test::CliRun report(std::vector<std::string> args) {
        args.insert(args.begin(), {"--dir", dir.path(), "report"});
        return runCli(args);
    }
};

} // namespace

// Recording 4 (Own, CDR) passes the first filter and Studio (Wanted) does not. The listing name
// keeps its '&' and is still found.
TEST_F(ReportCliTest, FiltersAsFlags) {
    // Values with ' and " are filtered as given; the marked recording stays
    // out unless asked for.
    struct Case {
        std::vector<std::string> flags;
        std::vector<std::string> present, absent;
    } cases[] = {
        {{"--status", "Own", "--my-source", "CDR"},
         {"For Status = Own\r\n", "For My Source = CDR\r\n", "ZED LIVE"},
         {"STUDIO", "For Issue"}},
        {{"--issue", "Bob's \"Best\",Bootleg", "--include-excluded"},
         {"For Issue  = Bob's \"Best\", Bootleg\r\n", "STUDIO \"TAKES\" (ST-9)", "LEEDS '72"},
         {"ZED LIVE"}},
        {{"--issue", "Bob's \"Best\""}, {"For Issue  = Bob's \"Best\"\r\n"}, {"STUDIO", "LEEDS"}},
        {{"--source", "Tape", "--include-excluded"},
         {"For Source = Tape\r\n", "STUDIO"},
         {"LEEDS"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"Test Artist", "RECORDINGS", "&Summary, date order", out,
                                         "--overwrite"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        auto r = report(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "Report completed successfully!\n");
        std::string text = gv::test::readFile(out);
        EXPECT_EQ(text.rfind("SUMMARY  LISTING:  Test Artist.  Printed on ", 0), 0u);
        for (const auto& p : c.present)
            EXPECT_NE(text.find(p), std::string::npos) << p << "\n" << text;
        for (const auto& a : c.absent)
            EXPECT_EQ(text.find(a), std::string::npos) << a << "\n" << text;
    }
}

TEST_F(ReportCliTest, LyricsOfChosenRecordingsAndAllTitles) {
    // A recording can be named by title in any case or by number ("1"). The lyrics follow the
    // order given, so Studio comes before Leeds.
    auto r = report({lib, "songs", out, "--recordings", "studio \"takes\",1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string text = gv::test::readFile(out);
    size_t studio = text.find("RECORDING TITLE:  STUDIO \"TAKES\"\r\n");
    size_t leeds = text.find("RECORDING TITLE:  LEEDS '72\r\n");
    ASSERT_NE(studio, std::string::npos);
    EXPECT_GT(leeds, studio); // in the order given
    // Two chosen recordings give two lyrics headings.
    EXPECT_EQ(countOf(text, "LYRICS FOR:  Test Artist\r\n"), 2u);

    // "Songs" is accepted in another case than "songs". --all-titles with --date-list adds the
    // performance dates.
    r = report({lib, "Songs", out, "--overwrite", "--all-titles", "--date-list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    text = gv::test::readFile(out);
    EXPECT_NE(text.find("BLUE ROAD\r\n"), std::string::npos);
    EXPECT_NE(text.find("Dates on which this song was performed:\r\n"), std::string::npos);
}

TEST_F(ReportCliTest, SeveralLibrariesInListOrder) {
    // The second library lives outside --dir and is named through --lib. Its report comes first:
    // "Alpha Band" before "Test Artist".
    std::string second = gv::test::makeReportLibrary(other.path(), "Alpha Band");
    auto r = report({"Test Artist", "recordings", "booklet listing", out, "--lib", second});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string text = gv::test::readFile(out);
    EXPECT_EQ(text.rfind("Alpha Band:  Printed on ", 0), 0u);
    EXPECT_NE(text.find("Test Artist:  Printed on "), std::string::npos);
}

// Usage errors end with exit 2 and failures at run time with exit 1. No case may touch out (it
// stays "keep"), change the library's bytes, create n.txt, or report a user stop.
TEST_F(ReportCliTest, ExitCodes) {
    gv::test::writeFile(out, "keep");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err; // part of what is printed on stderr
    } cases[] = {
        {{lib, "recordings", "Summary, one line", out}, 1, "--overwrite"},
        {{lib, "recordings", "No such listing", out}, 2, "Summary, one line"},
        {{lib, "recordings"}, 2, "usage"},
        {{lib, "songs", out, "--all-titles", "--recordings", "1"}, 2, "exclude"},
        {{lib, "songs", dir.file("n.txt"), "--recordings", "Nothing Here"}, 1, "Nothing Here"},
        {{"Nobody", "dates", out}, 1, "No library"},
        {{lib, "recordings", "booklet listing", dir.file("no/dir/x.txt")}, 1, "Bad file name!"},
        {{lib, "recordings", "booklet listing", out, "--bogus"}, 2, "usage"},
        // A run that fails leaves the file as it was.
        {{lib, "songs", out, "--overwrite", "--recordings", "Nope"}, 1, "No recording 'Nope'"},
        // The library itself is never a report file.
        {{lib, "dates", lib, "--overwrite"}, 1, "is a database"},
    };
    // The library's bytes are read before the runs and compared after them. This proves the case
    // that names the library as OUT wrote nothing into it.
    const std::string library = gv::test::readFile(lib);
    for (const auto& c : cases) {
        auto r = report(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[1] << " " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("terminated by user"), std::string::npos) << r.err;
    }
    EXPECT_EQ(gv::test::readFile(out), "keep");
    EXPECT_EQ(gv::test::readFile(lib), library);
    EXPECT_FALSE(std::filesystem::exists(dir.file("n.txt"))); // no empty file left behind
}

// The library is named by its file path. Only that file is reported, though the folder's library
// has the same name: one heading, Elsewhere Tapes, and no Zed Live.
TEST_F(ReportCliTest, ALibraryFileNamedIsReportedThoughTheFolderHasItsName) {
    // A library outside the folder with the same library name as the folder's.
    std::string elsewhere = gv::test::makeReportLibrary(other.path(), "Test Artist");
    gv::Database::open(elsewhere)->exec("UPDATE Recordings SET Title = 'Elsewhere Tapes'");
    auto r = report({elsewhere, "recordings", "Summary, date order", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string text = gv::test::readFile(out);
    EXPECT_EQ(countOf(text, "SUMMARY  LISTING:  Test Artist."), 1u) << text;
    EXPECT_NE(text.find("ELSEWHERE TAPES"), std::string::npos) << text;
    EXPECT_EQ(text.find("ZED LIVE"), std::string::npos) << text;

    // Both, when both are named: the folder's first (the table's order).
    r = report({"Test Artist", "recordings", "Summary, date order", out, "--overwrite", "--lib",
                elsewhere});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    text = gv::test::readFile(out);
    EXPECT_EQ(countOf(text, "SUMMARY  LISTING:  Test Artist."), 2u);
    EXPECT_LT(text.find("ZED LIVE"), text.find("ELSEWHERE TAPES"));
}
