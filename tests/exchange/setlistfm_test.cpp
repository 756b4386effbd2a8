// setlist.fm files: reading the site's documents, merging them into a
// library (concerts, songs, set lists, tours), the questions and the files
// that are not what they should be.
#include "ExchangeTestUtil.h"
#include "exchange/ImportSnapshot.h"
#include "exchange/SetlistFm.h"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

using namespace gv;
using namespace gv::test;

namespace {

std::string setlistFixture(const std::string& name) {
    return std::string(GV_TEST_DATA_DIR) + "/setlistfm/" + name;
}
// Built during static initialization from the GV_TEST_DATA_DIR macro.
const std::string kOne = setlistFixture("one-setlist.json");
const std::string kPage = setlistFixture("page.json");

// DateID of 12 Mar 2019.
constexpr int64_t kUtrechtDateId = 1190312;

// A library that already holds the Utrecht concert (no tour, no set list)
// and the song "Night Drive".
struct TourLib : Lib {
    TourLib() {
        // The concert becomes [ID date] 1 and the song [ID song] 1. Its DateID 1190312 is 119 ×
        // 10000 + 3 × 100 + 12, since (year − 1900) × 10000 + month × 100 + day fits every DateID
        // in these tests.
        open()->execScript(
            "INSERT INTO Dates ([ID date], Day, Month, Year, Details, DateID) VALUES "
            "(1, 12, 'Mar', 2019, 'Tivoli Vredenburg, Utrecht', 1190312);"
            "INSERT INTO Songs ([ID song], [Song Title]) VALUES (1, 'Night Drive');");
    }
    // Overwrites any logPath in `opt` with this library's log and uses a fresh ImportSession on
    // each call.
    ImportResult importFiles(const std::vector<std::string>& files, ImportHost& host,
                             ImportOptions opt = {}) {
        opt.logPath = log;
        ImportSession session;
        return ImportSetlistFmFiles(path, files, opt, host, session);
    }
    // The set list of a concert: number, title, notes.
    std::vector<std::tuple<int64_t, std::string, std::string>> setList(const std::string& details) {
        // Rows are matched on the exact Details text and ordered by concert number; a NULL note
        // reads as an empty string.
        auto db = open();
        Statement s(*db, "SELECT Live.[Concert no], Songs.[Song Title], IFNULL(Live.Notes, '') "
                         "FROM Live JOIN Songs ON Live.[ID song] = Songs.[ID song] JOIN Dates ON "
                         "Dates.[ID date] = Live.[ID date] WHERE Dates.Details = ? "
                         "ORDER BY Live.[Concert no]");
        s.bind(1, details);
        std::vector<std::tuple<int64_t, std::string, std::string>> out;
        while (s.step())
            out.emplace_back(s.getInt(0, -1), s.value(1).toText(), s.value(2).toText());
        return out;
    }
};

// Binary mode writes the bytes unchanged; the temporary stream is closed at the end of the
// statement, before the path is returned.
std::string writeJson(const TempDir& dir, const std::string& name, const std::string& text) {
    std::string p = dir.file(name);
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

// A setlist document with the given members in place of the defaults.
std::string setlist(const std::string& id, const std::string& date, const std::string& venue,
                    const std::string& city, const std::string& tour,
                    const std::string& songs = R"([{"name": "Paper Moon"}])") {
    // The tour member, with its trailing comma, appears only when `tour` is non-empty.
    std::string t = tour.empty() ? "" : R"("tour": {"name": ")" + tour + R"("},)";
    return R"({"id": ")" + id + R"(", "eventDate": ")" + date + R"(", "venue": {"name": ")" +
           venue + R"(", "city": {"name": ")" + city + R"("}}, )" + t +
           R"("sets": {"set": [{"song": )" + songs + "}]}}";
}

} // namespace

