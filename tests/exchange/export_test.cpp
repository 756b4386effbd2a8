// Export of a whole library into an update file.
#include "ExchangeTestUtil.h"
#include "SmallLibrary.h"
#include "exchange/Export.h"

#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

// The file that library gives, written out by hand from the format.
const std::string kSmallLibraryFile = crlf({
    "[Dates]",
    "2",
    "720315,15,\"Mar\",1972",
    "\"City Hall\"",
    "\"Two",
    "lines\"",
    "730000,0,\"\",1973",
    "\"Studio 'B'\"",
    "\"\"",
    "",
    "[Songs]",
    "2",
    "\"Alpha\"",
    "\"W\"",
    "\"\"",
    "\"la",
    "la\"",
    "\"Beta 'Live'\"",
    "\"\"",
    "\"n\"",
    "\"\"",
    "",
    "[Lyrics]",
    "2",
    "\"Alpha\"",
    "-2",
    "\"Original Artist\"",
    "\"o-notes\"",
    "\"orig\"",
    "\"Beta 'Live'\"",
    "720315",
    "\"City Hall\"",
    "\"\"",
    "\"L2\"",
    "",
    "[Live]",
    "1",
    "\"<d>\"",
    "720315",
    "\"City Hall\"",
    "3",
    "1",
    "\"a\"",
    "\"first\"",
    "\"Alpha\"",
    "1",
    "\"b\"",
    "\"\"",
    "\"Beta 'Live'\"",
    "2",
    "\"\"",
    "\"\"",
    "\"Beta 'Live'\"",
    "",
    "[Info]",
    "1",
    "\"Tour notes\"",
    "\"x\"",
    "",
    "[Stagetalks]",
    "1",
    "720315",
    "\"City Hall\"",
    "\"Hello\"",
    "",
    "[Sounds]",
    "1",
    "\"Alpha\"",
    "\"a.wav\"",
    "",
    "[Covers]",
    "1",
    "\"Rec A\"",
    "1",
    "\"\"",
    "\"front.jpg\"",
    "\"Front\"",
    "",
    "[DatePic]",
    "1",
    "720315",
    "\"City Hall\"",
    "\"p.jpg\"",
    "\"Poster\"",
    "",
    "[InfoPic]",
    "1",
    "\"Tour notes\"",
    "\"i.jpg\"",
    "",
    "[MP3src]",
    "2",
    "\"Rec A\"",
    "1",
    "\"\"",
    "\"S\"",
    "\"128\"",
    "\"mp3 n\"",
    "\"VOL\"",
    "\"True\"",
    "\"p\\q\"",
    "\"<t>\"",
    "1",
    "\"Alpha\"",
    "\"01.mp3\"",
    "\"Rec B\"",
    "#NULL#",
    "\"\"",
    "\"\"",
    "\"\"",
    "\"\"",
    "\"\"",
    "\"False\"",
    "\"\"",
    "\"<t>\"",
    "0",
    "",
    "[Recordings]",
    "2",
    "<r>",
    "\"Rec A\"",
    "1,1",
    "\"\"",
    "\"M\"",
    "\"40:00\"",
    "\"CD\"",
    "\"Official\"",
    "\"A\"",
    "\"\"",
    "<c>",
    "1",
    "<c>",
    "720315",
    "\"City Hall\"",
    "<t>",
    "1",
    "<t>",
    "\"Alpha\"",
    "1",
    "\"\"",
    "\"\"",
    "\"\"",
    "<r>",
    "\"Rec B\"",
    "#NULL#,#NULL#",
    "\"\"",
    "\"\"",
    "\"\"",
    "\"\"",
    "\"\"",
    "\"\"",
    "\"\"",
    "<t>",
    "1",
    "<t>",
    "\"Beta 'Live'\"",
    "1",
    "\"a\"",
    "\"\"",
    "\"n3\"",
});

} // namespace

