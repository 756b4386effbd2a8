// Typed row models of the Recordings window's grids: the recording list
// (key ID rec in column 14; the rows read a page at a time as they are
// shown) and the Related grid (the other recording's key in column 11). The
// sort column's header is bold.
#pragma once

#include "app/KeyedRowModel.h"
#include "app/RowModel.h"
#include "recordings/Recordings.h"
#include "recordings/Related.h"

namespace gv {

// Rows of a core type with one bold header and centred leading columns.
template <typename Row> class BoldHeaderModel : public RowModel<Row> {
public:
    BoldHeaderModel(QStringList headers, int boldColumn, int centredColumns, QObject* parent)
        : RowModel<Row>(std::move(headers), parent), bold_(boldColumn), centred_(centredColumns) {}
    void setBoldColumn(int column) {
        bold_ = column;
        emit this->headerDataChanged(Qt::Horizontal, 0, this->columnCount() - 1);
    }
    int boldColumn() const { return bold_; }
    int rowOfKey(int64_t id) const {
        return this->findRow([id](const Row& r) { return key(r) == id; });
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (role == Qt::TextAlignmentRole && index.column() < centred_) return int(Qt::AlignCenter);
        return RowModel<Row>::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    QVariant cell(const Row& row, int column) const override;
    static int64_t key(const Row& r);

private:
    int bold_;
    int centred_;
};

using RelatedModel = BoldHeaderModel<RelatedRow>;

// The recording list: Vol and of vols centred, the sort column's header bold.
class RecordingListModel : public KeyedRowModel<RecordingRow> {
public:
    explicit RecordingListModel(QObject* parent);
    void setBoldColumn(int column) {
        bold_ = column;
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
    int boldColumn() const { return bold_; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    QVariant cell(const RecordingRow& row, int column) const override;

private:
    int bold_ = 2;
};

RecordingListModel* makeRecordingListModel(QObject* parent);
RelatedModel* makeRelatedModel(QObject* parent);

} // namespace gv
