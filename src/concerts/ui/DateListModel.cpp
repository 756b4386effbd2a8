#include "concerts/ui/DateListModel.h"
#include "app/Widgets.h"

namespace gv {

namespace {

const char* kHeaders[DateListModel::kColumns] = {"Day", "Month", "Year",   "Details", "MP3",
                                                 "Rec", "Own",   "Wanted", "DateID",  "ID date"};

} // namespace

void DateListModel::setRows(std::vector<DateListRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void DateListModel::setRow(int row, DateListRow values) {
    if (row < 0 || row >= rowCount()) return;
    rows_[size_t(row)] = std::move(values);
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

QVariant DateListModel::value(int row, int column) const {
    if (row < 0 || row >= rowCount()) return {};
    const DateListRow& r = rows_[size_t(row)];
    switch (column) {
    case 0:
        return qs(r.parts.day);
    case 1:
        return qs(r.parts.month);
    case 2:
        return qs(r.parts.year);
    case 3:
        return qs(r.details);
    case 4:
        return qs(r.mp3);
    case 5:
        return qs(r.rec);
    case 6:
        return qs(r.own);
    case 7:
        return qs(r.wanted);
    case 8:
        return r.dateId ? QVariant::fromValue<qlonglong>(*r.dateId) : QVariant();
    case 9:
        return QVariant::fromValue<qlonglong>(r.idDate);
    default:
        return {};
    }
}

int DateListModel::rowOfKey(int64_t idDate) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].idDate == idDate) return int(i);
    return -1;
}

int DateListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int DateListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant DateListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return value(index.row(), index.column());
}

QVariant DateListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < kColumns ? kHeaders[section] : QVariant();
    return section + 1;
}

} // namespace gv
