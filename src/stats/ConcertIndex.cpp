/*
 * Reads the set lists and the dated concerts into one date-ordered index for the statistics.
 * Set-list rows come from Live. Rows with no concert are dropped, and so are rows whose song is
 * missing from Songs. The rows are put in playing order either all at once (ReadSetLists) or one
 * concert at a time (ScanSetLists). ReadConcertIndex joins Dates with the tours, the owned
 * concerts and, optionally, the set lists. It then sorts, builds byId and numbers the concerts.
 * NumberConcertsWithSetLists must run again whenever hasSetList marks change after the index is
 * read.
 */
#include "stats/ConcertIndex.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace gv::stats {

// The UNION drops duplicates, so a concert that an owned recording both contains and has a track
// linked to appears once; MyType <> '' is not true for Null, so Null excludes a recording like the
// empty text.
const char* const kOwnedConcertsSql =
    "SELECT rd.[ID date] FROM [Rec-Dates] rd JOIN Recordings r ON rd.[ID rec] = r.[ID rec]"
    " WHERE r.MyType <> ''"
    " UNION SELECT rds.[ID date] FROM [Rec-Date-Song] rds"
    " JOIN [Rec-Song] rs ON rds.[ID rds] = rs.[ID rs]"
    " JOIN Recordings r ON rs.[ID rec] = r.[ID rec] WHERE r.MyType <> ''";

namespace {

// Expects 0..99; it is only given months 1..12 and days 1..31, so 3 becomes "03".
std::string twoDigits(int n) {
    return std::string(1, char('0' + n / 10)) + char('0' + n % 10);
}

// The position of the first abbreviation that matches regardless of case, counted from 1; text
// that matches none gives 0, an unknown month.
int monthNumber(const std::string& text) {
    for (int i = 0; i < 12; ++i)
        if (equalsNoCase(text, kMonthAbbrevs[size_t(i)])) return i + 1;
    return 0;
}

} // namespace

// For example, year 1972, month 3 and day 0 give "1972-03"; a day with no known month is dropped,
// since the day is only appended inside the month branch.
std::string KnownDate::text() const {
    if (!dated()) return {};
    std::string t = std::to_string(year);
    if (month > 0) {
        t += "-" + twoDigits(month);
        if (day > 0) t += "-" + twoDigits(day);
    }
    return t;
}

// knownDate accepts any day from 1 to 31 whatever the month, so an impossible date such as day 31
// of a 30-day month is rejected here by daysInMonth.
std::optional<CalendarDate> KnownDate::calendar() const {
    if (!dated() || month == 0 || day == 0 || day > daysInMonth(year, month)) return std::nullopt;
    return CalendarDate{year, month, day};
}

// A year outside 1..9999 leaves the whole date undated, discarding month and day. An unrecognised
// month stays 0 while the day may be kept: day 5 gives year/0/5, which text() shows as the year
// alone and sortKey ranks as 5.
KnownDate knownDate(const Value& day, const Value& month, const Value& year) {
    KnownDate d;
    auto y = partNumber(year.toText());
    if (!y || *y < 1 || *y > 9999) return d;
    d.year = int(*y);
    d.month = monthNumber(month.toText());
    auto dd = partNumber(day.toText());
    if (dd && *dd >= 1 && *dd <= 31) d.day = int(*dd);
    return d;
}

// March counts as month 0 and February as 11, so February's varying length falls at the end of the
// year; (153*m+2)/5 counts the days before month m. From 28 Feb 2000 to 1 Mar 2000 the serials
// differ by 2.
int64_t daysBetween(const CalendarDate& from, const CalendarDate& to) {
    // Days since 1 Mar of year 0 (civil calendar), so leap days fall last.
    auto serial = [](const CalendarDate& c) {
        int64_t y = c.year - (c.month <= 2 ? 1 : 0);
        int64_t m = c.month <= 2 ? c.month + 9 : c.month - 3;
        return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + c.day - 1;
    };
    return serial(to) - serial(from);
}

namespace {

// SQLite's NOCASE order: ASCII letters without case, Null first.
int compareMedley(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Null sorts before any text, and two Nulls compare equal (0 - 0).
    if (!a || !b) return int(bool(a)) - int(bool(b));
    const size_t n = std::min(a->size(), b->size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>((*a)[i]));
        const int y = std::tolower(static_cast<unsigned char>((*b)[i]));
        if (x != y) return x - y;
    }
    // With a common prefix, the shorter text sorts first.
    return int(a->size() > b->size()) - int(a->size() < b->size());
}

// Playing order within a concert: number (Null first), medley letter,
// order of entry.
bool playedBefore(const SetListRow& a, const SetListRow& b) {
    if (a.concertNo != b.concertNo) return a.concertNo < b.concertNo; // Null first
    if (int m = compareMedley(a.medley, b.medley)) return m < 0;
    return a.idLive < b.idLive;
}

// Read once, so that set-list rows whose song is no longer in Songs can be skipped.
std::unordered_set<int64_t> songIds(Database& db) {
    std::unordered_set<int64_t> songs;
    auto q = db.query("SELECT [ID song] FROM Songs");
    while (q.step())
        songs.insert(q.getInt(0));
    return songs;
}

