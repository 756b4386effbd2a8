// A read-only grid model over rows of a core type: the rows are kept as the
// core returns them and turned into cells only when shown. `cell` gives the
// value of one column (keys as numbers, so the grid helpers find them).
//
//   RowModel<TourRecord> tours({"Tour name", ...}, [](const TourRecord& t, int c) {...});
//   tours.setRows(std::move(loaded));
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace gv {

template <typename Row> class RowModel : public QAbstractTableModel {
public:
    using CellFn = std::function<QVariant(const Row&, int column)>;

    RowModel(QStringList headers, CellFn cell, QObject* parent = nullptr)
        : QAbstractTableModel(parent), headers_(std::move(headers)), cell_(std::move(cell)) {}

    void setRows(std::vector<Row> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    // Replaces one row in place (after a panel wrote it), keeping the selection.
    void setRow(int r, Row row) {
        if (r < 0 || r >= rowCount()) return;
        rows_[size_t(r)] = std::move(row);
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    }
    const std::vector<Row>& rows() const { return rows_; }
    const Row& row(int r) const { return rows_[size_t(r)]; }
    QVariant value(int r, int column) const {
        if (r < 0 || r >= rowCount() || column < 0 || column >= columnCount()) return {};
        return cell_(rows_[size_t(r)], column);
    }
    // First row for which `matches` holds; -1 when none.
    template <typename Pred> int findRow(Pred matches) const {
        for (size_t r = 0; r < rows_.size(); ++r)
            if (matches(rows_[r])) return int(r);
        return -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(headers_.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        return value(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Horizontal) return headers_.value(section);
        return section + 1;
    }

private:
    QStringList headers_;
    CellFn cell_;
    std::vector<Row> rows_;
};

} // namespace gv
