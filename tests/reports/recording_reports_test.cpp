/*
 * Checks the recording and lyrics report writers by running each one against a small library built
 * in a temporary folder and comparing the report file it writes, line by line with CRLF endings,
 * to the expected text. Some tests first add rows to that library through a short-lived database
 * handle, then run a writer. Tests that run a writer more than once delete the report file before
 * each run, so a leftover file can never satisfy a later check. Other tests cover the filter
 * clause builder, the track-time adder, stopping part way, the wording of failures and the lookup
 * that ties report types to writers.
 */
#include "reports/RecordingReports.h"
#include "reports/ReportFixture.h"
#include "reports/ReportTypes.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

using namespace gv::reports;
using gv::test::crlf;
using gv::test::sp;

namespace {

// Progress sink whose stop flag can be set to trip after a given number of checks. With a negative
// limit it never asks to stop.
class CountingProgress : public ReportProgress {
public:
    explicit CountingProgress(int stopAfter = -1) : stopAfter_(stopAfter) {}
    // Calls are only counted when a limit is set. With stopAfter 0, the first call raises asked_
    // to 1, which is greater than 0, so it stops. With stopAfter 2, the third call stops.
    bool stopRequested() override { return stopAfter_ >= 0 && ++asked_ > stopAfter_; }

private:
    int stopAfter_;
    int asked_ = 0;
};

// Each test gets a fresh temporary folder holding a library named "Test Artist", and a report path
// inside that same folder.
class RecordingReportsTest : public ::testing::Test {
protected:
    gv::test::TempDir dir;
    std::string library = gv::test::makeReportLibrary(dir.path(), "Test Artist");
    std::string out = dir.file("report.txt");

    // Fixes the date so the "Printed on 13-Dec-2026" headings are stable. Turning off
    // excludeMarked lets the recording marked not to report appear, unless a test turns it back
    // on.
    ReportJob job(int subType) {
        ReportJob j;
        j.libraryPath = library;
        j.libraryName = "Test Artist";
        j.outPath = out;
        j.today = {2026, 12, 13};
        j.subType = subType;
        j.filters.excludeMarked = false;
        return j;
    }
    // Runs a writer with a progress sink that never stops. It expects success and a true value,
    // meaning the run went to the end. The file is read back even when a check failed, so the
    // comparison still shows what was written.
    std::string run(ReportWriterFn writer, const ReportJob& j) {
        CountingProgress progress;
        WriterResult r = writer(j, progress);
        EXPECT_TRUE(r.ok()) << r.status().message;
        if (r.ok()) {
            EXPECT_TRUE(*r);
        }
        return gv::test::readFile(out);
    }
};

// The track lines of the full listing: Track right in 2, medley or blank,
// the title in 49, TT right in 5.
const std::string kBlueRoad = "   1  Blue Road" + sp(40) + "   3:30 (mm:ss)";
// Titles are padded to 49 columns: "Night Train" is 11 characters plus 38 spaces, and "Blue Road"
// is 9 characters plus 40 spaces.
const std::string kNightTrain = "   2a Night Train" + sp(38) + "   4:45 (mm:ss)";

} // namespace

