/*
 * Checks the per-song figures that SongStatistics reads from a StatsLibrary fixture: counts of
 * plays, openers, closers, medleys and own recordings, first and last concerts, and the longest
 * gap between plays. Each test builds a fresh StatsLibrary and may add performances with live()
 * before reading. Tests look songs up by title through figuresByTitle. The file also covers
 * SongHistory and its table, the song table and summary text, title search, and the date helpers
 * knownDate and daysBetween.
 */
#include "stats/Overview.h"
#include "stats/SongStats.h"
#include "stats/StatsLibrary.h"
#include "stats/StatsTables.h"

#include <gtest/gtest.h>

#include <map>

namespace gv::stats {
namespace {

using test::StatsLibrary;

// Reads every song's figures and keys them by title, so each case can name its song. A failed read
// is reported with its status message. If two songs share a title, the later one in the list
// replaces the earlier.
std::map<std::string, SongFigures> figuresByTitle(Database& db) {
    auto songs = SongStatistics(db);
    EXPECT_TRUE(songs.ok()) << songs.status().message;
    std::map<std::string, SongFigures> out;
    for (auto& s : *songs)
        out[s.title] = s;
    return out;
}

TEST(SongStatistics, CountsEachSongFromTheSetLists) {
    StatsLibrary lib;
    auto songs = figuresByTitle(*lib.db);
    // One row per fixture song: plays in all, plays at concerts without a date, times it opened or
    // closed a concert, plays marked as part of a medley, and own recordings.
    struct Case {
        const char* title;
        int played, undated, opened, closed, medley, own;
    };
    const Case cases[] = {
        // Echo opens c1 and n2 (its only song), closes c7 and n2, is 2a at c2.
        {"Echo", 4, 1, 2, 2, 1, 2},
        {"Hymn", 7, 0, 5, 4, 0, 1},
        // Fox opens c5 as 1a, the start of a medley, and closes c8.
        {"Fox", 2, 0, 1, 1, 1, 0},
        {"Gull", 3, 0, 1, 2, 2, 0},
        {"Zero", 0, 0, 0, 0, 0, 0},
    };
    // SCOPED_TRACE tags each failure with the title, so a single loop still says which row failed.
    // at() throws if a title is missing from the map.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const SongFigures& s = songs.at(c.title);
        EXPECT_EQ(s.played, c.played);
        EXPECT_EQ(s.undatedPlayed, c.undated);
        EXPECT_EQ(s.opened, c.opened);
        EXPECT_EQ(s.closed, c.closed);
        EXPECT_EQ(s.inMedley, c.medley);
        EXPECT_EQ(s.ownRecordings, c.own);
    }
}

TEST(SongStatistics, FirstLastAndTheLongestGapInConcertsWithASetList) {
    StatsLibrary lib;
    auto songs = figuresByTitle(*lib.db);
    // first and last are concert ids and since is the sinceLast count. gap is the number of
    // concerts passed in the longest gap, days is its length when both ends have a full date, and
    // from and to are the concerts that bound it.
    struct Case {
        const char* title;
        int64_t first, last;
        int since, gap;
        std::optional<int64_t> days;
        int64_t from, to;
    };
    const Case cases[] = {
        // Concerts 1, 2 and 7 of 8: four concerts between 2 and 7, whose
        // date is only a year, so no count of days.
        {"Echo", lib.c1, lib.c7, 1, 4, std::nullopt, lib.c2, lib.c7},
        // c4 to c6 passes c5 (n1, without a set list, does not count).
        {"Hymn", lib.c1, lib.c8, 0, 1, 223, lib.c4, lib.c6},
        {"Fox", lib.c5, lib.c8, 0, 2, 540, lib.c5, lib.c8},
        {"Gull", lib.c2, lib.c6, 2, 2, 539, lib.c2, lib.c5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const SongFigures& s = songs.at(c.title);
        // Stops this case before the dereferences below if any of the four optionals is empty;
        // each listed song is expected to have all four.
        ASSERT_TRUE(s.first && s.last && s.longestGap && s.sinceLast);
        EXPECT_EQ(s.first->idDate, c.first);
        EXPECT_EQ(s.last->idDate, c.last);
        EXPECT_EQ(*s.sinceLast, c.since);
        EXPECT_EQ(s.longestGap->concerts, c.gap);
        EXPECT_EQ(s.longestGap->days, c.days);
        EXPECT_EQ(s.longestGap->from.idDate, c.from);
        EXPECT_EQ(s.longestGap->to.idDate, c.to);
    }
    // A song never played gets no first, last, since-last or gap at all, rather than zeros.
    const SongFigures& zero = songs.at("Zero");
    EXPECT_FALSE(zero.first || zero.last || zero.sinceLast || zero.longestGap);
}

TEST(SongStatistics, ASongPlayedOnceOrOnlyAtUndatedConcertsHasNoGap) {
    StatsLibrary lib;
    const int64_t once = lib.song("Once"), lost = lib.song("Lost");
    lib.live(lib.c4, once, 2, " "); // a blank medley mark is no medley
    lib.live(lib.n2, lost, 2);
    auto songs = figuresByTitle(*lib.db);
    EXPECT_EQ(songs.at("Once").inMedley, 0);
    EXPECT_EQ(songs.at("Once").first->idDate, lib.c4);
    // With its last play at c4, the count passes c5 to c8 and gives 4, just as Echo's last play at
    // c7 gives 1 above.
    EXPECT_EQ(*songs.at("Once").sinceLast, 4);
    // A single play has no second play to measure a gap to, so longestGap stays empty.
    EXPECT_FALSE(songs.at("Once").longestGap);
    EXPECT_EQ(songs.at("Lost").played, 1);
    // played counts Lost's one performance, yet it yields no first concert.
    EXPECT_FALSE(songs.at("Lost").first);
    // Lost now closes n2 in Echo's place.
    EXPECT_EQ(songs.at("Echo").closed, 1);
    EXPECT_EQ(songs.at("Lost").closed, 1);
}

TEST(SongStatistics, OfGapsOfEqualConcertsTheLongerInDaysCounts) {
    StatsLibrary lib;
    // c4 -> c6 and c6 -> c8 both pass one concert: 223 and 538 days.
    const int64_t later = lib.song("Later");
    // c2 -> c4 and c4 -> c6 both pass one concert: 318 and 223 days.
    const int64_t earlier = lib.song("Earlier");
    // Both songs get three plays and so two gaps of one concert each. The tie is broken by days:
    // Later keeps its second gap (538 days) and Earlier its first (318 days).
    for (int64_t c : {lib.c4, lib.c6, lib.c8})
        lib.live(c, later, 3);
    for (int64_t c : {lib.c2, lib.c4, lib.c6})
        lib.live(c, earlier, 3);
    auto songs = figuresByTitle(*lib.db);
    EXPECT_EQ(songs.at("Later").longestGap->from.idDate, lib.c6);
    EXPECT_EQ(songs.at("Later").longestGap->days, 538);
    EXPECT_EQ(songs.at("Earlier").longestGap->from.idDate, lib.c2);
    EXPECT_EQ(songs.at("Earlier").longestGap->days, 318);
}

// The command line scans the set lists concert by concert; the window
// counts from the set lists it holds whole: the two agree, also with rows
// of a song that is gone, of no concert and entered out of playing order.
TEST(SongStatistics, ScanningConcertByConcertAgreesWithTheWindowsOverview) {
    StatsLibrary lib;
    // Song id 999 has no song row; this is the gone song of the comment above.
    lib.live(lib.c3, 999, 2);
    // Concert id 12345 matches no concert.
    lib.live(12345, lib.fox, 1);
    // Added last but numbered lowest, so this set list is entered out of playing order.
    lib.live(lib.c8, lib.gull, 0);
    auto overview = ReadOverview(*lib.db);
    ASSERT_TRUE(overview.ok()) << overview.status().message;
    auto songs = SongStatistics(*lib.db);
    ASSERT_TRUE(songs.ok()) << songs.status().message;
    // Compares the rendered rows of SongTable, so every shown column must agree, not just the
    // counts.
    EXPECT_EQ(SongTable(*songs).rows, SongTable(overview->songs).rows);
    // Gull, number 0 at c8, opens it.
    EXPECT_EQ(figuresByTitle(*lib.db).at("Gull").opened, 2);
}

TEST(SongHistory, ListsEveryPerformanceByDateUndatedLast) {
    StatsLibrary lib;
    auto h = SongHistory(*lib.db, lib.echo);
    ASSERT_TRUE(h.ok()) << h.status().message;
    Table t = HistoryTable(*h);
    // The rows are in date order with the undated concert last. A year-only date shows as "1992"
    // and a missing date as empty text. The last four columns are medley, opened, closed and own,
    // matching the first test's counts for Echo: one medley, two openers, two closers, two own.
    const std::vector<std::vector<std::string>> rows = {
        {"1990-03-05", "Club 1", "Spring 1990", "1", "", "yes", "", "yes"},
        {"1990-03-20", "Club 2", "Spring 1990", "2a", "yes", "", "", ""},
        {"1992", "Festival 7", "", "2", "", "", "yes", "yes"},
        {"", "Mystery Gig", "", "1", "", "yes", "yes", ""},
    };
    EXPECT_EQ(t.rows, rows);
    // keys hold each row's concert id, in row order.
    EXPECT_EQ(t.keys, (std::vector<int64_t>{lib.c1, lib.c2, lib.c7, lib.n2}));
    // Only dated years are counted: the undated play is left out, while 1992, known only as a
    // year, still counts.
    EXPECT_EQ(PerformancesPerYear(*h), (std::vector<std::pair<int, int>>{{1990, 2}, {1992, 1}}));
}

TEST(SongHistory, ASongTwiceInOneConcertIsListedTwice) {
    StatsLibrary lib;
    // A second Hymn play at c3, numbered after its existing one, so c3 gives two history entries.
    lib.live(lib.c3, lib.hymn, 2);
    auto h = SongHistory(*lib.db, lib.hymn);
    ASSERT_TRUE(h.ok());
    // Seven plays from the fixture plus the new one.
    ASSERT_EQ(h->size(), 8u);
    EXPECT_EQ((*h)[2].concert.idDate, lib.c3);
    // The first entry at c3 opens the concert, and the added, later-numbered one closes it.
    EXPECT_TRUE((*h)[2].opener && !(*h)[2].closer);
    EXPECT_EQ((*h)[3].concert.idDate, lib.c3);
    EXPECT_TRUE(!(*h)[3].opener && (*h)[3].closer);
    // Index 3 is Hymn's place in the title-sorted list (Echo, Fox, Gull, Hymn, Zero), and its
    // count rises from 7 to 8.
    EXPECT_EQ(SongStatistics(*lib.db)->at(3).played, 8);
}

TEST(SongStatistics, SongTableAndSummaryShowTheFigures) {
    StatsLibrary lib;
    auto songs = SongStatistics(*lib.db);
    ASSERT_TRUE(songs.ok());
    Table t = SongTable(*songs);
    ASSERT_EQ(t.rows.size(), 5u);
    // The columns are title, played, first, last and since last, then the gap's concerts, days,
    // from and to, then opened, closed, medley and own. Gap days is empty because 1992 has no day.
    EXPECT_EQ(t.rows[0], (std::vector<std::string>{"Echo", "4", "1990-03-05", "1992", "1", "4", "",
                                                   "1990-03-20", "1992", "2", "2", "1", "2"}));
    EXPECT_EQ(t.keys[0], lib.echo);
    auto summary = SongSummary((*songs)[0]);
    // Finds a label among the summary's label/value pairs. A missing label yields "(none)", so an
    // absent line fails with a readable value.
    auto text = [&](const std::string& label) {
        for (auto& [l, v] : summary)
            if (l == label) return v;
        return std::string("(none)");
    };
    EXPECT_EQ(text("Longest gap"), "4 concerts: 1990-03-20 Club 2 to 1992 Festival 7");
    EXPECT_EQ(text("At undated concerts"), "1");
    // The first pair of a summary holds the title; (*songs)[1] is Fox.
    EXPECT_EQ(SongSummary((*songs)[1])[0].second, "Fox");
    EXPECT_EQ(text("Last"), "1992 Festival 7");
}

TEST(SongStatistics, FindsSongsByTitleIgnoringCase) {
    StatsLibrary lib;
    // The whole title must match, ignoring case; a prefix finds nothing, as the next line shows.
    EXPECT_EQ(*FindSongByTitle(*lib.db, "hYMN"), std::vector<int64_t>{lib.hymn});
    EXPECT_TRUE(FindSongByTitle(*lib.db, "Hym")->empty());
}

TEST(KnownDate, ReadsWhatIsKnownOfADate) {
    struct Case {
        Value day;
        const char* month;
        Value year;
        const char* text;
        bool calendar;
    };
    // Day 0 falls back to year and month, and an unknown month name falls back to the year. An
    // impossible day such as 31 Feb keeps its text but gives no calendar date. A missing or zero
    // year gives empty text. Month names match in any case.
    const Case cases[] = {
        {5, "Mar", 1990, "1990-03-05", true},
        {0, "dec", 1990, "1990-12", false},
        {Value(), "", 1992, "1992", false},
        {12, "Xyz", 1992, "1992", false},
        {31, "Feb", 1990, "1990-02-31", false},
        {4, "Jul", Value(), "", false},
        {4, "Jul", 0, "", false},
    };
    for (const auto& c : cases) {
        KnownDate d = knownDate(c.day, Value(c.month), c.year);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(d.text(), c.text);
        EXPECT_EQ(d.calendar().has_value(), c.calendar);
    }
    // 36500 days plus 24 leap days (1904 to 1996) reach 2000-02-28, and 29 Feb 2000 plus 1 Mar add
    // 2 more: 36526. So 1900 counts as a common year and 2000 as a leap year.
    EXPECT_EQ(daysBetween({1900, 2, 28}, {2000, 3, 1}), 36526);
    // 1992 is a leap year, so 28 Feb to 1 Mar spans 2 days.
    EXPECT_EQ(daysBetween({1992, 2, 28}, {1992, 3, 1}), 2);
}

} // namespace
} // namespace gv::stats
