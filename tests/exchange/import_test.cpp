// Import of update files: look-ups, questions, log lines, items, and the
// files from other collectors that are not what they should be.
#include "ExchangeTestUtil.h"
#include "concerts/RecordingFlags.h"
#include "exchange/Export.h"

// The update-file fixtures below are laid out by hand, several values to a
// line as a collector reads them.
// clang-format off

#include <gtest/gtest.h>

#include <algorithm>

using namespace gv;
using namespace gv::test;

namespace {

// The library every-section.txt is imported into.
void fillPrefilled(Database& db) {
    // Prefilled names include double quotes and an apostrophe, and the expected log shows double
    // quotes as single quotes: The "Roxy" appears as The 'Roxy'. Every section's table already
    // holds a row here.
    db.execScript(R"sql(
INSERT INTO Dates ([ID date], Day, Month, Year, Details, DateID)
  VALUES (1, 15, 'Mar', 1972, 'City Hall', 720315), (2, 16, 'Mar', 1972, 'The "Roxy"', 720316);
INSERT INTO Tours ([ID Tour], [Tour name], [Start date], [End date]) VALUES (7, 'Spring 72', '1972-03-01', '1972-03-31');
INSERT INTO Songs ([ID song], [Song Title]) VALUES (1, 'Alpha'), (2, 'Say "Hi"'), (3, 'Bob''s Song');
INSERT INTO Lyrics ([ID Date], [ID Song], Lyrics) VALUES (-2, 1, 'orig');
INSERT INTO Live ([ID date], [ID song], [Concert no]) VALUES (1, 1, 1);
INSERT INTO Info ([ID info], Title, Notes) VALUES (1, 'Tour notes', 'n');
INSERT INTO Stagetalk ([ID Date], Stagetalk) VALUES (1, 'hello');
INSERT INTO Sounds ([ID song], SoundFile, ctr) VALUES (1, 'a.wav', 1);
INSERT INTO Recordings ([ID rec], Title, Vol, [of vols], [CD no], Maker, TDT, Type, Issue, Notes, Quality)
  VALUES (1, 'Rec A', 1, 1, 'X1', NULL, '40:00', 'CD', 'Official', 'keep', NULL),
         (2, 'Rec "B"', 2, 2, NULL, NULL, NULL, 'Tape', NULL, NULL, NULL);
INSERT INTO [Rec-Song] ([ID rs], [ID rec], [ID song], Track) VALUES (1, 1, 1, 1);
INSERT INTO Covers ([ID rec], Picture, ctr) VALUES (1, 'front.jpg', 1);
INSERT INTO DatePic ([ID date], Picture, ctr) VALUES (1, 'p.jpg', 1);
INSERT INTO InfoPic ([ID info], Picture, ctr) VALUES (1, 'i.jpg', 1);
INSERT INTO [MP3 src] ([ID rec], Source) VALUES (2, 'old');
)sql");
}

// Skips any question containing "(skip)", "Roxy" or "Quality" and adds the rest. That is why Barn,
// Delta, Other and New Rec are not added, no roxy.jpg date picture comes in, and Quality is not
// added while Maker is.
Answer skipMarked(const std::string& q) {
    for (const char* s : {"(skip)", "Roxy", "Quality"})
        if (q.find(s) != std::string::npos) return Answer::Skip;
    return Answer::Add;
}

// The whole log, in order. A number at the start of a line is the record number within its
// section, "  +" lines list the concerts and tracks added under a recording, and a blank line
// closes each section. Covers and MP3 file data appear a second time after Recordings, for records
// whose recording was not in the library at their turn.
const std::vector<std::string> kEverySectionLog = {
    "Update file read as ASCII.",
    "Checking for new Dates ...",
    "3  Date added: 20 Mar 1972  Town Hall",
    "4  No Date added: 0  1972  Barn (skip)",
    "",
    "Checking for new Songs ...",
    "4  Song added:  Gamma",
    "5  No Song added:  Delta (skip)",
    "",
    "Checking for new Lyrics ...",
    "2  Lyrics added: Original Artist for Gamma",
    "3  Lyrics added: Alpha for 720315 City Hall",
    "4  720399 Nowhere: not found in Date table!",
    "4  Nobody: not found in Song table!",
    "",
    "Checking for new Live Performances ...",
    "2  Unknown Song: not found in Song table!",
    "2  Added live performances for:  720320  Town Hall",
    "3  720101 Nowhere: not found in Date table!",
    "",
    "Checking for new Info ...",
    "2  Info added:  New info",
    "3  No Info added:  Other (skip)",
    "",
    "Checking for new Stagetalk ...",
    "2  Stagetalk added for:  720320 Town Hall",
    "3  720399 Nowhere: not found in Date table!",
    "",
    "Checking for new Sounds ...",
    "2  Sound added:  b.wav",
    "3  Nobody: not found in Song table!",
    "4  ../evil.wav: not a plain file name - record skipped!",
    "",
    "Checking for new Covers ...",
    "2  Cover added:  back.jpg",
    "3  Cover added:  b.jpg",
    "",
    "Checking for new Date Pictures ...",
    "2  q.jpg  Date Picture added for:  720315 City Hall",
    "3  C:\\roxy.jpg: not a plain file name - record skipped!",
    "4  No Date Picture roxy.jpg added for:  720316 The 'Roxy'",
    "",
    "Checking for new Info Pictures ...",
    "2  Info Picture added for:  Tour notes",
    "3  Nothing: not found in Info table!",
    "",
    "Checking for new MP3 file data ...",
    "1  MP3 data added to:  Rec A, Vol 1, #X1",
    "Nobody: not found in Song table!",
    "Gamma is not on a track on this CD!",
    "",
    "Checking for new Recordings ...",
    "1  Maker added: Maker A for: Rec A, Vol 1",
    "1  Quality not added: A for: Rec A, Vol 1",
    "1  Rec A - added TT 3:10 for track #1 Alpha",
    "1  Rec A - added track notes for track #1 Alpha",
    "2  Recording added: Rec A, Vol 1, Type = Minidisc, #X1",
    "  +720315  City Hall",
    "  +2  Alpha",
    "2  720399 Nowhere: not found in Date table!",
    "3  Rec 'B':  added 720320  Town Hall",
    "  +1  Gamma",
    "4  No Recording added: New Rec (skip), Vol 1, Type = CD, #",
    "5  Recording added: Solo, Vol 1, Type = DAT, #",
    "  +1  Bob's Song",
    "",
    "Checking for new Covers ...",
    "4  Missing Rec Vol 1 #: not found in Recordings table!",
    "",
    "Checking for new MP3 file data ...",
    "3 cannot add MP3 info as recording not found: Ghost, Vol 1, #",
};

// Matches the full question text exactly as the host received it.
bool asked(const ScriptedHost& h, const std::string& q) {
    return std::find(h.questions.begin(), h.questions.end(), q) != h.questions.end();
}

} // namespace