TEST(SetlistFm, ReadsEverySetInOrderWithoutTapes) {
    auto doc = ReadSetlistFmFile(kOne);
    ASSERT_TRUE(doc) << doc.status().message;
    ASSERT_EQ(doc->setlists.size(), 1u);
    const Setlist& s = doc->setlists[0];
    // Compares id, day, month and year in one check; the month is read as the number 3.
    EXPECT_EQ(std::tie(s.id, s.day, s.month, s.year),
              std::make_tuple(std::string("3bd6a8f4"), 14, 3, 2019));
    // Details join the venue and city names with ", ".
    EXPECT_EQ(s.details, "Café de la Danse, Paris");
    EXPECT_EQ(s.tour, "Winter Lights Tour");
    std::vector<std::pair<std::string, std::string>> songs;
    for (const auto& song : s.songs)
        songs.emplace_back(song.name, song.notes);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Blåbærvej", ""},
        {"Night Drive", "acoustic"},
        {"Heroes", "cover of David Bowie"},
        {"Señorita Luna", "first time live"},
        {"Paper Moon", ""},
        {"Closing Time", "extended outro; cover of Leonard Cohen"}};
    EXPECT_EQ(songs, expected);
    // Nothing in this file was left out.
    EXPECT_TRUE(doc->refused.empty());
}

