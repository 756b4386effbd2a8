/*
 * Tests the tour routines, each test on its own temporary library. TourForDate picks the tour
 * whose start and end dates contain a concert's day, month and year. parseUserDate and TourDateBox
 * turn typed texts into dates while keeping the century of stored ones. Further tests cover the
 * tour panel checks and adding, listing, saving and deleting tours, including how each routine
 * reports a missing Tours table.
 */
#include "concerts/Tours.h"
#include "store/Database.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace gv;

namespace {

// A null pointer stores NULL, while "" stores empty text. The cases below treat both as a missing
// date.
int64_t addTour(Database& db, const char* name, const char* start, const char* end) {
    db.exec("INSERT INTO Tours ([Tour name], [Start date], [End date]) VALUES (?, ?, ?)", name,
            start ? Value(start) : Value(), end ? Value(end) : Value());
    return db.lastInsertId();
}

} // namespace

TEST(TourForDate, InclusiveRangesFullYearsAndMissingDates) {
    test::TempDir dir;
    auto db = Database::open(test::makeLibrary(dir.path(), "Tours"));
    int64_t march72 = addTour(*db, "March 72", "1972-03-01", "1972-03-15");
    // Its id is taken as march72 + 1 below, so it must be inserted right after "March 72".
    addTour(*db, "Late March 72", "1972-03-16", "1972-03-31");
    int64_t y2025 = addTour(*db, "2025", "2025-01-01", "2025-12-31");
    // Same day and month as the 2025 tour, so only the full year tells the two apart.
    int64_t y1925 = addTour(*db, "1925", "1925-01-01", "1925-12-31");
    addTour(*db, "Open ended", "1980-01-01", nullptr);
    addTour(*db, "No start", nullptr, "1981-12-31");
    addTour(*db, "Empty end", "1982-01-01", "");
    addTour(*db, "Backwards", "1990-12-31", "1990-01-01");

    struct Case {
        DateParts date;
        std::optional<int64_t> tour;
    } cases[] = {
        {{"1", "Mar", "1972"}, march72},  // start inclusive
        {{"15", "Mar", "1972"}, march72}, // end inclusive
        {{"29", "Feb", "1972"}, {}},      // the day before
        {{"16", "Mar", "1972"}, march72 + 1},
        {{"4", "Jul", "1925"}, y1925}, // not the tour a century later
        {{"4", "Jul", "2025"}, y2025},
        {{"1", "Jun", "1980"}, {}}, // tour without an end
        {{"1", "Jun", "1981"}, {}}, // tour without a start
        {{"1", "Jun", "1982"}, {}}, // empty end text
        {{"1", "Jun", "1990"}, {}}, // end before start
        {{"0", "Mar", "1972"}, {}}, // no calendar date
        {{"5", "", "1972"}, {}},
        {{"31", "Feb", "1972"}, {}},
    };
    // Every case, including impossible dates such as 31 Feb or day 0, must leave the status ok and
    // just yield no tour.
    for (const auto& c : cases) {
        TourChoice choice = TourForDate(*db, c.date);
        EXPECT_TRUE(choice.status.ok);
        EXPECT_EQ(choice.tourId, c.tour) << ShortText(c.date);
    }
}

TEST(TourForDate, OverlappingToursTakeTheFirstEntered) {
    test::TempDir dir;
    auto db = Database::open(test::makeLibrary(dir.path(), "Tours"));
    int64_t first = addTour(*db, "World", "1972-01-01", "1972-12-31");
    addTour(*db, "Europe", "1972-03-01", "1972-04-30");
    // 10 Mar 1972 lies in both tours, and the earlier inserted one is expected.
    EXPECT_EQ(TourForDate(*db, DateParts{"10", "Mar", "1972"}).tourId, first);
}

TEST(TourForDate, UnreadableToursAreReported) {
    test::TempDir dir;
    auto db = Database::open(test::makeLibrary(dir.path(), "Tours"));
    db->execScript("DROP TABLE Tours;");
    TourChoice choice = TourForDate(*db, DateParts{"10", "Mar", "1972"});
    // With no readable table, no tour is chosen and the status carries the conversion message.
    EXPECT_FALSE(choice.tourId);
    EXPECT_FALSE(choice.status.ok);
    EXPECT_EQ(choice.status.title, "Date format error!");
    EXPECT_EQ(choice.status.message,
              "Still a problem converting dates!  Sorry.  Cannot auto-select tour!");
}