TEST(Import, EverySectionLooksUpAsksAndLogs) {
    Lib lib;
    fillPrefilled(*lib.open());
    ScriptedHost host;
    // ScriptedHost keeps every question, time limit and report it receives; skipMarked decides the
    // answers.
    host.rule = skipMarked;
    ImportResult r = lib.import(fixture("every-section.txt"), host);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    // The logs are compared whole, so any added, missing or reordered line fails.
    EXPECT_EQ(readLines(lib.log), kEverySectionLog);
    // gtest builds the streamed message only when the check fails, so front() is reached only when
    // reports has an entry.
    EXPECT_TRUE(host.reports.empty()) << host.reports.front().text;

    // Items for each section, indexed by i as sectionAt(i) gives them. They add up to the 20
    // checked next: 1+1+2+1+1+1+1+2+1+1+1+7.
    const int expectedItems[kSectionCount] = {1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 7};
    for (int i = 0; i < kSectionCount; ++i)
        EXPECT_EQ(r.sections[static_cast<size_t>(i)].items, expectedItems[i])
            << sectionHeader(sectionAt(i));
    EXPECT_EQ(r.total, 20);
    EXPECT_FALSE(r.sectionFailed);
    EXPECT_EQ(r.closing.title, "Finished!");
    // The closing text must start with the count followed by the completion message.
    EXPECT_EQ(r.closing.text.rfind(
                  "20 items added.  Import successfully completed!  Please remember to Refresh", 0),
              0u);

    // the questions read as the user sees them
    for (const char* q :
         {"20 Mar 1972  Town Hall ... not found.  Select Add or Skip.",
          "Gamma ... not found.  Select Add or Skip.",
          "Additional Original Artist lyrics for Song Gamma.  Select Add or Skip.",
          "Additional lyrics for Song Alpha, on date 720315 City Hall.  Select Add or Skip.",
          "Add songs performed at 720320  Town Hall?",
          "Add Stagetalk for date 720320 Town Hall.  Select Add or Skip.",
          "b.wav ... sound not found.  Select Add or Skip.",
          "back.jpg ... not found for Rec A.  Select Add or Skip.",
          "Add Picture for date 720315 City Hall.  Select Add or Skip.",
          "Add Info Picture for Tour notes.  Select Add or Skip.",
          "Add MP3 data for Rec A, Vol 1, #X1?  Select Add or Skip.",
          "Add Maker Maker A for Rec A Vol 1 source CD?",
          "Add TT for track #1 Alpha, on Recording: Rec A, Vol 1?",
          "Add notes for track #1 Alpha, on Recording: Rec A, Vol 1?",
          "Rec A, Vol 1, Minidisc, #X1 ... not found.  Select Add or Skip.",
          "Add Concert on 720320 Town Hall with Track details for Rec 'B', Vol 2?  Select Add or "
          "Skip."})
        EXPECT_TRUE(asked(host, q)) << q;
    // With the default options, every time limit handed to the host was 0.
    EXPECT_EQ(std::count(host.limits.begin(), host.limits.end(), 0),
              static_cast<long>(host.limits.size()));

    auto db = lib.open();
    // the new concert got its tour; its notes kept their line break
    EXPECT_EQ(db->scalar("SELECT [Tour id] FROM Dates WHERE Details = 'Town Hall'").toInt(), 7);
    EXPECT_EQ(db->scalar("SELECT Notes FROM Dates WHERE Details = 'Town Hall'").toText(),
              "new notes\r\nsecond line");
    // set list: three rows, one with a Null concert number
    EXPECT_EQ(
        db->scalar(
              "SELECT COUNT(*) FROM Live JOIN Dates USING ([ID date]) WHERE Details = 'Town Hall'")
            .toInt(),
        3);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Live WHERE [Concert no] IS NULL").toInt(), 1);
    // the second sound and cover are numbered on
    EXPECT_EQ(db->scalar("SELECT ctr FROM Sounds WHERE SoundFile = 'b.wav'").toInt(), 2);
    EXPECT_EQ(db->scalar("SELECT ctr FROM Covers WHERE Picture = 'back.jpg'").toInt(), 2);
    // b.jpg went to recording 2, Rec "B", not to Rec A.
    EXPECT_EQ(db->scalar("SELECT [ID rec] FROM Covers WHERE Picture = 'b.jpg'").toInt(), 2);
    // the MP3 source took the track of its song
    EXPECT_EQ(db->scalar("SELECT MP3name FROM [Rec-Song] WHERE [ID rs] = 1").toText(), "01.mp3");
    EXPECT_EQ(db->scalar("SELECT CDFlag FROM [MP3 src] WHERE Source = 'Disk'").toInt(), -1);
    // the existing recording was filled, not changed
    EXPECT_EQ(
        db->scalar(
              "SELECT Maker || '|' || TDT || '|' || IFNULL(Quality, 'null') || '|' || Notes FROM "
              "Recordings WHERE [ID rec] = 1")
            .toText(),
        "Maker A|40:00|null|keep");
    // The Maker check above shows that only empty fields were filled. Maker was null. TDT and
    // Notes kept their values. Quality stayed null because skipMarked skipped its question. Track
    // 1 got its TT and notes the same way, after Add answers.
    EXPECT_EQ(db->scalar("SELECT TT || '|' || Notes FROM [Rec-Song] WHERE [ID rs] = 1").toText(),
              "3:10|tnotes");
    // another type is another recording, and the type joins the list
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Recordings WHERE Title = 'Rec A'").toInt(), 2);
    // Minidisc was not in Type before, and a single row means it was added once.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Type WHERE Type = 'Minidisc'").toInt(), 1);
    // the concert added to a recording brought its linked track
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM [Rec-Date-Song] rds JOIN [Rec-Song] rs ON rds.[ID "
                         "rds] = rs.[ID rs] "
                         "WHERE rs.[ID rec] = 2")
                  .toInt(),
              1);
    // nothing named by a path reached the library
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Sounds WHERE SoundFile LIKE '%evil%'").toInt(), 0);
    // C:\roxy.jpg was refused as a path, and the plain roxy.jpg was skipped by its answer, so no
    // picture matches.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM DatePic WHERE Picture LIKE '%roxy%'").toInt(), 0);
}