TEST(SetlistFm, TourOfPagesBecomesConcertsTourAndSetListsOnce) {
    TourLib lib;
    ScriptedHost host;
    // kPage comes first, then kOne. The number that leads each log line below counts setlists
    // across both files in that order, so kPage's three setlists are 1 to 3 and kOne's Paris
    // concert is 4.
    ImportResult r = lib.importFiles({kPage, kOne}, host);
    ASSERT_TRUE(r.status) << r.status.message;
    // 3 concerts (Utrecht was there), 6 songs (Night Drive was there, in any
    // case), 4 set lists (Utrecht had none); the tour is not an item.
    EXPECT_EQ(r.total, 13);
    EXPECT_EQ(r.sections[static_cast<size_t>(Section::Dates)].items, 3);
    EXPECT_EQ(r.sections[static_cast<size_t>(Section::Songs)].items, 6);
    EXPECT_EQ(r.sections[static_cast<size_t>(Section::Live)].items, 4);
    EXPECT_EQ(host.questions.size(), 9u); // dates and songs; the set lists went into an empty table
    // 4 = Utrecht plus the three added; 7 songs = Night Drive plus the six added.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates"), 4);
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Songs WHERE [Song Title] = 'Night Drive'"), 1);
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Songs"), 7);

    // The tour spans its concerts in all the files; the concert already
    // typed keeps what it had.
    EXPECT_EQ(lib.text("SELECT [Tour name] || ' ' || [Start date] || ' ' || [End date] FROM Tours"),
              "Winter Lights Tour 2019-03-12 2019-03-16");
    // Four concerts, one of them date 1 with a NULL tour, so the three that point at the tour are
    // the three this import added.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates WHERE [Tour id] = (SELECT [ID Tour] FROM "
                        "Tours)"),
              3);
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates WHERE [ID date] = 1 AND [Tour id] IS NULL"), 1);
    // The month is stored as its name, and the DateID follows the rule above: 1190314 for 14 Mar
    // 2019.
    EXPECT_EQ(lib.text("SELECT Month || ' ' || Day || ' ' || DateID FROM Dates WHERE Details = "
                       "'Café de la Danse, Paris'"),
              "Mar 14 1190314");

    using Row = std::tuple<int64_t, std::string, std::string>;
    // Concert numbers run from 1 in set-list order, and notes come over as the file gives them.
    EXPECT_EQ(lib.setList("Café de la Danse, Paris"),
              (std::vector<Row>{{1, "Blåbærvej", ""},
                                {2, "Night Drive", "acoustic"},
                                {3, "Heroes", "cover of David Bowie"},
                                {4, "Señorita Luna", "first time live"},
                                {5, "Paper Moon", ""},
                                {6, "Closing Time", "extended outro; cover of Leonard Cohen"}}));
    EXPECT_EQ(lib.setList("Ancienne Belgique, Brussels"),
              (std::vector<Row>{
                  {1, "Night Drive", "slow version"}, {2, "Kølvand", ""}, {3, "Paper Moon", ""}}));
    // Utrecht had no set list, so the two songs from its kPage setlist are added.
    EXPECT_EQ(lib.setList("Tivoli Vredenburg, Utrecht").size(), 2u);

    auto lines = decisionLines(lib.log);
    for (const char* line :
         {"4  Date added: 14 Mar 2019  Café de la Danse, Paris",
          "Tour added: Winter Lights Tour  12-Mar-2019 - 16-Mar-2019", "4  Song added:  Blåbærvej",
          "1  Added live performances for:  1190312  Tivoli Vredenburg, Utrecht"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;

    // The same pages again add nothing and ask nothing.
    ScriptedHost again;
    // The files come in the other order. Live stays at 13: the 6, 3 and 2 rows shown above plus 2
    // for the fourth concert.
    ImportResult r2 = lib.importFiles({kOne, kPage}, again);
    EXPECT_EQ(r2.total, 0);
    EXPECT_TRUE(again.questions.empty());
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates"), 4);
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Live"), 13);
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Tours"), 1);
}

// A setlist.fm import is undone like an update-file import: the snapshot
// names its files and putting it back leaves the library as before.
TEST(SetlistFm, ImportCanBeUndone) {
    TourLib lib;
    ScriptedHost host;
    ASSERT_TRUE(lib.importFiles({kPage, kOne}, host).status);
    ASSERT_EQ(lib.count("SELECT COUNT(*) FROM Dates"), 4);
    Result<UndoPlan> plan = PlanUndoImport(lib.path);
    ASSERT_TRUE(plan) << plan.status().message;
    // The snapshot names the files in import order, joined by ", ".
    EXPECT_EQ(plan->updateFile, kPage + ", " + kOne);
    EXPECT_TRUE(plan->importEnded);
    EXPECT_TRUE(plan->changedSince.empty());
    ASSERT_TRUE(UndoImport(*plan));
    // Back to the TourLib state: the one concert and one song it inserts, no set lists and no
    // tours.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates"), 1);
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Songs"), 1);
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Live"), 0);
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Tours"), 0);
}

TEST(SetlistFm, ToursShowsAndSetListsAlreadyThere) {
    TourLib lib;
    // Tour 5 is named 'summer' in lower case and ends on 31 May 2020; Utrecht, date 1, already has
    // a one-song set list.
    lib.open()->execScript(
        "INSERT INTO Tours ([ID Tour], [Tour name], [Start date], [End date]) "
        "VALUES (5, 'summer', '2020-05-01', '2020-05-31');"
        "INSERT INTO Live ([ID date], [ID song], [Concert no]) VALUES (1, 1, 1);");
    // Six setlists. a1 and a2 share date, venue and city; a3 differs from them only in letter
    // case; b1 comes twice with the same id; u1 is the Utrecht concert already in the library.
    std::string page = R"({"setlist": [)" + setlist("a1", "01-06-2020", "Hall", "Oslo", "Summer") +
                       "," + setlist("a2", "01-06-2020", "Hall", "Oslo", "Summer") + "," +
                       setlist("a3", "01-06-2020", "hall", "oslo", "Summer") + "," +
                       setlist("b1", "02-06-2020", "Club", "Bergen", "") + "," +
                       setlist("b1", "02-06-2020", "Club", "Bergen", "") + "," +
                       setlist("u1", "12-03-2019", "Tivoli Vredenburg", "Utrecht", "") + "]}";
    ScriptedHost host;
    ImportResult r = lib.importFiles({writeJson(lib.dir, "p.json", page)}, host);
    ASSERT_TRUE(r.status) << r.status.message;

    auto db = lib.open();
    // Only rows the import added ([ID date] above 1), in [ID date] order; a concert without a tour
    // reads as tour 0.
    Statement s(*db, "SELECT Details, IFNULL([Tour id], 0) FROM Dates WHERE [ID date] > 1 "
                     "ORDER BY [ID date]");
    std::vector<std::pair<std::string, int64_t>> dates;
    while (s.step())
        dates.emplace_back(s.value(0).toText(), s.getInt(1, -1));
    // a2 and a3 are further shows at the same place on the same day, so the names get " (show 2)"
    // and " (show 3)". a3 keeps its own spelling, so the match ignores case. All three join tour 5
    // although it is spelled 'summer'. The second b1 adds no row.
    const std::vector<std::pair<std::string, int64_t>> expected = {{"Hall, Oslo", 5},
                                                                   {"Hall, Oslo (show 2)", 5},
                                                                   {"hall, oslo (show 3)", 5},
                                                                   {"Club, Bergen", 0}};
    EXPECT_EQ(dates, expected);
    // The existing tour keeps its dates; the set list already there is kept.
    EXPECT_EQ(lib.text("SELECT [Start date] || ' ' || [End date] FROM Tours"),
              "2020-05-01 2020-05-31");
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Tours"), 1);
    // u1's song is not added to the set list Utrecht already had.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Live WHERE [ID date] = 1"), 1);
}

TEST(SetlistFm, AnswersDecideWhatIsAdded) {
    struct Case {
        const char* name;
        int timeout;
        std::function<Answer(const std::string&)> rule;
        int dates, songs, questions;
        std::vector<std::string> lines; // found among the log's decision lines
    };
    // Questions that contain "Select Add or Skip" but not "2019" get Skip; every other question,
    // including any that names 2019, gets Add.
    auto skipSongs = [](const std::string& q) {
        return q.find("Select Add or Skip") != std::string::npos &&
                       q.find("2019") == std::string::npos
                   ? Answer::Skip
                   : Answer::Add;
    };
    // Utrecht was already there, so each case's `dates` counts it. A time-out of 0 asks nothing
    // and adds nothing although its rule says Add. A None answer adds nothing either.
    const std::vector<Case> cases = {
        {"skip all",
         60,
         [](const std::string&) { return Answer::Skip; },
         1,
         1,
         6,
         {"2  No Date added: 13 Mar 2019  Ancienne Belgique, Brussels",
          "3  No Song added:  Kølvand", "3  No Date added: 16 Mar 2019  Gröna Lund, Stockholm"}},
        {"time-out 0 never asks",
         0,
         [](const std::string&) { return Answer::Add; },
         1,
         1,
         0,
         {"3  No Song added:  Kølvand"}},
        {"time ran out",
         5,
         [](const std::string&) { return Answer::None; },
         1,
         1,
         6,
         {"2  No Date added: 13 Mar 2019  Ancienne Belgique, Brussels"}},
        {"dates but no new songs",
         60,
         skipSongs,
         3,
         1,
         6,
         {"2  Date added: 13 Mar 2019  Ancienne Belgique, Brussels",
          "2  Kølvand: not found in Song table!",
          "2  Added live performances for:  1190313  Ancienne Belgique, Brussels"}},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case name to every failure inside the loop body.
        SCOPED_TRACE(c.name);
        TourLib lib;
        ScriptedHost host;
        host.rule = c.rule;
        ImportOptions opt;
        opt.timeoutSeconds = c.timeout;
        ImportResult r = lib.importFiles({kPage}, host, opt);
        ASSERT_TRUE(r.status);
        EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates"), c.dates);
        EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Songs"), c.songs);
        EXPECT_EQ(static_cast<int>(host.questions.size()), c.questions);
        // Utrecht was in TourLib already, hence the minus one.
        EXPECT_EQ(r.sections[static_cast<size_t>(Section::Dates)].items, c.dates - 1);
        auto lines = decisionLines(lib.log);
        for (const auto& l : c.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), l), lines.end()) << l;
        // Only time-outs between 1 and 59 seconds are checked against the first limit handed to
        // the host; the 0 and 60 cases skip this check.
        if (c.timeout > 0 && c.timeout < 60) {
            EXPECT_EQ(host.limits.at(0), c.timeout);
        }
    }
}

