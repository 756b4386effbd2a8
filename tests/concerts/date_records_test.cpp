/*
 * Tests the date record layer against a temporary library. The areas covered are the date panel
 * checks, add/load/save round trips, database failures returned as Status values, the order of the
 * date lists and the delete guard that refuses while other tables point at a date. Rows are mostly
 * made with DatesLibrary and checked through LoadDate or direct SQL. Several tests drop tables on
 * purpose to make the calls fail.
 */
#include "DatesFixture.h"
#include "concerts/DateChecks.h"
#include "concerts/DateDelete.h"
#include "concerts/DateRecords.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace gv;

namespace {

// The date as read back; a failed read fails the test.
std::optional<DateRecord> load(Database& db, int64_t id) {
    auto r = LoadDate(db, id);
    // EXPECT is used instead of ASSERT because gtest's fatal assertions work only in functions
    // returning void. Callers ASSERT on the optional instead.
    EXPECT_TRUE(r.ok()) << r.status().message;
    return r.ok() ? *r : std::nullopt;
}

} // namespace

// The cases follow the check order: day, month, year, details, first user field, second user
// field, notes. Each case repairs the earlier fields so that the next check is the one to fail.
// The last case passes with a 5-character user field stored in 7 UTF-8 bytes, so its length is
// counted in characters.
TEST(CheckDatePanel, StopsAtTheFirstFailureInOrder) {
    const std::string longDetails(101, 'x');
    struct Case {
        DatePanel panel;
        const char* message; // nullptr: accepted
        DateBox box;
    } cases[] = {
        {{{"32", "xx", "72"}, longDetails, "", "", ""},
         "Day must be a number, 0-31!",
         DateBox::Day},
        {{{"1", "xx", "72"}, longDetails, "", "", ""},
         "Month must be in form Jan, Feb, Mar, ..., or blank if not known.",
         DateBox::Month},
        {{{"1", "mar", "72"}, longDetails, "", "", ""},
         "Year must be in range 1900-2099!",
         DateBox::Year},
        {{{"1", "mar", "1972"}, longDetails, "", "123456", "123456"},
         "Details field too long, please truncate!",
         DateBox::Details},
        {{{"1", "", "1972"}, std::string(100, 'x'), "", "123456", "123456"},
         "User &1: field too long, please truncate to 5 characters!",
         DateBox::User1},
        {{{"1", "", "1972"}, "", std::string(64001, 'n'), "12345", "123456"},
         "Taped: field too long, please truncate to 5 characters!",
         DateBox::User2},
        {{{"1", "", "1972"}, "", std::string(64001, 'n'), "12345", "12345"},
         "Notes fields is too long, please truncate!",
         DateBox::Notes},
        {{{"", "", ""}, "", std::string(64000, 'n'), "\xC3\xA9t\xC3\xA9s!", ""},
         nullptr,
         DateBox::None},
    };
    for (auto& c : cases) {
        // The Details limit of 100 and both user labels are passed in; the labels appear verbatim
        // in their messages.
        DatePanelCheck check = CheckDatePanel(c.panel, 100, "User &1:", "Taped:");
        if (!c.message) {
            EXPECT_FALSE(check.refused()) << check.status.message;
            continue;
        }
        EXPECT_TRUE(check.refused());
        EXPECT_EQ(check.status.message, c.message);
        EXPECT_EQ(check.status.title, "Operation cancelled!");
        EXPECT_EQ(check.box, c.box) << c.message;
    }
}

// This overload takes the Details limit from the library, where 100 characters pass and 101 fail.
// It normalises the month in the caller's panel.
TEST(CheckDatePanel, NormalisesTheMonthAndReadsTheDetailsSizeFromTheLibrary) {
    test::DatesLibrary lib;
    DatePanel panel{{"1", "mAR", "1972"}, std::string(100, 'd'), "", "", ""};
    EXPECT_FALSE(CheckDatePanel(*lib.db, panel, "U1", "U2").refused());
    EXPECT_EQ(panel.parts.month, "Mar");
    panel.details += "d";
    EXPECT_EQ(CheckDatePanel(*lib.db, panel, "U1", "U2").status.message,
              "Details field too long, please truncate!");
}

