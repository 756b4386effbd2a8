// gv-genlib: writes a synthetic library of the requested size, the same
// library for the same seed. Shapes follow a real collection: tours, two
// shows on one day, unknown days and months, medleys in set lists,
// multi-volume sets, recordings with and without concert links, MP3
// sources, pictures and sound clips, and texts with apostrophes, double
// quotes and letters beyond ASCII.
//
//   gv-genlib [--seed N] [--concerts N] [--songs N] [--live N] [--recordings N]
//             [--tracks N] [--utf8] OUT.mdb [ARTIST]
#include "store/Database.h"
#include "store/Schema.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace gv;

namespace {

// splitmix64: small, fast and the same everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    // One splitmix64 step: the state is advanced by a fixed odd constant, then mixed by two
    // xor-shift-multiply rounds and a final xor-shift, so each seed gives one fixed sequence.
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Maps a draw into 0..n-1 by remainder; for n <= 0 it returns 0 without advancing the state,
    // so such calls do not shift later draws.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
    // Inclusive at both ends: range(1, 2) yields 1 or 2, and range(1, 0) yields 1 because below(0)
    // is 0.
    int range(int lo, int hi) { return lo + below(hi - lo + 1); }
    // True when the draw in 0..99 falls below percent: chance(3) is true for 3 of the 100 values.
    bool chance(int percent) { return below(100) < percent; }
    // Returns a reference to a uniformly drawn element, using one draw of below on the vector's
    // size.
    template <typename T> const T& pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(below(static_cast<int>(v.size())))];
    }

private:
    uint64_t s_;
};

const std::vector<std::string> kVenues = {"City Hall",
                                          "Town Hall",
                                          "Apollo",
                                          "Odeon",
                                          "Palladium",
                                          "Civic Hall",
                                          "Corn Exchange",
                                          "Guildhall",
                                          "Empire",
                                          "Paradiso",
                                          "Olympia",
                                          "Music Hall",
                                          "Arena",
                                          "Forum",
                                          "Academy",
                                          "Ballroom",
                                          "Playhouse",
                                          "St. Mary's Hall",
                                          "King's Hall",
                                          "Queen's Theatre",
                                          "The \"Roxy\"",
                                          "Café Royal",
                                          "Zürich Volkshaus",
                                          "Théâtre de l'Odéon",
                                          "Sala Apolo",
                                          "Große Halle",
                                          "The Marquee",
                                          "Rainbow Theatre",
                                          "Fillmore",
                                          "Agora"};
const std::vector<std::string> kTowns = {
    "London",    "Manchester", "Leeds",   "Glasgow",       "Edinburgh",   "Dublin", "Paris",
    "Amsterdam", "Hamburg",    "Berlin",  "Copenhagen",    "Stockholm",   "Oslo",   "New York",
    "Boston",    "Chicago",    "Toronto", "San Francisco", "Los Angeles", "Sydney", "Tokyo",
    "Madrid",    "Barcelona",  "Milan",   "Rome",          "Brussels",    "Zürich", "Wien",
    "München",   "Göteborg",   "Kraków",  "Reykjavík"};
const std::vector<std::string> kWords = {
    "Lantern",  "River",   "Harbour", "Winter",  "Salt",     "Ember",      "Glass",
    "Hollow",   "Crown",   "Road",    "Morning", "Silver",   "Stone",      "Ferry",
    "Daughter", "North",   "Wheat",   "Shadow",  "Candle",   "Storm",      "Garden",
    "Mirror",   "Railway", "Sparrow", "Tide",    "Orchard",  "Lighthouse", "Anchor",
    "Meadow",   "Thunder", "Whisper", "Highway", "Señorita", "Café",       "Düsseldorf",
    "Naïve",    "Rosé",    "Fjord",   "Saga",    "Blue",     "Midnight",   "Summer"};
const std::vector<std::string> kTypes = {"CD", "CD-R", "DAT", "MD", "MP3", "Tape", "Video", "LP"};
const std::vector<std::string> kIssues = {"Bootleg", "Official", "Promo", "Private"};
// The empty last maker lets a recording have no maker; its three-letter prefix is then empty, so a
// catalogue number can come out as "-42".
const std::vector<std::string> kMakers = {
    "Swingin' Pig",    "Kiss The Stone", "Great Dane", "Scorpio",   "Private",
    "Lantern Records", "Bondage Music",  "Oh Boy",     "Red Robin", ""};
