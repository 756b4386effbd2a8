// What keeps a library sound while update files come and go: imports that
// meet each other, commits that fail, work files that are links, texts in
// mixed encodings or with control characters, and set lists whose songs
// look like markers.
#include "ExchangeTestUtil.h"
#include "exchange/Export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace gv;
using namespace gv::test;

namespace {

// Empty sections from `from` on, so that a test file need only spell the
// sections it is about.
std::vector<std::string> emptySections(Section from) {
    // For each section index from `from` up to kSectionCount, adds three lines: a blank separator,
    // that section's header and a record count of "0". Each of those sections is then present and
    // empty.
    std::vector<std::string> lines;
    for (int i = static_cast<int>(from); i < kSectionCount; ++i)
        for (const char* l : {"", sectionHeader(sectionAt(i)), "0"})
            lines.push_back(l);
    return lines;
}

// Takes the lines by value, so the caller's vector is left alone. It appends the empty sections
// from `restFrom` on and ends every line, the last one too, with CR LF. The caller's lines must
// therefore stop just before the header of `restFrom`.
std::string file(std::vector<std::string> lines, Section restFrom) {
    for (auto& l : emptySections(restFrom))
        lines.push_back(l);
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

// Whole-line match only; a log line that merely contains `l` does not count.
bool hasLine(const std::vector<std::string>& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
}

// Runs a second, complete import into the same library the moment the
// first reaches the first record of a given section.
class MeetingHost : public ScriptedHost {
public:
    // Keeps a reference to the Lib, which must outlive the host, and the status text the import
    // shows when it enters section `at`.
    MeetingHost(Lib& lib, Section at) : lib_(lib), at_(importStatusText(at)) {}
    // Latches: once a status equal to the section's text arrives, later statuses cannot disarm it.
    void status(const std::string& text) override { armed_ = armed_ || text == at_; }
    // The base call comes first so the base host still sees every progress report. The second
    // import then runs inside the first import's progress callback, while the first import is in
    // the middle of the chosen section.
    void progress(int v, int m) override {
        ScriptedHost::progress(v, m);
        if (!armed_ || done_) return;
        // Set before the nested import so that every later progress report of the first import
        // returns early and the second import runs only once.
        done_ = true;
        // The second import reports to a host of its own, so its statuses and progress never reach
        // this object and cannot trigger it again.
        ScriptedHost other;
        ImportOptions opt;
        // The second import writes a separate log file in the library's directory.
        opt.logPath = lib_.dir.file("other-log.txt");
        ImportSession session;
        otherResult =
            ImportUpdateFile(lib_.path, fixture("every-section.txt"), opt, other, session);
    }
    // Read by the test after the first import returns; it stays default-constructed if the chosen
    // section was never reached.
    ImportResult otherResult;

private:
    Lib& lib_;
    std::string at_;
    bool armed_ = false, done_ = false;
};

} // namespace

// Each round starts two imports of the same file into an empty library, the second beginning
// inside the first at one of five sections. Every table must end with the same row count as a
// single import into `alone`. A record added twice shows up as a count that differs.
TEST(LibrarySafety, ImportsThatMeetAddEachRecordOnce) {
    // What one import of the file gives an empty library.
    Lib alone;
    ScriptedHost host;
    alone.import(fixture("every-section.txt"), host);
    // The tables whose counts are compared; the bracketed names hold spaces or a dash and need the
    // brackets to be valid in the SQL below.
    const char* const tables[] = {"Dates",     "Songs",      "Lyrics",     "Live",       "Info",
                                  "Stagetalk", "Sounds",     "Covers",     "DatePic",    "InfoPic",
                                  "[MP3 src]", "Recordings", "[Rec-Song]", "[Rec-Dates]"};
    for (Section at :
         {Section::Dates, Section::Songs, Section::Live, Section::Covers, Section::Recordings}) {
        Lib lib;
        MeetingHost first(lib, at);
        // This call returns only after the second import, started from `first`'s progress
        // callback, has finished.
        ImportResult r = lib.import(fixture("every-section.txt"), first);
        ASSERT_TRUE(r.status.ok) << r.status.message;
        // A failure of the second import names the section where the imports met.
        ASSERT_TRUE(first.otherResult.status.ok) << sectionKey(at);
        EXPECT_FALSE(r.sectionFailed) << sectionKey(at) << ": " << r.closing.text;
        for (const char* t : tables)
            EXPECT_EQ(lib.count(std::string("SELECT COUNT(*) FROM ") + t),
                      alone.count(std::string("SELECT COUNT(*) FROM ") + t))
                << t << " when the imports meet at " << sectionKey(at);
    }
}

// A commit that cannot finish must leave the library empty, report every record as rolled back
// rather than added, and not stop the same file from going in later.
TEST(LibrarySafety, AFailedCommitClaimsNothing) {
    Lib lib;
    // Two Dates records of three lines each: day, month and year; details; notes left empty.
    writeFile(lib.dir.file("u.txt"),
              file({"[Dates]", "2", "720315,15,\"Mar\",1972", "\"City Hall\"", "\"\"",
                    "720316,16,\"Mar\",1972", "\"Roxy\"", "\"\""},
                   Section::Songs));
    // Another program reading the library keeps the commit from happening.
    auto reader = lib.open();
    reader->exec("BEGIN");
    // The read runs inside the reader's open transaction and before the import starts, so the
    // reader is already holding the library when the import comes to commit.
    EXPECT_EQ(reader->scalar("SELECT COUNT(*) FROM Dates").toInt(), 0);
    ScriptedHost host;
    ImportOptions opt;
    // A short busy timeout makes the import give up on the blocked commit after about 50 ms
    // instead of waiting.
    opt.busyTimeoutMs = 50;
    ImportResult r = lib.import(lib.dir.file("u.txt"), host, opt);
    // The reader's transaction ends only after the import has returned, so the import never sees
    // it released.
    reader->exec("COMMIT");

    // The section fails, nothing counts as added, and both Dates records are counted as rolled
    // back instead.
    EXPECT_TRUE(r.sectionFailed);
    EXPECT_EQ(r.total, 0);
    EXPECT_EQ(r.sections[0].items, 0);
    EXPECT_EQ(r.rolledBack, 2);
    // rfind at position 0 checks that the closing text starts with this phrase.
    EXPECT_EQ(r.closing.text.rfind("0 items added.  2 items were rolled back", 0), 0u)
        << r.closing.text;
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates"), 0);
    auto lines = decisionLines(lib.log);
    // The log keeps the decision for the first record but marks it, so the plain "Date added" line
    // must be absent and the prefixed one present.
    EXPECT_FALSE(hasLine(lines, "1  Date added: 15 Mar 1972  City Hall")) << readFile(lib.log);
    EXPECT_TRUE(hasLine(lines, "Rolled back - not saved: 1  Date added: 15 Mar 1972  City Hall"))
        << readFile(lib.log);
    // The rollback reaches the host as exactly one report.
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_NE(host.reports[0].text.find("2 items rolled back"), std::string::npos)
        << host.reports[0].text;

    // With the reader gone the same import goes through and claims both.
    ScriptedHost again;
    // Reuses the same options, the 50 ms timeout included; with the reader committed there is
    // nothing left to wait for.
    r = lib.import(lib.dir.file("u.txt"), again, opt);
    EXPECT_FALSE(r.sectionFailed) << r.closing.text;
    EXPECT_EQ(r.total, 2);
    EXPECT_EQ(r.rolledBack, 0);
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates"), 2);
}

// A symbolic link to victim.txt sits at each of four work-file names. The writer must produce
// u.txt without changing the victim. Afterwards the directory must hold only the victim, u.txt and
// the four links, each still a link.
TEST(LibrarySafety, ExportNeverWritesThroughALinkAtAWorkFileName) {
    struct Case {
        const char* name;
        const char* text; // the second needs UTF-8, so the work file is rewritten
    };
    const Case cases[] = {{"Windows-1252", "Caf\xC3\xA9"}, {"UTF-8", "\xCE\xA9mega"}};
    // Each case gets a fresh directory, so the links and files of one case cannot affect the next.
    for (const auto& c : cases) {
        TempDir d;
        writeFile(d.file("victim.txt"), "precious");
        for (const char* link :
             {"u.txt.gvpart", "u.txt.gvpart2", "u.txt.gvpart-1", "u.txt.gvpart-2"})
            std::filesystem::create_symlink(d.file("victim.txt"), d.file(link));
        UpdateWriter w;
        ASSERT_TRUE(w.open(d.file("u.txt")).ok) << c.name;
        w.header(Section::Dates);
        w.text(c.text);
        ASSERT_TRUE(w.finish().ok) << c.name;
        EXPECT_EQ(readFile(d.file("victim.txt")), "precious") << c.name;
        std::string written = readFile(d.file("u.txt"));
        EXPECT_NE(written.find("[Dates]"), std::string::npos) << c.name;
        int files = 0;
        // Counts every entry; symlink_status looks at the link itself rather than at the file it
        // points to.
        for (const auto& e : std::filesystem::directory_iterator(d.path())) {
            ++files;
            // rfind at position 0 is a prefix test for the work-file names.
            if (e.path().filename().string().rfind("u.txt.gvpart", 0) == 0) {
                EXPECT_TRUE(std::filesystem::is_symlink(e.symlink_status())) << e.path();
            }
        }
        // Six is the victim, u.txt and the four links.
        EXPECT_EQ(files, 6) << c.name << ": a work file was left behind";
    }
}

TEST(LibrarySafety, EachValueIsReadInItsOwnEncoding) {
    struct Case {
        const char* name;
        std::string details;      // as the file holds it
        std::string stored;       // as the library gets it
        std::string other;        // the details of a second record
        const char* encodingLine; // the log's first line
    };
    // The expected stored value of the Windows-1252 case is the same byte string as the details of
    // the UTF-8 case. A value read as Windows-1252 is therefore converted before it is stored,
    // while UTF-8 and ASCII values are stored as the file holds them. The mixed case checks only
    // its UTF-8 value here.
    const Case cases[] = {
        {"UTF-8 beside one Windows-1252 value", "Z\xC3\xBCrich", "Z\xC3\xBCrich", "Caf\xE9",
         "Update file read as UTF-8 and Windows-1252."},
        {"Windows-1252", "Z\xFCrich", "Z\xC3\xBCrich", "Caf\xE9",
         "Update file read as Windows-1252."},
        {"UTF-8", "Z\xC3\xBCrich \xE2\x82\xAC", "Z\xC3\xBCrich \xE2\x82\xAC", "Cafe",
         "Update file read as UTF-8."},
        {"ASCII", "Zurich", "Zurich", "Cafe", "Update file read as ASCII."},
    };
    for (const auto& c : cases) {
        Lib lib;
        // Only the first of the two records carries the text under test; the second supplies the
        // other encoding for the mixed case.
        std::vector<std::string> lines{"[Dates]",
                                       "2",
                                       "720315,15,\"Mar\",1972",
                                       "\"" + c.details + "\"",
                                       "\"\"",
                                       "720316,16,\"Mar\",1972",
                                       "\"" + c.other + "\"",
                                       "\"\""};
        writeFile(lib.dir.file("u.txt"), file(lines, Section::Songs));
        ScriptedHost host;
        lib.import(lib.dir.file("u.txt"), host);
        auto db = lib.open();
        // DateID 720315 picks the first record; the DateIDs in these tests fit (year − 1900) ×
        // 10000 + month × 100 + day, here 72 × 10000 + 300 + 15.
        EXPECT_EQ(db->scalar("SELECT Details FROM Dates WHERE DateID = 720315").toText(), c.stored)
            << c.name;
        // The log's first line names the encoding or encodings the file was read in.
        EXPECT_EQ(readLines(lib.log).front(), c.encodingLine) << c.name;
    }
    // The Windows-1252 value of the mixed file comes back as such.
    Lib lib;
    // Two Songs records of four lines each, the title first, followed by the empty sections from
    // Lyrics on.
    writeFile(lib.dir.file("u.txt"), file({"[Songs]", "2", "\"Z\xC3\xBCrich\"", "\"\"", "\"\"",
                                           "\"\"", "\"Caf\xE9\"", "\"\"", "\"\"", "\"\""},
                                          Section::Lyrics));
    ScriptedHost host;
    ImportOptions opt;
    // Every section is turned off, then only Songs is turned back on.
    opt.sections.fill(false);
    opt.sections[static_cast<size_t>(Section::Songs)] = true;
    lib.import(lib.dir.file("u.txt"), host, opt);
    // The second title is looked up in the form the Windows-1252 case above stores, not in the
    // bytes the file holds. A count of 2 means both titles were stored in that form.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Songs WHERE [Song Title] IN ('Z\xC3\xBCrich', "
                        "'Caf\xC3\xA9')"),
              2);
}