TEST(SetlistFm, RefusesFilesThatAreNotSetlistFm) {
    // 100,000 nested arrays, deeper than the parser accepts.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The incomplete document and the bare text fail as JSON. Valid JSON of the wrong shape, such
    // as a top-level array, another type or a setlist that is a number, fails as "not a
    // setlist.fm". A text of kMaxSetlistFileBytes + 1 spaces fails on size.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json at all", "not valid JSON"},
        {"{\"setlist\": [", "not valid JSON"},
        {"[1, 2]", "not a setlist.fm"},
        {R"({"type": "artists", "artist": []})", "not a setlist.fm"},
        {R"({"setlist": 5})", "not a setlist.fm"},
        {"{\"setlist\": [{\"venue\": {\"name\": \"\xff\"}}]}", "not valid JSON"},
        {R"({"a":)" + deep + "}", "nested deeper"},
        {std::string(kMaxSetlistFileBytes + 1, ' '), "larger than"},
    };
    for (const auto& [json, why] : cases) {
        SCOPED_TRACE(json.substr(0, 40));
        // Parses the text directly, without a library or host.
        auto doc = ParseSetlistFm(json);
        ASSERT_FALSE(doc);
        // Every refusal carries the same title; only the message tells the reasons apart.
        EXPECT_EQ(doc.status().title, "Not a setlist.fm file!");
        EXPECT_NE(doc.status().message.find(why), std::string::npos) << doc.status().message;
    }
}

