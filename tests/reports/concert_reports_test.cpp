/*
 * Runs each concert report writer directly on the ConcertLibrary fixture and compares the whole
 * report, written line by line through crlf, or checks how it stops and fails. WriterRun gives
 * each test a fresh library, a report.txt and a StopAfter progress. Because writers append to
 * their file, a test that runs twice empties it in between with ReportFile::truncate. The last
 * tests check the report table's writer for each form and the reading and name lookup of set-list
 * tours.
 */
#include "ConcertLibrary.h"
#include "reports/ConcertInquiries.h"
#include "reports/ConcertReports.h"
#include "reports/ReportTypes.h"
#include "reports/TextXref.h"

#include <gtest/gtest.h>

using namespace gv::reports;
using gv::test::ConcertLibrary;
using gv::test::crlf;
using gv::test::readFile;
using gv::test::StopAfter;
using gv::test::WriterRun;

TEST(ConcertReports, DateListingGroupsDatesUnderTheirTours) {
    WriterRun run;
    // The dates without a tour come first, then each tour with its dates, each group ending in a
    // blank line. advanced reaches 6, as many as the library has dates.
    EXPECT_EQ(run.text(WriteDateListing),
              crlf({"Concert Date listing for:  Tester", "  00     1971\tStudio Session",
                    "  01 Jan 1973\tEmpty Night", "", "Spring Tour   From 01-Mar-72 to 30-Apr-72",
                    "  05 Mar 1972\tCity Hall, Leeds", "  07 Mar 1972\tRock & Roll <Live>", "",
                    "Winter Tour", // no end date: no span
                    "  12 Nov 1972\tOlympia, Paris", "  20 Nov 1972\tBrussels", "", ""}));
    EXPECT_EQ(run.progress.advanced, 6);
}

TEST(ConcertReports, SetListingsOfAllDatesSkipDatesWithoutASetList) {
    WriterRun run;
    ReportJob job = run.lib.job(run.out);
    job.setLists.allDates = true;
    // Studio and Empty Night have no Live rows, so they get no entry. Leeds' medley prints as 2a
    // and 2b.
    const std::string all = crlf({"CONCERT SET LISTINGS FOR:  Tester", "",
                                  "05 Mar 1972\tCity Hall, Leeds", " 1   Alpha", " 2a  Beta",
                                  " 2b  Gamma", " 3   Alpha", "", "07 Mar 1972\tRock & Roll <Live>",
                                  " 1   Beta", " 2   Delta", "", "12 Nov 1972\tOlympia, Paris",
                                  " 1   Gamma", "", "20 Nov 1972\tBrussels", " 1   Delta", "", ""});
    EXPECT_EQ(run.text(WriteSetListings, job), all);

    // A library without tours gets the one pass over all dates whatever was chosen.
    run.lib.db->exec("DELETE FROM Tours");
    // The writers append, so the file is emptied before the second run.
    ASSERT_TRUE(gv::reports::ReportFile::truncate(run.out));
    job.setLists.allDates = false;
    job.setLists.tours = {run.lib.spring};
    EXPECT_EQ(run.text(WriteSetListings, job), all);
}

TEST(ConcertReports, SetListingsOfChosenToursInTheirOrder) {
    WriterRun run;
    ReportJob job = run.lib.job(run.out);
    // A tour without dates (and without a start date) gets its heading only.
    int64_t ghost = run.lib.tour("Ghost Tour", nullptr, nullptr);
    job.setLists.tours = {run.lib.winter, ghost, run.lib.spring};
    EXPECT_EQ(run.text(WriteSetListings, job),
              crlf({"CONCERT SET LISTINGS FOR:  Tester",
                    "",
                    "For Tour:  Winter Tour                     01-Nov-72 to ",
                    "",
                    "12 Nov 1972\tOlympia, Paris",
                    " 1   Gamma",
                    "",
                    "20 Nov 1972\tBrussels",
                    " 1   Delta",
                    "",
                    "For Tour:  Ghost Tour                    ",
                    "",
                    "For Tour:  Spring Tour                     01-Mar-72 to 30-Apr-72",
                    "",
                    "05 Mar 1972\tCity Hall, Leeds",
                    " 1   Alpha",
                    " 2a  Beta",
                    " 2b  Gamma",
                    " 3   Alpha",
                    "",
                    "07 Mar 1972\tRock & Roll <Live>",
                    " 1   Beta",
                    " 2   Delta",
                    "",
                    ""}));
}

