// gigvault-cli report for the concert reports and the two listings: each
// form reaches its writer, with the set-list and inquiry options as flags.
#include "reports/ConcertLibrary.h"
#include "support/RunCli.h"

#include <gtest/gtest.h>

#include <filesystem>

using gv::test::crlf;
using gv::test::readFile;
using gv::test::runCli;

namespace {

// Each test gets a fresh ConcertLibrary named Tester, with out in its temp folder.
class ConcertReportCli : public ::testing::Test {
protected:
    gv::test::ConcertLibrary lib;
    std::string out = lib.dir.file("out.txt");

    // The library's folder and name are put before the report form. --overwrite is always added,
    // so several runs in one test can replace the same out.
    gv::test::CliRun report(std::vector<std::string> args) {
        args.insert(args.begin(), {"--dir", lib.dir.path(), "report", "Tester"});
        args.push_back("--overwrite");
        return runCli(args);
    }
};

} // namespace

TEST_F(ConcertReportCli, EachFormWritesItsReport) {
    // flag is a single extra argument, left off when empty. begins must stand at the start of the
    // report, and holds anywhere in it.
    struct Case {
        std::vector<std::string> report; // kind and sub-type; OUT follows
        std::string flag;
        std::string begins;
        std::string holds;
    } cases[] = {
        {{"dates"},
         "",
         "Concert Date listing for:  Tester\r\n",
         "  05 Mar 1972\tCity Hall, Leeds\r\n"},
        {{"cross reference", "Text Xref"},
         "",
         "CROSS-REFERENCE REPORT for:  Tester.  Printed on ",
         "  CD, not in Live.  Song:  Delta\r\n"},
        {{"inquiry", "Concerts Wanted"},
         "",
         "CONCERTS WANTED FOR:  Tester.",
         "Total number =  1\r\n"},
        {{"inquiry", "Concerts Wanted"},
         "--include-excluded",
         "CONCERTS WANTED FOR:  Tester.",
         "07 Mar 1972\tRock & Roll <Live>\r\n12 Nov 1972\tOlympia, Paris\r\n\r\nTotal number =  2"},
        {{"inquiry", "Information table"}, "", "INFORMATION FROM:  Tester.", "Zebra facts\r\n"},
        {{"inquiry", "Announcements"}, "", "ANNOUNCEMENTS FROM:  Tester.", "Bonsoir Paris\r\n"},
        {{"recordings", "Web listing"},
         "",
         "<HTML>\r\n",
         "Rock &amp; Roll &lt;Live&gt; - ! Wanted !"},
        {{"recordings", "MP3 listing"},
         "",
         "Tester MP3 file listing, last updated ",
         ", on CD #MP3-07, 128 kbps - 1/2 Leeds Tapes\r\n"},
    };
    // Every case writes to the same out, which --overwrite lets each run replace.
    for (const auto& c : cases) {
        std::vector<std::string> args = c.report;
        args.push_back(out);
        if (!c.flag.empty()) args.push_back(c.flag);
        auto r = report(args);
        ASSERT_EQ(r.exitCode, 0) << c.report[0] << ": " << r.err;
        EXPECT_EQ(r.out, "Report completed successfully!\n");
        std::string text = readFile(out);
        EXPECT_EQ(text.rfind(c.begins, 0), 0u) << text;
        EXPECT_NE(text.find(c.holds), std::string::npos) << text;
    }
}

