#include "concerts/Tours.h"
#include "store/Database.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace gv;

namespace {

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
    addTour(*db, "Late March 72", "1972-03-16", "1972-03-31");
    int64_t y2025 = addTour(*db, "2025", "2025-01-01", "2025-12-31");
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
    EXPECT_EQ(TourForDate(*db, DateParts{"10", "Mar", "1972"}).tourId, first);
}

TEST(TourForDate, UnreadableToursAreReported) {
    test::TempDir dir;
    auto db = Database::open(test::makeLibrary(dir.path(), "Tours"));
    db->execScript("DROP TABLE Tours;");
    TourChoice choice = TourForDate(*db, DateParts{"10", "Mar", "1972"});
    EXPECT_FALSE(choice.tourId);
    EXPECT_FALSE(choice.status.ok);
    EXPECT_EQ(choice.status.title, "Date format error!");
    EXPECT_EQ(choice.status.message,
              "Still a problem converting dates!  Sorry.  Cannot auto-select tour!");
}