TEST(SetlistFm, RefusesSetlistsAndSongsWithALine) {
    const std::string ok = R"([{"name": "Paper Moon"}])";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"id": "x", "venue": {"name": "V"}, "sets": {"set": [{"song": [{"name": "S"}]}]}})",
         "Setlist 1 (x): no date - setlist skipped!"},
        {setlist("x", "31-02-2019", "V", "C", ""),
         "Setlist 1 (x): the date '31-02-2019' does not exist - setlist skipped!"},
        {setlist("x", "2019-03-01", "V", "C", ""),
         "Setlist 1 (x): the date '2019-03-01' does not exist - setlist skipped!"},
        {R"({"id": "x", "eventDate": 20190301, "venue": {"name": "V"}})",
         "Setlist 1 (x): no date - setlist skipped!"},
        {setlist("x", "01-03-2019", "", "C", ""), "Setlist 1 (x): no venue - setlist skipped!"},
        {setlist("x", "01-03-2019", "V", "C", "", R"([{"name": "Intro", "tape": true}])"),
         "Setlist 1 (x): no songs - setlist skipped!"},
        {setlist("x", "01-03-2019", "V", "C", "", R"([1, {"name": 7}])"),
         "Setlist 1 (x): song 1 has no name - song left out!"},
        {setlist("x", "01-03-2019", "V\\u0001", "C", ""),
         "Setlist 1 (x): the venue holds a control character - setlist skipped!"},
        // A refused song is named by its place in the set list.
        {setlist("x", "01-03-2019", "V", "C", "",
                 R"([{"name": "A"}, {"name": ""}, {"name": "B"}, {"name": "C\u0007"}])"),
         "Setlist 1 (x): song 4 holds a control character - song left out!"},
        {R"({"id": "x", "eventDate": "01-03-2019", "venue": "V", "sets": []})",
         "Setlist 1 (x): no venue - setlist skipped!"},
    };
    for (const auto& [json, line] : cases) {
        SCOPED_TRACE(json);
        // Each bad setlist is followed by a good one, so a refusal drops only the bad setlist or
        // song and the document stays readable, with "good" last.
        auto doc = ParseSetlistFm(R"({"setlist": [)" + json + "," +
                                  setlist("good", "02-03-2019", "V", "C", "", ok) + "]}");
        ASSERT_TRUE(doc) << doc.status().message;
        EXPECT_EQ(doc->setlists.back().id, "good");
        // On failure the first refused line is printed, or nothing when none was recorded.
        EXPECT_NE(std::find(doc->refused.begin(), doc->refused.end(), line), doc->refused.end())
            << (doc->refused.empty() ? "" : doc->refused[0]);
    }
}

