/*
 * Turns song, year, tour, history, tour-song and undated-concert figures into Tables of texts:
 * typed columns, one row of strings per item, and a keys vector whose entry at each index is that
 * row's song, concert or tour ID. Absent optional values become empty cells and set flags become
 * "yes", so the views sort and export from the texts alone. The year and tour tables share
 * kGroupColumns and addGroupRow, which append the same five group figures after each row's own
 * cells. SongSummary gives one song's figures as label and value pairs, leaving out the lines that
 * have no value.
 */
#include "stats/StatsTables.h"

#include <cmath>

namespace gv::stats {

namespace {

using K = ColumnKind;

std::string num(int64_t n) {
    return std::to_string(n);
}
// An absent value gives an empty cell, which Number columns sort before every number.
std::string optNum(const std::optional<int64_t>& n) {
    return n ? std::to_string(*n) : std::string();
}
std::string dateOf(const std::optional<ConcertRef>& c) {
    return c ? c->date.text() : std::string();
}
// A set flag reads "yes"; an unset one is an empty cell rather than "no".
std::string mark(bool on) {
    return on ? "yes" : "";
}
// "1972-03-05 City Hall"
std::string concertText(const ConcertRef& c) {
    // A concert whose date is not dated() shows "undated" instead; the details follow after one
    // space only when there are any.
    std::string d = c.date.dated() ? c.date.text() : "undated";
    return c.details.empty() ? d : d + " " + c.details;
}

// A year's or tour's row: its own cells, then the group figures.
void addGroupRow(Table& t, std::vector<std::string> row, const GroupFigures& f, int64_t key) {
    // The cells go in the same order as kGroupColumns, so the two must change together or figures
    // land under the wrong titles; the row is taken by value so its cells can be moved in.
    for (std::string c : {num(f.concerts), num(f.withSetList), num(f.songs), num(f.owned),
                          percentText(f.coverage())})
        row.push_back(std::move(c));
    t.rows.push_back(std::move(row));
    // Each row gets exactly one key at the same index; the views find a row's ID only through this
    // pairing.
    t.keys.push_back(key);
}
// The five columns that follow each year's or tour's own columns, in the order addGroupRow fills
// them.
const std::vector<Column> kGroupColumns = {{"Concerts", K::Number},
                                           {"With set list", K::Number},
                                           {"Songs", K::Number},
                                           {"Owned", K::Number},
                                           {"Coverage", K::Number}};

} // namespace

std::string percentText(double share) {
    // The share is a fraction, rounded to tenths of a percent: 2/3 gives 666.67, rounded 667,
    // split into 667 / 10 = 66 and 667 % 10 = 7, giving "66.7%"; a share of 0 gives "0.0%".
    const long tenths = std::lround(share * 1000.0);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

Table SongTable(const std::vector<SongFigures>& songs) {
    Table t;
    // Thirteen columns, matching the thirteen cells pushed below in the same order.
    t.columns = {{"Song", K::Text},
                 {"Played", K::Number},
                 {"First", K::Date},
                 {"Last", K::Date},
                 {"Since last", K::Number},
                 {"Longest gap", K::Number},
                 {"Gap days", K::Number},
                 {"Gap from", K::Date},
                 {"Gap to", K::Date},
                 {"Opened", K::Number},
                 {"Closed", K::Number},
                 {"In medley", K::Number},
                 {"Own recordings", K::Number}};
    for (const auto& s : songs) {
        const auto& g = s.longestGap;
        // A song without a longest gap gets four empty gap cells; a gap whose days are unknown
        // still shows its concert count and dates with an empty days cell.
        t.rows.push_back({s.title, num(s.played), dateOf(s.first), dateOf(s.last),
                          s.sinceLast ? num(*s.sinceLast) : std::string(),
                          g ? num(g->concerts) : std::string(), g ? optNum(g->days) : std::string(),
                          g ? g->from.date.text() : std::string(),
                          g ? g->to.date.text() : std::string(), num(s.opened), num(s.closed),
                          num(s.inMedley), num(s.ownRecordings)});
        t.keys.push_back(s.idSong);
    }
    return t;
}

Table YearTable(const std::vector<YearFigures>& years) {
    Table t;
    // The Year column sorts as numbers, so the "Unknown" row, which does not parse as one, sorts
    // after every year.
    t.columns = {{"Year", K::Number}};
    t.columns.insert(t.columns.end(), kGroupColumns.begin(), kGroupColumns.end());
    for (const auto& y : years)
        addGroupRow(t, {y.year ? num(y.year) : "Unknown"}, y.figures, y.year);
    return t;
}

Table TourTable(const std::vector<TourFigures>& tours) {
    Table t;
    t.columns = {{"Tour", K::Text}, {"Start", K::Date}};
    t.columns.insert(t.columns.end(), kGroupColumns.begin(), kGroupColumns.end());
    for (const auto& tour : tours)
        addGroupRow(t, {tour.name, tour.start}, tour.figures, tour.idTour);
    return t;
}

Table HistoryTable(const std::vector<Performance>& history) {
    Table t;
    t.columns = {{"Date", K::Date},     {"Details", K::Text}, {"Tour", K::Text},
                 {"Position", K::Text}, {"Medley", K::Text},  {"Opener", K::Text},
                 {"Closer", K::Text},   {"Owned", K::Text}};
    for (const auto& p : history) {
        // Each row is keyed by the concert's idDate, the ID a double-click on the history passes
        // on.
        t.rows.push_back({p.concert.date.text(), p.concert.details, p.tour, p.position,
                          mark(p.medley), mark(p.opener), mark(p.closer), mark(p.owned)});
        t.keys.push_back(p.concert.idDate);
    }
    return t;
}

Table TourSongTable(const std::vector<TourSong>& songs) {
    Table t;
    t.columns = {{"Song", K::Text}, {"Played", K::Number}, {"Concerts", K::Number}};
    for (const auto& s : songs) {
        t.rows.push_back({s.title, num(s.played), num(s.concerts)});
        t.keys.push_back(s.idSong);
    }
    return t;
}

Table UndatedTable(const std::vector<UndatedConcert>& concerts) {
    Table t;
    t.columns = {{"Day", K::Number},
                 {"Month", K::Text},
                 {"Details", K::Text},
                 {"Set list", K::Text},
                 {"Owned", K::Text}};
    for (const auto& c : concerts) {
        t.rows.push_back({c.day, c.month, c.details, mark(c.hasSetList), mark(c.owned)});
        t.keys.push_back(c.idDate);
    }
    return t;
}

std::vector<std::pair<std::string, std::string>> SongSummary(const SongFigures& s) {
    // The title and play count always come first; the other lines come only when the figure is
    // present or, for undated plays, nonzero.
    std::vector<std::pair<std::string, std::string>> out = {{"Song", s.title},
                                                            {"Played", num(s.played)}};
    if (s.undatedPlayed) out.push_back({"At undated concerts", num(s.undatedPlayed)});
    if (s.first) out.push_back({"First", concertText(*s.first)});
    if (s.last) out.push_back({"Last", concertText(*s.last)});
    if (s.sinceLast) out.push_back({"Concerts since", num(*s.sinceLast)});
    if (s.longestGap) {
        const SongGap& g = *s.longestGap;
        // For example, 12 concerts with 400 days known gives "12 concerts, 400 days: " followed by
        // both concerts' texts joined by " to ".
        std::string text = num(g.concerts) + " concerts";
        if (g.days) text += ", " + num(*g.days) + " days";
        text += ": " + concertText(g.from) + " to " + concertText(g.to);
        out.push_back({"Longest gap", text});
    }
    // The four counts are always listed, even when zero.
    out.push_back({"Opened", num(s.opened)});
    out.push_back({"Closed", num(s.closed)});
    out.push_back({"In medley", num(s.inMedley)});
    out.push_back({"Own recordings", num(s.ownRecordings)});
    return out;
}

} // namespace gv::stats
