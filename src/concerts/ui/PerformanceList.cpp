/*
 * Runs the performance grid of one concert date inside a PerformancesTab. It loads the rows for
 * idDate_, lays out the grid and keeps the selection. It also carries the renumber, delete, copy
 * and jump actions. buildButtons, buildMenu and bind must run before any load, since loadRows
 * calls bound_->rebind and updateButtons and selectionChanged touch the buttons and actions. Each
 * reload goes through loadRows, selects a row, shows it in the BoundPanel and emits reloaded.
 */
#include "concerts/ui/PerformanceList.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/Navigator.h"
#include "app/RowModel.h"
#include "app/Session.h"
#include "app/Widgets.h"
#include "concerts/ConcertDate.h"
#include "concerts/RecordingFlags.h"
#include "concerts/ui/CopyPerformances.h"
#include "concerts/ui/DatesWindow.h"
#include "concerts/ui/PerformancePanel.h"
#include "concerts/ui/PerformancesTab.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace gv {

namespace {

// The song and live ids sit at the tab's key columns, and every other column, the last header
// included, gives the date id. A missing concert number shows as an empty cell.
QVariant liveCell(const LiveRow& r, int column) {
    switch (column) {
    case 0:
        return r.concertNo ? QVariant(*r.concertNo) : QVariant();
    case 1:
        return qs(r.medleyText());
    case 2:
        return qs(r.songTitle);
    case 3:
        return qs(r.notes);
    case PerformancesTab::kSongColumn:
        return qlonglong(r.idSong);
    case PerformancesTab::kLiveKeyColumn:
        return qlonglong(r.idLive);
    default:
        return qlonglong(r.idDate);
    }
}

} // namespace

PerformanceList::PerformanceList(PerformancesTab& tab) : QObject(&tab), tab_(tab) {
    flxLive_ = new QTableView(&tab);
    flxLive_->setObjectName("flxLive");
    liveModel_ = new RowModel<LiveRow>(
        {"No", "", "Song Title", "Notes", "ID song", "ID live", "ID date"}, liveCell, &tab);
    setupGrid(flxLive_, liveModel_, {}, {350, 275, 3300}, 2);
    // Extended selection lets one delete cover several rows.
    flxLive_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    flxLive_->verticalHeader()->hide();
    flxLive_->setContextMenuPolicy(Qt::CustomContextMenu);
}

std::vector<QPushButton*> PerformanceList::buildButtons(QWidget* parent) {
    cmdCopy_ = namedButton(parent, "cmdLiveCopy", "Co&py", "Copy from previous live date");
    cmdRenumber_ = namedButton(parent, "cmdLiveRenumber", "Re&number", "Renumber live list");
    connect(cmdRenumber_, &QPushButton::clicked, this, &PerformanceList::LiveRenumber);
    connect(cmdCopy_, &QPushButton::clicked, this, &PerformanceList::copyPerformances);
    return {cmdCopy_, cmdRenumber_};
}

void PerformanceList::buildMenu() {
    mnuLive_ = new QMenu(&tab_);
    mnuLive_->setObjectName("mnuLive");
    QAction* del = mnuLive_->addAction("&Delete");
    del->setObjectName("mnuLiveDelete");
    actGoToLyrics_ = mnuLive_->addAction("&GoTo Lyrics");
    actGoToLyrics_->setObjectName("mnuLiveGoToLyrics");
    actGoToMp3_ = mnuLive_->addAction("GoTo MP3");
    actGoToMp3_->setObjectName("mnuLiveGoToMP3");
    mnuLive_->setToolTipsVisible(true);
    Navigator::enableLink(actGoToMp3_, kRecordingsWindow, false);
    QAction* refresh = mnuLive_->addAction("&Refresh");
    refresh->setObjectName("mnuLiveRefresh");
    connect(del, &QAction::triggered, this, &PerformanceList::LiveDelete);
    connect(actGoToLyrics_, &QAction::triggered, this, &PerformanceList::goToLyrics);
    connect(actGoToMp3_, &QAction::triggered, this, &PerformanceList::goToMp3);
    connect(refresh, &QAction::triggered, this, [this] { RefreshLiveList(-1); });
    connect(flxLive_, &QWidget::customContextMenuRequested, this, &PerformanceList::showMenu);
}

BoundPanel& PerformanceList::bind() {
    // Called once; loadRows and every refresh use the panel made here.
    bound_ = new BoundPanel(flxLive_, &tab_);
    return *bound_;
}

bool PerformanceList::empty() const {
    return liveModel_->rows().empty();
}

