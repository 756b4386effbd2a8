// What the import counts and logs when records add nothing, wait for their
// recording, or a section ends early.
#include "ExchangeTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace gv;
using namespace gv::test;

namespace {

// An update file with every section header; sections not given hold 0 records.
std::string updateFile(const std::map<std::string, std::vector<std::string>>& sections) {
    // Builds the text with all twelve headers in a fixed order, each line ended by CRLF and each
    // section by a blank line. A map entry gives the lines that follow its header, the first of
    // them being the record count. For example, updateFile({{"Live", {"0"}}}) starts
    // "[Dates]\r\n0\r\n\r\n". A key that is not one of the twelve names is never written.
    std::string out;
    for (const char* name : {"Dates", "Songs", "Lyrics", "Live", "Info", "Stagetalks", "Sounds",
                             "Covers", "DatePic", "InfoPic", "MP3src", "Recordings"}) {
        out += std::string("[") + name + "]\r\n";
        auto it = sections.find(name);
        // A section that is not given still gets its header and a count of 0, so the import meets
        // every header in turn.
        if (it == sections.end()) {
            out += "0\r\n\r\n";
            continue;
        }
        for (const auto& l : it->second)
            out += l + "\r\n";
        out += "\r\n";
    }
    return out;
}

// Each log line is compared whole, so a line that only contains the wanted text does not match.
bool hasLine(const std::string& log, const std::string& line) {
    auto lines = readLines(log);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A concert the library has and a set list whose songs it may lack.
const std::string kConcert = "INSERT INTO Dates ([ID date], Day, Month, Year, Details, DateID) "
                             "VALUES (1, 15, 'Mar', 1972, 'City Hall', 720315), "
                             "(2, 16, 'Mar', 1972, 'Barn', 720316)";

// Makes one Live record for concert 720315 City Hall. It holds the section count 1, the "<d>"
// mark, the date ID, the details and the number of songs, then four values per song: its position
// from 1, two empty strings and the quoted title. For {"Nobody", "Alpha"} the song count is "2",
// and Alpha's values are "2", "\"\"", "\"\"", "\"Alpha\"".
std::string setList(std::initializer_list<const char*> titles) {
    std::vector<std::string> l = {"1", "\"<d>\"", "720315", "\"City Hall\"",
                                  std::to_string(titles.size())};
    int no = 1;
    for (const char* t : titles) {
        l.insert(l.end(), {std::to_string(no++), "\"\"", "\"\"", std::string("\"") + t + "\""});
    }
    return updateFile({{"Live", l}});
}

} // namespace

TEST(ImportOutcome, SetListWithoutAKnownSongIsNeitherAddedNorCounted) {
    struct Case {
        const char* name;
        bool otherSetList; // the Live table is not empty: the import asks
        std::initializer_list<const char*> titles;
        // The items the import counts, both for the Live section and in the total.
        int items;
        // The rows in Live afterwards, including any row put in beforehand for the Barn concert.
        int liveRows;
        const char* logLine;
    };
    // Only Alpha is in Songs. With an empty Live table no question is asked. With the Barn row
    // present one question is asked and answered Add, yet nothing is added, so the single row left
    // is Barn's. With Alpha in the list, one row is added and counted.
    const Case cases[] = {
        {"empty Live table",
         false,
         {"Nobody", "Nothing"},
         0,
         0,
         "1  No live performances added (no song found):  720315  City Hall"},
        {"asked and added",
         true,
         {"Nobody"},
         0,
         1,
         "1  No live performances added (no song found):  720315  City Hall"},
        {"one known song",
         false,
         {"Nobody", "Alpha"},
         1,
         1,
         "1  Added live performances for:  720315  City Hall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh library, so no row carries over from an earlier case.
        Lib lib;
        {
            // The connection lives only inside this block, so it is released before the import
            // opens the library.
            auto db = lib.open();
            db->exec(kConcert);
            db->exec("INSERT INTO Songs ([ID song], [Song Title]) VALUES (1, 'Alpha')");
            // The row goes to Barn, not City Hall, so the set list stays new while the table is
            // not empty.
            if (c.otherSetList)
                db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no]) VALUES (2, 1, 1)");
        }
        writeFile(lib.dir.file("u.txt"), setList(c.titles));
        ScriptedHost host;
        ImportResult r = lib.import(lib.dir.file("u.txt"), host);
        EXPECT_EQ(r.total, c.items);
        EXPECT_EQ(r.sections[static_cast<size_t>(Section::Live)].items, c.items);
        // An rfind at position 0 checks that the closing text starts with the count.
        EXPECT_EQ(r.closing.text.rfind(std::to_string(c.items) + " items added.", 0), 0u);
        EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Live"), c.liveRows);
        EXPECT_TRUE(hasLine(lib.log, c.logLine)) << readFile(lib.log);
        EXPECT_EQ(host.questions.size(), c.otherSetList ? 1u : 0u);
        // The same file again adds nothing and says so.
        ImportResult again = lib.import(lib.dir.file("u.txt"), host);
        // In the third case the second run finds the Alpha row; in the first two there was never
        // anything to add. Either way the total is 0.
        EXPECT_EQ(again.total, 0);
        EXPECT_EQ(again.closing.text.rfind("0 items added.", 0), 0u) << again.closing.text;
    }
}

