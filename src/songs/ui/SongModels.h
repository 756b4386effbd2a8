// Typed row models of the Songs window's grids. Each keeps the rows as the
// core read them and turns them into cells only when the grid asks, so the
// hidden key columns stay at the numbers the core gives them.
#pragma once

#include "app/KeyedRowModel.h"
#include "app/RowModel.h"
#include "songs/Songs.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace gv {

// The song list: the title, then hidden columns 1 to 8 (8 = ID song); the
// rows are read a page at a time as they are shown.
class SongListModel : public KeyedRowModel<SongListRow> {
public:
    explicit SongListModel(QObject* parent);

protected:
    QVariant cell(const SongListRow& row, int column) const override;
};

// The Dates tab: LiveList, Details, then hidden ID song, DateID, ID date.
class LiveLinkModel : public RowModel<LiveLinkRow> {
public:
    static constexpr int kIdSongColumn = 2;
    static constexpr int kIdDateColumn = 4;
    explicit LiveLinkModel(QObject* parent);

protected:
    QVariant cell(const LiveLinkRow& row, int column) const override;
};

// The Recordings tab: the columns of SongRecordingRow::cells(), the sort
// column's header in bold and the first three columns centred.
class SongCDModel : public RowModel<SongRecordingRow> {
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
