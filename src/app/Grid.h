// The helpers every grid uses (hidden key columns at fixed column numbers,
// widths in twips, selecting and scrolling a row by its key). The grids'
// model is app/RowModel.h.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <string>
#include <vector>

class QTableView;

namespace gv {

// Whole-row, single selection, read-only; hides the given columns and sets
// the widths (twips, column by column; 0 leaves a width as it is).
// With a stretch column (the grid's text column) that column takes the
// free width, and the other visible columns are sized to their header and
// contents when the grid is first shown with rows, so no header is cut.
void setupGrid(QTableView* view, QAbstractItemModel* model, const QList<int>& hiddenColumns = {},
               const QList<int>& widthsTwips = {}, int stretchColumn = -1);
// Sizes the visible columns other than `stretchColumn` to their header and
// contents (never narrower than their header).
void fitGridColumns(QTableView* view, int stretchColumn);
// Height of the grid when it shows `rows` rows with its header.
int gridHeightForRows(const QTableView* view, int rows);
// Makes the row whose key column holds `key` current and scrolls it near the
// top; false (selection unchanged) when no row holds it.
bool selectRowByKey(QTableView* view, int keyColumn, const QVariant& key);
// Key of the current row; invalid when there is none.
QVariant currentKey(const QTableView* view, int keyColumn);
int currentRow(const QTableView* view);
// Equality of keys as the library stores them (numbers by value).
bool sameKey(const QVariant& a, const QVariant& b);

} // namespace gv