TEST(Import, SecondImportAfterAddingEverythingAsksNothing) {
    Lib lib;
    fillPrefilled(*lib.open());
    ScriptedHost first;
    // The default ScriptedHost adds everything, so 26 items come in, more than the 20 under
    // skipMarked.
    ASSERT_EQ(lib.import(fixture("every-section.txt"), first).total, 26);
    ScriptedHost second;
    ImportResult r = lib.import(fixture("every-section.txt"), second);
    // Everything in the file is now in the library, so nothing is counted and no question is
    // asked. The front() in the message is only built on failure.
    EXPECT_EQ(r.total, 0);
    EXPECT_TRUE(second.questions.empty()) << second.questions.front();
}

TEST(Import, TimeOutZeroSkipsEverythingButAnEmptyLibraryTakesAll) {
    ImportOptions opt;
    // A time-out of 0 puts no question to the host.
    opt.timeoutSeconds = 0;
    {
        Lib lib;
        fillPrefilled(*lib.open());
        ScriptedHost host;
        ImportResult r = lib.import(fixture("every-section.txt"), host, opt);
        EXPECT_TRUE(host.questions.empty());
        // Nothing is added to the prefilled library, but each record that would have needed a
        // question still gets a "not added" line, as checked next.
        EXPECT_EQ(r.total, 0);
        auto lines = readLines(lib.log);
        for (const char* l : {"3  No Date added: 20 Mar 1972  Town Hall",
                              "4  No Song added:  Gamma", "2  No Cover added:  back.jpg",
                              "2  No Recording added: Rec A, Vol 1, Type = Minidisc, #X1",
                              "1  Maker not added: Maker A for: Rec A, Vol 1"})
            EXPECT_NE(std::find(lines.begin(), lines.end(), l), lines.end()) << l;
    }
    {
        // With nothing to compare against, records come in without a question even at a time-out
        // of 0.
        Lib lib; // empty
        ScriptedHost host;
        ImportResult r = lib.import(fixture("every-section.txt"), host, opt);
        EXPECT_TRUE(host.questions.empty());
        // The prefilled log numbers Dates up to 4 and Songs up to 5, so every record of those
        // sections is added here.
        EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates"), 4);
        EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Songs"), 5);
        // lyrics of a library that had no songs come without asking
        EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Lyrics"), 3);
        EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Live"), 4);
        EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Recordings"), 5);
        // covers wait for the recordings of the same file
        EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Covers"), 3);
        EXPECT_GT(r.total, 0);
    }
}

TEST(Import, StartRecordsSkipForward) {
    Lib lib;
    fillPrefilled(*lib.open());
    ScriptedHost host;
    ImportOptions opt;
    // Only Live and Recordings run; every other section is turned off.
    opt.sections.fill(false);
    opt.sections[static_cast<size_t>(Section::Live)] = true;
    opt.sections[static_cast<size_t>(Section::Recordings)] = true;
    // Records before number 3 are passed over in both sections, and the log says so before the
    // first record handled.
    opt.liveStart = 3;
    opt.recStart = 3;
    ImportResult r = lib.import(fixture("every-section.txt"), host, opt);
    // Record numbers stay those of the file. Town Hall is not found because Dates did not run, and
    // New Rec (skip) is added because the default host answers Add.
    EXPECT_EQ(
        decisionLines(lib.log),
        (std::vector<std::string>{
            "Skipped forward to Live no. 3", "3  720101 Nowhere: not found in Date table!",
            "Skipped forward to Recording no. 3", "3  720320 Town Hall: not found in Date table!",
            "4  Recording added: New Rec (skip), Vol 1, Type = CD, #", "  +1  Alpha",
            "5  Recording added: Solo, Vol 1, Type = DAT, #", "  +1  Bob's Song"}))
        << readFile(lib.log);
    // The concert of Live record 3 was not found, so nothing in Live counts.
    EXPECT_EQ(r.sections[static_cast<size_t>(Section::Live)].items, 0);

    // a start past the last record takes nothing and reports nothing
    Lib other;
    // The file has 3 Live records and 5 recordings, so starts of 4 and 6 are past the end. No skip
    // line is logged, no record is taken and no report is made.
    opt.liveStart = 4;
    opt.recStart = 6;
    ScriptedHost quiet;
    r = other.import(fixture("every-section.txt"), quiet, opt);
    EXPECT_EQ(r.total, 0);
    EXPECT_TRUE(quiet.reports.empty());
    EXPECT_EQ(decisionLines(other.log), std::vector<std::string>{});

    // numbering from the start record also with no recordings at all
    Lib empty;
    // Live is handled from its first record. Recordings start at 5 even in an empty library, and
    // Solo keeps number 5.
    opt.liveStart = 1;
    opt.recStart = 5;
    ScriptedHost h3;
    empty.import(fixture("every-section.txt"), h3, opt);
    auto lines = decisionLines(empty.log);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Skipped forward to Recording no. 5"),
              lines.end());
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "5  Recording added: Solo, Vol 1, Type = DAT, #"),
        lines.end());
}