namespace {

// A cover and MP3 data for "Rec New", which the Recordings section brings
// before the file ends in the middle of the next recording.
const std::vector<std::string> kCover = {"1",    "\"Rec New\"", "1",
                                         "\"\"", "\"new.jpg\"", "\"Front\""};
// Like kCover, this is a count of 1 followed by one record that names Rec New.
const std::vector<std::string> kMP3 = {"1",        "\"Rec New\"", "1",       "\"\"",
                                       "\"Disk\"", "\"320\"",     "\"\"",    "\"V1\"",
                                       "\"0\"",    "\"mp3\"",     "\"<t>\"", "0"};
// A count of 2. The first "<r>" record, Rec New, is complete. The second, Cut, stops after its
// title and "1,1", and because updateFile puts Recordings last, the file ends there.
const std::vector<std::string> kRecordings = {
    "2",    "<r>",  "\"Rec New\"", "1,1", "\"\"", "\"\"", "\"\"", "\"CD\"",  "\"\"",
    "\"\"", "\"\"", "<c>",         "0",   "<t>",  "0",    "<r>",  "\"Cut\"", "1,1"};

} // namespace

TEST(ImportOutcome, WaitingRecordsJoinARecordingAddedBeforeTheSectionFailed) {
    Lib lib;
    // Covers and MP3src come before Recordings and name a recording the empty library lacks, so
    // their records wait for it.
    writeFile(lib.dir.file("u.txt"),
              updateFile({{"Covers", kCover}, {"MP3src", kMP3}, {"Recordings", kRecordings}}));
    ScriptedHost host;
    ImportResult r = lib.import(lib.dir.file("u.txt"), host);
    // Cut makes the section fail, but Rec New was added first, and the waiting cover and MP3 data
    // were joined to it.
    EXPECT_TRUE(r.sectionFailed);
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Recordings"), 1);
    EXPECT_EQ(lib.text("SELECT Picture FROM Covers JOIN Recordings USING ([ID rec])"), "new.jpg");
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM [MP3 src] JOIN Recordings USING ([ID rec])"), 1);
    EXPECT_EQ(r.sections[static_cast<size_t>(Section::Covers)].items, 1);
    EXPECT_EQ(r.sections[static_cast<size_t>(Section::MP3src)].items, 1);
    // Three items: the cover, the MP3 data and Rec New.
    EXPECT_EQ(r.total, 3);
    std::string log = readFile(lib.log);
    // No waiting record is logged as left behind.
    EXPECT_EQ(log.find("not added"), std::string::npos) << log;
    // The message box text has a line of its own in the log.
    EXPECT_TRUE(hasLine(lib.log, "Recording import cancelled! Reached end of file unexpectedly!"))
        << log;
    // There is only the end-of-file report; the waiting records add none.
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].text, "Reached end of file unexpectedly!");
}

TEST(ImportOutcome, WaitingRecordsLeftByAStopOrAnEarlierFailureSaySo) {
    struct Case {
        const char* name;
        std::map<std::string, std::vector<std::string>> sections;
        bool stop;
        // The log line the cover left waiting must produce.
        const char* coverLine;
        // The log line of the stop report, or nullptr in the case where nothing is stopped.
        const char* reportLine;
    };
    // In the first case, the only question, the one about Rec New, stops the import before Rec New
    // is taken. In the second, InfoPic has "x" where its count belongs, so that section fails and
    // Recordings never runs.
    const Case cases[] = {
        {"stopped at the recording's question",
         {{"Covers", kCover}, {"Recordings", kRecordings}},
         true,
         "1  Cover not added: the import was stopped before it was taken!",
         "Import terminated! Last record number processed was 2"},
        {"a later section failed before the recordings",
         {{"Covers", kCover}, {"InfoPic", {"x"}}, {"Recordings", kRecordings}},
         false,
         "1  Cover not added: the import ended before the Recordings section!",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lib lib;
        // A recording already there: a new one is asked about.
        lib.open()->exec("INSERT INTO Recordings (Title, Vol, [of vols]) VALUES ('Old', 1, 1)");
        writeFile(lib.dir.file("u.txt"), updateFile(c.sections));
        ScriptedHost host;
        // Old makes the Recordings table non-empty, so the first question is the one about Rec
        // New.
        if (c.stop) host.stopAfterQuestions = 1;
        ImportResult r = lib.import(lib.dir.file("u.txt"), host);
        EXPECT_EQ(r.stopped, c.stop);
        // Covers stays empty in both cases.
        EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Covers"), 0);
        EXPECT_TRUE(hasLine(lib.log, c.coverLine)) << readFile(lib.log);
        if (c.reportLine) {
            EXPECT_TRUE(hasLine(lib.log, c.reportLine)) << readFile(lib.log);
        }
    }
}