TEST(SetlistFm, AFileNotReadIsReportedAndTheOthersImported) {
    TourLib lib;
    std::string bad = writeJson(lib.dir, "bad.json", "<html>rate limited</html>");
    ScriptedHost host;
    // The unreadable file comes first, and kOne is still imported with its one concert.
    ImportResult r = lib.importFiles({bad, kOne}, host);
    ASSERT_TRUE(r.status);
    EXPECT_EQ(r.sections[static_cast<size_t>(Section::Dates)].items, 1);
    ASSERT_FALSE(host.reports.empty());
    EXPECT_EQ(host.reports[0].title, "Not a setlist.fm file!");
    // lib.text returns the count as text: Utrecht plus the Paris concert.
    EXPECT_EQ(lib.text("SELECT COUNT(*) FROM Dates"), "2");
    auto lines = readLines(lib.log);
    ASSERT_FALSE(lines.empty());
    // The log's first line names the refused file by path.
    EXPECT_EQ(lines[0].rfind(bad + ": The file is not valid JSON", 0), 0u) << lines[0];

    ScriptedHost none;
    // With only the refused file there is nothing to import, so the whole import fails under the
    // same title.
    ImportResult refused = lib.importFiles({bad}, none);
    EXPECT_FALSE(refused.status);
    EXPECT_EQ(refused.status.title, "Not a setlist.fm file!");
    // A missing file is refused under its own title, with the path leading the message.
    ImportResult missing = lib.importFiles({lib.dir.file("missing.json")}, none);
    EXPECT_EQ(missing.status.title, "File not found!");
    EXPECT_EQ(missing.status.message, lib.dir.file("missing.json") +
                                          ": Invalid file name - please select an existing file!");
    // The log must not overwrite a file being imported.
    ImportOptions opt;
    // A direct call, since importFiles would replace logPath; here the log path is one of the
    // input files.
    opt.logPath = kOne;
    ImportSession session;
    ImportResult logOnInput = ImportSetlistFmFiles(lib.path, {kPage, kOne}, opt, none, session);
    EXPECT_EQ(logOnInput.status.title, "Invalid log file!");
}

