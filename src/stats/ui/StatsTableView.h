// A statistics table in a window: the core's table of texts in a sortable
// grid (numbers by value, dates by what is known), an optional filter on
// its first column, and Copy (tab-separated, for a spreadsheet's paste) and
// Export as CSV on its context menu.
#pragma once

#include "stats/StatsTables.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace gv {

class AppContext;

class StatsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(stats::Table table);
    const stats::Table& table() const { return table_; }
    int64_t key(int row) const { return table_.keys[size_t(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Qt::DisplayRole: the text; Qt::UserRole: the value the column sorts by.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    stats::Table table_;
};

class StatsTableView : public QTableView {
    Q_OBJECT
public:
    // name: the grid's objectName; what: the CSV file's suggested name.
    StatsTableView(AppContext& ctx, const char* name, QString what, QWidget* parent = nullptr);

    void setTable(stats::Table table);
    // The rows as shown (filtered and sorted), as the core's table.
    stats::Table shownTable() const;
    // Shows only rows whose first column holds `text` (case ignored).
    void setFilter(const QString& text);
    // Key of the current row (as shown); -1 when there is none.
    qint64 currentKey() const;
    int64_t keyAt(const QModelIndex& shown) const;
    // Makes the row of `key` current, else the first row; false when the
    // table shows no rows.
    bool selectKey(qint64 key);
    StatsTableModel* tableModel() const { return model_; }

    void copyRows() const;
    // Asks for a file through the dialog service and writes the rows shown.
    void exportCsv();

signals:
    void currentKeyChanged(qint64 key);
    void keyActivated(qint64 key);

private:
    AppContext& ctx_;
    QString what_;
    StatsTableModel* model_;
    QSortFilterProxyModel* proxy_;
};

} // namespace gv