TEST_F(RecordingReportsTest, FullListing) {
    // Volume 2 of Leeds has no concert, so its track goes under the no-date heading, and its empty
    // time prints as blanks before "(mm:ss)". The studio concert has day 0, so it prints " 0
    // 1975". Zed Live has a concert but no tracks. Every recording block ends with three empty
    // lines.
    std::string expected = crlf({
        "FULL RECORDING INFORMATION:  Test Artist.  Printed on 13-Dec-2026",
        "",
        "",
        "LEEDS '72",
        "Vol:  1/2      Matrix #: LD-1",
        "Manufacturer:  Swingin' Pig",
        "TDT: 45:10 (mm:ss)     Quality: A",
        "Source:  CD" + sp(3) + "My Source:  CDR" + sp(13) + " Issue:  Bootleg" + sp(12) +
            "Status:  Own",
        "Great sound",
        "",
        " 5 Jan 1972  Town Hall, Leeds",
        kBlueRoad,
        kNightTrain,
        "",
        "",
        "",
        "LEEDS '72",
        "Vol:  2/2      Matrix #: ",
        "Source:  CD" + sp(3) + "My Source:  " + sp(2) + " Issue:  Bootleg" + sp(12) +
            "Status:  Own",
        "",
        "Track listing without associated date:",
        "   1  Blue Road" + sp(40) + "  " + sp(5) + " (mm:ss)",
        "",
        "",
        "",
        "STUDIO \"TAKES\"",
        "Vol:  1/1      Matrix #: ST-9",
        "TDT: 30:00 (mm:ss)     Quality: B+",
        "Source:  Tape" + sp(1) + "My Source:  " + sp(2) + " Issue:  Bob's \"Best\"" + sp(7) +
            "Status:  Wanted",
        "",
        " 0     1975  Studio session",
        "   1  Night Train" + sp(38) + "   5:00 (mm:ss)",
        "",
        "",
        "",
        "ZED LIVE",
        "Vol:  1/1      Matrix #: ",
        "Source:  CD" + sp(3) + "My Source:  CDR" + sp(13) + " Issue:  " + sp(5) + "Status:  Own",
        "",
        " 5 Jan 1972  Town Hall, Leeds",
        "",
        "",
        "",
    });
    EXPECT_EQ(run(WriteFullListing, job(1)), expected);
}

// Each recording's tracks are read once: under "no date" the unlinked
// ones, under each of its concerts the ones linked to it (a track linked
// to two concerts under both), in track order; a track whose song is gone
// nowhere.
TEST_F(RecordingReportsTest, FullListingPutsEachTrackUnderItsConcerts) {
    {
        // The handle lives only inside this block, so it is closed before the writer opens the
        // library.
        auto db = gv::Database::open(library);
        db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (1, 2)");
        db->exec("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (2, 2)");
        // Track 13 points at song 99, which the test treats as gone, so it must appear nowhere.
        // Track 14 has no Rec-Date-Song row, so it is unlinked and is listed under the no-date
        // heading with track number 0.
        db->exec("INSERT INTO [Rec-Song] ([ID rs], [ID rec], [ID song], Track, TT) VALUES "
                 "(13, 1, 99, 3, '1:00'), (14, 1, 1, 0, '2:00')");
    }
    const std::string text = run(WriteFullListing, job(1));
    // Only this stretch of the report is checked, by searching for it as a substring. Leeds gets
    // its unlinked track first, then its two concerts. Night Train, linked to both concerts, shows
    // under each of them.
    const std::string block =
        crlf({"Great sound", "", "Track listing without associated date:",
              "   0  Blue Road" + sp(40) + "   2:00 (mm:ss)", "", " 5 Jan 1972  Town Hall, Leeds",
              kBlueRoad, kNightTrain, "", " 0     1975  Studio session", kNightTrain, "", "", ""});
    EXPECT_NE(text.find(block), std::string::npos) << text;
}

// Records the maximum it is given and how many times advance is called, so the two can be compared
// with the expected row count.
class RowProgress : public ReportProgress {
public:
    int64_t maximum = 0;
    int64_t advanced = 0;
    void setMaximum(int64_t rows) override { maximum = rows; }
    void advance() override { ++advanced; }
};