// Beta is counted as recorded at Rock & Roll only through the hidden recording, so Delta is the
// only song listed there. Paris lists Alpha from the bootleg, whose empty CD no leaves two
// trailing blanks. Brussels has Live rows but no linked recording.
TEST(ConcertReports, TextXrefComparesPlayedAndRecordedSongs) {
    WriterRun run;
    EXPECT_EQ(run.text(WriteTextXref),
              crlf({"CROSS-REFERENCE REPORT for:  Tester.  Printed on 05-Jan-2027",
                    "",
                    "00     1971  Studio Session",
                    "  No Live details for this date.  These songs performed:",
                    "  Gamma",
                    "",
                    "05 Mar 1972  City Hall, Leeds",
                    "  CD, not in Live.  Song:  Delta",
                    "    Leeds Tapes  LT-1",
                    "",
                    "07 Mar 1972  Rock & Roll <Live>",
                    "  Live listed, not on CD:",
                    "    Delta",
                    "",
                    "12 Nov 1972  Olympia, Paris",
                    "  CD, not in Live.  Song:  Alpha",
                    "    Paris Bootleg  ",
                    "",
                    "20 Nov 1972  Brussels",
                    "  No recordings known for this date!",
                    "",
                    "01 Jan 1973  Empty Night", // neither set list nor recordings
                    "",
                    ""}));
}

// Leeds has owned recordings and is not listed. Paris is linked only to the Wanted bootleg.
TEST(ConcertReports, ConcertsWantedListsConcertsWithoutAnOwnedRecording) {
    WriterRun run;
    const std::string heading = "CONCERTS WANTED FOR:  Tester.  Printed on 05-Jan-2027";
    // The hidden recording (not to report) is left out, so the Rock & Roll
    // concert has no row at all.
    EXPECT_EQ(run.text(WriteConcertsWanted),
              crlf({heading, "", "12 Nov 1972\tOlympia, Paris", "", "Total number =  1", "", ""}));

    // With it, the concert is on a recording with My Source but is marked
    // wanted, so it is still listed.
    ASSERT_TRUE(gv::reports::ReportFile::truncate(run.out));
    ReportJob job = run.lib.job(run.out);
    job.includeExcluded = true;
    EXPECT_EQ(run.text(WriteConcertsWanted, job),
              crlf({heading, "", "07 Mar 1972\tRock & Roll <Live>", "12 Nov 1972\tOlympia, Paris",
                    "", "Total number =  2", "", ""}));

    // No recording linked to any concert: the heading and a count of none.
    run.lib.db->exec("DELETE FROM [Rec-Dates]");
    ASSERT_TRUE(gv::reports::ReportFile::truncate(run.out));
    EXPECT_EQ(run.text(WriteConcertsWanted), crlf({heading, "", "", "Total number =  0", "", ""}));
}

TEST(ConcertReports, InformationAndAnnouncements) {
    WriterRun run;
    // The items are ordered by title, About before Zebra facts. A note with a line break prints as
    // two lines.
    EXPECT_EQ(run.text(WriteInformationTable),
              crlf({"INFORMATION FROM:  Tester.  Printed on 05-Jan-2027", "", "", "About", "Short",
                    "", "Zebra facts", "Line one", "Line two", "", ""}));
    ASSERT_TRUE(gv::reports::ReportFile::truncate(run.out));
    // Announcements follow date order. The day is not zero-padded ("5 Mar"), and the unknown-day
    // studio date prints as "0  1971".
    EXPECT_EQ(run.text(WriteAnnouncements),
              crlf({"ANNOUNCEMENTS FROM:  Tester.  Printed on 05-Jan-2027", "", "",
                    "0  1971  Studio Session", "Testing", "", "5 Mar 1972  City Hall, Leeds",
                    "Good evening", "", "12 Nov 1972  Olympia, Paris", "Bonsoir Paris", "", ""}));
}

TEST(ConcertReports, WritersAppendToTheReportFile) {
    WriterRun run;
    gv::test::writeFile(run.out, "before\r\n");
    std::string text = run.text(WriteInformationTable);
    EXPECT_EQ(text.rfind("before\r\nINFORMATION FROM:  Tester.", 0), 0u) << text;
}

// With n = 2 the writer stops: the result is ok but false. The file holds the heading and the two
// dates without a tour, and no blank line after them.
TEST(ConcertReports, StopEndsTheReportAfterTheCurrentDate) {
    WriterRun run;
    run.progress.n = 2;
    auto r = WriteDateListing(run.lib.job(run.out), run.progress);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(*r);
    EXPECT_EQ(readFile(run.out),
              crlf({"Concert Date listing for:  Tester", "  00     1971\tStudio Session",
                    "  01 Jan 1973\tEmpty Night"}));
}

// With n = 1 every writer stops at its first check. seen staying 1 shows no writer checks again
// after a stop is asked. allDates is set so the set listings have dates to walk.
TEST(ConcertReports, EveryWriterStopsWhenAsked) {
    for (ReportWriterFn writer : {WriteDateListing, WriteSetListings, WriteTextXref,
                                  WriteConcertsWanted, WriteInformationTable, WriteAnnouncements}) {
        WriterRun run;
        run.progress.n = 1;
        ReportJob job = run.lib.job(run.out);
        job.setLists.allDates = true;
        auto r = writer(job, run.progress);
        ASSERT_TRUE(r.ok()) << r.status().message;
        EXPECT_FALSE(*r);
        EXPECT_EQ(run.progress.seen, 1);
    }
}