// The cases show both day/month and month/day orders, with "3/15" read as month/day. Two-digit
// years 29 and below land in the 2000s, and 30 and above in the 1900s. 29 Feb is accepted for 2000
// but not 1900, and trailing text or a three-digit year is refused.
TEST(TourDates, UserTextsReadAsDates) {
    struct Case {
        const char* text;
        const char* iso; // nullptr: not a date
    } cases[] = {
        {"05-Mar-72", "1972-03-05"},    {"5-mar-1972", "1972-03-05"},
        {"5 March 1972", "1972-03-05"}, {"Mar 5, 1972", "1972-03-05"},
        {"5/3/1972", "1972-03-05"},     {"3/15/1972", "1972-03-15"},
        {"15.03.72", "1972-03-15"},     {"1972-03-15", "1972-03-15"},
        {"01-Jan-29", "2029-01-01"},    {"01-Jan-30", "1930-01-01"},
        {"29-Feb-2000", "2000-02-29"},  {"29-Feb-1900", nullptr},
        {"31-Apr-72", nullptr},         {"13/13/1972", nullptr},
        {"Mar 1972", nullptr},          {"hello", nullptr},
        {"5-Mrz-72", nullptr},          {"5-Mar-972", nullptr},
        {"5-Mar-72 x", nullptr},
    };
    for (const auto& c : cases) {
        auto d = parseUserDate(c.text);
        if (c.iso) {
            ASSERT_TRUE(d) << c.text;
            EXPECT_EQ(d->iso(), c.iso) << c.text;
        } else {
            // gtest builds the message only when the check fails, that is, when d holds a value,
            // so d-> is valid there.
            EXPECT_FALSE(d) << c.text << " read as " << d->iso();
        }
    }
}

// The box shows a two-digit year, yet its value and verify on an untouched box keep the full date.
// Rereading "04-Jul-25" or "04-Jul-35" would give 2025 or 1935, going by the pivot in the parsing
// cases.
TEST(TourDates, BoxesKeepTheirCenturyUnlessTheUserRetypesThem) {
    for (const char* iso : {"1925-07-04", "2005-07-04", "2035-07-04"}) {
        TourDateBox box = TourDateBox::of(parseIsoDate(iso));
        // Takes the two characters after the century. For example, "1925-07-04" gives "25".
        EXPECT_EQ(box.text, "04-Jul-" + std::string(iso + 2, 2));
        EXPECT_EQ(box.value()->iso(), iso) << "unchanged box";
        EXPECT_TRUE(box.verify());
        EXPECT_EQ(box.value()->iso(), iso) << "verified unchanged box";
    }
    // A typed text is read once, then kept as the date it was read as.
    TourDateBox typed;
    typed.text = "4 Jul 1925";
    typed.edited = true;
    // An edited box is parsed once, its text rewritten to the dd-Mon-yy form, and `edited`
    // cleared. Its value keeps the 1925 that was typed in full.
    EXPECT_TRUE(typed.verify());
    EXPECT_EQ(typed.text, "04-Jul-25");
    EXPECT_FALSE(typed.edited);
    EXPECT_EQ(typed.value()->iso(), "1925-07-04");

    TourDateBox bad;
    bad.text = "soon";
    bad.edited = true;
    EXPECT_FALSE(bad.verify());
    // A failed verify leaves the typed text in place for the user to correct.
    EXPECT_EQ(bad.text, "soon");
    EXPECT_FALSE(bad.valid());

    TourDateBox cleared = TourDateBox::of(parseIsoDate("1972-01-01"));
    cleared.text = " ";
    cleared.edited = true;
    // A blank text verifies and clears the date, rather than counting as invalid.
    EXPECT_TRUE(cleared.verify());
    EXPECT_FALSE(cleared.value());
}

// Each case fixes the fields before the one under test, so the messages show the order of the
// checks. A name is allowed up to 50 characters, then come the start date, the end date, and notes
// of at most 64000 characters. An empty date box is accepted.
TEST(TourPanel, ChecksInOrder) {
    auto box = [](const char* text) {
        TourDateBox b;
        b.text = text;
        b.edited = true;
        return b;
    };
    struct Case {
        TourPanel panel;
        const char* message;
    } cases[] = {
        {{std::string(51, 'n'), box("x"), box("x"), std::string(64001, 'n')},
         "Tour name too long, please truncate!"},
        {{std::string(50, 'n'), box("x"), box("x"), std::string(64001, 'n')},
         "Start date invalid - please correct!"},
        {{"Tour", box("1-Mar-72"), box("x"), std::string(64001, 'n')},
         "End date invalid - please correct!"},
        {{"Tour", box(""), box(""), std::string(64001, 'n')},
         "Notes fields is too long, please truncate!"},
        {{"Tour", box(""), box("1-Mar-72"), std::string(64000, 'n')}, nullptr},
    };
    test::TempDir dir;
    auto db = Database::open(test::makeLibrary(dir.path(), "Tours"));
    for (const auto& c : cases) {
        Status s = CheckTourPanel(*db, c.panel);
        if (!c.message) {
            EXPECT_TRUE(s.ok) << s.message;
            continue;
        }
        EXPECT_EQ(s.message, c.message);
        EXPECT_EQ(s.title, "Operation cancelled!");
    }
}