SetListRow setListRow(const Statement& q) {
    SetListRow r;
    r.idDate = q.getInt(0);
    r.idSong = q.getInt(1);
    r.idLive = q.getInt(2);
    // A Null number or medley stays an empty optional, which playedBefore sorts first.
    if (!q.isNull(3)) r.concertNo = q.getInt(3);
    if (!q.isNull(4)) r.medley = q.getText(4);
    return r;
}

} // namespace

// The query orders rows by ID date, so each concert's rows arrive together. They are buffered and
// flushed when the ID date changes, and once more after the loop for the last concert. An empty
// flush does nothing.
void ScanSetLists(Database& db, const std::function<void(const SetListRow&)>& visit) {
    const std::unordered_set<int64_t> songs = songIds(db);
    std::vector<SetListRow> concert;
    auto flush = [&] {
        std::sort(concert.begin(), concert.end(), playedBefore);
        for (const SetListRow& r : concert)
            visit(r);
        concert.clear();
    };
    auto q = db.query("SELECT [ID date], [ID song], [ID live], [Concert no], [Medley no] FROM Live"
                      " WHERE [ID date] IS NOT NULL ORDER BY [ID date]");
    while (q.step()) {
        // Skipped before the concert check, so a row of an unknown song never splits or opens a
        // concert.
        if (!songs.count(q.getInt(1))) continue;
        // Comparing with the first buffered row is enough, since every row in the buffer shares
        // one ID date.
        if (!concert.empty() && concert.front().idDate != q.getInt(0)) flush();
        concert.push_back(setListRow(q));
    }
    flush();
}

// The same filter as ScanSetLists, applied in code rather than SQL, and the same final order: ID
// date, then playing order.
std::vector<SetListRow> ReadSetLists(Database& db) {
    const std::unordered_set<int64_t> songs = songIds(db);
    std::vector<SetListRow> rows;
    auto q =
        db.query("SELECT [ID date], [ID song], [ID live], [Concert no], [Medley no] FROM Live");
    while (q.step())
        if (!q.isNull(0) && songs.count(q.getInt(1))) rows.push_back(setListRow(q));
    std::sort(rows.begin(), rows.end(), [](const SetListRow& a, const SetListRow& b) {
        if (a.idDate != b.idDate) return a.idDate < b.idDate;
        return playedBefore(a, b);
    });
    return rows;
}

// Without setLists every hasSetList stays false and every ordinal -1 until a caller marks concerts
// and renumbers.
ConcertIndex ReadConcertIndex(Database& db, const std::vector<SetListRow>* setLists) {
    ConcertIndex index;
    std::unordered_set<int64_t> tours, withSetList, owned;
    {
        auto q = db.query("SELECT [ID Tour] FROM Tours");
        while (q.step())
            tours.insert(q.getInt(0));
    }
    if (setLists)
        for (const SetListRow& r : *setLists)
            withSetList.insert(r.idDate);
    {
        auto q = db.query(kOwnedConcertsSql);
        while (q.step())
            owned.insert(q.getInt(0));
    }
    auto q = db.query("SELECT [ID date], Day, Month, Year, Details, [Tour id] FROM Dates");
    while (q.step()) {
        IndexedConcert c;
        c.idDate = q.getInt(0);
        c.date = knownDate(q.value(1), q.value(2), q.value(3));
        c.day = q.getText(1);
        c.month = q.getText(2);
        c.details = q.getText(4);
        const int64_t tour = q.getInt(5);
        // A Tour id not found in Tours maps to 0, so the concert counts as belonging to no tour.
        c.idTour = tours.count(tour) ? tour : 0;
        c.hasSetList = withSetList.count(c.idDate) > 0;
        c.owned = owned.count(c.idDate) > 0;
        index.concerts.push_back(std::move(c));
    }
    // Dated before undated. Dated concerts sort by sortKey, so an unknown month or day sorts
    // before known ones of the same year. Ties are broken by ID date, and all undated concerts
    // have key 0, so they fall in ID order.
    std::sort(index.concerts.begin(), index.concerts.end(),
              [](const IndexedConcert& a, const IndexedConcert& b) {
                  if (a.date.dated() != b.date.dated()) return a.date.dated();
                  if (a.date.sortKey() != b.date.sortKey())
                      return a.date.sortKey() < b.date.sortKey();
                  return a.idDate < b.idDate;
              });
    // Built after the sort, because byId stores positions in the sorted vector.
    index.byId.reserve(index.concerts.size());
    for (size_t i = 0; i < index.concerts.size(); ++i)
        index.byId[index.concerts[i].idDate] = i;
    NumberConcertsWithSetLists(index);
    return index;
}

// Counts in index order: dated concerts A (with set list), B (without) and C (with) get 0, -1 and
// 1, and withSetListDated becomes 2; undated concerts get -1 even when they have a set list.
void NumberConcertsWithSetLists(ConcertIndex& index) {
    index.withSetListDated = 0;
    for (IndexedConcert& c : index.concerts)
        c.ordinal = c.date.dated() && c.hasSetList ? index.withSetListDated++ : -1;
}

} // namespace gv::stats
