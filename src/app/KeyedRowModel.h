// The grid model of a long list (a window's list of every date, recording
// or song): it holds the keys of the rows in list order and reads the rows
// themselves a page at a time, when the grid (or the window) first asks for
// one, so opening a window of a large library reads only what is shown. The
// row count, the order and finding a row by its key come from the keys
// alone. Rows changed in place (setRow) and rows set whole (setRows, e.g.
// after a sort) are kept as given.
//
// Made with the headers, a cell function and a function giving a row's key
// (for the dates: the row's idDate); setKeys() then takes the keys in list
// order and the function that reads the rows of a page of keys.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace gv {

template <typename Row> class KeyedRowModel : public QAbstractTableModel {
public:
    // Rows read at a time.
    static constexpr size_t kPageRows = 64;
    using CellFn = std::function<QVariant(const Row&, int column)>;
    using KeyFn = std::function<int64_t(const Row&)>;
    // The rows of these keys, one per key and in their order.
    using FetchFn = std::function<std::vector<Row>(const std::vector<int64_t>& keys)>;

    KeyedRowModel(QStringList headers, CellFn cell, KeyFn key, QObject* parent = nullptr)
        : QAbstractTableModel(parent), headers_(std::move(headers)), cell_(std::move(cell)),
          key_(std::move(key)) {}

    // The list: the keys in list order; rows are read through `fetch`.
    void setKeys(std::vector<int64_t> keys, FetchFn fetch) {
        beginResetModel();
        keys_ = std::move(keys);
        fetch_ = std::move(fetch);
        pages_.clear();
        pages_.resize((keys_.size() + kPageRows - 1) / kPageRows);
        endResetModel();
    }
    // The list as rows already read (in list order).
    void setRows(std::vector<Row> rows) {
        beginResetModel();
        keys_.clear();
        keys_.reserve(rows.size());
        for (const Row& r : rows)
            keys_.push_back(key_(r));
        pages_.clear();
        pages_.resize((rows.size() + kPageRows - 1) / kPageRows);
        for (size_t p = 0; p < pages_.size(); ++p) {
            const size_t first = p * kPageRows;
            const size_t end = std::min(rows.size(), first + kPageRows);
            pages_[p] = std::make_unique<std::vector<Row>>(
                std::make_move_iterator(rows.begin() + std::ptrdiff_t(first)),
                std::make_move_iterator(rows.begin() + std::ptrdiff_t(end)));
        }
        endResetModel();
    }
    // Replaces one row in place (after a panel wrote it), keeping the selection.
    void setRow(int r, Row row) {
        if (r < 0 || r >= rowCount()) return;
        page(size_t(r))[size_t(r) % kPageRows] = std::move(row);
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    }
    // The row, read with its page when it was not read yet.
    const Row& row(int r) const { return page(size_t(r))[size_t(r) % kPageRows]; }
    // Every row in list order (reads the rows not read yet).
    std::vector<Row> allRows() const {
        std::vector<Row> rows;
        rows.reserve(keys_.size());
        fetchMissing(0, pages_.size());
        for (const auto& p : pages_)
            rows.insert(rows.end(), p->begin(), p->end());
        return rows;
    }
    const std::vector<int64_t>& keys() const { return keys_; }
    // First row with this key; -1 when none.
    int rowOfKey(int64_t key) const {
        for (size_t r = 0; r < keys_.size(); ++r)
            if (keys_[r] == key) return int(r);
        return -1;
    }
    // Whether the row's page has been read (for tests and the benchmark).
    bool isRead(int r) const {
        return r >= 0 && size_t(r) < keys_.size() && pages_[size_t(r) / kPageRows] != nullptr;
    }
    QVariant value(int r, int column) const {
        if (r < 0 || r >= rowCount() || column < 0 || column >= columnCount()) return {};
        return cell(row(r), column);
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(keys_.size());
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

protected:
    virtual QVariant cell(const Row& row, int column) const {
        return cell_ ? cell_(row, column) : QVariant();
    }

private:
    std::vector<Row>& page(size_t r) const {
        const size_t p = r / kPageRows;
        if (!pages_[p]) fetchMissing(p, p + 1);
        return *pages_[p];
    }
    // Reads the pages not read yet among [first, end) in one call.
    void fetchMissing(size_t first, size_t end) const {
        std::vector<int64_t> wanted;
        for (size_t p = first; p < end; ++p)
            if (!pages_[p])
                wanted.insert(wanted.end(), keys_.begin() + std::ptrdiff_t(p * kPageRows),
                              keys_.begin() +
                                  std::ptrdiff_t(std::min(keys_.size(), (p + 1) * kPageRows)));
        if (wanted.empty()) return;
        std::vector<Row> rows = fetch_ ? fetch_(wanted) : std::vector<Row>();
        // A row the fetch could not give stays empty (the read reported why).
        rows.resize(wanted.size());
        auto next = rows.begin();
        for (size_t p = first; p < end; ++p) {
            if (pages_[p]) continue;
            const size_t count = std::min(keys_.size(), (p + 1) * kPageRows) - p * kPageRows;
            pages_[p] = std::make_unique<std::vector<Row>>(std::make_move_iterator(next),
                                                           std::make_move_iterator(next + count));
            next += std::ptrdiff_t(count);
        }
    }

    QStringList headers_;
    CellFn cell_;
    KeyFn key_;
    FetchFn fetch_;
    std::vector<int64_t> keys_;
    mutable std::vector<std::unique_ptr<std::vector<Row>>> pages_;
};

} // namespace gv