namespace {

// n copies of a text.
std::string times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace

// Texts longer than their columns cost nothing: the concert, its tour and
// every song of its set list come in, shortened at a character boundary,
// each with a log line giving the full text.
TEST(SetlistFm, LongTextsAreShortenedAndNothingIsLost) {
    TourLib lib;
    // Tour names of 60 Japanese characters that differ only after the 50th.
    const std::string tourA = times("全国", 25) + times("ツ", 10);
    const std::string tourB = times("全国", 25) + times("ア", 10);
    // Over the 100 characters that Details is held to below.
    const std::string venue = times("ホ", 95); // with ", Tokyo": 102 characters
    // 101 characters: 99 of the first letter, then one "ü" and an "x".
    const std::string longSong = times("é", 99) + "üx";
    const std::string songs =
        R"([{"name": "Opener"}, {"name": ")" + longSong + R"("}, {"name": "Closer"}])";
    // j1 and j2 are the same show twice, so j2 becomes show 2; j3 is on another day under the
    // other tour.
    const std::string page = R"({"setlist": [)" +
                             setlist("j1", "01-06-2020", venue, "Tokyo", tourA, songs) + "," +
                             setlist("j2", "01-06-2020", venue, "Tokyo", tourA, songs) + "," +
                             setlist("j3", "05-06-2020", "Budokan", "Tokyo", tourB) + "]}";
    const std::string file = writeJson(lib.dir, "jp.json", page);
    ScriptedHost host;
    ImportResult r = lib.importFiles({file}, host);
    ASSERT_TRUE(r.status) << r.status.message;
    EXPECT_EQ(r.sections[static_cast<size_t>(Section::Dates)].items, 3);
    EXPECT_EQ(r.sections[static_cast<size_t>(Section::Live)].items, 3);
    // Shortening is not counted as leaving out, so the closing message has no "Left out" part.
    EXPECT_EQ(r.closing.text.find("Left out"), std::string::npos) << r.closing.text;

    // Venue shortened so the city and " (show 2)" stay whole in 100 characters.
    const std::string show1 = times("ホ", 93) + ", Tokyo";
    // 93 + 7 = 100 and 84 + 16 = 100. Only the venue is cut, by nine more characters for show 2,
    // because " (show 2)" is nine characters long.
    const std::string show2 = times("ホ", 84) + ", Tokyo (show 2)";
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates WHERE Details = '" + show1 + "'"), 1);
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates WHERE Details = '" + show2 + "'"), 1);
    // length() counts characters here, not bytes.
    EXPECT_EQ(lib.count("SELECT MAX(length(Details)) FROM Dates"), 100);

    // Two tours, each name within 50 characters, each concert on its own.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Tours"), 2);
    EXPECT_EQ(lib.count("SELECT COUNT(DISTINCT [Tour name]) FROM Tours"), 2);
    // Both names share the same first 50 characters, yet COUNT DISTINCT gave 2, so the two tours
    // were kept apart rather than merged under one shortened name.
    EXPECT_EQ(lib.count("SELECT MAX(length([Tour name])) FROM Tours"), 50);
    // The first tour stored is tourA cut to exactly its first 50 characters.
    EXPECT_EQ(lib.text("SELECT [Tour name] FROM Tours ORDER BY [ID Tour] LIMIT 1"),
              times("全国", 25));
    EXPECT_EQ(lib.count("SELECT COUNT(DISTINCT [Tour id]) FROM Dates WHERE [Tour id] IS NOT NULL"),
              2);
    // One tour's Notes end with tourB's full name, and exactly one concert, j3, points at that
    // tour.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates d JOIN Tours t ON t.[ID Tour] = d.[Tour id] "
                        "WHERE t.Notes LIKE '%" +
                        tourB + "'"),
              1);

    // The song keeps its place; its title is cut between characters.
    using Row = std::tuple<int64_t, std::string, std::string>;
    // 100 characters: the x is cut, the ü kept whole.
    const std::string shortSong = times("é", 99) + "ü";
    EXPECT_EQ(lib.setList(show1),
              (std::vector<Row>{{1, "Opener", ""}, {2, shortSong, ""}, {3, "Closer", ""}}));
    // j2's set list has all three songs too.
    EXPECT_EQ(lib.setList(show2).size(), 3u);

    const std::string log = readFile(lib.log);
    // Each text that was cut has a log line ending with its full form and a newline; for the venue
    // this is the show-2 Details text before shortening.
    for (const std::string& full :
         std::vector<std::string>{tourA, tourB, longSong, venue + ", Tokyo (show 2)"})
        EXPECT_NE(log.find("characters - shortened; in full: " + full + "\n"), std::string::npos)
            << full;

    // The same file again finds everything, the tours by their full names.
    ScriptedHost again;
    ImportResult r2 = lib.importFiles({file}, again);
    ASSERT_TRUE(r2.status) << r2.status.message;
    EXPECT_EQ(r2.total, 0);
    EXPECT_TRUE(again.questions.empty());
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Tours"), 2);
    // Dates stays at 4: Utrecht and the three shows.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates"), 4);
}

// What was left out is counted in the closing message.
TEST(SetlistFm, TheClosingMessageCountsWhatWasLeftOut) {
    TourLib lib;
    std::string bad = writeJson(lib.dir, "bad.json", "<html>rate limited</html>");
    // Setlist a has no venue and is refused whole; b keeps songs A and B and loses the one with an
    // empty name.
    std::string page =
        writeJson(lib.dir, "p.json",
                  R"({"setlist": [)" + setlist("a", "01-06-2020", "", "Oslo", "") + "," +
                      setlist("b", "02-06-2020", "Hall", "Oslo", "",
                              R"([{"name": "A"}, {"name": ""}, {"name": "B"}])") +
                      "]}");
    ScriptedHost host;
    // The refused file and the two refusals inside p.json are each counted once.
    ImportResult r = lib.importFiles({bad, page}, host);
    ASSERT_TRUE(r.status) << r.status.message;
    EXPECT_EQ(r.filesRefused, 1);
    EXPECT_EQ(r.setlistsRefused, 1);
    EXPECT_EQ(r.songsRefused, 1);
    EXPECT_NE(r.closing.text.find("Left out: 1 file, 1 setlist, 1 song - see the log for why."),
              std::string::npos)
        << r.closing.text;
    // Only the unreadable file reaches the host as a report; the setlist and song refusals do not.
    EXPECT_EQ(host.reports.size(), 1u); // the file, once
    // Songs A and B of setlist b.
    EXPECT_EQ(lib.setList("Hall, Oslo").size(), 2u);
}
