// The recordings that share a concert with a recording, and the sorting of
// the recording grids by a column.
#pragma once

#include "recordings/Recordings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gv {

// One row of the Related grid: columns 0 to 9 as texts (2 is "*" when the
// other recording has an MP3 source, else " "), then the hidden keys.
struct RelatedRow {
    std::string vol, ofVols, mp3, title, cdNo, maker, type, myType, issue, status;
    int64_t idRec = 0;      // the recording asked about (column 10)
    int64_t otherIdRec = 0; // the related recording (column 11)

    std::string cell(int column) const;
};
inline constexpr int kRelatedKeyColumn = 11;
inline constexpr int kRelatedSortColumns = 10; // 0 to 9 can be sorted on

// Every other recording with a concert in common, once per shared concert
// (and per MP3 source), ordered by title and volume.
Result<std::vector<RelatedRow>> FillRelatedRecordings(Database& db, int64_t idRec);

// Sorts the Related grid by a column (clamped to 0..9): descending for the
// MP3 column so recordings with files come first, ascending otherwise.
// Returns the column used.
int SortRelatedRecordings(std::vector<RelatedRow>& rows, int column);

// Sorts the recording list by a column 0 to 14, ascending; rows that compare
// equal keep their order.
void SortRecordingRows(std::vector<RecordingRow>& rows, int column);

} // namespace gv