// The summary adds a row's track times in track order (a time past 59
// seconds makes the order matter) and leaves out tracks of songs that are
// gone; the progress maximum, counted apart from the report's query, is
// the number of rows written.
TEST_F(RecordingReportsTest, SummaryTotalsInTrackOrderAndProgressCountsEveryRow) {
    {
        auto db = gv::Database::open(library);
        // Recording 5 is added and linked to concert 2, as recording 1 is. Its tracks are stored
        // out of track order, and 0:75 has more than 59 seconds.
        db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (1, 2), (5, 2)");
        db->exec("INSERT INTO Recordings ([ID rec], Title, Vol, [of vols], Type, NoRept) "
                 "VALUES (5, 'Order', 1, 1, 'CD', 0)");
        db->exec("INSERT INTO [Rec-Song] ([ID rs], [ID rec], [ID song], Track, TT) VALUES "
                 "(10, 5, 1, 2, '0:75'), (11, 5, 2, 1, '0:50'), (12, 5, 99, 3, '9:00')");
        db->exec("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (10, 2), (11, 2), "
                 "(12, 2)");
    }
    // 0:50 then 0:75 make 01:65; the other way round they would make 02:05.
    const std::string order = "   01:65 " + sp(11) + " CD" + sp(8) + " V1/1   ORDER";
    // Subtypes 2 and 4 are two summary layouts. The same total must appear in both.
    for (int subType : {2, 4}) {
        std::remove(out.c_str());
        const std::string text = run(WriteSummaryListing, job(subType));
        EXPECT_NE(text.find(order), std::string::npos) << text;
    }
    struct Case {
        ReportWriterFn writer;
        int subType;
        bool excludeMarked;
        int64_t rows;
    } cases[] = {
        {WriteFullListing, 1, false, 5},    {WriteFullListing, 1, true, 4},
        {WriteSummaryListing, 4, false, 6}, // recording 1 on two concerts
        {WriteSummaryListing, 4, true, 5},  {WriteBookletListing, 5, false, 5},
    };
    for (const auto& c : cases) {
        // Labels any failure with the subtype, and with "excluding" when marked recordings are
        // left out.
        SCOPED_TRACE(std::to_string(c.subType) + (c.excludeMarked ? " excluding" : ""));
        std::remove(out.c_str());
        ReportJob j = job(c.subType);
        j.filters.excludeMarked = c.excludeMarked;
        RowProgress progress;
        ASSERT_TRUE(c.writer(j, progress).ok());
        // The writer must report the row total up front, then advance exactly once per row.
        EXPECT_EQ(progress.maximum, c.rows);
        EXPECT_EQ(progress.advanced, c.rows);
    }
}

TEST_F(RecordingReportsTest, SummaryListings) {
    const std::string heading = "SUMMARY  LISTING:  Test Artist.  Printed on 13-Dec-2026";
    // time, quality, media, volumes: the middle of every summary line.
    const std::string leeds2 = sp(9) + sp(11) + " CD" + sp(8) + " V2/2   ";
    // Columns of 9, 11 and 11 characters: "   08:15 " is the 3:30 plus 4:45 total, then the
    // quality, then the media. When My Source is set it shows in the media column, and Source
    // shows otherwise. A recording with no track times leaves time and quality blank.
    const std::string leeds1 = "   08:15  A" + sp(9) + " CDR" + sp(7) + " V1/2   ";
    const std::string studio = "   05:00  B+" + sp(8) + " Tape" + sp(6) + " V1/1   ";
    const std::string zed = sp(9) + sp(11) + " CDR" + sp(7) + " V1/1   ";
    struct Case {
        int subType;
        std::string expected;
    } cases[] = {
        {2, crlf({heading, "", "", leeds2 + "LEEDS '72", " 5 Jan 1972  Town Hall, Leeds",
                  leeds1 + "LEEDS '72 (LD-1)", zed + "ZED LIVE", " 0     1975  Studio session",
                  studio + "STUDIO \"TAKES\" (ST-9)", ""})},
        {3, crlf({heading, "", "", leeds2 + "LEEDS '72", "   Blue Road", "",
                  " 5 Jan 1972  Town Hall, Leeds", leeds1 + "LEEDS '72 (LD-1)",
                  "   Blue Road / Night Train", "", zed + "ZED LIVE", "", "",
                  " 0     1975  Studio session", studio + "STUDIO \"TAKES\" (ST-9)",
                  "   Night Train", "", ""})},
        {4, crlf({heading, "", "", sp(33) + leeds2 + "LEEDS '72" + sp(16),
                  " 5 Jan 1972  Town Hall, Leeds    " + leeds1 + "LEEDS '72" + sp(16),
                  sp(33) + zed + "ZED LIVE" + sp(17),
                  " 0     1975  Studio session      " + studio + "STUDIO \"TAKES\"" + sp(11), ""})},
    };
    for (const auto& c : cases) {
        std::remove(out.c_str());
        EXPECT_EQ(run(WriteSummaryListing, job(c.subType)), c.expected) << c.subType;
    }
}

