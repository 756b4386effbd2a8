// The Find facility's matcher and search engine.
#include "concerts/Find.h"
#include "find_library.h"
#include "store/JetMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace gv;
using test::FindLibrary;

// --- The matcher -------------------------------------------------------------

TEST(JetMatch, PatternsAgainstTexts) {
    // Each case pairs a pattern with a text and the expected outcome. The table covers plain
    // parts, the three wildcards, bracket lists with ranges and negation, characters such as "%",
    // "_", quotes and "\" that stay ordinary, and letters outside ASCII that must match across
    // case.
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"*hall*", "City Hall", true}, // a part, case ignored
        {"*HALL*", "city hall", true},
        {"hall", "City Hall", false}, // the whole text without "*"
        {"c*l", "City Hall", true},   // "*" in the middle
        {"c*x", "City Hall", false},
        {"*", "", true},
        {"C?ty*", "City Hall", true}, // "?" one character
        {"C?ty*", "Cty Hall", false},
        {"*##*", "Gig 1972", true}, // "#" one digit
        {"*##*", "Gig 1 b", false},
        {"*[xyz]*", "Zebra", true}, // lists, case ignored
        {"[a-c]*", "Bee", true},    // ranges
        {"[a-c]*", "Dee", false},
        {"[!a-c]*", "Dee", true}, // negation
        {"[!a-c]*", "Cee", false},
        {"[-x]", "-", true},  // "-" first in a list is itself
        {"[*]", "*", true},   // wildcards in a list are themselves
        {"a[]b", "ab", true}, // "[]" stands for nothing
        {"*]*", "a]b", true},
        {"*[[]*", "a[b", true}, // "[[]" is "[" itself
        {"[#]", "#", true},
        {"[?]", "a", false},                      // "]" alone is itself
        {"*O'Brien*", "the o'brien tapes", true}, // quotes are ordinary
        {"*100%*", "100% live", true},            // so are "%", "_" and "\"
        {"*100%*", "1000 live", false},
        {"a_b", "acb", false},
        {"a\\b", "a\\b", true},
        {"*ÄRGER*", "großer ärger", true}, // accented, Greek, Cyrillic letters
        {"*ÉTÉ*", "un été", true},
        {"*ΣΟΦΙΑ*", "σοφια", true},
        {"*МОСКВА*", "москва", true},
        {"*Ł*", "łódź", true},
        {"*ti*", "xtİ", true}, // İ is i: the text takes the general way
        {"?", "ü", true},      // "?" is one letter, not one byte
        {"*a*", "ü", false},
    };
    // Every pattern in the table must compile before it is matched. ASSERT stops at the first one
    // that fails and names it, so a later case never runs against an empty result.
    for (const auto& c : cases) {
        auto p = JetPattern::compile(c.pattern);
        ASSERT_TRUE(p) << c.pattern;
        EXPECT_EQ(p->matches(c.text), c.matches) << c.pattern << " / " << c.text;
    }
    // An unclosed "[" at the start, in the middle or after "!", and a range whose ends run
    // backwards such as "z-a", all make compile return an empty result rather than a pattern.
    for (const char* invalid : {"[", "*[a*", "ab[!", "[z-a]"})
        EXPECT_FALSE(JetPattern::compile(invalid)) << invalid;
}

// The test calls jetmatch in plain SQL straight after opening the library, with no Find call
// before it.
TEST(JetMatch, IsAnSqlFunctionOnEveryConnection) {
    FindLibrary lib;
    auto& db = *lib.db;
    // Of the three seeded dates, "City Hall" and "Town Hall" hold "hall" in Details and "Madison's
    // Garden" does not, so the count is 2.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Dates WHERE jetmatch(?, Details)", "*hall*").toInt(),
              2);
    // "*" matches the empty text, but a NULL text still gives 0, so NULL is not read as "".
    EXPECT_EQ(db.scalar("SELECT jetmatch(?, NULL)", "*").toInt(), 0);
    // An invalid pattern inside a query surfaces as a DbError with dberr::InvalidPattern, not as a
    // row that fails to match. Reaching FAIL means the query returned normally.
    try {
        db.scalar("SELECT count(*) FROM Dates WHERE jetmatch(?, Details)", "*[*");
        FAIL() << "an invalid pattern was accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), dberr::InvalidPattern);
    }
}

// --- The search ---------------------------------------------------------------

