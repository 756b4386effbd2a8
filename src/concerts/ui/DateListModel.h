// The Dates window's list: every date with its parts, details, the four
// marks, DateID (column 8) and ID date (column 9, the hidden key). Rows are
// kept as read and turned into display values only when shown, so a list of
// many thousand dates loads quickly.
#pragma once

#include "concerts/DateRecords.h"

#include <QAbstractTableModel>

#include <string>
#include <vector>

namespace gv {

class DateListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 10;
    using QAbstractTableModel::QAbstractTableModel;

    // The list as read (LoadDateListRows, in DateID order).
    void setRows(std::vector<DateListRow> rows);
    // Replaces one row in place (after the current date was written).
    void setRow(int row, DateListRow values);
    const DateListRow& row(int r) const { return rows_[size_t(r)]; }
    // Column value as the grid shows it (numbers for the key columns).
    QVariant value(int row, int column) const;
    // First row whose ID date is id; -1 when none.
    int rowOfKey(int64_t idDate) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<DateListRow> rows_;
};

} // namespace gv