TEST(Tours, AddListSaveAndDelete) {
    test::TempDir dir;
    auto db = Database::open(test::makeLibrary(dir.path(), "Tours"));
    TourPanel europe{"Europe", TourDateBox::of(parseIsoDate("2005-05-01")),
                     TourDateBox::of(parseIsoDate("2005-06-30")), "notes"};
    // Default boxes, so the tour has no dates at all.
    TourPanel radio{"Radio", {}, {}, ""};
    TourPanel usa{"USA", TourDateBox::of(parseIsoDate("1925-01-10")), {}, ""};
    auto add = [&](const TourPanel& p) {
        auto id = AddTour(*db, p);
        EXPECT_TRUE(id) << id.status().message;
        return id.valueOr(0);
    };
    // The tour as read back; a failed read fails the test.
    auto load = [&](int64_t id) {
        auto t = LoadTour(*db, id);
        EXPECT_TRUE(t) << t.status().message;
        return t.valueOr(std::nullopt);
    };
    int64_t e = add(europe);
    int64_t r = add(radio);
    int64_t u = add(usa);
    // A default end box is written as NULL.
    EXPECT_TRUE(db->scalar("SELECT [End date] FROM Tours WHERE [ID Tour] = ?", u).isNull());

    // The expected order is by full start date, with the undated tour first. By two-digit text,
    // "05" would sort before "25". Each line is start, " - ", end, then the name, with empty dates
    // left blank.
    auto listed = LoadTourList(*db);
    ASSERT_TRUE(listed);
    const auto& list = *listed;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].text, " -   Radio");
    EXPECT_EQ(list[0].idTour, r);
    EXPECT_EQ(list[1].text, "10-Jan-25 -   USA");
    EXPECT_EQ(list[2].text, "01-May-05 - 30-Jun-05  Europe");
    EXPECT_EQ(list[2].idTour, e);

    // Saving an untouched panel keeps both centuries.
    europe.name = "Europe 2005";
    EXPECT_TRUE(SaveTour(*db, e, europe).ok);
    // Neither save changes the dates, so the values kept in the untouched boxes go back as read.
    EXPECT_TRUE(SaveTour(*db, u, usa).ok);
    EXPECT_EQ(load(e)->start->iso(), "2005-05-01");
    EXPECT_EQ(load(u)->start->iso(), "1925-01-10");
    EXPECT_EQ(load(e)->name, "Europe 2005");

    // One concert pointing at tour e is enough to refuse its deletion.
    db->exec("INSERT INTO Dates (Day, Month, Year, [Tour id]) VALUES (1, 'May', 2005, ?)", e);
    Status refused = CheckTourDelete(*db, e);
    EXPECT_EQ(refused.message,
              "There are Date entries for this Tour entry.  These must be changed to "
              "another Tour before this Tour entry can be deleted!");
    EXPECT_EQ(refused.title, "Cannot delete!");
    EXPECT_TRUE(CheckTourDelete(*db, r).ok);
    EXPECT_TRUE(DeleteTourRow(*db, r).ok);
    // load still passes its EXPECT here: the read succeeds but finds no tour for the deleted id.
    EXPECT_FALSE(load(r));
    EXPECT_EQ(LoadTours(*db).valueOr({}).size(), 2u);

    // With the table gone every routine says so instead of throwing.
    db->exec("DROP TABLE Tours");
    EXPECT_FALSE(LoadTours(*db));
    EXPECT_FALSE(LoadTour(*db, e));
    EXPECT_FALSE(LoadTourList(*db));
    EXPECT_FALSE(AddTour(*db, radio));
    EXPECT_FALSE(SaveTour(*db, e, europe).ok);
    EXPECT_FALSE(DeleteTourRow(*db, e).ok);
}