TEST(Import, StopDuringRecordingsReportsTheRecord) {
    Lib lib;
    fillPrefilled(*lib.open());
    ScriptedHost host;
    // The first question put to the host stops the import.
    host.stopAfterQuestions = 1;
    ImportOptions opt;
    opt.sections.fill(false);
    // Only Recordings runs, so that first question belongs to recording 2, which the report names.
    opt.sections[static_cast<size_t>(Section::Recordings)] = true;
    ImportResult r = lib.import(fixture("every-section.txt"), host, opt);
    EXPECT_TRUE(r.stopped);
    ASSERT_EQ(host.questions.size(), 1u);
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].text, "Last record number processed was 2");
    EXPECT_EQ(host.reports[0].title, "Import terminated!");
    // Nothing was added before the stop, so the closing text starts with 0.
    EXPECT_EQ(r.closing.title, "Not completed!");
    EXPECT_EQ(
        r.closing.text.rfind("0 items added.  Import terminated by user!  Please remember", 0), 0u);
}

TEST(Import, TruncatedInTheMiddleOfARecording) {
    Lib lib;
    ScriptedHost host;
    ImportResult r = lib.import(fixture("truncated-recording.txt"), host);
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].text, "Reached end of file unexpectedly!");
    EXPECT_EQ(host.reports[0].title, "Recording import cancelled!");
    // the complete recording stays, the cut one is not half written
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Recordings"), 1);
    // Whole is the complete recording; the cut one leaves no row.
    EXPECT_EQ(lib.text("SELECT Title FROM Recordings"), "Whole");
    // Rec-Song holds Whole's two tracks and nothing of the cut recording.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM [Rec-Song]"), 2);
    EXPECT_EQ(r.sections[static_cast<size_t>(Section::Recordings)].items, 1);
    // The section failed, yet Whole still counts as its one item.
    EXPECT_TRUE(r.sectionFailed);
    EXPECT_EQ(r.total, 1 + 2 + 1); // a concert and two songs before it
    EXPECT_EQ(r.closing.title, "Not completed!");
    EXPECT_NE(r.closing.text.find("4 items added."), std::string::npos);
    // The closing text names the section that failed.
    EXPECT_NE(r.closing.text.find("Recordings"), std::string::npos);
}

TEST(Import, EncodingsReadToTheSameTexts) {
    std::vector<std::string> seen;
    // Each file goes into its own empty library, and the resulting texts are gathered in seen.
    for (const char* f : {"encoding-1252.txt", "encoding-utf8.txt"}) {
        Lib lib;
        ScriptedHost host;
        ImportResult r = lib.import(fixture(f), host);
        ASSERT_FALSE(r.sectionFailed)
            << f << ": " << (host.reports.empty() ? "" : host.reports[0].text);
        // Dates details in DateID order and each song with its lyrics, joined into one string per
        // file.
        std::string all;
        for (const char* q :
             {"SELECT group_concat(Details, '|') FROM (SELECT Details FROM Dates ORDER BY DateID)",
              "SELECT group_concat([Song Title] || '/' || Lyrics, '|') FROM Songs"})
            all += lib.text(q) + "\n";
        seen.push_back(all);
    }
    // The first file's texts are checked in full, including the CRLF kept inside the lyrics; the
    // second file must give the same.
    EXPECT_EQ(seen[0], "Café de la Danse|Große Freiheit 36|Ticket € 5 – “Sold out”\n"
                       "Señorita Lluvia/Llueve en la plaza\r\nañoranza\n");
    EXPECT_EQ(seen[0], seen[1]);
}

