/*
 * Tests the set list routines against a library in a temporary directory: reading a concert's
 * performances, making room for a new one, renumbering, proposing the next entry, checking the
 * edit panel, and adding, deleting, copying and saving rows. The fixture writes Live rows from
 * compact text such as "1,2a,2b,3" and reads them back as the same kind of text. One performance
 * can be bracketed in that text, so a test can see where an inserted row ended up. Most database
 * cases first clear Live and also seed the second concert, so they can check that only the concert
 * under test changed.
 */
#include "concerts/SetList.h"
#include "store/Database.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace gv;

namespace {

// A small library with one concert (and a second, empty one) and a song per
// performance; set lists are written and read as "1,2a,2b,3".
class SetListTest : public ::testing::Test {
protected:
    // Runs before each TEST_F, so every test starts from a fresh library holding two concerts.
    // `date` and `otherDate` are then the keys that writeList and the routines under test take.
    void SetUp() override {
        lib = test::makeLibrary(dir.path(), "Set lists");
        db = Database::open(lib);
        date = addDate(15, "Mar", 1972, "City Hall");
        otherDate = addDate(16, "Mar", 1972, "Town Hall");
    }

    // DateID is derived from the arguments. For example, 15 Mar 1972 gives 72*10000 + 3*100 + 15 =
    // 720315. The middle term is 300 whatever month is passed, so the dates of one test must
    // differ in day or year.
    int64_t addDate(int day, const char* month, int year, const char* details) {
        db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (?, ?, ?, ?, ?)",
                 day, month, year, details, (year % 100) * 10000 + 3 * 100 + day);
        // Returns the new row's id, which the tests then pass around as the concert id.
        return db->lastInsertId();
    }

    int64_t addSong(const std::string& title) {
        db->exec("INSERT INTO Songs ([Song Title]) VALUES (?)", title);
        return db->lastInsertId();
    }

    // Writes the set list of `d` from "1,2a,2b"; entries may carry a song
    // title after '=' ("3=Blue"), else a song named after the entry is made.
    std::vector<int64_t> writeList(int64_t d, const std::string& list) {
        std::vector<int64_t> ids;
        std::stringstream ss(list);
        std::string item;
        while (std::getline(ss, item, ',')) {
            // Empty pieces are skipped, so "" writes no rows at all.
            if (item.empty()) continue;
            std::string title = item;
            // With "3=Blue" the title is "Blue" and only "3" is parsed below. Without '=', the
            // whole entry is also the title.
            if (auto eq = item.find('='); eq != std::string::npos) {
                title = item.substr(eq + 1);
                item = item.substr(0, eq);
            }
            size_t k = 0;
            while (k < item.size() && isdigit(static_cast<unsigned char>(item[k])))
                ++k;
            // Only the leading digits form Concert no. For example, "2b" stops at k=1 and gives 2.
            // An entry with no digits, such as "b", stores NULL.
            Value number = k ? Value(std::stoi(item.substr(0, k))) : Value();
            // Whatever follows the digits becomes Medley no. For example, "2b" gives "b". A plain
            // "7" stores NULL rather than empty text.
            Value medley = k < item.size() ? Value(item.substr(k)) : Value();
            // Each performance gets a fresh song whose title is made unique by the concert id and
            // a running serial. The first entry for concert 1 is titled "1@1#1". Notes is always
            // 'note', which the copy test relies on.
            db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no], [Medley no], Notes) "
                     "VALUES (?, ?, ?, ?, 'note')",
                     d, addSong(title + "@" + std::to_string(d) + "#" + std::to_string(++serial)),
                     number, medley);
            // Ids are returned in list order, so ids[i] is the i-th entry written.
            ids.push_back(db->lastInsertId());
        }
        return ids;
    }

    // The set list as read; a failed read fails the test.
    std::vector<LiveRow> setList(int64_t d) {
        // On a failed read, the EXPECT records the failure and valueOr hands back an empty list,
        // so the test carries on.
        auto rows = ReadSetList(*db, d);
        EXPECT_TRUE(rows) << rows.status().message;
        return rows.valueOr({});
    }

    // The set list as "1,2a,[2b]", the performance `marked` in brackets.
    std::string listText(int64_t d, int64_t marked = -1) {
        std::string out;
        for (const auto& r : setList(d)) {
            if (!out.empty()) out += ",";
            // For example, concert number 3 with medley "a" prints as "3a".
            std::string e = r.numberText() + r.medleyText();
            // The marker matches by ID live, not by position. It therefore shows where a given row
            // ended up after other rows moved.
            out += r.idLive == marked ? "[" + e + "]" : e;
        }
        return out;
    }

    test::TempDir dir;
    std::string lib;
    std::unique_ptr<Database> db;
    int64_t date = 0, otherDate = 0;
    // The serial counts across every writeList call of a test. Song titles stay unique even after
    // "DELETE FROM Live", because Songs rows are kept.
    int serial = 0;
};

