/*
 * Searches the database's text fields for a wildcard pattern, table by table, and turns each
 * matching row into a FindHit with a display text. FindInTable runs one table's fixed query and
 * streams hits to a callback; FindSearch keeps the current text, table, buffered hits and position
 * so Find Next can step through one table's hits and then move on to the next checked table;
 * FindAll walks every checked table in one go and counts the hits. Every path checks the pattern
 * with JetPattern::compile before querying, and tables are always visited in ascending order.
 */
#include "concerts/Find.h"

#include "concerts/ConcertDate.h"
#include "store/JetMatch.h"

namespace gv {

// Built once on first call; the array index is the table number also used by kQueries, readHit's
// switch and every FindTableSet.
const std::array<FindTableInfo, kFindTableCount>& findTables() {
    static const std::array<FindTableInfo, kFindTableCount> tables = {{
        {"&Dates", "Dates", "Searching Dates table"},
        {"&Recordings", "Recordings", "Searching Recordings table"},
        {"&Songs", "Songs", "Searching Songs table"},
        {"&Performance", "Performance", "Searching Performance table"},
        {"Track d&etails", "Track details", "Searching Track details table"},
        {"&Lyrics", "Lyrics", "Searching Lyrics table"},
        {"&Tours", "Tours", "Searching Tours table"},
        {"&About Database", "About Database", "Searching About database"},
        {"&Info", "Info", "Searching Info table"},
        {"A&nnouncements", "Announcements", "Searching Announcements"},
    }};
    return tables;
}

// Compares case-insensitively and returns the table number, or -1 when no table has that name.
int findTableByName(std::string_view name) {
    for (int i = 0; i < kFindTableCount; ++i)
        if (equalsNoCase(name, findTables()[size_t(i)].name)) return i;
    return -1;
}

// Each of these three failures carries its own findend code besides its message and title.
Status findNoTableSelected() {
    return Status::failure("Select a table to search!", "No table selected!", findend::NoTable);
}

Status findNotFound() {
    return Status::failure("Search text not found!", "Not found!", findend::NotFound);
}

Status findInvalidText() {
    return Status::failure(
        "Text string to be searched for is invalid - if necessary check help file for examples!",
        "Cannot search!", findend::Invalid);
}

namespace {

// Each table's hits in their order. Every statement gives the same columns:
// 0 key, 1 ID date, 2 ID song, 3 ID rec, 4..7 Day, Month, Year, Details of
// the concert, 8 a title, 9 a number, 10 whether the concert exists.
// ?1 is the pattern; the searched fields are the ones jetmatch() is
// applied to. Ties in the order fall back to the key, so that the order is
// the same every time.
const char* const kQueries[kFindTableCount] = {
    // Dates
    "SELECT [ID date], [ID date], NULL, NULL, Day, Month, Year, Details, NULL, NULL, 1"
    " FROM Dates NOT INDEXED WHERE jetmatch(?1, Details) OR jetmatch(?1, Notes)"
    " ORDER BY DateID, [ID date]",
    // Recordings
    "SELECT [ID rec], NULL, NULL, [ID rec], NULL, NULL, NULL, NULL, Title, Vol, 0"
    " FROM Recordings NOT INDEXED WHERE jetmatch(?1, Title) OR jetmatch(?1, [CD no])"
    " OR jetmatch(?1, Maker) OR jetmatch(?1, Notes)"
    " ORDER BY Title, Vol, [ID rec]",
    // Songs
    "SELECT [ID song], NULL, [ID song], NULL, NULL, NULL, NULL, NULL, [Song Title], NULL, 0"
    " FROM Songs WHERE jetmatch(?1, [Song Title]) OR jetmatch(?1, Writers)"
    " OR jetmatch(?1, Notes) OR jetmatch(?1, Lyrics)"
    " ORDER BY [ID song]",
    // Performance
    "SELECT l.[ID live], l.[ID date], l.[ID song], NULL, d.Day, d.Month, d.Year, d.Details,"
    " s.[Song Title], NULL, d.[ID date] IS NOT NULL"
    " FROM Live l NOT INDEXED LEFT JOIN Dates d ON d.[ID date] = l.[ID date]"
    " LEFT JOIN Songs s ON s.[ID song] = l.[ID song]"
    " WHERE jetmatch(?1, l.Notes)"
    " ORDER BY l.[ID date], l.[Concert no], l.[Medley no], l.[ID live]",
    // Track details
    "SELECT t.[ID rs], NULL, t.[ID song], t.[ID rec], NULL, NULL, NULL, s.[Song Title],"
    " r.Title, t.Track, 0"
    " FROM [Rec-Song] t LEFT JOIN Recordings r ON r.[ID rec] = t.[ID rec]"
    " LEFT JOIN Songs s ON s.[ID song] = t.[ID song]"
    " WHERE jetmatch(?1, t.Notes)"
    " ORDER BY t.[ID rs]",
    // Lyrics
    "SELECT y.[ID lds], y.[ID Date], y.[ID Song], NULL, d.Day, d.Month, d.Year, d.Details,"
    " s.[Song Title], NULL, d.[ID date] IS NOT NULL"
    " FROM Lyrics y LEFT JOIN Dates d ON d.[ID date] = y.[ID Date]"
    " LEFT JOIN Songs s ON s.[ID song] = y.[ID Song]"
    " WHERE jetmatch(?1, y.Notes) OR jetmatch(?1, y.Lyrics)"
    " ORDER BY y.[ID lds]",
    // Tours
    "SELECT [ID Tour], NULL, NULL, NULL, NULL, NULL, NULL, NULL, [Tour name], NULL, 0"
    " FROM Tours WHERE jetmatch(?1, [Tour name]) OR jetmatch(?1, Notes)"
    " ORDER BY [ID Tour]",
    // About Database
    "SELECT rowid, NULL, NULL, NULL, NULL, NULL, NULL, NULL, Artist, NULL, 0"
    " FROM Variables WHERE jetmatch(?1, AboutDB)"
    " ORDER BY rowid",
    // Info
    "SELECT [ID info], NULL, NULL, NULL, NULL, NULL, NULL, NULL, Title, NULL, 0"
    " FROM Info WHERE jetmatch(?1, Title) OR jetmatch(?1, Notes)"
    " ORDER BY Title, [ID info]",
    // Announcements
    "SELECT k.[ID tlk], k.[ID Date], NULL, NULL, d.Day, d.Month, d.Year, d.Details,"
    " k.Stagetalk, NULL, d.[ID date] IS NOT NULL"
    " FROM Stagetalk k LEFT JOIN Dates d ON d.[ID date] = k.[ID Date]"
    " WHERE jetmatch(?1, k.Stagetalk)"
    " ORDER BY k.[ID tlk]",
};

// The first line of a long text, cut to a few words.
std::string excerpt(std::string text) {
    // Only the first line is kept: find_first_of gives npos when there is no line break, and
    // substr(0, npos) keeps the whole text.
    text = text.substr(0, text.find_first_of("\r\n"));
    constexpr size_t kMax = 60;
    if (text.size() > kMax) {
        // The cut goes at the last space at or before byte 60 unless that space lies before byte
        // 30; e.g. a space at 45 cuts at 45, while one at 20 gives a hard cut at 60.
        size_t cut = text.rfind(' ', kMax);
        if (cut == std::string::npos || cut < kMax / 2) cut = kMax;
        // Not inside a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text = text.substr(0, cut) + " ...";
    }
    return text;
}

// Joins with " - " only when both parts are present, so a missing title or date leaves no dangling
// separator.
std::string joined(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + " - " + b;
}

FindHit readHit(int table, const Statement& s) {
    FindHit h;
    h.table = table;
    h.key = s.getInt(0);
    h.idDate = s.getInt(1);
    h.idSong = s.getInt(2);
    h.idRec = s.getInt(3);
    // Column 10 is 1 for Dates, 0 for tables without a concert, and for joined tables whether the
    // LEFT JOIN found the date; only then is the date text built.
    const bool hasDate = s.getInt(10) != 0;
    const std::string date =
        hasDate ? ListText(dateParts(s.value(4), s.value(5), s.value(6)), s.getText(7)) : "";
    const std::string title = s.getText(8);
    switch (table) {
    case FindDates:
        h.text = date;
        break;
    case FindRecordings:
        h.text = title;
        // Only a positive volume is appended, e.g. the title plus " - Vol 2".
        if (s.getInt(9) > 0) h.text += " - Vol " + std::to_string(s.getInt(9));
        break;
    case FindPerformance:
        h.text = joined(title, date);
        break;
    case FindTrackDetails:
        h.text = title;
        // Track is tested for Null rather than for a positive value, so track 0 still appears.
        if (!s.isNull(9)) h.text += " - track " + std::to_string(s.getInt(9));
        // For this table column 7 holds the song title, not concert details.
        h.text = joined(h.text, s.getText(7));
        break;
    case FindLyrics:
        // With no matching concert, an ID date of -2 shows the fixed text "Original Artist"; any
        // other missing concert shows the title alone.
        h.text = joined(title, hasDate ? date : h.idDate == -2 ? "Original Artist" : "");
        break;
    case FindAnnouncements:
        // Only an excerpt of the stage talk follows the date, keeping the hit to one short line.
        h.text = joined(date, excerpt(title));
        break;
    // Songs, Tours, About Database and Info show column 8 alone.
    default:
        h.text = title;
    }
    return h;
}

// The pattern of a search text: the text anywhere in a field.
std::string patternOf(std::string_view text) {
    // Wrapping in asterisks makes jetmatch look for the text anywhere in a field; e.g. "live"
    // becomes "*live*".
    return "*" + std::string(text) + "*";
}

} // namespace

Status FindInTable(Database& db, int table, std::string_view text,
                   const std::function<bool(const FindHit&)>& onHit) {
    // An out-of-range table is not an error: it searches nothing and succeeds.
    if (table < 0 || table >= kFindTableCount) return Status::success();
    const std::string pattern = patternOf(text);
    // The pattern is compiled up front so a bad text is refused before any query runs.
    if (!JetPattern::compile(pattern)) return findInvalidText();
    // An invalid-pattern error raised during the query still reads as the invalid-text refusal;
    // any other error becomes a "Database error" failure.
    auto failed = [](const DbError& e) {
        return e.code() == dberr::InvalidPattern ? findInvalidText()
                                                 : dbFailure(e, "Database error");
    };
    return guardedWith(failed, [&] {
        auto s = db.query(kQueries[table], pattern);
        while (s.step())
            if (!onHit(readHit(table, s))) break;
        return Status::success();
    });
}

// --- Find and Find Next -------------------------------------------------------

void FindSearch::end() {
    // With table_ past the last table and hit_ cleared, a following next() reports Not found.
    text_.clear();
    table_ = kFindTableCount;
    hit_ = false;
    hits_.clear();
    pos_ = 0;
}

Result<FindHit> FindSearch::find(Database& db, std::string_view text, const FindTableSet& checked,
                                 const FindStatusFn& status) {
    // Any earlier search is dropped before the checks, so a refused Find also ends Find Next.
    end();
    bool any = false;
    for (bool c : checked)
        any = any || c;
    if (!any) return findNoTableSelected();
    if (!JetPattern::compile(patternOf(text))) return findInvalidText();
    // Only the raw text is kept; FindInTable rewraps it in asterisks for every table.
    text_ = std::string(text);
    return searchFrom(db, 0, checked, status);
}

Result<FindHit> FindSearch::next(Database& db, const FindTableSet& checked,
                                 const FindStatusFn& status) {
    // Without a live search (never started, ended, or refused) Find Next just reports Not found.
    if (!hit_) return findNotFound();
    // Hits still buffered from the current table are served first without touching the database.
    if (pos_ + 1 < hits_.size()) {
        ++pos_;
        return hits_[pos_];
    }
    hit_ = false;
    hits_.clear();
    // Moving on rescans from the table after the current one, using the checked set passed now,
    // which may differ from the one Find used.
    return searchFrom(db, table_ + 1, checked, status);
}

Result<FindHit> FindSearch::searchFrom(Database& db, int table, const FindTableSet& checked,
                                       const FindStatusFn& status) {
    // The loop variable is the member itself, so after a hit table_ records which table the
    // buffered hits came from, for next().
    for (table_ = table; table_ < kFindTableCount; ++table_) {
        if (!checked[size_t(table_)]) continue;
        if (status) status(findTables()[size_t(table_)].statusText);
        hits_.clear();
        // All hits of a table are gathered before returning, so Find Next within a table is just a
        // walk through hits_.
        Status s = FindInTable(db, table_, text_, [this](const FindHit& h) {
            hits_.push_back(h);
            return true;
        });
        // A query failure ends the search so a later next() cannot resume from half-filled state.
        if (!s) {
            end();
            return s;
        }
        if (!hits_.empty()) {
            pos_ = 0;
            hit_ = true;
            return hits_[0];
        }
    }
    // Running past the last table ends the search and clears the status text.
    end();
    if (status) status("");
    return findNotFound();
}

// --- Find all -------------------------------------------------------------------

Result<size_t> FindAll(Database& db, std::string_view text, const FindTableSet& checked,
                       const std::function<bool(const FindHit&)>& onHit,
                       const std::function<void(int table)>& onTable) {
    bool any = false;
    for (bool c : checked)
        any = any || c;
    if (!any) return findNoTableSelected();
    // The hit for which onHit returned false is still counted, and it stops the remaining tables
    // too.
    size_t count = 0;
    bool stopped = false;
    for (int t = 0; t < kFindTableCount && !stopped; ++t) {
        if (!checked[size_t(t)]) continue;
        if (onTable) onTable(t);
        Status s = FindInTable(db, t, text, [&](const FindHit& h) {
            ++count;
            stopped = !onHit(h);
            return !stopped;
        });
        // A failing table ends the whole run with its status; the count so far is not returned.
        if (!s) return s;
    }
    return count;
}

} // namespace gv
