// The grid model of every window: read-only rows of a core type, kept as the
// core returns them and turned into cells only when shown, so hidden key
// columns stay at the numbers the core gives them. A cell function gives the
// value of one column (keys as numbers, so the grid helpers find them); a
// model with more to say (fonts, alignment) derives and overrides cell() or
// data(). Sorting uses the grids' one order (store/GridOrder.h) on the cells
// as shown.
//
//   RowModel<TourRecord> tours({"Tour name", ...}, [](const TourRecord& t, int c) {...});
//   tours.setRows(std::move(loaded));
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "store/GridOrder.h"

#include <algorithm>
#include <string>

#include <functional>
#include <utility>
#include <vector>

namespace gv {

template <typename Row> class RowModel : public QAbstractTableModel {
public:
    using CellFn = std::function<QVariant(const Row&, int column)>;

    RowModel(QStringList headers, CellFn cell, QObject* parent = nullptr)
        : QAbstractTableModel(parent), headers_(std::move(headers)), cell_(std::move(cell)) {}
    // For a derived model that overrides cell().
    RowModel(QStringList headers, QObject* parent)
        : QAbstractTableModel(parent), headers_(std::move(headers)) {}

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
        return cell(rows_[size_t(r)], column);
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
    // Stable sort on the cells of a column, keeping the current record
    // current.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override {
        if (column < 0 || column >= columnCount()) return;
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<std::string> keys(rows_.size());
        for (size_t r = 0; r < rows_.size(); ++r) {
            const QVariant v = cell(rows_[r], column);
            keys[r] = v.isNull() ? std::string() : v.toString().toStdString();
        }
        std::vector<int> perm(rows_.size());
        for (size_t i = 0; i < perm.size(); ++i)
            perm[i] = int(i);
        std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
            const int c = CompareGridCells(keys[size_t(a)], keys[size_t(b)]);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
        std::vector<Row> sorted;
        sorted.reserve(rows_.size());
        std::vector<int> newRowOf(perm.size());
        for (size_t i = 0; i < perm.size(); ++i) {
            sorted.push_back(std::move(rows_[size_t(perm[i])]));
            newRowOf[size_t(perm[i])] = int(i);
        }
        rows_ = std::move(sorted);
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        for (const QModelIndex& i : from)
            to << index(newRowOf[size_t(i.row())], i.column());
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

protected:
    virtual QVariant cell(const Row& row, int column) const {
        return cell_ ? cell_(row, column) : QVariant();
    }

    QStringList headers_;
    CellFn cell_;
    std::vector<Row> rows_;
};

} // namespace gv