namespace {

using Hits = std::vector<std::pair<int, int64_t>>;

// Collects (table, key) for each hit in the order FindAll delivers them. The callback always
// returns true, so the search never stops early, and the count FindAll returns must equal the
// number of hits collected.
Hits findAll(Database& db, const char* text, const FindTableSet& checked = allFindTables()) {
    Hits hits;
    auto n = FindAll(db, text, checked, [&](const FindHit& h) {
        hits.emplace_back(h.table, h.key);
        return true;
    });
    EXPECT_TRUE(n.ok()) << n.status().message;
    // The count is read only when FindAll succeeded; a failure has already been reported by the
    // line above.
    if (n) {
        EXPECT_EQ(*n, hits.size());
    }
    return hits;
}

// FindTableSet{} starts with every table unchecked. Only the index given by the Find table
// constant is switched on.
FindTableSet only(int table) {
    FindTableSet s{};
    s[size_t(table)] = true;
    return s;
}

} // namespace

TEST(Find, AllTablesInOrderOneHitPerRecord) {
    FindLibrary lib;
    // Dates by DateID, recordings by title; the first date has the text in
    // both fields and is one hit.
    const Hits expected = {{FindDates, lib.earlier},      {FindDates, lib.hall},
                           {FindRecordings, lib.cityRec}, {FindRecordings, lib.zebra},
                           {FindPerformance, lib.jam},    {FindTrackDetails, lib.fade},
                           {FindTours, lib.tour},         {FindAboutDatabase, 1},
                           {FindInfo, lib.info},          {FindAnnouncements, lib.talk}};
    // Hits come table by table in the Find tables' order, each table in its own order. The hall
    // date has "city" in both Details and Notes yet gives one hit. Songs and Lyrics hold no "city"
    // and are absent. The About Database hit has key 1, while its text was written by an UPDATE of
    // Variables that has no WHERE clause.
    EXPECT_EQ(findAll(*lib.db, "city"), expected);
    // Songs and lyrics, with the fields that hold the link keys.
    EXPECT_EQ(findAll(*lib.db, "moments"), (Hits{{FindSongs, lib.time}, {FindLyrics, lib.lyric}}));
    // "Waters" is only in the Writers field of a song, so Writers is among the song fields
    // searched.
    EXPECT_EQ(findAll(*lib.db, "Waters"), (Hits{{FindSongs, lib.echoes}}));
    // Plain "city" finds "A great city show", so the text is looked for anywhere in a field.
    // "Ci*Hall" therefore hits the City Hall date, the "Live at the City Hall" recording and the
    // Info notes "list of city halls", but not "Zebra City" or "Town Hall".
    EXPECT_EQ(findAll(*lib.db, "Ci*Hall"),
              (Hits{{FindDates, lib.hall}, {FindRecordings, lib.cityRec}, {FindInfo, lib.info}}));
}

TEST(Find, TextIsTakenAsTyped) {
    FindLibrary lib;
    // Quotes, "%", "_" and "\" are ordinary characters.
    EXPECT_EQ(findAll(*lib.db, "O'Brien"), (Hits{{FindRecordings, lib.brien}}));
    // The apostrophe in the date's Details matches as typed.
    EXPECT_EQ(findAll(*lib.db, "Madison's"), (Hits{{FindDates, lib.garden}}));
    // The single quotes around "quotes" are matched as part of the notes text. They do not end a
    // string in the query.
    EXPECT_EQ(findAll(*lib.db, "'quotes'"), (Hits{{FindRecordings, lib.brien}}));
    // "%" is literal. The brien notes begin "100% live", and the search finds only them.
    EXPECT_EQ(findAll(*lib.db, "100%"), (Hits{{FindRecordings, lib.brien}}));
    // The C++ literal is live_set followed by a space and one backslash, and it matches the notes
    // exactly as written.
    EXPECT_EQ(findAll(*lib.db, "live_set \\"), (Hits{{FindRecordings, lib.brien}}));
    // "_" stands only for itself, so "1_0" does not match the "100" in the brien notes, and
    // nothing is found.
    EXPECT_TRUE(findAll(*lib.db, "1_0").empty());
    // Lower case finds upper case and the other way round.
    EXPECT_EQ(findAll(*lib.db, "city end", only(FindTrackDetails)),
              (Hits{{FindTrackDetails, lib.fade}}));
    // Capital letters find the song titled "Echoes".
    EXPECT_EQ(findAll(*lib.db, "ECHOES"), (Hits{{FindSongs, lib.echoes}}));
}