TEST_F(ConcertReportCli, SetListsOfAllDatesOrOfNamedTours) {
    // With --all-dates no "For Tour:" headings appear. Brussels' set list is its one Live row,
    // Delta.
    auto r = report({"setlists", out, "--all-dates"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string all = readFile(out);
    EXPECT_EQ(all.find("For Tour:"), std::string::npos);
    EXPECT_NE(all.find("20 Nov 1972\tBrussels\r\n 1   Delta\r\n"), std::string::npos) << all;
    EXPECT_EQ(report({"setlists", out}).exitCode, 0); // all dates unless tours are named
    EXPECT_EQ(readFile(out), all);

    // Tour names match regardless of case ("winter tour"), and the tours are written in the order
    // given, so Winter comes before Spring.
    r = report({"setlists", out, "--tours", "winter tour,Spring Tour"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string text = readFile(out);
    size_t winter = text.find("\r\nFor Tour:  Winter Tour ");
    size_t spring = text.find("\r\nFor Tour:  Spring Tour ");
    ASSERT_NE(winter, std::string::npos) << text;
    ASSERT_NE(spring, std::string::npos) << text;
    EXPECT_LT(winter, spring);

    // An unknown tour is a failure, exit 1. Naming tours together with --all-dates is a usage
    // error, exit 2.
    r = report({"setlists", out, "--tours", "Summer Tour"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("No tour 'Summer Tour' in Tester"), std::string::npos) << r.err;
    EXPECT_EQ(report({"setlists", out, "--tours", "Winter Tour", "--all-dates"}).exitCode, 2);
}

TEST_F(ConcertReportCli, TourMatrixIntoAFolder) {
    std::string folder = lib.dir.file("matrix");
    std::filesystem::create_directory(folder);
    auto r = report({"cross reference", "XLS Xref", folder});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The only library of the folder is number 1.
    EXPECT_EQ(readFile(folder + "/01002.TXT"),
              crlf({"Winter Tour - Nov 1972", "\t12-Nov-1972 Olympia, Paris\t20-Nov-1972 Brussels",
                    "Delta\t\t1", "Gamma\t!1\t", "Alpha\t!\t", "\t <=> Paris Bootleg\t"}));
    EXPECT_TRUE(std::filesystem::exists(folder + "/01001.TXT"));

    // A path whose parent does not exist is refused with exit 1.
    r = report({"cross reference", "XLS Xref", folder + "/none/x"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Bad file/directory name"), std::string::npos) << r.err;
}

TEST_F(ConcertReportCli, TourMatrixReplacesFilesOnlyWhenAskedAndNeverThroughALink) {
    const std::string folder = lib.dir.file("matrix") + "/";
    std::filesystem::create_directory(folder);
    // The arguments are built here instead of through report(), so --overwrite can be left off.
    auto matrix = [&](const std::string& outArg, bool overwrite) {
        std::vector<std::string> args = {"--dir",           lib.dir.path(), "report", "Tester",
                                         "cross reference", "XLS Xref",     outArg};
        if (overwrite) args.push_back("--overwrite");
        return runCli(args);
    };
    // An existing numbered file stays without --overwrite, and nothing is
    // written: the question comes before the first file.
    gv::test::writeFile(folder + "01002.TXT", "mine");
    // Without --overwrite the existing 01002.TXT keeps its text, and 01001.TXT, which would come
    // first, is not created either.
    auto r = matrix(folder, false);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("01002.TXT exists; give --overwrite"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(folder + "01002.TXT"), "mine");
    EXPECT_FALSE(std::filesystem::exists(folder + "01001.TXT"));
    r = matrix(folder, true);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(folder + "01002.TXT").rfind("Winter Tour - Nov 1972\r\n", 0), 0u);

    // A link among the numbered files is refused, also with --overwrite.
    gv::test::writeFile(lib.dir.file("notes.txt"), "notes");
    std::filesystem::remove(folder + "01001.TXT");
    // 01001.TXT becomes a link to a file outside the folder. The run must fail, and the linked
    // file's text must stay "notes".
    std::filesystem::create_symlink(lib.dir.file("notes.txt"), folder + "01001.TXT");
    r = matrix(folder, true);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("01001.TXT' is a link"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(lib.dir.file("notes.txt")), "notes");

    // OUT is the folder: a missing folder or a file is refused, and nothing
    // goes into the folder above it.
    std::filesystem::remove(folder + "01001.TXT");
    gv::test::writeFile(out, "a file");
    // The bad OUTs are a missing folder, the same folder with a trailing slash, and a regular
    // file. For each one, no numbered file may appear in the folder or in lib.dir above it.
    for (const std::string& bad : {folder + "none", folder + "none/", out}) {
        r = matrix(bad, true);
        EXPECT_EQ(r.exitCode, 1) << bad;
        EXPECT_NE(r.err.find("Bad file/directory name"), std::string::npos) << bad << r.err;
        EXPECT_FALSE(std::filesystem::exists(folder + "01001.TXT")) << bad;
        EXPECT_FALSE(std::filesystem::exists(lib.dir.file("01001.TXT"))) << bad;
    }
    // The regular file given as OUT keeps its text.
    EXPECT_EQ(readFile(out), "a file");
}
