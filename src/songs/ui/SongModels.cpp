/*
 * Maps the rows the core reads onto Qt table cells, column by column. The song list is keyed by ID
 * song through the lambda handed to KeyedRowModel. The recordings model rebuilds its headers on
 * each setRecordings, so they match the rows it holds.
 */
#include "songs/ui/SongModels.h"

#include "app/Widgets.h"

#include <QFont>

namespace gv {

SongListModel::SongListModel(QObject* parent)
    : KeyedRowModel(
          {"Song Title", "Writers", "Notes", "Lyrics", "ID Date", "Medley", "User1", "User2",
           "ID song"},
          {}, [](const SongListRow& r) { return r.idSong; }, parent) {}

QVariant SongListModel::cell(const SongListRow& r, int column) const {
    switch (column) {
    case 0:
        return qs(r.title);
    case 1:
        return qs(r.writers);
    case 2:
        return qs(r.notes);
    case 3:
        return qs(r.lyrics);
    case 4:
        // A song with no concert gives an empty cell rather than 0.
        return r.idDate ? QVariant(qlonglong(*r.idDate)) : QVariant();
    case 5:
        return r.medley;
    case 6:
        return qs(r.user1);
    case 7:
        return qs(r.user2);
    default:
        return qlonglong(r.idSong);
    }
}

LiveLinkModel::LiveLinkModel(QObject* parent)
    : RowModel({"LiveList", "Details", "ID song", "DateID", "ID date"}, parent) {}

QVariant LiveLinkModel::cell(const LiveLinkRow& r, int column) const {
    switch (column) {
    case 0:
        return qs(r.liveList);
    case 1:
        return qs(r.details);
    case 2:
        return qlonglong(r.idSong);
    case 3:
        return qlonglong(r.dateId);
    default:
        return qlonglong(r.idDate);
    }
}

namespace {

const QStringList kSongCDHeaders = {"Vol",    "of vols", "MP3",    "Title",     "TT",
                                    "CD #",   "Label",   "Source", "My Source", "Issue",
                                    "Status", "ID rec",  "ID song"};

} // namespace

SongCDModel::SongCDModel(QObject* parent)
    : RowModel(kSongCDHeaders + QStringList{"Song Title"}, parent) {}

void SongCDModel::setRecordings(std::vector<SongRecordingRow> rows, int boldColumn) {
    beginResetModel();
    headers_ = kSongCDHeaders;
    // Only the first row is looked at: when it carries an ID date the headers gain that column,
    // moving Song Title from 13 to 14.
    if (!rows.empty() && rows.front().idDate) headers_ << "ID date";
    headers_ << "Song Title";
    rows_ = std::move(rows);
    boldColumn_ = boldColumn;
    endResetModel();
}

QVariant SongCDModel::cell(const SongRecordingRow& r, int column) const {
    if (column < kSongRecordingSortColumns) return qs(r.cell(column));
    if (column == kSongRecordingIdRecColumn) return qlonglong(r.idRec);
    if (column == kSongRecordingIdSongColumn) return qlonglong(r.idSong);
    // Column 13 is the ID date only when the row has one; otherwise it, like any higher column,
    // shows the song title.
    if (column == 13 && r.idDate) return qlonglong(*r.idDate);
    return qs(r.songTitle);
}

QVariant SongCDModel::data(const QModelIndex& index, int role) const {
    // Columns 0 to 2 (Vol, of vols, MP3) are centred.
    if (role == Qt::TextAlignmentRole && index.column() <= 2) return int(Qt::AlignCenter);
    return RowModel::data(index, role);
}

QVariant SongCDModel::headerData(int section, Qt::Orientation o, int role) const {
    // Only the horizontal header of the sort column is bold; every other header comes from
    // RowModel.
    if (o == Qt::Horizontal && role == Qt::FontRole && section == boldColumn_) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return RowModel::headerData(section, o, role);
}

} // namespace gv
