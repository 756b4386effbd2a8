// Grids: a table model over the rows of a query, and the helpers every grid
// uses (hidden key columns at fixed column numbers, widths in twips,
// selecting and scrolling a row by its key).
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <string>
#include <vector>

class QTableView;

namespace gv {

QVariant toVariant(const Value& v);

// The rows of one query, read at once (a snapshot): the library file is open
// only while it loads. Read-only; edits go to the library and the model is
// loaded again.
class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Runs the query with bound parameters. Column captions are the
    // query's column names unless setHeaders() gave others. On failure the
    // model is empty and the status says why.
    Status load(const std::string& libraryFile, const std::string& sql,
                const std::vector<Value>& args = {});
    // Rows given directly (lists built from several queries).
    void setRows(const QStringList& headers, QList<QVector<QVariant>> rows);
    void setHeaders(const QStringList& headers) { headers_ = headers; }
    void clear();
    // Replaces one row in place (after the panel wrote it), keeping the
    // selection.
    void setRow(int row, const QVector<QVariant>& values);

    QVariant value(int row, int column) const;
    // First row whose column holds `key`; -1 when none.
    int rowOfKey(int keyColumn, const QVariant& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QStringList headers_;
    int columns_ = 0;
    QList<QVector<QVariant>> rows_;
};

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