// fileText differs in case between writers ("File name" and "File Name"). The first two writers
// give no title. xrefDb marks the writer with its own database-open message.
TEST(ConcertReports, FailuresCarryTheWritersMessages) {
    struct Case {
        ReportWriterFn writer;
        const char* fileText;
        const char* fileTitle;
        bool xrefDb;
    } cases[] = {
        {WriteDateListing, "Bad File name - ", "", false},
        {WriteSetListings, "Bad File name - ", "", false},
        {WriteTextXref, "Bad File Name - ", "Text XRef Report error!", true},
        {WriteConcertsWanted, "Bad File Name - ", "Wanted Report error", false},
        {WriteInformationTable, "Bad File Name - ", "Information Report error", false},
        {WriteAnnouncements, "Bad File Name - ", "Stagetalk Report error", false},
    };
    ConcertLibrary lib;
    StopAfter progress;
    for (const auto& c : cases) {
        // A file that cannot be opened, and one whose writes fail: never
        // a finished report.
        const std::pair<std::string, std::string> badOuts[] = {
            {lib.dir.file("no/such/folder/r.txt"), " (No such file or directory)"},
            {"/dev/full", " (No space left on device)"}};
        // A folder that does not exist fails at opening. /dev/full fails when writing. Either way
        // the message is the writer's text, the path and the system's reason.
        for (const auto& [badOut, reason] : badOuts) {
            auto r = c.writer(lib.job(badOut), progress);
            ASSERT_FALSE(r.ok()) << badOut;
            EXPECT_EQ(r.status().message, c.fileText + badOut + reason);
            EXPECT_EQ(r.status().title, c.fileTitle);
        }

        ReportJob job = lib.job(lib.dir.file("r.txt"));
        job.libraryPath = lib.dir.file("missing.mdb");
        auto r = c.writer(job, progress);
        ASSERT_FALSE(r.ok());
        // Only the cross-reference message puts the status code into the text, so the expected
        // string is built from r.status().code.
        if (c.xrefDb) {
            EXPECT_EQ(r.status().message, "Cannot open database:  " + job.libraryPath +
                                              ".  Error: " + std::to_string(r.status().code) +
                                              " (File not found)");
            EXPECT_EQ(r.status().title, "Database not available");
        } else {
            EXPECT_EQ(r.status().message,
                      "Cannot open database " + job.libraryPath + " (File not found)");
            EXPECT_EQ(r.status().title, "Database error");
        }
    }
}

// The kind and sub-type are looked up as the report table names them. Dates and set lists have an
// empty sub-type.
TEST(ConcertReports, ReportTableNamesTheWriters) {
    struct Case {
        const char* kind;
        const char* sub;
        ReportWriterFn writer;
    } cases[] = {
        {"Dates", "", WriteDateListing},
        {"SetLists", "", WriteSetListings},
        {"Cross reference", "Text Xref", WriteTextXref},
        {"Inquiry", "Concerts Wanted", WriteConcertsWanted},
        {"Inquiry", "Information table", WriteInformationTable},
        {"Inquiry", "Announcements", WriteAnnouncements},
    };
    for (const auto& c : cases) {
        const ReportType* t = FindReportType(c.kind, c.sub);
        ASSERT_NE(t, nullptr) << c.kind;
        EXPECT_EQ(t->writer, c.writer) << c.kind << " " << c.sub;
    }
}

// Tours come back in table order with dd-Mon-yy dates, and a NULL end date is "". ToursNamed
// matches names regardless of case and keeps the order given. One unknown name fails the whole
// lookup, and its message names that tour. A library file that does not exist makes reading fail.
TEST(ConcertReports, TourGridRowsAndToursByName) {
    ConcertLibrary lib;
    auto tours = ReadSetListTours(lib.path);
    ASSERT_TRUE(tours.ok()) << tours.status().message;
    ASSERT_EQ(tours->size(), 2u);
    EXPECT_EQ((*tours)[0].name, "Spring Tour");
    EXPECT_EQ((*tours)[0].start, "01-Mar-72");
    EXPECT_EQ((*tours)[0].end, "30-Apr-72");
    EXPECT_EQ((*tours)[1].idTour, lib.winter);
    EXPECT_EQ((*tours)[1].end, "");

    auto ids = ToursNamed(*tours, {"WINTER TOUR", "Spring Tour"});
    ASSERT_TRUE(ids.ok());
    EXPECT_EQ(*ids, (std::vector<int64_t>{lib.winter, lib.spring}));
    ids = ToursNamed(*tours, {"Spring Tour", "Summer"});
    ASSERT_FALSE(ids.ok());
    EXPECT_EQ(ids.status().message, "No tour 'Summer'");
    EXPECT_FALSE(ReadSetListTours(lib.dir.file("missing.mdb")).ok());
}