TEST(Import, MalformedFilesEndWithAReportNotACrash) {
    struct Case {
        const char* name;
        std::string content;
        std::string report; // text the report starts with
        std::string title;
        int dates; // concerts in the library afterwards
    };
    // One Dates record over three lines: the date fields, the quoted details and an empty third
    // value.
    const std::string oneDate = "720315,15,\"Mar\",1972\r\n\"City Hall\"\r\n\"\"\r\n";
    const Case cases[] = {
        {"missing section header", "[Dates]\r\n1\r\n" + oneDate + "\r\n[Lyrics]\r\n0\r\n",
         "Reached end of file - no Song information to import!", "Song import cancelled!", 1},
        {"negative count", "[Dates]\r\n-3\r\n" + oneDate,
         "Unknown error:  1004 Malformed update file", "Date import cancelled", 0},
        {"count that is no number", "[Dates]\r\nmany\r\n" + oneDate, "Unknown error:  1004",
         "Date import cancelled", 0},
        {"huge count", "[Dates]\r\n2000000000\r\n" + oneDate,
         "Reached end of file - no Date information to import!", "Date import cancelled!", 1},
        {"unterminated quote",
         "[Dates]\r\n2\r\n" + oneDate + "720316,16,\"Mar\",1972\r\n\"Open quote\r\n",
         "Reached end of file - no Date information to import!", "Date import cancelled!", 1},
        {"binary junk",
         std::string("\x00\xff\x01[Dat\x00"
                     "es]\"\x7f\x80,,,\r\r\n\n\x1b",
                     20),
         "Reached end of file - no Date information to import!", "Date import cancelled!", 0},
        {"empty file", "", "Reached end of file - no Date information to import!",
         "Date import cancelled!", 0},
        {"value past any column",
         "[Dates]\r\n1\r\n720315,15,\"Mar\",1972\r\n\"" + std::string(70000, 'x') + "\"\r\n",
         "Unknown error:  1004 Malformed update file: a value on line 4", "Date import cancelled",
         0},
    };
    for (const auto& c : cases) {
        Lib lib;
        ScriptedHost host;
        writeFile(lib.dir.file("u.txt"), c.content);
        ImportResult r = lib.import(lib.dir.file("u.txt"), host);
        // The file exists, so the import starts and status stays ok; the failure shows up as one
        // host report instead.
        ASSERT_TRUE(r.status.ok) << c.name;
        ASSERT_EQ(host.reports.size(), 1u) << c.name;
        EXPECT_EQ(host.reports[0].text.rfind(c.report, 0), 0u)
            << c.name << ": " << host.reports[0].text;
        EXPECT_EQ(host.reports[0].title, c.title) << c.name;
        EXPECT_TRUE(r.sectionFailed) << c.name;
        // no later section ran, and the closing message tells the true count
        EXPECT_FALSE(r.sections[static_cast<size_t>(Section::Recordings)].ran) << c.name;
        // Only the dates added before the failure count.
        EXPECT_EQ(r.total, c.dates) << c.name;
        EXPECT_EQ(r.closing.text.rfind(
                      std::to_string(c.dates) + " items added.  Import not completed", 0),
                  0u)
            << c.name << ": " << r.closing.text;
        // The library holds exactly as many concerts as the closing text reports.
        EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates"), c.dates) << c.name;
    }
}

TEST(Import, NumbersOutOfRangeSkipTheRecord) {
    Lib lib;
    // Four dates: a DateID with a letter, day 32, year 1872, and one valid record. Two recordings:
    // one with Vol 300, and one whose track number is 1.5.
    writeFile(lib.dir.file("u.txt"), crlf({"[Dates]",      "4",     "72x315,15,\"Mar\",1972",
                                           "\"A\"",        "\"\"",  "720315,32,\"Mar\",1972",
                                           "\"B\"",        "\"\"",  "720315,15,\"Mar\",1872",
                                           "\"C\"",        "\"\"",  "720315,15,\"Mar\",1972",
                                           "\"D\"",        "\"\"",  "",
                                           "[Songs]",      "0",     "",
                                           "[Lyrics]",     "0",     "",
                                           "[Live]",       "0",     "",
                                           "[Info]",       "0",     "",
                                           "[Stagetalks]", "0",     "",
                                           "[Sounds]",     "0",     "",
                                           "[Covers]",     "0",     "",
                                           "[DatePic]",    "0",     "",
                                           "[InfoPic]",    "0",     "",
                                           "[MP3src]",     "0",     "",
                                           "[Recordings]", "2",     "<r>",
                                           "\"R\"",        "300,1", "\"\"",
                                           "\"\"",         "\"\"",  "\"CD\"",
                                           "\"\"",         "\"\"",  "\"\"",
                                           "<r>",          "\"S\"", "1,1",
                                           "\"\"",         "\"\"",  "\"\"",
                                           "\"CD\"",       "\"\"",  "\"\"",
                                           "\"\"",         "<t>",   "1",
                                           "<t>",          "\"x\"", "1.5",
                                           "\"\"",         "\"\"",  "\"\""}));
    ScriptedHost host;
    ImportResult r = lib.import(lib.dir.file("u.txt"), host);
    // A bad number skips only its own record; the section carries on.
    EXPECT_FALSE(r.sectionFailed);
    EXPECT_EQ(
        decisionLines(lib.log),
        (std::vector<std::string>{"1  DateID is not a valid number: '72x315' - record skipped!",
                                  "2  Day is not a valid number: '32' - record skipped!",
                                  "3  Year is not a valid number: '1872' - record skipped!",
                                  "4  Date added: 15 Mar 1972  D",
                                  "1  Vol is not a valid number: '300' - record skipped!",
                                  "2  Track is not a valid number: '1.5' - record skipped!"}));
    // The second recording is skipped whole because of its track number, so no recording is left.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Recordings"), 0);
}