// Even with no rows, all twelve sections are written, each as its header and a count of 0, with a
// blank line between sections.
TEST(Export, EmptyLibraryWritesTwelveEmptySections) {
    Lib lib;
    std::string file = lib.dir.file("Updates.txt");
    // Without a host argument no callbacks run.
    ExportResult r = ExportLibrary(lib.path, file);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    // Success is the ok flag plus a fixed message and title pair.
    EXPECT_EQ(r.status.message, "Export Completed Successfully!");
    EXPECT_EQ(r.status.title, "Finished!");
    EXPECT_EQ(readFile(file),
              crlf({"[Dates]",   "0", "", "[Songs]",  "0", "", "[Lyrics]",     "0", "",
                    "[Live]",    "0", "", "[Info]",   "0", "", "[Stagetalks]", "0", "",
                    "[Sounds]",  "0", "", "[Covers]", "0", "", "[DatePic]",    "0", "",
                    "[InfoPic]", "0", "", "[MP3src]", "0", "", "[Recordings]", "0"}));
}

// fillSmallLibrary fills the library whose export must match kSmallLibraryFile byte for byte.
TEST(Export, EverySectionAsTheFormatLaysItOut) {
    Lib lib;
    fillSmallLibrary(*lib.open());
    std::string file = lib.dir.file("Updates.txt");
    std::vector<std::string> statuses;
    ExportHost host;
    // Collects each status text the export sends, in order.
    host.status = [&](const std::string& t) { statuses.push_back(t); };
    ExportResult r = ExportLibrary(lib.path, file, host);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    EXPECT_EQ(readFile(file), kSmallLibraryFile);
    // the counts of the file-name sections leave out rows without a name
    EXPECT_EQ(r.counts[static_cast<size_t>(Section::Sounds)], 1);
    EXPECT_EQ(r.counts[static_cast<size_t>(Section::Covers)], 1);
    // Thirteen texts: one as each of the twelve sections starts, then an empty one at the end.
    ASSERT_EQ(statuses.size(), 13u);
    EXPECT_EQ(statuses[0], "Exporting dates ...");
    // Index 8 is the ninth section, DatePic, in the order the empty-library test shows.
    EXPECT_EQ(statuses[8], "Exporting Date Pictures ...");
    EXPECT_EQ(statuses[12], "");
}

TEST(Export, CancelInSongsKeepsWhatWasWritten) {
    Lib lib;
    {
        auto db = lib.open();
        fillSmallLibrary(*db);
        // Two more songs give Songs 4 records, so the cancel falls in the middle of that section.
        db->exec("INSERT INTO Songs ([Song Title]) VALUES ('Gamma'), ('Delta')");
    }
    std::string file = lib.dir.file("Updates.txt");
    int records = 0;
    ExportHost host;
    // The progress arguments are ignored; only the number of calls matters.
    host.progress = [&](int, int) { ++records; };
    // progress runs once per section start and once per record: stop after
    // the two dates and the first song
    host.cancelled = [&] { return records >= 1 + 2 + 1 + 1; };
    ExportResult r = ExportLibrary(lib.path, file, host);
    // Cancelling is not a failure: status.ok stays true, cancelled is set, and the message and
    // title change.
    ASSERT_TRUE(r.status.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.status.message, "Export terminated by user!");
    EXPECT_EQ(r.status.title, "Aborted!");
    // The partial file is kept as written. Dates is complete, and the Songs header still says 4,
    // though only Alpha follows it.
    EXPECT_EQ(readFile(file),
              crlf({"[Dates]", "2", "720315,15,\"Mar\",1972", "\"City Hall\"", "\"Two", "lines\"",
                    "730000,0,\"\",1973", "\"Studio 'B'\"", "\"\"", "", "[Songs]", "4", "\"Alpha\"",
                    "\"W\"", "\"\"", "\"la", "la\""}));
}

