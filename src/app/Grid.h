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
void setupGrid(QTableView* view, QAbstractItemModel* model, const QList<int>& hiddenColumns = {},
               const QList<int>& widthsTwips = {});
// Makes the row whose key column holds `key` current and scrolls it near the
// top; false (selection unchanged) when no row holds it.
bool selectRowByKey(QTableView* view, int keyColumn, const QVariant& key);
// Key of the current row; invalid when there is none.
QVariant currentKey(const QTableView* view, int keyColumn);
int currentRow(const QTableView* view);
// Equality of keys as the library stores them (numbers by value).
bool sameKey(const QVariant& a, const QVariant& b);

} // namespace gv