TEST_F(RecordingReportsTest, BookletListing) {
    // Booklet lines: the title with manufacturer and matrix, "?" where one is missing, then the
    // volume and short date. After tabs come the number of volumes with the media, then the
    // quality. Later volumes get a "\tv2" continuation line. The studio date with day 0 prints as
    // "0--75".
    std::string all = crlf({
        "Test Artist:  Printed on 13-Dec-2026",
        "",
        "",
        "",
        "Leeds '72 (Swingin' Pig, LD-1) v1 5-Jan-72\t2CD\tA",
        "\tv2\t\t",
        "Studio \"Takes\" (?, ST-9) v1 0--75\t1Tape\tB+",
        "Zed Live (?,?) v1 5-Jan-72\t1CD\t",
        "Total of 4 items, 3 different multi-volume sets",
        "",
        "",
    });
    ReportJob j = job(5);
    j.filters.excludeMarked = true; // applies only with a Status or My Source value
    EXPECT_EQ(run(WriteBookletListing, j), all);

    // With a Status value: the marked recording is left out, MyType is the media.
    std::remove(out.c_str());
    // With a Status value the media column switches to My Source (CDR). The studio recording,
    // whose status is Wanted, drops out, so the totals fall to 3 items and 2 sets.
    j.filters.status = {"own"};
    std::string owned = crlf({
        "Test Artist:  Printed on 13-Dec-2026",
        "",
        "For Status = own",
        "",
        "",
        "Leeds '72 (Swingin' Pig, LD-1) v1 5-Jan-72\t2CDR\tA",
        "\tv2\t\t",
        "Zed Live (?,?) v1 5-Jan-72\t1CDR\t",
        "Total of 3 items, 2 different multi-volume sets",
        "",
        "",
    });
    EXPECT_EQ(run(WriteBookletListing, j), owned);
}

TEST_F(RecordingReportsTest, LyricsOfAllSongsWithDateList) {
    // Subtype 0 is used for lyrics. allTitles lists every song, and includeDateList adds the
    // concerts on which each song was performed.
    ReportJob j = job(0);
    j.lyrics.allTitles = true;
    j.lyrics.includeDateList = true;
    std::string expected = crlf({
        "LYRICS FOR:  Test Artist",
        "",
        "BLUE ROAD",
        "Writers:  A. Smith",
        "",
        "Blue road lyrics",
        "",
        "Dates on which this song was performed:",
        " 5 Jan 1972  Town Hall, Leeds",
        " 0     1975  Studio session",
        "",
        "",
        "NIGHT TRAIN",
        "",
        "For recording on:  5-Jan-1972 Town Hall, Leeds",
        "Live favourite",
        "",
        "Own night words",
        "",
        "For recording on:  0--1975 Studio session",
        "",
        "Studio night words",
        "",
        "",
    });
    EXPECT_EQ(run(WriteLyricsReport, j), expected);
}

TEST_F(RecordingReportsTest, LyricsOfChosenRecordings) {
    // Recordings 1 and 3 are Leeds volume 1 and the studio recording. Each gets its own "LYRICS
    // FOR" heading, and its tracks are listed with the title padded to 35 columns.
    ReportJob j = job(0);
    j.lyrics.allTitles = false;
    j.lyrics.recordings = {1, 3};
    // A track linked to the concert of the song's own set, or to no concert
    // with a set, prints the song's own lyrics; a track linked to a concert
    // with its own set prints that set.
    std::string expected = crlf({
        "LYRICS FOR:  Test Artist",
        "",
        "RECORDING TITLE:  LEEDS '72",
        "1    Blue Road" + sp(26) + "3:30 mm:ss",
        "Writers:  A. Smith",
        "",
        "Blue road lyrics",
        "",
        "",
        "2 a  Night Train" + sp(24) + "4:45 mm:ss",
        "",
        "Own night words",
        "",
        "",
        "LYRICS FOR:  Test Artist",
        "",
        "RECORDING TITLE:  STUDIO \"TAKES\"",
        "1    Night Train" + sp(24) + "5:00 mm:ss",
        "",
        "Studio night words",
        "",
        "",
    });
    EXPECT_EQ(run(WriteLyricsReport, j), expected);
}