TEST(Export, FailedWriteIsReportedAsAFailure) {
    Lib lib;
    {
        auto db = lib.open();
        Transaction tx(*db);
        // 300 songs with 200-character lyrics come to over 60000 bytes of lyrics alone, far past
        // the 16384-byte limit below.
        for (int i = 0; i < 300; ++i)
            db->exec("INSERT INTO Songs ([Song Title], Lyrics) VALUES (?, ?)",
                     "Song " + std::to_string(i), std::string(200, 'l'));
        tx.commit();
    }
    std::string file = lib.dir.file("Updates.txt");
    // Existing content, to show that a failed export leaves it in place.
    writeFile(file, "previous export");
    ExportResult r;
    {
        // The limit is scoped to this block, so it affects only this export; the later call writes
        // without it.
        FileSizeLimit limit(16384);
        r = ExportLibrary(lib.path, file);
    }
    EXPECT_FALSE(r.status.ok);
    EXPECT_NE(r.status.message, "Export Completed Successfully!");
    EXPECT_EQ(readFile(file), "previous export");

    // A target inside a folder that does not exist also fails.
    r = ExportLibrary(lib.path, lib.dir.file("no such folder/Updates.txt"));
    EXPECT_FALSE(r.status.ok);
}

TEST(Export, RefusesToWriteOverTheLibrary) {
    Lib lib;
    std::string before = readFile(lib.path);
    // Spells the library's own path with "./" inserted. The export must still see it is the same
    // file, refuse, and leave the library's bytes unchanged.
    ExportResult r =
        ExportLibrary(lib.path, lib.dir.path() + "./" + lib.path.substr(lib.dir.path().size()));
    EXPECT_FALSE(r.status.ok);
    EXPECT_EQ(readFile(lib.path), before);
}

TEST(Export, MissingLibraryIsAFailure) {
    TempDir d;
    // A library file that does not exist gives a failure, not an empty export.
    ExportResult r = ExportLibrary(d.file("none.mdb"), d.file("u.txt"));
    EXPECT_FALSE(r.status.ok);
}

TEST(Export, ANullMonthIsWrittenAsAnEmptyText) {
    // Month is a quoted text on the date line; a Null text column is written
    // as an empty text, and a Null day, as stored, as #NULL#.
    struct Case {
        Value day, month;
        const char* line;
    };
    // Null and empty month both come out as "". Only a Null day is written as #NULL#.
    const Case cases[] = {{Value(0), Value(), "730000,0,\"\",1973"},
                          {Value(0), Value(""), "730000,0,\"\",1973"},
                          {Value(), Value(), "730000,#NULL#,\"\",1973"},
                          {Value(4), Value("Jan"), "730000,4,\"Jan\",1973"}};
    for (const auto& c : cases) {
        Lib lib;
        lib.open()->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) "
                         "VALUES (?, ?, 1973, 'Studio', 730000)",
                         c.day, c.month);
        ASSERT_TRUE(ExportLibrary(lib.path, lib.dir.file("u.txt")).status.ok);
        // Index 2 is the date line, after the header and the count. The expected text ends in "\r"
        // because the file's lines end in CRLF.
        EXPECT_EQ(readLines(lib.dir.file("u.txt")).at(2), std::string(c.line) + "\r") << c.line;
    }
}