TEST(Import, RefusedBeforeAnythingStarts) {
    Lib lib;
    ScriptedHost host;
    // none.txt was never written, so the import is refused with this status.
    ImportResult r = lib.import(lib.dir.file("none.txt"), host);
    EXPECT_FALSE(r.status.ok);
    EXPECT_EQ(r.status.message, "Invalid file name - please select an existing file!");
    EXPECT_EQ(r.status.title, "File not found!");

    // the log must not overwrite the update file, however it is spelled
    std::string file = lib.dir.file("Updates.txt");
    writeFile(file, "[Dates]\r\n0\r\n");
    ImportOptions opt;
    // The log path names the update file directly, through "./" and through "x/../". Each is
    // refused, and the file keeps its bytes.
    for (std::string log :
         {file, lib.dir.path() + "./Updates.txt", lib.dir.path() + "x/../Updates.txt"}) {
        opt.logPath = log;
        // Each call gets its own ImportSession.
        ImportSession session;
        r = ImportUpdateFile(lib.path, file, opt, host, session);
        EXPECT_FALSE(r.status.ok) << log;
        EXPECT_EQ(readFile(file), "[Dates]\r\n0\r\n");
    }
    // nor the library
    std::string before = readFile(lib.path);
    // A log path equal to the library is refused too, and the library file stays byte for byte the
    // same.
    opt.logPath = lib.path;
    ImportSession session;
    r = ImportUpdateFile(lib.path, file, opt, host, session);
    EXPECT_FALSE(r.status.ok);
    EXPECT_EQ(readFile(lib.path), before);
}

TEST(Import, TimeLimitReachesTheHostAndNoAnswerSkips) {
    struct Case {
        int timeout;
        int limit; // what the host is given
    };
    // A time-out of 5 or 59 seconds reaches the host as its limit; 60 is handed on as 0.
    for (const Case c : {Case{5, 5}, Case{59, 59}, Case{60, 0}}) {
        Lib lib;
        fillPrefilled(*lib.open());
        ScriptedHost host;
        // Answer::None stands for a question left unanswered, and each such record is logged as
        // not added.
        host.rule = [](const std::string&) { return Answer::None; }; // the time ran out
        ImportOptions opt;
        opt.timeoutSeconds = c.timeout;
        opt.sections.fill(false);
        opt.sections[static_cast<size_t>(Section::Dates)] = true;
        ImportResult r = lib.import(fixture("every-section.txt"), host, opt);
        EXPECT_EQ(r.total, 0);
        // Two Dates records ask a question, so the limit appears twice.
        EXPECT_EQ(host.limits, (std::vector<int>{c.limit, c.limit})) << c.timeout;
        EXPECT_EQ(decisionLines(lib.log),
                  (std::vector<std::string>{"3  No Date added: 20 Mar 1972  Town Hall",
                                            "4  No Date added: 0  1972  Barn (skip)"}));
    }
}

TEST(Import, BlankDaysAreUnknownAndMp3FileNamesMustBePlain) {
    Lib lib;
    // Two dates, one with an empty day and one with #NULL#. MP3 data for Rec A with two tracks:
    // the first named by a path with "..", the second 01.mp3. A Recordings section that brings Rec
    // A with track 1 Alpha.
    writeFile(lib.dir.file("u.txt"),
              crlf({"[Dates]", "2", "720300,\"\",\"Mar\",1972", "\"Blank day\"", "\"\"",
                    "720300,#NULL#,\"Mar\",1972", "\"Null day\"", "\"\"", "",
                    "[Songs]", "1", "\"Alpha\"", "\"\"", "\"\"", "\"\"", "",
                    "[Lyrics]", "0", "", "[Live]", "0", "", "[Info]", "0", "", "[Stagetalks]", "0", "",
                    "[Sounds]", "0", "", "[Covers]", "0", "", "[DatePic]", "0", "", "[InfoPic]", "0", "",
                    "[MP3src]", "1", "\"Rec A\"", "1", "\"X1\"", "\"Disk\"", "\"320\"", "\"\"", "\"VOL1\"",
                    "\"True\"", "\"mp3/rec a\"", "\"<t>\"", "2", "\"Alpha\"", "\"../../escape.mp3\"", "\"Alpha\"",
                    "\"01.mp3\"", "",
                    "[Recordings]", "1", "<r>", "\"Rec A\"", "1,1", "\"X1\"", "\"Maker A\"", "\"41:00\"", "\"CD\"",
                    "\"Official\"", "\"A\"", "\"\"", "<t>", "1", "<t>", "\"Alpha\"", "1", "\"\"", "\"3:10\"",
                    "\"\""}));
    ScriptedHost host;
    ImportResult r = lib.import(lib.dir.file("u.txt"), host);
    EXPECT_FALSE(r.sectionFailed) << r.closing.text;
    // Both blank days are stored as 0.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates WHERE Day = 0 AND DateID = 720300"), 2);
    // The MP3 data waited for Rec A from the same file, and only the plain 01.mp3 reached its
    // track.
    EXPECT_EQ(lib.text("SELECT MP3name FROM [Rec-Song]"), "01.mp3");
    std::string log = readFile(lib.log);
    EXPECT_NE(log.find("../../escape.mp3: not a plain file name - track skipped!"), std::string::npos) << log;
}