TEST(Find, HitsCarryTheKeysThatShowThem) {
    FindLibrary lib;
    std::vector<FindHit> hits;
    ASSERT_TRUE(FindAll(*lib.db, "city", allFindTables(), [&](const FindHit& h) {
        hits.push_back(h);
        return true;
    }));
    // These are the same ten hits that the first test lists for "city".
    ASSERT_EQ(hits.size(), 10u);
    // at returns the first hit of a table in delivery order, or a default FindHit when there is
    // none. For Dates that is the earlier date, and for Recordings the City Hall recording, which
    // sorts before Zebra.
    auto at = [&](int table) {
        for (const auto& h : hits)
            if (h.table == table) return h;
        return FindHit{};
    };
    // A date's text is day, month and year, then two spaces, then Details.
    EXPECT_EQ(at(FindDates).text, "2 Feb 1971  Town Hall");
    // A recording's text is its title followed by " - Vol " and its Vol number.
    EXPECT_EQ(at(FindRecordings).text, "Live at the City Hall - Vol 2");
    EXPECT_EQ(at(FindPerformance).idDate, lib.hall);
    EXPECT_EQ(at(FindPerformance).idSong, lib.echoes);
    // A performance hit carries both the date key and the song key. Its text is the song title, "
    // - ", and then the date text.
    EXPECT_EQ(at(FindPerformance).text, "Echoes - 15 Mar 1972  City Hall");
    EXPECT_EQ(at(FindTrackDetails).idRec, lib.brien);
    EXPECT_EQ(at(FindTrackDetails).idSong, lib.time);
    // A track detail is shown as the recording title, " - track ", the track number, " - ", and
    // the song title.
    EXPECT_EQ(at(FindTrackDetails).text, "O'Brien Tapes - track 3 - Time");
    EXPECT_EQ(at(FindTours).text, "Dark Side Tour");
    // The About Database hit shows the library name given to makeLibrary, not the AboutDB text
    // that matched.
    EXPECT_EQ(at(FindAboutDatabase).text, "Find Artist");
    EXPECT_EQ(at(FindAnnouncements).idDate, lib.hall);
    // An announcement is shown as the date text, " - ", and the stagetalk itself.
    EXPECT_EQ(at(FindAnnouncements).text, "15 Mar 1972  City Hall - Good evening city!");

    std::vector<FindHit> lyric;
    // Only Lyrics is checked, and "dull" appears only in the lyric row. The hit names the song and
    // the date that the Lyrics row links.
    ASSERT_TRUE(FindAll(*lib.db, "dull", only(FindLyrics), [&](const FindHit& h) {
        lyric.push_back(h);
        return true;
    }));
    ASSERT_EQ(lyric.size(), 1u);
    EXPECT_EQ(lyric[0].idSong, lib.time);
    EXPECT_EQ(lyric[0].idDate, lib.garden);
    // A lyric hit is shown as the song title, " - ", and the date text.
    EXPECT_EQ(lyric[0].text, "Time - 1 Jan 1980  Madison's Garden");
}