bool PerformanceList::severalSelected() const {
    // selectedIndexes gives one entry per selected cell, so rows are gathered in a set: one full
    // row counts as 1, however many cells it has.
    QSet<int> rows;
    for (const QModelIndex& i : flxLive_->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    return rows.size() > 1;
}

// While several rows are selected, Copy is hidden and GoTo Lyrics is disabled.
void PerformanceList::selectionChanged(bool several) {
    cmdCopy_->setVisible(!several);
    actGoToLyrics_->setEnabled(!several);
}

void PerformanceList::updateButtons() {
    const bool none = liveModel_->rows().empty();
    // Copy works only into an empty list (copyPerformances checks this too), and Renumber only
    // with rows.
    cmdCopy_->setEnabled(none);
    cmdRenumber_->setEnabled(!none);
}

// --------------------------------------------------------------- the list

void PerformanceList::loadRows() {
    std::vector<LiveRow> rows;
    Database* d = tab_.db();
    // With no database or no date the grid is emptied. A failed read is reported through the tab
    // and also empties it.
    if (d && idDate_) {
        auto read = ReadSetList(*d, *idDate_);
        if (read)
            rows = std::move(*read);
        else
            tab_.fail(read.status());
    }
    liveModel_->setRows(std::move(rows));
    bound_->rebind();
}

void PerformanceList::LayoutLiveGrid() {
    // Columns from 3 on (Notes and the three ids) are hidden.
    for (int c = 3; c < liveModel_->columnCount(); ++c)
        flxLive_->setColumnHidden(c, true);
    flxLive_->setToolTip(QString("%1 records").arg(liveModel_->rowCount()));
}

// ClearAndSelect drops any multi-row selection. With scroll, the view puts the row four above the
// target at the top, e.g. row 10 puts row 6 there; rows 0 to 3 scroll to the top.
void PerformanceList::selectLiveRow(int row, bool scroll) {
    QModelIndex idx = liveModel_->index(row, 0);
    flxLive_->setCurrentIndex(idx);
    flxLive_->selectionModel()->select(idx, QItemSelectionModel::ClearAndSelect |
                                                QItemSelectionModel::Rows);
    if (scroll)
        flxLive_->scrollTo(liveModel_->index(row >= 4 ? row - 4 : 0, 0),
                           QAbstractItemView::PositionAtTop);
}

void PerformanceList::FillLiveList(std::optional<int64_t> idDate) {
    // Unlike RefreshLiveList, this writes no pending edits before loading the new date.
    idDate_ = idDate;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    loadRows();
    LayoutLiveGrid();
    if (!liveModel_->rows().empty()) selectLiveRow(0, false);
    bound_->showCurrent();
    QApplication::restoreOverrideCursor();
    updateButtons();
    emit reloaded();
}

bool PerformanceList::RefreshLiveList(qlonglong idLive) {
    // An empty list has no current key, so any id becomes -2. Otherwise -1 means the current row's
    // idLive and -2 means none in particular.
    if (liveModel_->rows().empty()) idLive = -2;
    if (idLive == -1) {
        QVariant key = currentKey(flxLive_, PerformancesTab::kLiveKeyColumn);
        idLive = key.isValid() ? key.toLongLong() : -2;
    }
    if (!bound_->apply()) return false; // the current performance was refused
    loadRows();
    LayoutLiveGrid();
    // An id not found after the reload, such as a deleted one, falls back to row 0 without
    // scrolling.
    int row = idLive == -2
                  ? -1
                  : liveModel_->findRow([idLive](const LiveRow& r) { return r.idLive == idLive; });
    if (row >= 0)
        selectLiveRow(row, true);
    else if (!liveModel_->rows().empty())
        selectLiveRow(0, false); // the grid stands on its first row after a reload
    bound_->showCurrent();
    updateButtons();
    emit reloaded();
    return true;
}

void PerformanceList::stepRow(int delta) {
    // With nothing current, or a step past either end, it beeps instead. Upward steps pin the row
    // to the top; downward ones only keep it visible.
    const int cur = currentRow(flxLive_);
    const int next = cur + delta;
    if (cur < 0 || next < 0 || next >= liveModel_->rowCount()) {
        tab_.context().dialogs().beep();
        return;
    }
    selectLiveRow(next, false);
    flxLive_->scrollTo(liveModel_->index(next, 0), delta < 0 ? QAbstractItemView::PositionAtTop
                                                             : QAbstractItemView::EnsureVisible);
}

void PerformanceList::showSong(int64_t idSong) {
    // If the song is not in the list, the selection stays as it is.
    const int row = liveModel_->findRow([idSong](const LiveRow& r) { return r.idSong == idSong; });
    if (row >= 0) selectLiveRow(row, true);
}

// --------------------------------------------------------------- renumber, delete, copy

void PerformanceList::LiveRenumber() {
    if (!idDate_) return;
    Database* d = tab_.db();
    if (!d || !bound_->apply()) return;
    // The key is read after apply has written the edits, so the same performance is selected again
    // after renumbering. The grid reloads and the dates window is told even when renumbering
    // failed.
    QVariant key = currentKey(flxLive_, PerformancesTab::kLiveKeyColumn);
    const qlonglong id = key.isValid() ? key.toLongLong() : -2;
    Status s = gv::LiveRenumber(*d, *idDate_);
    if (!s) tab_.fail(s);
    RefreshLiveList(id);
    tab_.dates().datesChanged();
}

void PerformanceList::LiveDelete() {
    const int cur = currentRow(flxLive_);
    if (cur < 0 || !idDate_) return;
    if (tab_.context().dialogs().ask("Are you sure you want to delete the selected item(s)?",
                                     "Delete Live item(s)", MsgButtons::YesNo, MsgAnswer::No,
                                     MsgIcon::Question, true) != MsgAnswer::Yes)
        return;
    Database* d = tab_.db();
    if (!d) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The neighbour above is noted for the reload; deleting from row 0 gives -2, so the list lands
    // on its first row.
    const qlonglong noted = cur > 0 ? liveModel_->row(cur - 1).idLive : -2;
    // The ids from the lowest to the highest selected row, the current row included, are deleted.
    int lo = cur, hi = cur;
    for (const QModelIndex& i : flxLive_->selectionModel()->selectedRows()) {
        lo = std::min(lo, i.row());
        hi = std::max(hi, i.row());
    }
    std::vector<int64_t> ids;
    for (int r = lo; r <= hi; ++r)
        ids.push_back(liveModel_->row(r).idLive);
    bound_->clearDirty(); // the edits of a deleted performance go with it
    Status s = gv::LiveDelete(*d, *idDate_, ids);
    QApplication::restoreOverrideCursor();
    // A failure is reported, but the grid still reloads and the dates window is told, so both show
    // what the database kept.
    if (!s) tab_.fail(s);
    RefreshLiveList(noted);
    tab_.dates().datesChanged();
    // The reload leaves a single selected row, so Copy, hidden while several were selected, is
    // shown again.
    cmdCopy_->show();
    tab_.panel().showButtons();
}

void PerformanceList::copyPerformances() {
    // Works only into an empty list with a date. After the dialog the list reloads with -2, and
    // the dates window is told only if rows now exist.
    if (!liveModel_->rows().empty() || !idDate_) return;
    CopyPerformancesDialog dialog(tab_.context(), *idDate_, &tab_);
    tab_.context().dialogs().execDialog(&dialog);
    RefreshLiveList(-2);
    if (!liveModel_->rows().empty()) tab_.dates().datesChanged();
}

// --------------------------------------------------------------- menu and jumps

void PerformanceList::showMenu(const QPoint& pos) {
    QModelIndex idx = flxLive_->indexAt(pos);
    if (!idx.isValid() || liveModel_->rows().empty()) return;
    const auto selected = flxLive_->selectionModel()->selectedRows();
    // With one row, the clicked row becomes current and the database is asked for an MP3 recording
    // of its song on this date; a failed lookup counts as none. With several rows the selection
    // stays and both jumps stay off.
    const bool several = selected.size() > 1;
    bool mp3 = false;
    if (!several) {
        selectLiveRow(idx.row(), false);
        Database* d = tab_.db();
        if (d && idDate_) {
            mp3 =
                FindMp3Recording(*d, *idDate_, liveModel_->row(idx.row()).idSong).valueOr(-1) >= 0;
        }
    }
    Navigator::enableLink(actGoToMp3_, kRecordingsWindow, mp3);
    actGoToLyrics_->setEnabled(!several);
    // popup does not block; the chosen action runs later through its connection.
    mnuLive_->popup(flxLive_->viewport()->mapToGlobal(pos));
}

void PerformanceList::goToLyrics() {
    const int row = currentRow(flxLive_);
    if (liveModel_->rows().empty() || row < 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LiveRow& r = liveModel_->row(row);
    tab_.context().navigator().showSong(r.idSong, SongsTab::Keep, r.idDate);
    QApplication::restoreOverrideCursor();
}

void PerformanceList::goToMp3() {
    const int row = currentRow(flxLive_);
    if (liveModel_->rows().empty() || row < 0 || !idDate_) return;
    Database* d = tab_.db();
    if (!d) return;
    const int64_t idSong = liveModel_->row(row).idSong;
    auto found = FindMp3Recording(*d, *idDate_, idSong);
    if (!found) {
        tab_.fail(found.status());
        return;
    }
    const int64_t idRec = *found;
    // A negative id means no MP3 recording exists for this song and date. showMenu enables this
    // action only when the same lookup gave 0 or more.
    if (idRec < 0) {
        tab_.context().dialogs().fail("MP3 file recording not found (and it should have been)!",
                                      "Programming error!", MsgIcon::Warning);
        return;
    }
    tab_.context().navigator().showRecording(idRec, RecordingsTab::Mp3, idSong);
}

void PerformanceList::copyList() {
    DatesWindow& dates = tab_.dates();
    // The heading is built from the dates window's current date parts and details, followed by the
    // rows in model order.
    putOnClipboard(CopyLiveListText(
        CopyText(dates.currentDateParts(), ss(dates.currentDateDetails())), liveModel_->rows()));
}

} // namespace gv

#include "moc_PerformanceList.cpp"