TEST(Import, RecordsWaitingForARecordingThatNeverCameAreLogged) {
    Lib lib;
    // MP3 data for a recording the file holds, but the file ends inside it.
    writeFile(lib.dir.file("u.txt"),
              crlf({"[Dates]", "0", "", "[Songs]", "1", "\"Alpha\"", "\"\"", "\"\"", "\"\"", "",
                    "[Lyrics]", "0", "", "[Live]", "0", "", "[Info]", "0", "", "[Stagetalks]", "0", "",
                    "[Sounds]", "0", "", "[Covers]", "0", "", "[DatePic]", "0", "", "[InfoPic]", "0", "",
                    "[MP3src]", "1", "\"Rec A\"", "1", "\"X1\"", "\"Disk\"", "\"320\"", "\"\"", "\"VOL1\"",
                    "\"True\"", "\"mp3/rec a\"", "\"<t>\"", "1", "\"Alpha\"", "\"01.mp3\"", "",
                    "[Recordings]", "1", "<r>", "\"Rec A\"", "1,1"}));
    ScriptedHost host;
    ImportResult r = lib.import(lib.dir.file("u.txt"), host);
    // The Recordings section ends after Rec A's "1,1", so it fails and Rec A never comes in.
    EXPECT_TRUE(r.sectionFailed);
    // The MP3 data that waited for Rec A is dropped, leaving only a log line.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM [MP3 src]"), 0);
    std::string log = readFile(lib.log);
    EXPECT_NE(log.find("1  MP3 data not added: its recording was not imported!"), std::string::npos) << log;
}
// The Rec, Own and MP3 marks of the dates an import links recordings to
// are right after it, without a rebuild: a full rebuild changes nothing.
TEST(Import, MarksOfLinkedDatesAreRightAfterTheImport) {
    Lib lib;
    ScriptedHost host; // adds everything
    ImportResult r = lib.import(fixture("every-section.txt"), host);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    // Reads each date as its [ID date] followed by one mark per column: "1*--" is a date with only
    // Rec set.
    auto marks = [&] {
        std::vector<std::string> out;
        auto db = lib.open();
        auto q = db->query("SELECT [ID date], Rec, Own, MP3 FROM Dates ORDER BY [ID date]");
        // A mark is "*" or not: empty and " " both read as no mark.
        auto m = [&](int c) { return q.getText(c) == "*" ? std::string("*") : std::string("-"); };
        while (q.step())
            out.push_back(std::to_string(q.getInt(0)) + m(1) + m(2) + m(3));
        return out;
    };
    // The marks as the import left them, before any rebuild.
    const auto afterImport = marks();
    // At least one date is marked, so a result of all "-" cannot pass on its own.
    ASSERT_GT(lib.count("SELECT COUNT(*) FROM Dates WHERE Rec = '*'"), 0);
    {
        // The connection closes at the brace, before marks() opens another one.
        auto db = lib.open();
        ASSERT_TRUE(BuildRecordingFlags(*db).status.ok);
    }
    EXPECT_EQ(marks(), afterImport);
}
// clang-format on

TEST(Import, TracksReadAheadGiveWayToWhatWasWrittenSince) {
    // A big re-import reads the library's tracks ahead. What it writes
    // itself (Rec A's time, before Rec A comes a second time) and what
    // another connection writes while a question waits are what the later
    // records are compared with.
    const char* recordings = R"sql(
INSERT INTO Songs ([ID song], [Song Title]) VALUES (1, 'Alpha');
INSERT INTO Recordings ([ID rec], Title, Vol) VALUES (1, 'Rec A', 1), (2, 'Rec B', 1);
INSERT INTO [Rec-Song] ([ID rec], [ID song], Track) VALUES (1, 1, 1), (2, 1, 1);
)sql";
    // The source holds the same two tracks, both with TT 3:00, and is exported to an update file.
    Lib source;
    source.open()->execScript(std::string(recordings) + "UPDATE [Rec-Song] SET TT = '3:00';");
    std::string file = source.dir.file("Updates.txt");
    ASSERT_TRUE(ExportLibrary(source.path, file).status.ok);
    std::string text = readFile(file);
    // head finds the Recordings header with its count of 2. a and b are the first two "<r>" marks,
    // so the text from a up to b is Rec A's record.
    size_t head = text.find("[Recordings]\r\n2\r\n"), a = text.find("<r>"),
           b = text.find("<r>", a + 1);
    ASSERT_NE(head, std::string::npos);
    std::string recA = text.substr(a, b - a);
    // 17 is the length of "[Recordings]\r\n2\r\n": 12 + 2 + 1 + 2. The count becomes 3, and Rec
    // A's record is added again at the end of the file.
    text.replace(head, 17, "[Recordings]\r\n3\r\n");
    writeFile(file, text + recA);

    // written by another connection while the question on Rec A waits: Rec
    // B's time, nothing, or the song's title
    struct Case {
        const char* elsewhere;
        std::vector<std::string> questions;
        const char* times;
    };
    const std::string askA = "Add TT for track #1 Alpha, on Recording: Rec A, Vol 1?";
    const std::string askB = "Add TT for track #1 Alpha, on Recording: Rec B, Vol 1?";
    // If Rec B's TT is written elsewhere while the Rec A question waits, only Rec A is asked
    // about. If nothing is written, both are asked about and both get 3:00. If the song is
    // renamed, Rec B's track gets neither a question nor a TT, and group_concat drops the NULL,
    // leaving "3:00". In every case the second Rec A asks nothing, since the first one wrote its
    // TT.
    const Case cases[] = {
        {"UPDATE [Rec-Song] SET TT = '9:99' WHERE [ID rec] = 2", {askA}, "3:00 9:99"},
        {nullptr, {askA, askB}, "3:00 3:00"},
        {"UPDATE Songs SET [Song Title] = 'Gamma'", {askA}, "3:00"}};
    for (const auto& c : cases) {
        // Each case starts from the recordings with no TT at all.
        Lib lib;
        lib.open()->execScript(recordings);
        ScriptedHost host;
        // On every question the rule writes through its own connection, then answers Add.
        host.rule = [&](const std::string&) {
            if (c.elsewhere) lib.open()->exec(c.elsewhere);
            return Answer::Add;
        };
        ImportResult r = lib.import(file, host);
        ASSERT_TRUE(r.status.ok) << r.status.message;
        std::string label = c.elsewhere ? c.elsewhere : "nothing";
        EXPECT_EQ(host.questions, c.questions) << label;
        // The TT of both recordings in ID order, with NULL left out.
        EXPECT_EQ(lib.text("SELECT group_concat(TT, ' ') FROM (SELECT TT FROM [Rec-Song] ORDER BY "
                           "[ID rec])"),
                  c.times)
            << label;
    }
}