// Builds in-memory rows without a database. A nullptr medley leaves the medley unset, which the
// proposal cases keep apart from "" and " ".
std::vector<LiveRow> rowsOf(std::initializer_list<std::pair<int, const char*>> items) {
    std::vector<LiveRow> rows;
    for (auto [n, m] : items) {
        LiveRow r;
        r.concertNo = n;
        if (m) r.medley = std::string(m);
        rows.push_back(r);
    }
    return rows;
}

} // namespace

// Each case writes the existing list, then the typed entry as an extra row, and expects
// MakeRoomForLive to move the later rows. For example, "3,4a,4b,5" plus "4" turns 4a,4b into 5a,5b
// and 5 into 6. In "1,2" plus "3", nothing moves.
TEST_F(SetListTest, MakeRoomMovesLaterPerformancesOutOfTheWay) {
    struct Case {
        const char* before;
        const char* typed;
        const char* after;
    } cases[] = {
        {"1,2,3", "2", "1,[2],3,4"},
        {"4,5a,5b,6", "5a", "4,[5a],5b,5c,6"},
        {"1,2", "3", "1,2,[3]"},
        {"5", "5a", "5,[5a]"},
        {"1,2,3", "1", "[1],2,3,4"},
        {"3,4a,4b,5", "4", "3,[4],5a,5b,6"},
        {"4a,4b,4c", "4b", "4a,[4b],4c,4d"},
        {"", "1", "[1]"},
    };
    for (const auto& c : cases) {
        // Clears every concert's performances. The songs made so far stay.
        db->exec("DELETE FROM Live");
        writeList(date, c.before);
        writeList(otherDate, "1,2,3");
        // The typed entry is written last, so it sits alongside an equal number until
        // MakeRoomForLive runs.
        int64_t added = writeList(date, c.typed).front();
        ASSERT_TRUE(MakeRoomForLive(*db, added)) << c.before;
        EXPECT_EQ(listText(date, added), c.after) << c.before << " + " << c.typed;
        EXPECT_EQ(listText(otherDate), "1,2,3") << "another concert's list moved";
    }
}

// The expected lists show plain performances numbered one by one and each medley group sharing one
// number with letters from "a". For example, "1,1,1a,1b,2" becomes "1,2,3a,3b,4": the two plain 1s
// get separate numbers, while 1a and 1b stay together as 3a and 3b.
TEST_F(SetListTest, RenumberClosesGapsAndNumbersMedleyGroups) {
    std::string alphabet, renumbered;
    // Builds "9a" to "9z", twenty-six parts. The extra ",9z" in the case makes a twenty-seventh
    // part.
    for (char c = 'a'; c <= 'z'; ++c)
        alphabet += std::string(alphabet.empty() ? "" : ",") + "9" + c;
    for (char c = 'a'; c <= 'z'; ++c)
        renumbered += std::string(renumbered.empty() ? "" : ",") + "1" + c;
    struct Case {
        std::string before, after;
    } cases[] = {
        {"1,3a,3b,7,7", "1,2a,2b,3,4"},
        {"2a,2b,5a,5b", "1a,1b,2a,2b"},
        {"5,5,5", "1,2,3"},
        {"2,4a,4c,4d,9", "1,2a,2b,2c,3"},
        {"1,1,1a,1b,2", "1,2,3a,3b,4"},
        {"", ""},
        // a medley of more than 26 parts keeps the letter z
        {alphabet + ",9z", renumbered + ",1z"},
    };
    for (const auto& c : cases) {
        db->exec("DELETE FROM Live");
        writeList(date, c.before);
        // The other concert's duplicates and gap must survive, showing that renumbering stays
        // within `date`.
        writeList(otherDate, "4,4,9");
        ASSERT_TRUE(LiveRenumber(*db, date));
        EXPECT_EQ(listText(date), c.after) << c.before;
        EXPECT_EQ(listText(otherDate), "4,4,9");
    }
}