// Indexed with month - 1 for months 1 to 12; month 0 stores an empty Month instead.
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Each byte goes through unsigned char so bytes of UTF-8 letters are valid tolower input; in the
// default C locale only A to Z change, so multibyte letters stay as they are.
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
// The key a text is looked up by after an exchange: case and quote kind do
// not count, so generated names must differ in something else.
std::string key(std::string s) {
    // For example The "Roxy" and the 'roxy' both give the 'roxy', so they count as one name.
    for (char& c : s)
        if (c == '"') c = '\'';
    return lower(s);
}

// Builds n lines joined by CRLF, each the lead followed by four lower-cased words drawn in a fixed
// order; n = 0 gives an empty string and draws nothing.
std::string lines(Rng& r, int n, const std::string& lead) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        if (i) out += "\r\n";
        out += lead + " " + lower(r.pick(kWords)) + " and " + lower(r.pick(kWords)) + ", " +
               lower(r.pick(kWords)) + " in the " + lower(r.pick(kWords));
    }
    return out;
}

struct Opts {
    uint64_t seed = 1;
    // Defaults used when no option overrides them; the order of draws below depends on these
    // counts, so changing any of them changes the library even for the same seed.
    int concerts = 10000, songs = 1500, live = 100000, recordings = 8000, tracks = 120000;
    bool utf8 = false;
    std::string out, artist = "Generated Artist";
};