// A text longer than its column is shortened to it at a character
// boundary, with a log line giving it in full; references to it from later
// sections find it. A file name too long is not shortened: its record is
// skipped with a line.
TEST(Import, TextsLongerThanTheirColumnsAreShortenedWithALine) {
    // Repeats s n times.
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    // ø and ü take two bytes each in UTF-8, and the limits are counted in characters: 100 ø make
    // 200 bytes.
    const std::string details = times("ø", 105) + "abcde"; // 110 characters
    const std::string title = times("ü", 118) + "yz";      // 120
    const std::string writers = times("w", 130);
    const std::string recTitle = times("R", 105);
    const std::string cdNo = times("C", 35);
    // 84 characters, more than the 75 a file name may have.
    const std::string sound = times("s", 80) + ".wav";
    Lib lib;
    // Live and the recording's concert name the date by its full 110-character details and the
    // song by its full title. Both must still find the shortened rows.
    writeFile(lib.dir.file("u.txt"), crlf({"[Dates]",
                                           "1",
                                           "720315,15,\"March\",1972",
                                           "\"" + details + "\"",
                                           "\"\"",
                                           "",
                                           "[Songs]",
                                           "1",
                                           "\"" + title + "\"",
                                           "\"" + writers + "\"",
                                           "\"\"",
                                           "\"\"",
                                           "",
                                           "[Lyrics]",
                                           "0",
                                           "",
                                           "[Live]",
                                           "1",
                                           "\"<d>\"",
                                           "720315",
                                           "\"" + details + "\"",
                                           "1",
                                           "1",
                                           "\"ab\"",
                                           "\"\"",
                                           "\"" + title + "\"",
                                           "",
                                           "[Info]",
                                           "0",
                                           "",
                                           "[Stagetalks]",
                                           "0",
                                           "",
                                           "[Sounds]",
                                           "1",
                                           "\"" + title + "\"",
                                           "\"" + sound + "\"",
                                           "",
                                           "[Covers]",
                                           "0",
                                           "",
                                           "[DatePic]",
                                           "0",
                                           "",
                                           "[InfoPic]",
                                           "0",
                                           "",
                                           "[MP3src]",
                                           "0",
                                           "",
                                           "[Recordings]",
                                           "1",
                                           "<r>",
                                           "\"" + recTitle + "\"",
                                           "1,1",
                                           "\"" + cdNo + "\"",
                                           "\"Maker\"",
                                           "\"41:00\"",
                                           "\"CD\"",
                                           "\"Official\"",
                                           "\"A\"",
                                           "\"\"",
                                           "<c>",
                                           "1",
                                           "<c>",
                                           "720315",
                                           "\"" + details + "\"",
                                           "<t>",
                                           "1",
                                           "<t>",
                                           "\"" + title + "\"",
                                           "1",
                                           "\"\"",
                                           "\"3:10\"",
                                           "\"\""}));
    ScriptedHost host;
    ImportResult r = lib.import(lib.dir.file("u.txt"), host);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    EXPECT_FALSE(r.sectionFailed) << r.closing.text;
    EXPECT_EQ(lib.text("SELECT Details FROM Dates"), times("ø", 100));
    // March is cut to the 3 characters of Month.
    EXPECT_EQ(lib.text("SELECT Month FROM Dates"), "Mar");
    EXPECT_EQ(lib.text("SELECT [Song Title] FROM Songs"), times("ü", 100));
    EXPECT_EQ(lib.text("SELECT Writers FROM Songs"), times("w", 100));
    // The set list found the shortened concert and song by their full texts, and the medley value
    // ab became a.
    EXPECT_EQ(
        lib.count("SELECT COUNT(*) FROM Live WHERE [Medley no] = 'a' AND [ID date] = "
                  "(SELECT [ID date] FROM Dates) AND [ID song] = (SELECT [ID song] FROM Songs)"),
        1);
    // The sound's file name was too long, so its record was skipped rather than shortened.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Sounds"), 0);
    // Title is cut to 100 characters and CD no to 30.
    EXPECT_EQ(lib.text("SELECT Title || '|' || [CD no] FROM Recordings"),
              times("R", 100) + "|" + times("C", 30));
    // The recording's concert also found the shortened Dates row.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM [Rec-Dates]"), 1);
    EXPECT_EQ(
        lib.count(
            "SELECT COUNT(*) FROM [Rec-Song] WHERE [ID song] = (SELECT [ID song] FROM Songs)"),
        1);
    const std::string log = readFile(lib.log);
    // Each line must appear whole, ending with a newline, with the full text at its end.
    for (const std::string& line : std::vector<std::string>{
             "1  Details is longer than 100 characters - shortened; in full: " + details,
             "1  Month is longer than 3 characters - shortened; in full: March",
             "1  Song Title is longer than 100 characters - shortened; in full: " + title,
             "1  Writers is longer than 100 characters - shortened; in full: " + writers,
             "1  Medley no is longer than 1 character - shortened; in full: ab",
             "1  Title is longer than 100 characters - shortened; in full: " + recTitle,
             "1  CD no is longer than 30 characters - shortened; in full: " + cdNo,
             "1  " + sound + ": the file name is longer than 75 characters - record skipped!"})
        EXPECT_NE(log.find(line + "\n"), std::string::npos) << line;

    // The same file again finds every row it added.
    ScriptedHost again;
    // The second run matches every shortened row, so nothing is added and nothing is asked.
    ImportResult r2 = lib.import(lib.dir.file("u.txt"), again);
    EXPECT_EQ(r2.total, 0) << r2.closing.text;
    EXPECT_TRUE(again.questions.empty());
}