TEST_F(SetListTest, RenumberWritesOneTransaction) {
    writeList(date, "3,5,8");
    // A second connection holding the write lock makes the renumbering fail
    // as a whole: nothing half-written.
    auto other = Database::open(lib, Database::Mode::ReadWrite, 50);
    // Holds the write lock on the second connection until ROLLBACK, so LiveRenumber on `db` cannot
    // commit.
    other->execScript("BEGIN IMMEDIATE");
    Status s = LiveRenumber(*db, date);
    // Released before reading back, so listText is not blocked by `other`.
    other->execScript("ROLLBACK");
    EXPECT_FALSE(s);
    // The unchanged list shows that no part of the renumbering was kept.
    EXPECT_EQ(listText(date), "3,5,8");
}

// `current` is an index into `rows`, and -1 is used here only with an empty list, which yields
// "1". The cases expect the current row's number to be proposed, and the medley to continue when
// the row above is in one. For example, with {4,5a,5b,6} and current 2, the proposal is 5b. A ""
// medley on the current row does not continue the medley above, while " " does.
TEST(SetListProposal, NewPerformanceGoesBeforeTheCurrentRowOrContinuesTheMedley) {
    struct Case {
        std::vector<LiveRow> rows;
        int current;
        const char* number;
        const char* medley;
    } cases[] = {
        {{}, -1, "1", ""},
        {rowsOf({{1, nullptr}, {2, nullptr}, {3, nullptr}}), 2, "3", ""},
        {rowsOf({{1, "a"}, {1, "b"}}), 0, "1", "a"},
        {rowsOf({{1, nullptr}, {2, nullptr}}), 0, "1", ""},
        {rowsOf({{4, nullptr}, {5, "a"}, {5, "b"}, {6, nullptr}}), 2, "5", "b"},
        {rowsOf({{4, nullptr}, {5, "a"}, {6, ""}}), 2, "6", ""},
        // a row whose medley cell is a single blank continues the medley above
        {rowsOf({{4, nullptr}, {5, "a"}, {6, " "}}), 2, "5", "b"},
        {rowsOf({{4, nullptr}, {5, nullptr}, {6, " "}}), 2, "6", ""},
        {rowsOf({{4, nullptr}, {5, " "}, {6, " "}}), 2, "6", ""},
        {rowsOf({{1, " "}, {2, nullptr}}), 0, "1", " "},
    };
    for (const auto& c : cases) {
        LiveProposal p = ProposeNewLive(c.rows, c.current);
        EXPECT_EQ(p.number, c.number) << "row " << c.current;
        EXPECT_EQ(p.medley, c.medley) << "row " << c.current;
    }
}

// The cases expect a plain entry to advance the number and a medley entry to advance the letter,
// with "z" staying "z". EndMedleyEntry moves on to the next plain number, and an empty number
// stays empty.
TEST(SetListProposal, NextEntryAfterAddAndCtrlZ) {
    struct Case {
        LiveProposal added, next;
    } cases[] = {
        {{"5", ""}, {"6", ""}},
        {{"5", "a"}, {"5", "b"}},
        {{"5", "y"}, {"5", "z"}},
        {{"5", "z"}, {"5", "z"}},
    };
    for (const auto& c : cases) {
        LiveProposal n = NextLiveEntry(c.added);
        EXPECT_EQ(n.number, c.next.number) << c.added.number << c.added.medley;
        EXPECT_EQ(n.medley, c.next.medley) << c.added.number << c.added.medley;
    }
    LiveProposal z = EndMedleyEntry({"5", "b"});
    EXPECT_EQ(z.number, "6");
    EXPECT_EQ(z.medley, "");
    z = EndMedleyEntry({"", "b"});
    EXPECT_EQ(z.number, "");
    EXPECT_EQ(z.medley, "");
}