TEST(LibrarySafety, TextsWithControlCharactersAreRefused) {
    using namespace std::string_literals;
    Lib lib;
    // One recording with one track; the track's title carries the control character.
    std::string tracks =
        crlf({"<r>", "\"Rec\"", "1,1", "\"\"", "\"\"", "\"\"", "\"CD\"", "\"\"", "\"\"", "\"\"",
              "<t>", "1", "<t>", "\"Al\x01pha\"", "1", "\"\"", "\"\"", "\"\""});
    // Three Dates records: the first has a NUL in its details, the second a tab in its details and
    // CR LF inside its notes, the third a bell character in its notes. A blank line and a Songs
    // section with "Alpha" follow. The replacement below cuts the text at the last [Recordings]
    // header, drops the empty sections from there on, and puts the one recording in their place.
    std::string content = file({"[Dates]", "3", "720315,15,\"Mar\",1972", "\"City\0Hall\""s, "\"\"",
                                "720316,16,\"Mar\",1972", "\"Tab\there\"", "\"two\r\nlines\"",
                                "720317,17,\"Mar\",1972", "\"Roxy\"", "\"bell\x07\"", "", "[Songs]",
                                "1", "\"Alpha\"", "\"\"", "\"\"", "\"\""},
                               Section::Lyrics);
    // the recordings close the file
    content = content.substr(0, content.rfind("[Recordings]")) + "[Recordings]\r\n1\r\n" + tracks;
    writeFile(lib.dir.file("u.txt"), content);
    ScriptedHost host;
    ImportResult r = lib.import(lib.dir.file("u.txt"), host);
    // Refused texts skip their records; they do not fail the section.
    EXPECT_FALSE(r.sectionFailed) << r.closing.text;
    auto db = lib.open();
    // group_concat over every row yields only the tab record's details. So the NUL and bell
    // records were both left out, and a tab is accepted.
    EXPECT_EQ(db->scalar("SELECT group_concat(Details, '|') FROM Dates").toText(), "Tab\there");
    // No WHERE clause is needed with one row left; CR LF inside a quoted text survives as part of
    // the value.
    EXPECT_EQ(db->scalar("SELECT Notes FROM Dates").toText(), "two\r\nlines");
    // One bad track keeps out the whole recording.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Recordings"), 0);
    auto lines = decisionLines(lib.log);
    // The log shows each control character as '?' and leads with the record's place within its
    // section: records 1 and 3 of Dates, record 1 of Recordings.
    for (const char* l : {"1  A text holds a control character: 'City?Hall' - record skipped!",
                          "3  A text holds a control character: 'bell?' - record skipped!",
                          "1  A text holds a control character: 'Al?pha' - record skipped!"})
        EXPECT_TRUE(hasLine(lines, l)) << l << "\n" << readFile(lib.log);
}

