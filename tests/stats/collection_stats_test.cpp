#include "stats/CollectionStats.h"
#include "stats/Overview.h"
#include "stats/StatsLibrary.h"
#include "stats/StatsTables.h"

#include <gtest/gtest.h>

namespace gv::stats {
namespace {

using test::StatsLibrary;
using Rows = std::vector<std::vector<std::string>>;

TEST(YearStatistics, CountsConcertsSetListsSongsAndCoverageUndatedLast) {
    StatsLibrary lib;
    auto years = YearStatistics(*lib.db);
    ASSERT_TRUE(years.ok()) << years.status().message;
    const Rows rows = {
        {"1989", "1", "0", "0", "0", "0.0%"}, {"1990", "3", "3", "3", "1", "33.3%"},
        {"1991", "4", "3", "3", "0", "0.0%"}, {"1992", "1", "1", "2", "1", "100.0%"},
        {"1993", "1", "1", "2", "0", "0.0%"}, {"Unknown", "1", "1", "1", "0", "0.0%"},
    };
    EXPECT_EQ(YearTable(*years).rows, rows);
}

TEST(TourStatistics, CountsEachTourByStartThenConcertsOfNoTour) {
    StatsLibrary lib;
    auto tours = TourStatistics(*lib.db);
    ASSERT_TRUE(tours.ok()) << tours.status().message;
    Table t = TourTable(*tours);
    // n3 names a tour the library does not have: it counts as no tour.
    const Rows rows = {
        {"Spring 1990", "1990-03-01", "2", "2", "3", "1", "50.0%"},
        {"Autumn 1991", "1991-09-01", "3", "2", "3", "0", "0.0%"},
        {"Empty Tour", "1995-01-01", "0", "0", "0", "0", "0.0%"},
        {"(no tour)", "", "6", "5", "3", "1", "16.7%"},
    };
    EXPECT_EQ(t.rows, rows);
    EXPECT_EQ(t.keys, (std::vector<int64_t>{lib.spring, lib.autumn, lib.empty, 0}));
}

// The command line counts years and tours in one scan of each table, the
// window from the set lists it reads for the songs: the two agree.
TEST(YearStatistics, AgreeWithTheWindowsOverview) {
    StatsLibrary lib;
    // A set list row of a song the library no longer has, and one of no
    // concert, count nowhere.
    lib.live(lib.c3, 999, 2);
    lib.live(12345, lib.fox, 1);
    auto overview = ReadOverview(*lib.db);
    ASSERT_TRUE(overview.ok()) << overview.status().message;
    EXPECT_EQ(YearTable(*YearStatistics(*lib.db)).rows, YearTable(overview->years).rows);
    EXPECT_EQ(TourTable(*TourStatistics(*lib.db)).rows, TourTable(overview->tours).rows);
    EXPECT_EQ(YearTable(*YearStatistics(*lib.db)).rows[1],
              (std::vector<std::string>{"1990", "3", "3", "3", "1", "33.3%"}));
}

TEST(TourSongs, ListsATourSongsMostPlayedFirst) {
    StatsLibrary lib;
    EXPECT_EQ(TourSongTable(*TourSongs(*lib.db, lib.autumn)).rows,
              (Rows{{"Gull", "2", "2"}, {"Fox", "1", "1"}, {"Hymn", "1", "1"}}));
    EXPECT_EQ(TourSongTable(*TourSongs(*lib.db, 0)).rows,
              (Rows{{"Hymn", "4", "4"}, {"Echo", "2", "2"}, {"Fox", "1", "1"}}));
    EXPECT_TRUE(TourSongs(*lib.db, lib.empty)->empty());
}

TEST(UndatedConcerts, ListsTheConcertsNoYearCanCount) {
    StatsLibrary lib;
    auto undated = UndatedConcerts(*lib.db);
    ASSERT_TRUE(undated.ok());
    Table t = UndatedTable(*undated);
    EXPECT_EQ(t.rows, (Rows{{"4", "Jul", "Mystery Gig", "yes", ""}}));
    EXPECT_EQ(t.keys, std::vector<int64_t>{lib.n2});
}

TEST(PercentText, RoundsToOneDecimal) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0.0%"}, {1.0 / 3, "33.3%"}, {2.0 / 3, "66.7%"}, {1.0, "100.0%"}, {0.0005, "0.1%"}};
    for (auto [share, text] : cases)
        EXPECT_EQ(percentText(share), text);
}

} // namespace
} // namespace gv::stats