// Day "0" with a blank month gives key 720000. An empty user field is stored as NULL, and Day and
// Year are stored as integers instead of text.
TEST(DateRecords, AddLoadSaveRoundTrip) {
    test::DatesLibrary lib;
    lib.db->exec("INSERT INTO Tours ([Tour name]) VALUES ('Spring')");
    int64_t tour = lib.db->lastInsertId();
    NewDate nd;
    nd.panel = {{"0", "", "1972"}, "Studio A", "notes", "", "ab"};
    nd.dateId = MakeDateID(nd.panel.parts);
    nd.tourId = tour;
    nd.studio = true;
    auto added = AddDate(*lib.db, nd);
    ASSERT_TRUE(added);
    const int64_t id = *added;

    auto rec = load(*lib.db, id);
    ASSERT_TRUE(rec);
    EXPECT_EQ(ShortText(rec->panel.parts), "0  1972");
    EXPECT_EQ(rec->dateId, 720000);
    EXPECT_EQ(rec->tourName, "Spring");
    EXPECT_TRUE(rec->studio);
    EXPECT_FALSE(rec->interview);
    EXPECT_EQ(rec->wanted, "");
    EXPECT_TRUE(lib.db->scalar("SELECT User1 FROM Dates").isNull()); // empty user field not written
    EXPECT_EQ(rec->panel.user2, "ab");
    EXPECT_EQ(lib.db->scalar("SELECT typeof(Day) || typeof(Year) FROM Dates").toText(),
              "integerinteger");

    // Clearing tourId and saving removes the tour from the date.
    rec->panel.parts = {"15", "Mar", "1972"};
    rec->dateId = MakeDateID(rec->panel.parts);
    rec->tourId.reset();
    rec->wanted = "*";
    EXPECT_TRUE(SaveDate(*lib.db, *rec).ok);
    auto again = load(*lib.db, id);
    EXPECT_EQ(CopyText(again->panel.parts, again->panel.details), "15-Mar-1972  Studio A");
    EXPECT_EQ(again->dateId, 720315);
    EXPECT_FALSE(again->tourId);
    EXPECT_EQ(again->wanted, "*");

    EXPECT_TRUE(SetDateWanted(*lib.db, id, " ").ok);
    EXPECT_EQ(load(*lib.db, id)->wanted, " ");
    EXPECT_EQ(load(*lib.db, id)->panel.details, "Studio A"); // only the mark changed
}

// With the Dates table dropped, each call fails with a Status whose message starts with "Unknown
// error:" and two spaces. Save and delete also carry the title "Database error".
TEST(DateRecords, FailuresComeBackAsStatus) {
    test::DatesLibrary lib;
    int64_t id = lib.date(15, "Mar", 1972, "Hall", 720315);
    auto rec = load(*lib.db, id);
    ASSERT_TRUE(rec);
    lib.db->exec("DROP TABLE Dates");
    const Status saved = SaveDate(*lib.db, *rec);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.message.rfind("Unknown error:  ", 0), 0u) << saved.message;
    EXPECT_EQ(saved.title, "Database error");
    const auto added = AddDate(*lib.db, NewDate{});
    EXPECT_FALSE(added);
    EXPECT_EQ(added.status().message.rfind("Unknown error:  ", 0), 0u);
    EXPECT_FALSE(LoadDate(*lib.db, id));
    EXPECT_FALSE(LoadDateListRows(*lib.db));
    EXPECT_FALSE(LoadStandardDateList(*lib.db));
    EXPECT_FALSE(SetDateWanted(*lib.db, id, "*").ok);
    lib.db->exec("DROP TABLE Live"); // the first table the delete check reads
    // Both the check and the delete report the database error, not a count of referring rows.
    for (const Status& s : {CheckDateDelete(*lib.db, id), DeleteDateRow(*lib.db, id)}) {
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.message.rfind("Unknown error:  ", 0), 0u) << s.message;
    }
}