TEST(Export, SetListsAndRecordingBlocksFollowTheSectionOrderNotTheKeyOrder) {
    // Keys run against the order the sections are written in (concerts by
    // DateID, recordings by title). Set-list rows and tracks of songs the
    // library lacks are left out, and so is a concert left with none; a set
    // list of a concert the library lacks is neither written nor counted. A
    // track linked to two concerts comes under each; a recording without
    // concerts lists each of its tracks once, however many stray links it has.
    Lib lib;
    // Date IDs run against DateID order: ID 2 (720101) sorts before ID 1 (730101). Song 9 and date
    // 7 do not exist. Recordings are sorted by title, so the order is Alpha, Mid, Zed. Only Zed
    // has concerts (dates 1 and 2). Rec-Date-Song row 5 belongs to Alpha's track and is therefore
    // a stray link.
    lib.open()->execScript(R"sql(
INSERT INTO Dates ([ID date], DateID, Details)
  VALUES (1, 730101, 'B Hall'), (2, 720101, 'A Hall'), (3, 740101, 'C Hall');
INSERT INTO Songs ([ID song], [Song Title]) VALUES (1, 'One'), (2, 'Two');
INSERT INTO Live ([ID date], [ID song], [Concert no])
  VALUES (1, 2, 1), (1, 9, 2), (2, 1, 1), (3, 9, 1), (7, 1, 1);
INSERT INTO Recordings ([ID rec], Title) VALUES (1, 'Zed'), (2, 'Alpha'), (3, 'Mid');
INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (1, 1), (1, 2);
INSERT INTO [Rec-Song] ([ID rs], [ID rec], [ID song], Track)
  VALUES (1, 1, 1, 1), (2, 1, 2, 2), (3, 1, 9, 3), (4, 1, 1, 4), (5, 2, 2, 1), (6, 2, 1, 2);
INSERT INTO [Rec-Date-Song] ([ID rds], [ID date])
  VALUES (1, 1), (1, 2), (2, 2), (3, 1), (5, 1), (5, 3);
)sql");
    std::string file = lib.dir.file("Updates.txt");
    ExportResult r = ExportLibrary(lib.path, file);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    // Live rows (1,9) and (3,9) name a missing song, which leaves concert 3 empty. Row (7,1) names
    // a missing date. That leaves the two concerts shown below.
    EXPECT_EQ(r.counts[static_cast<size_t>(Section::Live)], 2);
    std::string text = readFile(file);
    // Cuts from the header up to the next marker. When the marker is not found, find gives npos
    // and substr runs to the end of the file, which "no end" relies on.
    auto section = [&](const std::string& head, const std::string& next) {
        size_t a = text.find(head);
        return a == std::string::npos ? std::string() : text.substr(a, text.find(next, a) - a);
    };
    EXPECT_EQ(
        section("[Live]", "[Info]"),
        crlf({"[Live]", "2", "\"<d>\"", "720101", "\"A Hall\"", "1", "1", "\"\"", "\"\"", "\"One\"",
              "\"<d>\"", "730101", "\"B Hall\"", "1", "1", "\"\"", "\"\"", "\"Two\"", ""}));
    // The eight header lines each recording has here, since only IDs and titles were set.
    const std::string head[] = {"#NULL#,#NULL#", "\"\"", "\"\"", "\"\"",
                                "\"\"",          "\"\"", "\"\"", "\"\""};
    auto track = [](const char* song, const char* no) {
        return crlf({"<t>", song, no, "\"\"", "\"\"", "\"\""});
    };
    auto recording = [&](const char* title) {
        std::string s = crlf({"<r>", title});
        for (const auto& l : head)
            s += l + "\r\n";
        return s;
    };
    // Alpha lists its tracks Two and One once each, despite row 5's two links. Mid has no tracks
    // or concerts, so only its header is written. Zed's A Hall gets tracks 1 and 2, linked to date
    // 2. B Hall gets only track 1, since rs 3 names a missing song and rs 4 has no concert link.
    EXPECT_EQ(section("[Recordings]", "no end"),
              crlf({"[Recordings]", "3"}) + recording("\"Alpha\"") + crlf({"<t>", "2"}) +
                  track("\"Two\"", "1") + track("\"One\"", "2") + recording("\"Mid\"") +
                  recording("\"Zed\"") +
                  crlf({"<c>", "2", "<c>", "720101", "\"A Hall\"", "<t>", "2"}) +
                  track("\"One\"", "1") + track("\"Two\"", "2") +
                  crlf({"<c>", "730101", "\"B Hall\"", "<t>", "1"}) + track("\"One\"", "1"));
}
