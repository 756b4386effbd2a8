/*
 * Keeps the Tracks tab's track grid: a QTableView over a RowModel of TrackRow, filled from the
 * current recording, optionally filtered by one concert, with a BoundPanel that shows and writes
 * the grid's current track. setRecording changes the recording and clears the filter, and the grid
 * is loaded by RefreshTrackList. After each reload the grid picks a row, rebinds the panel and
 * emits refreshed. The selection helpers turn the grid's contiguous selection into a row range and
 * into track IDs for the concert and panel commands. bind must run before the first
 * RefreshTrackList, which uses bound_.
 */
#include "recordings/ui/RecordingTrackList.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/RowModel.h"
#include "app/Session.h"
#include "app/Widgets.h"
#include "recordings/Recordings.h"
#include "recordings/ui/RecordingTracksTab.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace gv {

namespace {

// Maps a TrackRow to the grid's nine columns in header order. Column 8 is empty when the track has
// no concert, and any other column index gives an invalid QVariant.
QVariant trackCell(const TrackRow& t, int column) {
    switch (column) {
    case 0:
        return qlonglong(t.track);
    case 1:
        return qs(t.medley);
    case 2:
        return qs(t.songTitle);
    case 3:
        return qs(t.tt);
    case 4:
        return qlonglong(t.idRs);
    case 5:
        return qlonglong(t.idRec);
    case 6:
        return qlonglong(t.idSong);
    case 7:
        return qs(t.notes);
    case 8:
        return t.idDate ? QVariant(qlonglong(*t.idDate)) : QVariant();
    default:
        return {};
    }
}

} // namespace

RecordingTrackList::RecordingTrackList(RecordingTracksTab& tab) : QObject(&tab), tab_(tab) {
    flxTracks_ = new QTableView(&tab);
    flxTracks_->setObjectName("flxTracks");
    model_ = new RowModel<TrackRow>(
        {"No", "", "Song Title", "TT", "ID rs", "ID rec", "ID song", "Notes", "ID date"}, trackCell,
        &tab);
    // The ID and notes columns 4 to 8 are passed as the hidden set, the four numbers are the
    // widths of the shown columns, and 2 is passed as the song title column.
    setupGrid(flxTracks_, model_, {4, 5, 6, 7, 8}, {350, 275, 2580, 530}, 2);
    // Contiguous selection is what lets selectedRange describe the selection as a single top and
    // bottom row.
    flxTracks_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    flxTracks_->setSortingEnabled(false);
    flxTracks_->verticalHeader()->hide();
    flxTracks_->setContextMenuPolicy(Qt::CustomContextMenu);
    flxTracks_->setToolTip(qs(RecordsTip(0)));
}

BoundPanel& RecordingTrackList::bind() {
    // Creates a new BoundPanel on each call; bound() and RefreshTrackList dereference bound_, so
    // bind has to run first.
    bound_ = new BoundPanel(flxTracks_, &tab_);
    return *bound_;
}

const std::vector<TrackRow>& RecordingTrackList::rows() const {
    return model_->rows();
}

int RecordingTrackList::rowCount() const {
    return model_->rowCount();
}

void RecordingTrackList::setRecording(std::optional<int64_t> idRec) {
    idRec_ = idRec;
    // A new recording always starts unfiltered.
    dateFilter_.reset();
}

void RecordingTrackList::RefreshTrackList(int64_t target) {
    // -1 is resolved here to the current track's ID, or to -2 when no row is current.
    if (target == -1) target = currentTrackId().value_or(-2);
    std::vector<TrackRow> rows;
    if (idRec_) {
        if (Database* d = tab_.db()) {
            auto read = FillTracks(*d, *idRec_, dateFilter_);
            // On a failed read the error is reported and the grid is emptied rather than keeping
            // old rows.
            if (tab_.context().session().report(read)) rows = std::move(*read);
        }
    }
    // The dirty flag is cleared before the rows are replaced, and the panel is rebound to the new
    // model.
    bound_->clearDirty();
    model_->setRows(std::move(rows));
    bound_->rebind();
    flxTracks_->setToolTip(qs(RecordsTip(size_t(model_->rowCount()))));
    // A target not in the grid, or -2, falls back to row 0 when there are rows. For example,
    // target 57 found at row 4 selects row 4 and scrolls row 3 to the top, so one row of context
    // stays visible above.
    int row = target == -2 ? -1 : rowOf(target);
    if (row < 0 && model_->rowCount() > 0) row = 0;
    if (row >= 0) {
        flxTracks_->setCurrentIndex(model_->index(row, 0));
        flxTracks_->selectRow(row);
        flxTracks_->scrollTo(model_->index(row > 0 ? row - 1 : 0, 0),
                             QAbstractItemView::PositionAtTop);
    }
    // The panel is asked to show the chosen row only when it is not already on that row.
    if (bound_->row() != row) bound_->showCurrent();
    emit refreshed();
}

int RecordingTrackList::rowOf(int64_t idRs) const {
    // Gives -1 when the track is not among the grid's rows.
    return FindTrackRow(model_->rows(), idRs) - 1;
}

std::optional<int64_t> RecordingTrackList::currentTrackId() const {
    const int r = currentRow(flxTracks_);
    if (r < 0 || r >= model_->rowCount()) return std::nullopt;
    return model_->row(r).idRs;
}

std::pair<int, int> RecordingTrackList::selectedRange() const {
    int low = currentRow(flxTracks_), high = low;
    for (const QItemSelectionRange& r : flxTracks_->selectionModel()->selection()) {
        // Starts from the current row and widens it to cover every selection range. For example,
        // current row 3 and selected rows 2 to 5 give (2, 5). With no current row, low takes the
        // first range's top, and with no selection at all the result is (-1, -1).
        low = low < 0 ? r.top() : std::min(low, r.top());
        high = std::max(high, r.bottom());
    }
    return {low, high};
}

bool RecordingTrackList::severalSelected() const {
    auto [low, high] = selectedRange();
    return high > low;
}

std::vector<int64_t> RecordingTrackList::selectedTrackIds() const {
    std::vector<int64_t> ids;
    auto [low, high] = selectedRange();
    // Clamps to the model, so a range of (-1, -1) gives no IDs.
    for (int r = std::max(0, low); r <= high && r < model_->rowCount(); ++r)
        ids.push_back(model_->row(r).idRs);
    return ids;
}

void RecordingTrackList::moveRow(int by) {
    const int rows = model_->rowCount();
    // With fewer than two rows, nothing moves and there is no beep.
    if (rows < 2) return;
    const int to = currentRow(flxTracks_) + by;
    // For example, moving up by one from row 0 gives -1, which beeps and keeps the row.
    if (to < 0 || to >= rows) {
        tab_.context().dialogs().beep();
        return;
    }
    flxTracks_->setCurrentIndex(model_->index(to, 0));
    flxTracks_->selectRow(to);
    flxTracks_->scrollTo(model_->index(to, 0));
}

void RecordingTrackList::selectTrackRow(int r) {
    // A negative row is ignored. The row above the target is scrolled to the top, as in
    // RefreshTrackList.
    if (r < 0) return;
    flxTracks_->setCurrentIndex(model_->index(r, 0));
    flxTracks_->selectRow(r);
    flxTracks_->scrollTo(model_->index(r > 0 ? r - 1 : 0, 0), QAbstractItemView::PositionAtTop);
}

} // namespace gv

#include "moc_RecordingTrackList.cpp"