TEST(SetListCheck, PanelChecksInOrder) {
    // One character past the 64000 that the third case accepts.
    const std::string longNotes(64001, 'x');
    struct Case {
        LivePanel panel;
        const char* message; // nullptr: accepted
    } cases[] = {
        {{"", "", ""}, nullptr},
        {{"1", "a", ""}, nullptr},
        {{"255", "", std::string(64000, 'x')}, nullptr},
        {{" 7 ", "", ""}, nullptr},
        {{"0", "", ""}, kLiveNumberMessage},
        {{"256", "", ""}, kLiveNumberMessage},
        {{"x", "", ""}, kLiveNumberMessage},
        {{"2.5", "", ""}, kLiveNumberMessage},
        {{"1", "ab", ""}, kLiveMedleyMessage},
        {{"x", "ab", longNotes}, kLiveNumberMessage},
        {{"1", "ab", longNotes}, kLiveMedleyMessage},
        {{"1", "\xC3\xA9", ""}, nullptr}, // one accented letter is one character
        {{"1", "", longNotes}, kLiveNotesMessage},
    };
    for (const auto& c : cases) {
        Status s = CheckLivePanel(c.panel);
        // A null message marks a panel that must be accepted.
        if (!c.message) {
            EXPECT_TRUE(s) << c.panel.number << "/" << c.panel.medley;
        } else {
            EXPECT_FALSE(s) << c.panel.number << "/" << c.panel.medley;
            EXPECT_EQ(s.message, c.message);
            EXPECT_EQ(s.title, "Operation cancelled!");
        }
    }
}

TEST_F(SetListTest, TypingASetListAtTypingSpeed) {
    int64_t a = addSong("A"), b = addSong("B"), c = addSong("C"), d = addSong("D"),
            e = addSong("E");
    // Starts from the proposal for an empty list, which is "1".
    LiveProposal p = ProposeNewLive(setList(date), -1);
    // Each add uses p as it stands, then advances it, so p always holds the entry after the last
    // add. Tracing the calls: 1 and 2 are plain, setting medley "a" makes c 3a, d follows as 3b,
    // and EndMedleyEntry gives 4 for e.
    auto add = [&](int64_t song) {
        AddLiveResult r = AddLive(*db, date, {p.number, p.medley, ""}, song);
        EXPECT_TRUE(r.status) << r.status.message;
        p = NextLiveEntry(p);
        return r.idLive;
    };
    add(a);
    add(b);
    p.medley = "a";
    add(c);
    add(d);
    p = EndMedleyEntry(p);
    add(e);
    EXPECT_EQ(listText(date), "1,2,3a,3b,4");

    // A forgotten song goes in before row 3; everything after moves down.
    auto rows = setList(date);
    // Row 2 is 3a, the first part of the medley, so the proposal is 3a itself.
    p = ProposeNewLive(rows, 2);
    EXPECT_EQ(p.number, "3");
    EXPECT_EQ(p.medley, "a");
    // Adding 3a in front of the existing 3a must push the medley on to 3b and 3c.
    int64_t forgotten = add(addSong("Forgotten"));
    EXPECT_EQ(listText(date, forgotten), "1,2,[3a],3b,3c,4");
    rows = setList(date);
    EXPECT_EQ(rows[2].songTitle, "Forgotten");
    // The song that was 3a before the insert is now one row further down.
    EXPECT_EQ(rows[3].idSong, c);
}

// Blank or space-only numbers and a missing song are refused with the same message. The count
// afterwards shows that no refused call wrote a row.
TEST_F(SetListTest, AddRefusesWithoutNumberOrSongOrWithABadPanel) {
    int64_t song = addSong("Song");
    struct Case {
        LivePanel panel;
        std::optional<int64_t> song;
        const char* message;
    } cases[] = {
        {{"", "", ""}, song, kLiveAddMessage},          {{"  ", "", ""}, song, kLiveAddMessage},
        {{"1", "", ""}, std::nullopt, kLiveAddMessage}, {{"0", "", ""}, song, kLiveNumberMessage},
        {{"1", "ab", ""}, song, kLiveMedleyMessage},
    };
    for (const auto& c : cases) {
        AddLiveResult r = AddLive(*db, date, c.panel, c.song);
        EXPECT_FALSE(r.status);
        EXPECT_EQ(r.status.message, c.message);
    }
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Live").toInt(), 0);

    AddLiveResult r = AddLive(*db, date, {"1", "", "it's a note"}, song);
    ASSERT_TRUE(r.status);
    auto s = db->query(
        "SELECT [Medley no], Notes, [ID song], [ID date] FROM Live WHERE [ID live] = ?", r.idLive);
    ASSERT_TRUE(s.step());
    // An empty medley in the panel is stored as NULL, not as empty text.
    EXPECT_TRUE(s.isNull(0));
    // The apostrophe comes back unchanged, so the notes text is bound as given.
    EXPECT_EQ(s.getText(1), "it's a note");
    EXPECT_EQ(s.getInt(2), song);
    EXPECT_EQ(s.getInt(3), date);
}