// Two dates with key 720315 stay side by side in entry order. 31 Dec 1999 (991231) sorts before 1
// Jan 2000 (1000101).
TEST(DateRecords, ListsAreInKeyOrderWithSameDayDatesTogether) {
    test::DatesLibrary lib;
    lib.date(1, "Jan", 2000, "Millennium", 1000101);
    int64_t early = lib.date(15, "Mar", 1972, "Early show", 720315);
    lib.date(31, "Dec", 1999, "Eve", 991231);
    int64_t late = lib.date(15, "Mar", 1972, "Late show", 720315);
    auto listed = LoadStandardDateList(*lib.db);
    ASSERT_TRUE(listed);
    const auto& list = *listed;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].text, "15 Mar 1972  Early show");
    EXPECT_EQ(list[0].idDate, early);
    EXPECT_EQ(list[1].idDate, late);
    EXPECT_EQ(list[2].text, "31 Dec 1999  Eve");
    EXPECT_EQ(list[3].text, "1 Jan 2000  Millennium");
    auto read = LoadDateListRows(*lib.db);
    ASSERT_TRUE(read);
    const auto& rows = *read;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].details, "Millennium");
    EXPECT_EQ(rows[3].dateId, 1000101);
}

// Both lists are read by a table scan and a sort: the order must be the
// DateID index's, with dates without a DateID first and ties in ID date
// order, whatever order the rows were entered in.
TEST(DateRecords, ListsFollowTheKeyIndexWithUnkeyedDatesFirst) {
    test::DatesLibrary lib;
    const int64_t b = lib.date(2, "Feb", 1980, "B", 800202);
    // This date is stored with key 0 and then has its key set to NULL. A NULL key sorts before the
    // 0 key of the zero date.
    const int64_t none1 = lib.date(0, "", 0, "No key", 0);
    lib.db->exec("UPDATE Dates SET DateID = NULL WHERE [ID date] = ?", none1);
    const int64_t a = lib.date(1, "Jan", 1970, "A", 700101);
    const int64_t b2 = lib.date(2, "Feb", 1980, "B again", 800202);
    const int64_t none2 = lib.date(0, "", 0, "No key either", 0);
    lib.db->exec("UPDATE Dates SET DateID = NULL WHERE [ID date] = ?", none2);
    const int64_t zero = lib.date(0, "", 1975, "Zero key", 0);
    // Moving b to ID date 100 puts it after b2 among the two 800202 rows.
    lib.db->exec("UPDATE Dates SET [ID date] = 100 WHERE [ID date] = ?", b); // ties by ID date
    const std::vector<int64_t> expected = {none1, none2, zero, a, b2, 100};

    std::vector<int64_t> indexed;
    // INDEXED BY makes SQLite use exactly this index, which gives the reference order the lists
    // must match.
    auto q = lib.db->query(
        "SELECT [ID date] FROM Dates INDEXED BY [Dates.DateID] ORDER BY DateID, [ID date]");
    while (q.step())
        indexed.push_back(q.getInt(0));
    EXPECT_EQ(indexed, expected);

    auto listed = LoadStandardDateList(*lib.db);
    auto rows = LoadDateListRows(*lib.db);
    ASSERT_TRUE(listed);
    ASSERT_TRUE(rows);
    std::vector<int64_t> listedIds, rowIds;
    for (const auto& e : *listed)
        listedIds.push_back(e.idDate);
    for (const auto& r : *rows)
        rowIds.push_back(r.idDate);
    EXPECT_EQ(listedIds, expected);
    EXPECT_EQ(rowIds, expected);
    EXPECT_FALSE(rows->front().dateId);
    EXPECT_EQ(rows->back().details, "B");

    // The keys alone come in the same order; rows read by key (any subset,
    // any order) are the rows of the whole read.
    auto keys = LoadDateListKeys(*lib.db);
    ASSERT_TRUE(keys);
    EXPECT_EQ(*keys, expected);
    // 9999 is not a date, and the result keeps the requested order and size. The loop skips that
    // last key and compares every other row with the same row from the full read.
    const std::vector<int64_t> some = {100, none1, zero, 9999};
    auto byKey = LoadDateListRows(*lib.db, some);
    ASSERT_TRUE(byKey);
    ASSERT_EQ(byKey->size(), some.size());
    for (size_t i = 0; i + 1 < some.size(); ++i) {
        const DateListRow& whole = (*rows)[size_t(
            std::find(expected.begin(), expected.end(), some[i]) - expected.begin())];
        const DateListRow& read = (*byKey)[i];
        EXPECT_EQ(read.idDate, whole.idDate);
        EXPECT_EQ(read.dateId, whole.dateId);
        EXPECT_EQ(read.details, whole.details);
        EXPECT_EQ(read.parts.day, whole.parts.day);
        EXPECT_EQ(read.parts.month, whole.parts.month);
        EXPECT_EQ(read.parts.year, whole.parts.year);
        EXPECT_EQ(read.rec + read.own + read.mp3 + read.wanted,
                  whole.rec + whole.own + whole.mp3 + whole.wanted);
    }
    // A date no longer there: a row with only its key.
    EXPECT_EQ(byKey->back().idDate, 9999);
    EXPECT_TRUE(byKey->back().details.empty());
    EXPECT_FALSE(byKey->back().dateId);
}