int usage() {
    std::fprintf(
        stderr,
        "usage: gv-genlib [--seed N] [--concerts N] [--songs N] [--live N] [--recordings N] "
        "[--tracks N] [--utf8] OUT.mdb [ARTIST]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Opts o;
    std::vector<std::string> pos;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Reads the next argument with atoi, which gives 0 for text that is not a number; a
        // missing value or a negative count sends the run to usage.
        auto num = [&](int& v) {
            if (i + 1 >= argc) return false;
            v = std::atoi(argv[++i]);
            return v >= 0;
        };
        bool ok = true;
        // --seed with nothing after it skips this branch and then, starting with '-', falls to the
        // usage branch; a seed that is not a number parses as 0.
        if (a == "--seed" && i + 1 < argc)
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--concerts")
            ok = num(o.concerts);
        else if (a == "--songs")
            ok = num(o.songs);
        else if (a == "--live")
            ok = num(o.live);
        else if (a == "--recordings")
            ok = num(o.recordings);
        else if (a == "--tracks")
            ok = num(o.tracks);
        else if (a == "--utf8")
            o.utf8 = true;
        else if (!a.empty() && a[0] == '-')
            return usage();
        else
            pos.push_back(a);
        if (!ok) return usage();
    }
    // One or two positional arguments: the output file and an optional artist name.
    if (pos.empty() || pos.size() > 2) return usage();
    o.out = pos[0];
    if (pos.size() == 2) o.artist = pos[1];
    struct stat st {};
    // An existing file or folder at OUT is refused, so Create never touches an existing library.
    if (::stat(o.out.c_str(), &st) == 0) {
        std::fprintf(stderr, "gv-genlib: %s already exists\n", o.out.c_str());
        return 1;
    }
    // Set-list rows and tracks each point at a song, so asking for either with no songs is
    // rejected.
    if (o.songs < 1 && (o.live > 0 || o.tracks > 0)) return usage();

    // One generator feeds every random choice in a fixed order, so the same seed and counts give
    // the same rows and ids.
    Rng r(o.seed);
    try {
        auto db = Database::open(o.out, Database::Mode::Create);
        // rows go in at random places of the indexes: a cache that holds
        // them keeps a big library from taking many minutes
        db->execScript("PRAGMA cache_size = -262144");
        // All rows go into one transaction committed at the end; a DbError before the commit skips
        // it and the run exits with 1.
        Transaction tx(*db);
        createTables(*db, libraryTables());
        db->exec("INSERT INTO Variables (Artist, [Db version], [Db updates]) VALUES (?, ?, '1.00')",
                 o.artist, kCurrentDbVersion);
        for (const auto& t : kTypes)
            db->exec("INSERT INTO Type (Type) VALUES (?)", t);
        for (const auto& t : kIssues)
            db->exec("INSERT INTO Issue (Issue) VALUES (?)", t);
        for (const char* t : {"Have", "Want", "Ordered"})
            db->exec("INSERT INTO Status (Status) VALUES (?)", t);

        // ---- tours: one a year or so, each a few weeks long
        for (int y = 1966; y <= 2024; y += r.range(1, 2)) {
            // Tours start on day 1 of a month from 1 to 10 and end on day 28 up to two months
            // later, so the end month never passes 12 and day 28 exists in every month.
            int m = r.range(1, 10);
            char s[32], e[32];
            std::snprintf(s, sizeof s, "%04d-%02d-01", y, m);
            std::snprintf(e, sizeof e, "%04d-%02d-28", y, m + r.range(0, 2));
            db->exec("INSERT INTO Tours ([Tour name], [Start date], [End date]) VALUES (?,?,?)",
                     std::to_string(y) + " " + r.pick(kWords) + " Tour", std::string(s),
                     std::string(e));
        }

        // ---- concerts
        std::set<std::string> concertKeys;
        std::vector<int64_t> dateIds;
        Statement addDate =
            db->prepare("INSERT INTO Dates (Day, Month, Year, Details, Notes, DateID, Studio, "
                        "Interview) VALUES (?,?,?,?,?,?,0,0)");
        // One artist plays a concert or two a day at most: a bigger library
        // spreads over more years (up to what a DateID holds) instead of
        // packing more concerts into each day, so a DateID stays as rare a
        // key as in a real collection.
        int firstYear = 1965, lastYear = 2024;
        // The span is concerts / 167 years, kept between 60 and 200: the default 10000 gives 59,
        // raised to 60, so 1965 to 2024 stays; 20000 gives 119 years, 1906 to 2024; 40000 is
        // capped at 200, 1900 to 2099.
        int years = std::min(200, std::max(60, o.concerts / 167));
        if (years > 60) {
            firstYear = std::max(1900, lastYear - years + 1);
            lastYear = std::min(2099, firstYear + years - 1);
        }
        while (static_cast<int>(dateIds.size()) < o.concerts) {
            int year = r.range(firstYear, lastYear);
            // 3% of concerts get month 0; the day is 0 whenever the month is 0, and in a further
            // 4% of draws otherwise.
            int month = r.chance(3) ? 0 : r.range(1, 12);
            int day = month == 0 || r.chance(4) ? 0 : r.range(1, 28);
            std::string details = r.pick(kVenues) + ", " + r.pick(kTowns);
            if (r.chance(3)) details += r.chance(50) ? " - early show" : " - late show";
            if (o.utf8 && r.chance(2)) details += " Ωμέγα";
            // Two-digit year, month and day packed into one number, with 1000000 added after 1999:
            // 14 Mar 1972 gives 720314 and 5 Jun 2003 gives 1030605.
            int64_t dateId = (year % 100) * 10000 + month * 100 + day + (year > 1999 ? 1000000 : 0);
            // A concert whose date id and normalised venue text were already used is dropped and
            // drawn again; two shows on one day differ by the early or late show suffix.
            if (!concertKeys.insert(std::to_string(dateId) + "|" + key(details)).second) continue;
            std::string notes = r.chance(30) ? lines(r, r.range(1, 3), "Notes:") : "";
            addDate.reset();
            addDate.bindAll(day, std::string(month ? kMonths[month - 1] : ""), year, details, notes,
                            dateId);
            addDate.run();
            // dateIds holds the new rows' ids from lastInsertId, not the packed date ids, and is
            // what later tables link to.
            dateIds.push_back(db->lastInsertId());
        }
        // each concert's tour, as the Dates window would have chosen it
        db->execScript(
            "UPDATE Dates SET [Tour id] = (SELECT [ID Tour] FROM Tours WHERE Dates.Day > 0 AND "
            "Dates.Month <> '' AND printf('%04d-%02d-%02d', Dates.Year, "
            "(instr('JanFebMarAprMayJunJulAugSep"
            "OctNovDec', Dates.Month) + 2) / 3, Dates.Day) BETWEEN [Start date] AND [End date] "
            "ORDER BY "
            "[ID Tour] LIMIT 1)");

        // ---- songs
        std::set<std::string> songKeys;
        std::vector<int64_t> songIds;
        Statement addSong = db->prepare(
            "INSERT INTO Songs ([Song Title], Writers, Notes, Lyrics, Medley) VALUES (?,?,?,?,?)");
        // The title rules run in order, and later ones can replace earlier ones: 20% become a
        // possessive title, 5% a quoted one, and 15% then get a number appended.
        while (static_cast<int>(songIds.size()) < o.songs) {
            std::string title = r.pick(kWords) + " " + r.pick(kWords);
            if (r.chance(20)) title = "The " + r.pick(kWords) + "'s " + r.pick(kWords);
            if (r.chance(5)) title = r.pick(kWords) + " \"" + r.pick(kWords) + "\"";
            if (r.chance(15)) title += " " + std::to_string(r.range(2, 99));
            if (o.utf8 && r.chance(2)) title += " 夜";
            // A title whose key was already used is drawn again, so no two songs differ only in
            // case or quote kind.
            if (!songKeys.insert(key(title)).second) continue;
            addSong.reset();
            addSong.bindAll(
                title, r.chance(70) ? std::string("M. Vance") : std::string("Trad. arr. M. Vance"),
                r.chance(40) ? lines(r, 1, "Note:") : std::string(),
                r.chance(60) ? lines(r, r.range(4, 24), "Sing") : std::string(),
                Value(r.chance(5)));
            addSong.run();
            songIds.push_back(db->lastInsertId());
        }

        // ---- extra lyric sets: one per song and concert at most
        std::set<std::pair<int64_t, int64_t>> lyricKeys;
        // There are songs / 5 attempts; a repeated song and date pair is skipped, not drawn again,
        // so fewer lyric rows can result. The value -2 is stored as the date in 30% of draws, or
        // whenever there are no concerts.
        for (int i = 0; i < o.songs / 5 && !songIds.empty(); ++i) {
            int64_t song = r.pick(songIds);
            int64_t date = r.chance(30) || dateIds.empty() ? -2 : r.pick(dateIds);
            if (!lyricKeys.insert({song, date}).second) continue;
            db->exec("INSERT INTO Lyrics ([ID Date], [ID Song], Lyrics, Notes) VALUES (?,?,?,?)",
                     date, song, lines(r, r.range(2, 10), "Sung"),
                     r.chance(50) ? std::string("as sung that night") : "");
        }

        // ---- set lists: the rows spread over most concerts, with medleys
        Statement addLive = db->prepare("INSERT INTO Live ([ID date], [ID song], [Concert no], "
                                        "[Medley no], Notes) VALUES (?,?,?,?,?)");
        int liveLeft = o.live;
        // Set lists cover 80% of concerts, at least one. Each concert draws 1 to 2 * liveLeft /
        // concertsLeft rows, which averages out the rows that remain; with the defaults the first
        // concert draws from 1 to 25, and from the concert where concertsLeft reaches 1 all
        // remaining rows go to it.
        int withSets = std::max(1, static_cast<int>(dateIds.size()) * 8 / 10);
        for (size_t i = 0; i < dateIds.size() && liveLeft > 0 && !songIds.empty(); ++i) {
            int concertsLeft = withSets - static_cast<int>(i);
            int rows = concertsLeft <= 1
                           ? liveLeft
                           : std::min(liveLeft, r.range(1, 2 * liveLeft / concertsLeft));
            int no = 0, k = 0;
            while (k < rows) {
                ++no;
                // From the fourth slot on, 5% of slots become a medley of 2 or 3 rows that share
                // one concert number and are lettered a, b, c; concert numbers above 255 are
                // stored as 255.
                int medley = no > 3 && r.chance(5) ? r.range(2, 3) : 1;
                for (int m = 0; m < medley && k < rows; ++m, ++k) {
                    addLive.reset();
                    addLive.bindAll(dateIds[i], r.pick(songIds), std::min(no, 255),
                                    medley > 1 ? std::string(1, static_cast<char>('a' + m))
                                               : std::string(),
                                    r.chance(5) ? std::string("Extended intro") : std::string());
                    addLive.run();
                }
            }
            liveLeft -= rows;
        }

        // ---- information items, announcements, pictures, clips
        for (int i = 0; i < 40; ++i) {
            db->exec("INSERT INTO Info (Title, Notes) VALUES (?,?)",
                     "Info " + std::to_string(i) + " " + r.pick(kWords),
                     lines(r, r.range(1, 5), "Info:"));
            if (r.chance(40))
                db->exec("INSERT INTO InfoPic ([ID info], Picture, ctr) VALUES (?,?,1)",
                         db->lastInsertId(), "info" + std::to_string(i) + ".jpg");
        }
        // Each concert gets stage talk in 8% of cases and 1 to 3 pictures in 6%: the first picture
        // is called Ticket and the others Poster, numbered from 1.
        for (size_t i = 0; i < dateIds.size(); ++i) {
            if (r.chance(8))
                db->exec("INSERT INTO Stagetalk ([ID Date], Stagetalk) VALUES (?,?)", dateIds[i],
                         lines(r, r.range(1, 4), "Hello"));
            if (r.chance(6)) {
                int pics = r.range(1, 3);
                for (int p = 1; p <= pics; ++p)
                    db->exec(
                        "INSERT INTO DatePic ([ID date], Picture, Details, ctr) VALUES (?,?,?,?)",
                        dateIds[i],
                        "d" + std::to_string(dateIds[i]) + "_" + std::to_string(p) + ".jpg",
                        p == 1 ? std::string("Ticket") : std::string("Poster"), p);
            }
        }
        // 10% of songs get 1 to 3 sound clips, numbered from 1.
        for (size_t i = 0; i < songIds.size(); ++i)
            if (r.chance(10)) {
                int clips = r.range(1, 3);
                for (int c = 1; c <= clips; ++c)
                    db->exec(
                        "INSERT INTO Sounds ([ID song], SoundFile, ctr) VALUES (?,?,?)", songIds[i],
                        "s" + std::to_string(songIds[i]) + "_" + std::to_string(c) + ".wav", c);
            }

        // ---- recordings: sets of one or more volumes
        std::set<std::string> recKeys;
        Statement addRec =
            db->prepare("INSERT INTO Recordings (Title, [CD no], Maker, Vol, [of vols], TDT, Type, "
                        "MyType, Issue, Status, Notes, "
                        "Quality, GenNo, NoRept) VALUES (?,?,?,?,?,?,?,?,?,'Have',?,?,'',0)");
        Statement addTrack = db->prepare("INSERT INTO [Rec-Song] ([ID rec], [ID song], Track, "
                                         "Medley, TT, Notes) VALUES (?,?,?,?,?,?)");
        int recs = 0, tracksLeft = o.tracks;
        while (recs < o.recordings) {
            // Three sets in four have one volume; the volume count is capped by the recordings
            // still to make, so exactly the requested number is written.
            int vols = r.chance(75) ? 1 : r.range(2, 4);
            vols = std::min(vols, o.recordings - recs);
            std::string title =
                r.chance(50) ? "Live in " + r.pick(kTowns) : r.pick(kWords) + " " + r.pick(kWords);
            if (r.chance(10)) title += " '" + std::to_string(r.range(66, 99)) + "";
            if (r.chance(3)) title = "The \"" + r.pick(kWords) + "\" Tapes";
            // 30% of sets have no catalogue number; the others use the maker's first three
            // letters, a dash and a number.
            std::string cdNo =
                r.chance(30) ? ""
                             : r.pick(kMakers).substr(0, 3) + "-" + std::to_string(r.range(1, 999));
            // Title and catalogue number together are checked once per set, so all volumes of a
            // set share them while different sets never repeat them.
            if (!recKeys.insert(key(title) + "|" + key(cdNo)).second) continue;
            std::string type = r.pick(kTypes), issue = r.pick(kIssues), maker = r.pick(kMakers);
            // the concerts of the set
            std::vector<int64_t> concerts;
            // 70% of sets link to 1 to 3 consecutive concerts from a random start; near the end of
            // the list fewer are taken.
            if (r.chance(70) && !dateIds.empty()) {
                size_t first = static_cast<size_t>(r.below(static_cast<int>(dateIds.size())));
                int n = r.range(1, 3);
                for (int k = 0; k < n && first + static_cast<size_t>(k) < dateIds.size(); ++k)
                    concerts.push_back(dateIds[first + static_cast<size_t>(k)]);
            }
            for (int v = 1; v <= vols; ++v) {
                addRec.reset();
                addRec.bindAll(
                    title, cdNo, maker, v, vols,
                    std::to_string(r.range(30, 79)) + ":" + std::to_string(r.range(10, 59)), type,
                    type, issue, r.chance(30) ? lines(r, 1, "Source:") : std::string(),
                    r.pick(std::vector<std::string>{"A", "A-", "B+", "B", "C", ""}));
                addRec.run();
                int64_t rec = db->lastInsertId();
                ++recs;
                for (int64_t c : concerts)
                    db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?,?)", rec, c);
                // recs already counts this volume, so the +1 includes it among those left; tracks
                // are spread as set lists are, and the last recording takes all remaining tracks.
                // With the defaults the first draws from 1 to 30.
                int recsLeft = o.recordings - recs + 1;
                int n = recsLeft <= 1 ? tracksLeft
                                      : std::min(tracksLeft, r.range(1, 2 * tracksLeft / recsLeft));
                tracksLeft -= n;
                std::vector<int64_t> ids;
                bool allExported = true; // every track goes into an update file
                int trackNo = 0;
                for (int k = 0; k < n && !songIds.empty(); ++k) {
                    // A medley track keeps the previous track number and is marked b; the first
                    // track can never be one.
                    bool medley = trackNo > 0 && r.chance(4);
                    if (!medley) ++trackNo;
                    addTrack.reset();
                    addTrack.bindAll(rec, r.pick(songIds), std::min(trackNo, 255),
                                     medley ? std::string("b") : std::string(),
                                     std::to_string(r.range(2, 9)) + ":" +
                                         std::to_string(r.range(10, 59)),
                                     r.chance(5) ? std::string("Cut") : std::string());
                    addTrack.run();
                    ids.push_back(db->lastInsertId());
                    // now and then a track of a concert recording comes from no concert
                    bool unlinked = !concerts.empty() && r.chance(3);
                    if (unlinked) allExported = false;
                    if (!concerts.empty() && !unlinked)
                        db->exec("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (?,?)",
                                 ids.back(),
                                 concerts[static_cast<size_t>(
                                     r.below(static_cast<int>(concerts.size())))]);
                }
                // 15% of volumes get a front cover, and half of those also get a back cover.
                if (r.chance(15)) {
                    db->exec(
                        "INSERT INTO Covers ([ID rec], Picture, Title, ctr) VALUES (?,?,'Front',1)",
                        rec, "cover" + std::to_string(rec) + ".jpg");
                    if (r.chance(50))
                        db->exec("INSERT INTO Covers ([ID rec], Picture, Title, ctr) VALUES "
                                 "(?,?,'Back',2)",
                                 rec, "cover" + std::to_string(rec) + "b.jpg");
                }
                // MP3 sources only where every track travels with the recording,
                // so a copy of the library gets the same assignments
                if (allExported && r.chance(10)) {
                    // The new source row is assigned to every track of this volume, medley tracks
                    // included, with names 001.mp3, 002.mp3 and so on in insertion order.
                    db->exec("INSERT INTO [MP3 src] ([ID rec], Source, Sample, CDVol, CDFlag, "
                             "Path, Notes) "
                             "VALUES (?, 'CD-ROM', '44.1/192', ?, ?, ?, '')",
                             rec, "MP3_" + std::to_string(rec), Value(r.chance(50)),
                             title + "/vol" + std::to_string(v));
                    int64_t mp3 = db->lastInsertId();
                    for (size_t k = 0; k < ids.size(); ++k) {
                        char name[32];
                        std::snprintf(name, sizeof name, "%03zu.mp3", k + 1);
                        db->exec(
                            "UPDATE [Rec-Song] SET [ID mp3] = ?, MP3name = ? WHERE [ID rs] = ?",
                            mp3, std::string(name), ids[k]);
                    }
                }
            }
        }
        // The single commit is the only point where the generated rows are kept.
        tx.commit();
    } catch (const DbError& e) {
        std::fprintf(stderr, "gv-genlib: %s\n", e.what());
        return 1;
    }
    return 0;
}
