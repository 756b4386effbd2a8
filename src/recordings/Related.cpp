/*
 * Builds and sorts the Related grid. FillRelatedRecordings pairs each concert date of a recording
 * in Rec-Dates with every other recording on the same date and marks those with an MP3 source.
 * RelatedRow::cell turns a row into the texts the grid shows and sorts on. Both sort functions
 * compare through cell() and CompareGridCells with a stable sort, so rows that tie keep the order
 * they already had.
 */
#include "recordings/Related.h"

#include "store/GridOrder.h"

#include "recordings/RecText.h"

#include <algorithm>
#include <cctype>

namespace gv {

std::string RelatedRow::cell(int column) const {
    switch (column) {
    case 0:
        return vol;
    case 1:
        return ofVols;
    case 2:
        return mp3;
    case 3:
        return title;
    case 4:
        return cdNo;
    case 5:
        return maker;
    case 6:
        return type;
    case 7:
        return myType;
    case 8:
        return issue;
    case 9:
        return status;
    case 10:
        return std::to_string(idRec);
    case 11:
        return std::to_string(otherIdRec);
    default:
        return {};
    }
}

Result<std::vector<RelatedRow>> FillRelatedRecordings(Database& db, int64_t idRec) {
    return guarded("Database error", [&]() -> Result<std::vector<RelatedRow>> {
        std::vector<RelatedRow> rows;
        // d holds the asked recording's dates and d1 every recording on those dates. The EXISTS
        // gives no rows once the asked recording is gone from Recordings. The LEFT JOIN yields one
        // row per MP3 source, so a related recording repeats per shared date and per source.
        auto s = db.query(
            "SELECT r1.Vol, r1.[of vols], CASE WHEN m.[ID mp3] IS NOT NULL THEN '*' ELSE ' ' END, "
            "r1.Title, r1.[CD no], r1.Maker, r1.Type, r1.MyType, r1.Issue, r1.Status, "
            "d.[ID rec], r1.[ID rec] "
            "FROM [Rec-Dates] AS d "
            "INNER JOIN [Rec-Dates] AS d1 ON d.[ID date] = d1.[ID date] "
            "INNER JOIN Recordings AS r1 ON d1.[ID rec] = r1.[ID rec] "
            "LEFT JOIN [MP3 src] AS m ON m.[ID rec] = r1.[ID rec] "
            "WHERE d.[ID rec] = ? AND r1.[ID rec] <> d.[ID rec] "
            "AND EXISTS (SELECT 1 FROM Recordings WHERE [ID rec] = d.[ID rec]) "
            "ORDER BY r1.Title, r1.Vol, r1.[ID rec]",
            idRec);
        // Volume columns are read as integers and shown as their digits; NULL shows as empty text
        // rather than "0".
        auto num = [&](int c) { return s.isNull(c) ? std::string() : std::to_string(s.getInt(c)); };
        while (s.step())
            rows.push_back({num(0), num(1), s.getText(2), s.getText(3), s.getText(4), s.getText(5),
                            s.getText(6), s.getText(7), s.getText(8), s.getText(9), s.getInt(10),
                            s.getInt(11)});
        return rows;
    });
}

int SortRelatedRecordings(std::vector<RelatedRow>& rows, int column) {
    column = std::clamp(column, 0, kRelatedSortColumns - 1);
    // Only the MP3 column (2) reverses the comparison; every other column sorts ascending.
    const bool descending = column == 2;
    std::stable_sort(rows.begin(), rows.end(), [&](const RelatedRow& a, const RelatedRow& b) {
        int c = CompareGridCells(a.cell(column), b.cell(column));
        return descending ? c > 0 : c < 0;
    });
    return column;
}

// The column is passed to RecordingRow::cell unclamped; the stable sort keeps the list's
// title-and-volume order among equal cells.
void SortRecordingRows(std::vector<RecordingRow>& rows, int column) {
    std::stable_sort(rows.begin(), rows.end(), [&](const RecordingRow& a, const RecordingRow& b) {
        return CompareGridCells(a.cell(column), b.cell(column)) < 0;
    });
}

} // namespace gv