// Each referring table is tried in a fresh library. The count covers only the rows pointing at
// this date, the row for the other date is ignored, and both dates remain.
TEST(DateDelete, RefusesWithTheCountOfTheFirstReferringTable) {
    struct Case {
        const char* insert; // {id} is bound as the date, twice where there are two rows
        int rows;
        const char* text;
    } cases[] = {
        {"INSERT INTO Live ([ID date], [ID song]) VALUES (?, 1)", 3,
         "There are 3 entries for this Date in the Live Performances table.  Remove these first "
         "before trying to delete this Date!"},
        {"INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (1, ?)", 1,
         "There are 1 entries for this Date with associated Recording links.  Remove these first "
         "before trying to delete this Date!"},
        {"INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (1, ?)", 2,
         "There are 2 entries for this Date with associated Recordings/songs.  Remove these first "
         "before trying to delete this Date!"},
        {"INSERT INTO Songs ([Song Title], [ID Date]) VALUES ('Song', ?)", 1,
         "There are 1 entries for this Date in Song table.  Remove these first before trying to "
         "delete this Date!"},
        {"INSERT INTO Lyrics ([ID Date], [ID Song]) VALUES (?, 1)", 4,
         "There are 4 entries for this Date in Lyrics table.  Remove these first before trying to "
         "delete this Date!"},
    };
    for (const auto& c : cases) {
        test::DatesLibrary lib;
        int64_t id = lib.date(15, "Mar", 1972, "Hall", 720315);
        int64_t other = lib.date(16, "Mar", 1972, "Hall", 720316);
        for (int i = 0; i < c.rows; ++i)
            lib.db->exec(c.insert, id);
        lib.db->exec(c.insert, other); // rows of another date do not count
        Status s = CheckDateDelete(*lib.db, id);
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.message, c.text);
        EXPECT_EQ(s.title, "Cannot Delete!");
        EXPECT_EQ(lib.db->scalar("SELECT COUNT(*) FROM Dates").toInt(), 2);
    }
}

// Both Live and Lyrics refer to the date, but the message names Live Performances, so Live is
// checked first. Picture and stage-talk rows neither block the delete nor are removed with the
// date.
TEST(DateDelete, FirstTableInOrderWinsAndPicturesDoNotBlock) {
    test::DatesLibrary lib;
    int64_t id = lib.date(15, "Mar", 1972, "Hall", 720315);
    lib.db->exec("INSERT INTO Lyrics ([ID Date], [ID Song]) VALUES (?, 1)", id);
    lib.db->exec("INSERT INTO Live ([ID date], [ID song]) VALUES (?, 1)", id);
    EXPECT_NE(CheckDateDelete(*lib.db, id).message.find("Live Performances"), std::string::npos);

    int64_t free = lib.date(16, "Mar", 1972, "Hall", 720316);
    lib.db->exec("INSERT INTO DatePic ([ID date], Picture, ctr) VALUES (?, 'a.jpg', 1)", free);
    lib.db->exec("INSERT INTO Stagetalk ([ID Date], Stagetalk) VALUES (?, 'Hello')", free);
    EXPECT_TRUE(CheckDateDelete(*lib.db, free).ok);
    EXPECT_TRUE(DeleteDateRow(*lib.db, free).ok);
    EXPECT_TRUE(load(*lib.db, id));
    EXPECT_FALSE(load(*lib.db, free));
    EXPECT_EQ(lib.db->scalar("SELECT COUNT(*) FROM DatePic").toInt(), 1); // left in place
    EXPECT_EQ(lib.db->scalar("SELECT COUNT(*) FROM Stagetalk").toInt(), 1);

    // Deleting a date that is already gone is reported as a failure.
    Status gone = DeleteDateRow(*lib.db, free);
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.message, "Error - could not delete date record!");
}
