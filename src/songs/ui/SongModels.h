// Typed row models of the Songs window's grids. Each keeps the rows as the
// core read them and turns them into cells only when the grid asks, so the
// hidden key columns stay at the numbers the core gives them.
#pragma once

#include "songs/Songs.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace gv {

// Rows of one kind, one cell function, fixed headers.
template <typename Row> class RowsModel : public QAbstractTableModel {
public:
    RowsModel(QStringList headers, QObject* parent)
        : QAbstractTableModel(parent), headers_(std::move(headers)) {}

    void setRows(std::vector<Row> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    // Replaces one row in place.
    void setRow(int r, Row row) {
        if (r < 0 || r >= rowCount()) return;
        rows_[size_t(r)] = std::move(row);
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    }
    const std::vector<Row>& rows() const { return rows_; }
    std::vector<Row>& rows() { return rows_; }
    const Row& row(int r) const { return rows_[size_t(r)]; }
    QVariant value(int r, int column) const {
        if (r < 0 || r >= rowCount() || column < 0 || column >= columnCount()) return {};
        return cell(rows_[size_t(r)], column);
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
        return orientation == Qt::Horizontal ? QVariant(headers_.value(section))
                                             : QVariant(section + 1);
    }

protected:
    virtual QVariant cell(const Row& row, int column) const = 0;

    QStringList headers_;
    std::vector<Row> rows_;
};

// The song list: the title, then hidden columns 1 to 8 (8 = ID song).
class SongListModel : public RowsModel<SongListRow> {
public:
    explicit SongListModel(QObject* parent);
    // First row of the song; -1 when it is not listed.
    int rowOfKey(int64_t idSong) const;

protected:
    QVariant cell(const SongListRow& row, int column) const override;
};

// The Dates tab: LiveList, Details, then hidden ID song, DateID, ID date.
class LiveLinkModel : public RowsModel<LiveLinkRow> {
public:
    static constexpr int kIdSongColumn = 2;
    static constexpr int kIdDateColumn = 4;
    explicit LiveLinkModel(QObject* parent);

protected:
    QVariant cell(const LiveLinkRow& row, int column) const override;
};

// The Recordings tab: the columns of SongRecordingRow::cells(), the sort
// column's header in bold and the first three columns centred.
class SongCDModel : public RowsModel<SongRecordingRow> {
public:
    explicit SongCDModel(QObject* parent);
    // Rows of one concert carry an "ID date" column before the song title.
    void setRecordings(std::vector<SongRecordingRow> rows, int boldColumn);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    QVariant cell(const SongRecordingRow& row, int column) const override;

private:
    int boldColumn_ = 3;
};

} // namespace gv