TEST(LibrarySafety, ASkippedSetListIsSteppedOverByItsCount) {
    // Concert A's set list holds a song titled "<d>"; concert B follows.
    auto liveFile = [](const std::string& aRows, const std::vector<std::string>& rows) {
        // Concert A (DateID 720315, City Hall) opens with a "<d>" line and takes the given row
        // count; each row is four lines, the song title last.
        std::vector<std::string> l{"[Live]", "2", "\"<d>\"", "720315", "\"City Hall\"", aRows};
        l.insert(l.end(), rows.begin(), rows.end());
        // Concert B: Roxy with one row whose song is "X".
        for (const char* s : {"\"<d>\"", "720316", "\"Roxy\"", "1", "1", "\"\"", "\"\"", "\"X\""})
            l.push_back(s);
        return l;
    };
    // Row 1's song is titled "<d>", the same text that opens a concert, so only the row count
    // tells the reader it is still inside A. With a count of 3 the reader meets B's "<d>" where a
    // third row should be.
    const std::vector<std::string> aRows{"1", "\"\"", "\"\"", "\"<d>\"",
                                         "2", "\"\"", "\"\"", "\"X\""};
    struct Case {
        const char* name;
        std::string libraryA; // how concert A stands in the library
        Answer answer;        // to the question about A
        std::string count;    // A's row count as the file gives it
    };
    const Case cases[] = {
        {"A has a set list", "(1, 1, 1)", Answer::Add, "2"},
        {"A is not in the library", "", Answer::Add, "2"},
        {"A is answered Skip", "", Answer::Skip, "2"},
        // A says it has more rows than it gives: the "<d>" of B ends it
        {"A is short of rows", "", Answer::Skip, "3"},
    };
    for (const auto& c : cases) {
        Lib lib;
        {
            auto db = lib.open();
            // Every case holds Roxy as date 2, "<d>" as song 1 and "X" as song 2, so B's row can
            // only land as date 2, song 2.
            db->execScript("INSERT INTO Dates ([ID date], Day, Month, Year, Details, DateID) "
                           "VALUES (2, 16, 'Mar', 1972, 'Roxy', 720316);"
                           "INSERT INTO Songs ([ID song], [Song Title]) VALUES (1, '<d>'), (2, "
                           "'X');");
            // Only this case leaves City Hall out as date 1.
            if (std::string(c.name) != "A is not in the library")
                db->exec("INSERT INTO Dates ([ID date], Day, Month, Year, Details, DateID) "
                         "VALUES (1, 15, 'Mar', 1972, 'City Hall', 720315)");
            // A's own set list is inserted only in the case that gives one.
            if (!c.libraryA.empty())
                db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no]) VALUES " +
                         c.libraryA);
            else // a library with set lists asks before adding one
                db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no]) VALUES (99, 2, "
                         "1)");
        }
        // Empty Dates, Songs and Lyrics sections open the file; the Live section follows, and
        // file() adds empty sections from Info on.
        std::vector<std::string> lines{"[Dates]", "0", "", "[Songs]", "0", "", "[Lyrics]", "0", ""};
        for (auto& l : liveFile(c.count, aRows))
            lines.push_back(l);
        writeFile(lib.dir.file("u.txt"), file(lines, Section::Info));
        ScriptedHost host;
        // Only questions that name City Hall, which are about A, get the case's answer; every
        // other question is answered Add.
        host.rule = [&](const std::string& q) {
            return q.find("City Hall") != std::string::npos ? c.answer : Answer::Add;
        };
        ImportOptions opt;
        opt.sections.fill(false);
        // Only the Live section is imported.
        opt.sections[static_cast<size_t>(Section::Live)] = true;
        ImportResult r = lib.import(lib.dir.file("u.txt"), host, opt);
        EXPECT_FALSE(r.sectionFailed) << c.name << ": " << r.closing.text;
        // B's row, date 2 with song 2, exists exactly once, whatever happened to A.
        EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Live WHERE [ID date] = 2 AND [ID song] = 2"), 1)
            << c.name << "\n"
            << readFile(lib.log);
        // One item in every case. A adds nothing, whether through an existing set list, a missing
        // date, a Skip or a short row count, and B adds its one row.
        EXPECT_EQ(r.sections[static_cast<size_t>(Section::Live)].items, 1) << c.name;
    }
}

TEST(LibrarySafety, Utf16FilesAreRefusedByName) {
    const std::string dates = "[Dates]\r\n0\r\n";
    // Puts a zero byte after each byte (little-endian) or before it (big-endian); "[D" becomes
    // "[\0D\0" or "\0[\0D".
    auto widen = [&](bool bigEndian) {
        std::string s;
        for (char c : dates) {
            if (bigEndian) s += '\0';
            s += c;
            if (!bigEndian) s += '\0';
        }
        return s;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"little-endian with mark", "\xFF\xFE" + widen(false)},
        {"big-endian with mark", "\xFE\xFF" + widen(true)},
        {"little-endian without mark", widen(false)},
    };
    // Each form is refused by name before any report reaches the host; the case without a mark
    // shows the refusal does not rest on a byte order mark.
    for (const auto& [name, content] : cases) {
        Lib lib;
        writeFile(lib.dir.file("u.txt"), content);
        ScriptedHost host;
        ImportResult r = lib.import(lib.dir.file("u.txt"), host);
        EXPECT_FALSE(r.status.ok) << name;
        EXPECT_EQ(r.status.message, "UTF-16 files are not supported") << name;
        EXPECT_TRUE(host.reports.empty()) << name;
    }
}
