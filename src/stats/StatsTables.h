// The statistics as tables of texts: the columns the window shows, the
// command line prints and a CSV file holds, so all three say the same.
#pragma once

#include "stats/CollectionStats.h"
#include "stats/SongStats.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gv::stats {

// How a column sorts: numbers by value (empty first), dates "1972",
// "1972-03", "1972-03-05" by what is known, texts ignoring case.
enum class ColumnKind { Text, Number, Date };

struct Column {
    std::string title;
    ColumnKind kind = ColumnKind::Text;
};

struct Table {
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<int64_t> keys; // one per row: the ID of the row's song, concert or tour
};

// "66.7%": a share in percent with one decimal.
std::string percentText(double share);

Table SongTable(const std::vector<SongFigures>& songs);
Table YearTable(const std::vector<YearFigures>& years);
Table TourTable(const std::vector<TourFigures>& tours);
Table HistoryTable(const std::vector<Performance>& history);
Table TourSongTable(const std::vector<TourSong>& songs);
Table UndatedTable(const std::vector<UndatedConcert>& concerts);

// One song's figures as label and value pairs ("Played", "12" ...).
std::vector<std::pair<std::string, std::string>> SongSummary(const SongFigures& song);

} // namespace gv::stats