TEST_F(RecordingReportsTest, FiltersBindValuesWithQuotes) {
    struct Case {
        // The fields in order are Status, Issue, Source, My Source and exclude-marked. Values
        // holding both quote kinds check that filter text is passed as a bound value rather than
        // pasted into the query.
        RecordingFilters filters;
        std::vector<std::string> titles; // the recordings listed, in order
    } cases[] = {
        {{{}, {"Bob's \"Best\""}, {}, {}, false}, {"STUDIO \"TAKES\""}},
        {{{}, {"Bob's \"Best\""}, {}, {}, true}, {}}, // marked not to report
        {{{"Own"}, {}, {}, {"CDR"}, true}, {"LEEDS '72", "ZED LIVE"}},
        {{{"Own", "Wanted"}, {"Bootleg"}, {"CD"}, {}, true}, {"LEEDS '72", "LEEDS '72"}},
        {{{}, {}, {}, {}, true}, {"LEEDS '72", "LEEDS '72", "ZED LIVE"}},
    };
    for (const auto& c : cases) {
        std::remove(out.c_str());
        ReportJob j = job(1);
        j.filters = c.filters;
        std::string text = run(WriteFullListing, j);
        std::vector<std::string> titles;
        // A title followed directly by CRLF matches only the heading line of a recording block.
        // Searching again from at + 1 counts each volume separately. The results are sorted to
        // match the expected lists.
        for (const char* t : {"LEEDS '72\r\n", "STUDIO \"TAKES\"\r\n", "ZED LIVE\r\n"})
            for (size_t at = text.find(t); at != std::string::npos; at = text.find(t, at + 1))
                titles.push_back(std::string(t).substr(0, std::string(t).size() - 2));
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(titles, c.titles) << text;
    }
}

TEST(FilterClause, LinesAndBoundValues) {
    // Status, Issue, My Source and exclude-marked are set. That gives four bound values in the
    // order Own, Wanted, O'Hara, CDR, so index 2 is the issue.
    RecordingFilters f{{"Own", "Wanted"}, {"O'Hara \"x\""}, {}, {"CDR"}, true};
    FilterClause full = BuildFilterClause(f, FilterStyle::FullListing);
    EXPECT_EQ(full.lines,
              (std::vector<std::string>{"For Status   = Own, Wanted", "For Issue  = O'Hara \"x\"",
                                        "For My Source = CDR"}));
    ASSERT_EQ(full.values.size(), 4u);
    EXPECT_EQ(full.values[2].toText(), "O'Hara \"x\"");
    EXPECT_EQ(full.where.find("O'Hara"), std::string::npos); // bound, never pasted
    EXPECT_NE(full.where.find("NoRept = 0"), std::string::npos);
    // The Summary style writes "Status =" with one space, while the full listing pads its labels.
    EXPECT_EQ(BuildFilterClause(f, FilterStyle::Summary).lines.front(), "For Status = Own, Wanted");

    // With only an Issue value there is nothing for exclude-marked to apply to, so the booklet
    // clause has no NoRept test.
    RecordingFilters issueOnly{{}, {"Bootleg"}, {}, {}, true};
    EXPECT_EQ(BuildFilterClause(issueOnly, FilterStyle::Booklet).where.find("NoRept"),
              std::string::npos);
    RecordingFilters none{{}, {}, {}, {}, false};
    // No filters and no exclude-marked give an empty WHERE text.
    EXPECT_EQ(BuildFilterClause(none, FilterStyle::Summary).where, "");
}