// Deleting the 2nd and 3rd entries leaves 1 and 4. The renumbering then shows the former 4,
// ids[3], as 2.
TEST_F(SetListTest, DeleteRemovesTheRowsAndRenumbers) {
    auto ids = writeList(date, "1,2,3,4");
    writeList(otherDate, "1,2");
    ASSERT_TRUE(LiveDelete(*db, date, {ids[1], ids[2]}));
    auto rows = setList(date);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(listText(date, ids[3]), "1,[2]");
    EXPECT_EQ(listText(otherDate), "1,2");
    // an ID of another concert's performance is not deleted through this date
    auto others = setList(otherDate);
    // Reports success, yet the other concert keeps both rows, because the delete is limited to
    // `date`.
    ASSERT_TRUE(LiveDelete(*db, date, {others[0].idLive}));
    EXPECT_EQ(listText(otherDate), "1,2");
}

// `added` counts the rows written, here all four. The copies keep number, letter and song, but get
// empty notes.
TEST_F(SetListTest, CopyTakesNumbersLettersAndSongsButNotNotes) {
    writeList(otherDate, "1,2a,2b,3");
    CopySetListResult r = CopySetList(*db, otherDate, date);
    ASSERT_TRUE(r.status);
    EXPECT_EQ(r.added, 4);
    auto from = setList(otherDate);
    auto to = setList(date);
    ASSERT_EQ(to.size(), from.size());
    for (size_t i = 0; i < to.size(); ++i) {
        EXPECT_EQ(to[i].numberText() + to[i].medleyText(),
                  from[i].numberText() + from[i].medleyText());
        EXPECT_EQ(to[i].idSong, from[i].idSong);
        EXPECT_EQ(to[i].notes, "");
        EXPECT_EQ(from[i].notes, "note");
    }
    int64_t empty = addDate(1, "Apr", 1972, "Nowhere");
    int64_t fresh = addDate(2, "Apr", 1972, "Somewhere");
    // Copying from a concert with no performances succeeds and adds nothing.
    r = CopySetList(*db, empty, fresh);
    EXPECT_TRUE(r.status);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(listText(fresh), "");
}

TEST_F(SetListTest, SaveWritesThePanelAndTheTextsOfTheTab) {
    auto ids = writeList(date, "1,2a,2b");
    int64_t other = addSong("Other");
    // Turns the former "1" into a plain 4 with another song and new notes. An empty medley is
    // saved as NULL, as the query below checks.
    ASSERT_TRUE(SaveLive(*db, ids[0], {"4", "", "late start"}, other));
    auto s = db->query(
        "SELECT [Concert no], [Medley no], [ID song], Notes FROM Live WHERE [ID live] = ?", ids[0]);
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.getInt(0), 4);
    EXPECT_TRUE(s.isNull(1));
    EXPECT_EQ(s.getInt(2), other);
    EXPECT_EQ(s.getText(3), "late start");

    auto read = ReadSongChoices(*db);
    ASSERT_TRUE(read);
    const auto& choices = *read;
    ASSERT_FALSE(choices.empty());
    // The first title written by writeList is expected first, and "Other" last.
    EXPECT_EQ(choices.front().title, "1@1#1"); // titles in order
    EXPECT_EQ(choices.back().title, "Other");

    auto rows = setList(date);
    // The expected text is a header line, a blank line, then one line per performance in set list
    // order, joined by CRLF. Each entry is padded to four characters before the title, so "2a"
    // gets two spaces and "4" gets three. The saved row now sorts after 2a and 2b.
    EXPECT_EQ(CopyLiveListText("15-Mar-1972  City Hall", rows),
              "Songs performed at:  15-Mar-1972  City Hall\r\n\r\n2a  " + rows[0].songTitle +
                  "\r\n2b  " + rows[1].songTitle + "\r\n4   Other");
    // Details text is the number and letter, two spaces, the title, then CRLF and the notes.
    EXPECT_EQ(CopyLiveDetailsText("2", "a", "Blue", "encore"), "2a  Blue\r\nencore");
}

TEST_F(SetListTest, ReadFailuresComeBackAsStatus) {
    db->exec("DROP TABLE Live");
    db->exec("DROP TABLE Songs");
    for (const Status& s : {ReadSetList(*db, date).status(), ReadSongChoices(*db).status()}) {
        EXPECT_FALSE(s.ok);
        // rfind from position 0 returning 0 checks that the message starts with the prefix.
        EXPECT_EQ(s.message.rfind("Unknown error:  ", 0), 0u) << s.message;
        EXPECT_EQ(s.title, "Database error");
    }
}