TEST(Find, FindThenFindNextThroughTheCheckedTables) {
    FindLibrary lib;
    FindTableSet checked = allFindTables();
    // With Recordings and Info unchecked, their hits drop out of the sequence stepped through
    // below.
    checked[FindRecordings] = false;
    checked[FindInfo] = false;
    FindSearch search;
    std::vector<std::string> statuses;
    auto status = [&](const std::string& s) { statuses.push_back(s); };
    // find returns the first hit in the checked tables and keeps its place, so that next continues
    // after it.
    auto first = search.find(*lib.db, "CITY", checked, status);
    ASSERT_TRUE(first) << first.status().message;
    EXPECT_EQ(first->table, FindDates);
    EXPECT_EQ(first->key, lib.earlier);
    EXPECT_TRUE(search.holdsHit());
    Hits stepped = {{first->table, first->key}};
    // Find Next is called until it reports an end. Each success resumes after the previous hit.
    for (;;) {
        auto h = search.next(*lib.db, checked, status);
        if (!h) {
            // The end carries the code, the message and the dialog title together.
            EXPECT_EQ(h.status().code, findend::NotFound);
            EXPECT_EQ(h.status().message, "Search text not found!");
            EXPECT_EQ(h.status().title, "Not found!");
            break;
        }
        stepped.emplace_back(h->table, h->key);
    }
    EXPECT_EQ(stepped, (Hits{{FindDates, lib.earlier},
                             {FindDates, lib.hall},
                             {FindPerformance, lib.jam},
                             {FindTrackDetails, lib.fade},
                             {FindTours, lib.tour},
                             {FindAboutDatabase, 1},
                             {FindAnnouncements, lib.talk}}));
    // The search has ended: Find Next stays at "not found" until the next Find.
    EXPECT_FALSE(search.holdsHit());
    // After the end, the position rests one past the last table, and a further next keeps
    // reporting NotFound.
    EXPECT_EQ(search.table(), kFindTableCount);
    EXPECT_EQ(search.next(*lib.db, checked).status().code, findend::NotFound);
    // Each checked table's status text was shown as the search entered it, and
    // the status was emptied at the end.
    EXPECT_EQ(statuses.front(), "Searching Dates table");
    // The status callback receives an empty string last, which clears the shown text.
    EXPECT_EQ(statuses.back(), "");
    // An unchecked table never reports a status text.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Searching Recordings table"), 0);
    // The Announcements status has no " table" suffix. It is shown once, as the search enters that
    // table.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Searching Announcements"), 1);
    // A new Find starts again from the first table.
    auto again = search.find(*lib.db, "city", checked);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->key, lib.earlier);
}

TEST(Find, TheEndsOfASearch) {
    FindLibrary lib;
    // One FindSearch is reused across all the cases, and every failing find must leave it with no
    // hit held.
    FindSearch search;
    struct Case {
        const char* text;
        FindTableSet checked;
        int code;
        const char* title;
    };
    // Lyrics alone holds no "city", which gives NotFound. An all-false set gives NoTable. An
    // unclosed "[" gives Invalid, even when the text has other characters around it and only one
    // table is checked.
    const Case cases[] = {
        {"city", only(FindLyrics), findend::NotFound, "Not found!"},
        {"city", FindTableSet{}, findend::NoTable, "No table selected!"},
        {"[", allFindTables(), findend::Invalid, "Cannot search!"},
        {"ci[t", only(FindDates), findend::Invalid, "Cannot search!"},
        {"no such text", allFindTables(), findend::NotFound, "Not found!"},
    };
    for (const auto& c : cases) {
        auto r = search.find(*lib.db, c.text, c.checked);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.status().code, c.code) << c.text;
        EXPECT_EQ(r.status().title, c.title) << c.text;
        EXPECT_FALSE(search.holdsHit());
        // FindAll with the same inputs agrees. NotFound becomes a success with a count of 0, while
        // NoTable and Invalid come back as failures with the same code.
        auto all = FindAll(*lib.db, c.text, c.checked, [](const FindHit&) { return true; });
        if (c.code == findend::NotFound) {
            // valueOr(99) makes a failure show up as 99 rather than blending in as 0.
            EXPECT_EQ(all.valueOr(99), 0u) << c.text;
        } else {
            EXPECT_EQ(all.status().code, c.code) << c.text;
        }
    }
    EXPECT_EQ(findInvalidText().message,
              "Text string to be searched for is invalid - if necessary check help file for "
              "examples!");
    EXPECT_EQ(findNoTableSelected().message, "Select a table to search!");
}

TEST(Find, FindAllStopsWhenAsked) {
    FindLibrary lib;
    std::vector<int> tables;
    int seen = 0;
    // The callback returns false on the third hit, when seen reaches 3, and that stops the search.
    // The count includes that hit. Dates gave two hits and Recordings the third, so the table
    // callback saw only those two tables.
    auto n = FindAll(
        *lib.db, "city", allFindTables(), [&](const FindHit&) { return ++seen < 3; },
        [&](int t) { tables.push_back(t); });
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 3u);
    EXPECT_EQ(tables, (std::vector<int>{FindDates, FindRecordings}));
}

// Lookup by name ignores case, and an unknown name gives -1. The caption keeps its "&" marker.
TEST(Find, TableNames) {
    EXPECT_EQ(findTableByName("track DETAILS"), FindTrackDetails);
    EXPECT_EQ(findTableByName("About Database"), FindAboutDatabase);
    EXPECT_EQ(findTableByName("Nothing"), -1);
    EXPECT_STREQ(findTables()[FindTrackDetails].caption, "Track d&etails");
}