TEST(TrackTime, Sum) {
    struct Case {
        const char* total;
        const char* time;
        const char* sum;
    } cases[] = {
        {"00:00", "3:30", "03:30"}, {"03:30", "4:45", "08:15"}, {"99:50", "1:20", "101:10"},
        {"00:00", "330", "00:00"},  {"2:5", "1:5", "03:10"},    {"00:00", "4:", "04:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddTrackTime(c.total, c.time), c.sum) << c.total << " + " << c.time;
}

TEST_F(RecordingReportsTest, StopPartWayKeepsWhatWasWritten) {
    // With a limit of 0 the writer stops at its first check. The result is still ok, but holds
    // false.
    CountingProgress progress(0); // the first test of the stop flag stops
    WriterResult r = WriteFullListing(job(1), progress);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(*r);
    std::string text = gv::test::readFile(out);
    EXPECT_EQ(text.rfind("FULL RECORDING INFORMATION:", 0), 0u);
    EXPECT_NE(text.find("LEEDS '72\r\n"), std::string::npos);
    // The heading and the first recording block are kept, and nothing after the stop point is
    // written.
    EXPECT_EQ(text.find("ZED LIVE"), std::string::npos);
}

TEST_F(RecordingReportsTest, Failures) {
    struct Case {
        ReportWriterFn writer;
        bool badLibrary;
        std::string message;
        std::string title;
    } cases[] = {
        {WriteFullListing, true,
         "Cannot open database " + dir.file("none.mdb") + " (File not found)", "Database error"},
        {WriteFullListing, false, "Bad File Name - /no/such/dir/r.txt (No such file or directory)",
         "Recordings Report error"},
        {WriteSummaryListing, false,
         "Bad File Name - /no/such/dir/r.txt (No such file or directory)",
         "Recordings Summary Report error"},
        {WriteBookletListing, false,
         "Bad File Name - /no/such/dir/r.txt (No such file or directory)",
         "Recordings Booklet Report error"},
        {WriteLyricsReport, false, "Bad File name - /no/such/dir/r.txt (No such file or directory)",
         ""},
    };
    for (const auto& c : cases) {
        ReportJob j = job(2);
        if (c.badLibrary)
            j.libraryPath = dir.file("none.mdb");
        else
            j.outPath = "/no/such/dir/r.txt";
        CountingProgress progress;
        WriterResult r = c.writer(j, progress);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.status().message, c.message);
        EXPECT_EQ(r.status().title, c.title);
    }
}

// The recording and lyrics writers word a report file that could not be
// written completely, and a database failure while writing, in their own way.
TEST_F(RecordingReportsTest, WriteFailuresKeepTheirOwnWording) {
    for (ReportWriterFn writer :
         {WriteFullListing, WriteSummaryListing, WriteBookletListing, WriteLyricsReport}) {
        ReportJob j = job(2);
        // Writes to /dev/full fail with "No space left on device". Every writer must report this
        // as an incomplete report file.
        j.outPath = "/dev/full";
        CountingProgress progress;
        WriterResult r = writer(j, progress);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.status().message,
                  "Could not write the report file /dev/full completely: No space left on device.");
        EXPECT_EQ(r.status().title, "Report not written!");
    }

    // Renaming the Recordings table breaks the writer's query. The temporary handle is dropped at
    // the end of the statement, before the writer opens the library.
    gv::Database::open(library, gv::Database::Mode::ReadWrite)
        ->exec("ALTER TABLE Recordings RENAME TO Gone");
    CountingProgress progress;
    WriterResult r = WriteFullListing(job(1), progress);
    ASSERT_FALSE(r.ok());
    // The message must name the table involved and not fall back to a generic "Unknown error".
    EXPECT_NE(r.status().message.find("Recordings"), std::string::npos) << r.status().message;
    EXPECT_EQ(r.status().message.find("Unknown error"), std::string::npos) << r.status().message;
    EXPECT_EQ(r.status().title, "Database error");
}

TEST(ReportTypes, RecordingWritersAreWired) {
    ASSERT_NE(FindReportType("recordings", "Summary, dates & tracks"),
              nullptr); // "&" is no access key here
    // The lookup accepts "booklet listing" here and "Booklet listing" elsewhere, so case does not
    // decide the match.
    EXPECT_EQ(FindReportType("recordings", "Full listing, title order")->writer, WriteFullListing);
    for (const char* s : {"Summary, date order", "Summary, dates & tracks", "Summary, one line"})
        EXPECT_EQ(FindReportType("recordings", s)->writer, WriteSummaryListing) << s;
    EXPECT_EQ(FindReportType("recordings", "booklet listing")->writer, WriteBookletListing);
    EXPECT_EQ(FindReportType("songs", "")->writer, WriteLyricsReport);
}
