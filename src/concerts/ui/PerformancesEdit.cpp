// The Performances tab of the Dates window: new performances, renumbering,
// deleting and copying set lists, the keys, the pop-up menu and its jumps,
// and the clipboard copies.
#include "app/Widgets.h"
#include "concerts/ui/PerformancesTab.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/Navigator.h"
#include "app/NoteFont.h"
#include "app/Session.h"
#include "app/StatusPanel.h"
#include "app/WindowGeometry.h"
#include "concerts/ConcertDate.h"
#include "concerts/RecordingFlags.h"
#include "concerts/ui/CopyPerformances.h"
#include "concerts/ui/DatesWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

// --------------------------------------------------------------- new performances

void PerformancesTab::newLive() {
    // The order matters: a held edit lock refuses first, then the pending edits must apply, and
    // only a loaded date allows new performances.
    if (dates_.editLock().refuseWhenLocked()) return;
    if (!panel_->apply()) return;
    if (!idDate_) return;
    newMode_ = true;
    panels_[0].frame->hide();
    panels_[1].frame->show();
    cmdNew_->hide();
    cmdApply_->hide();
    cmdAdd_->show();
    cmdClose_->show();
    cmdClear_->show();
    // The grids are disabled so the date and the current row stay fixed while performances are
    // added; EndNewLive undoes each step.
    dates_.editLock().enter(kLiveEntryStatus);
    flxLive_->setEnabled(false);
    dates_.dateGrid()->setEnabled(false);
    // The first number and medley are proposed from the rows and the current row, and the number
    // is selected so typing replaces it.
    LiveProposal p = ProposeNewLive(liveModel_->rows(), currentRow(flxLive_));
    panels_[1].number->setText(qs(p.number));
    panels_[1].medley->setText(qs(p.medley));
    panels_[1].number->setFocus();
    panels_[1].number->selectAll();
}

void PerformancesTab::AddLive() {
    if (!idDate_) return;
    Database* d = db();
    if (!d) return;
    LivePanel texts = panelTexts(1);
    // songOf(1) is empty when no song is chosen; a failing status leaves the fields as typed.
    AddLiveResult r = gv::AddLive(*d, *idDate_, texts, songOf(1));
    if (!r.status) {
        fail(r.status);
        return;
    }
    // The next proposal is worked out from the number and medley just added, before the reload.
    LiveProposal next = NextLiveEntry({texts.number, texts.medley});
    panels_[1].number->setText(qs(next.number));
    panels_[1].medley->setText(qs(next.medley));
    // The reload selects the new performance; datesChanged tells the Dates window the set list
    // changed.
    RefreshLiveList(r.idLive);
    dates_.datesChanged();
    panels_[1].notes->clear();
    panels_[1].song->setCurrentIndex(-1);
    panels_[1].song->setEditText(QString());
    panels_[1].song->setFocus();
}

void PerformancesTab::ClearNewLive() {
    Panel& p = panels_[1];
    p.number->clear();
    p.medley->clear();
    p.song->setCurrentIndex(-1);
    p.song->setEditText(QString());
    p.notes->clear();
    // Focus moves only in new mode, when set 1 is visible.
    if (newMode_) p.number->setFocus();
}

void PerformancesTab::EndNewLive() {
    newMode_ = false;
    panels_[1].frame->hide();
    cmdNew_->show();
    cmdApply_->show();
    cmdAdd_->hide();
    cmdClose_->hide();
    cmdClear_->hide();
    dates_.editLock().release();
    flxLive_->setEnabled(true);
    dates_.dateGrid()->setEnabled(true);
    // setButtons redoes the button states once the grid is back in use.
    setButtons();
}

void PerformancesTab::closeNewLive() {
    EndNewLive();
    // The reload on the current performance brings set 0 back in line with the database.
    RefreshLiveList(-1);
}

void PerformancesTab::endMedley() {
    LiveProposal p = EndMedleyEntry({ss(panels_[1].number->text()), ss(panels_[1].medley->text())});
    panels_[1].number->setText(qs(p.number));
    panels_[1].medley->setText(qs(p.medley));
}

// --------------------------------------------------------------- renumber, delete, copy

void PerformancesTab::LiveRenumber() {
    if (!idDate_) return;
    Database* d = db();
    // Pending edits are applied first so the renumbering works on saved values; a refused apply
    // stops it.
    if (!d || !panel_->apply()) return;
    QVariant key = currentKey(flxLive_, kLiveKeyColumn);
    // The current performance's id is kept to reselect it after the reload; with no current row,
    // -2 selects none.
    const qlonglong id = key.isValid() ? key.toLongLong() : -2;
    Status s = gv::LiveRenumber(*d, *idDate_);
    // A failing renumber is reported but the list is still reloaded, so the grid shows what the
    // database holds.
    if (!s) fail(s);
    RefreshLiveList(id);
    dates_.datesChanged();
}

void PerformancesTab::LiveDelete() {
    const int cur = currentRow(flxLive_);
    // Nothing happens without a current row or a loaded date.
    if (cur < 0 || !idDate_) return;
    if (ctx_.dialogs().ask("Are you sure you want to delete the selected item(s)?",
                           "Delete Live item(s)", MsgButtons::YesNo, MsgAnswer::No,
                           MsgIcon::Question, true) != MsgAnswer::Yes)
        return;
    Database* d = db();
    if (!d) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The current row will be gone after the delete, so the row above it is reselected; e.g.
    // current row 3 keeps row 2's id, while current row 0 gives -2, selecting none.
    const qlonglong noted = cur > 0 ? liveModel_->row(cur - 1).idLive : -2;
    // The rows to delete are taken as one span from the lowest to the highest selected row, the
    // current row included; e.g. rows 2 to 4 selected give three ids.
    int lo = cur, hi = cur;
    for (const QModelIndex& i : flxLive_->selectionModel()->selectedRows()) {
        lo = std::min(lo, i.row());
        hi = std::max(hi, i.row());
    }
    std::vector<int64_t> ids;
    for (int r = lo; r <= hi; ++r)
        ids.push_back(liveModel_->row(r).idLive);
    panel_->clearDirty(); // the edits of a deleted performance go with it
    Status s = gv::LiveDelete(*d, *idDate_, ids);
    // The wait cursor goes before any error box is shown.
    QApplication::restoreOverrideCursor();
    if (!s) fail(s);
    RefreshLiveList(noted);
    dates_.datesChanged();
    // These buttons come back after a delete whatever the selection had hidden.
    cmdNew_->show();
    cmdCopy_->show();
    cmdApply_->show();
}

void PerformancesTab::copyPerformances() {
    // Copying is offered only for an empty set list on a loaded date.
    if (!liveModel_->rows().empty() || !idDate_) return;
    CopyPerformancesDialog dialog(ctx_, *idDate_, this);
    ctx_.dialogs().execDialog(&dialog);
    RefreshLiveList(-2);
    // The reload with -2 selects nothing; datesChanged is sent only when the dialog added rows.
    if (!liveModel_->rows().empty()) dates_.datesChanged();
}

// --------------------------------------------------------------- keys and menu

bool PerformancesTab::pageKeysApply() const {
    // The page keys step through rows only on the Performances tab, outside new mode, with a date
    // loaded and at least two rows.
    return dates_.tabs()->currentIndex() == DatesWindow::TabPerformances && !newMode_ && idDate_ &&
           liveModel_->rows().size() > 1;
}

void PerformancesTab::stepRow(int delta) {
    const int cur = currentRow(flxLive_);
    const int next = cur + delta;
    // A beep and no move with no current row or at either end; e.g. PageUp on row 0 gives next -1.
    if (cur < 0 || next < 0 || next >= liveModel_->rowCount()) {
        ctx_.dialogs().beep();
        return;
    }
    selectLiveRow(next, false);
    // PageUp puts the row at the top of the view; PageDown scrolls only as far as needed to show
    // it.
    flxLive_->scrollTo(liveModel_->index(next, 0), delta < 0 ? QAbstractItemView::PositionAtTop
                                                             : QAbstractItemView::EnsureVisible);
}

bool PerformancesTab::eventFilter(QObject* watched, QEvent* event) {
    // ShortcutOverride is handled as well as KeyPress so that window shortcuts do not take these
    // keys first; actions run on the press only.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    // Only widgets inside the Dates window are handled; every other event goes on unchanged.
    if (!w || !dates_.isAncestorOf(w)) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool press = event->type() == QEvent::KeyPress;
    const bool ctrlZ = key->key() == Qt::Key_Z && (key->modifiers() & Qt::ControlModifier);
    // Ctrl+Z ends the medley only while typing new performances in this tab; the event is accepted
    // and filtered out, so the widget under focus never sees it as undo.
    if (ctrlZ && newMode_ && isAncestorOf(w) &&
        dates_.tabs()->currentIndex() == DatesWindow::TabPerformances) {
        if (press) endMedley();
        event->accept();
        return true;
    }
    // With Ctrl the keys move between the window's tabs.
    const bool page = (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) &&
                      !(key->modifiers() & Qt::ControlModifier);
    if (page) {
        // The song combo never takes these keys itself.
        const bool inSongCombo = panels_[0].song->isAncestorOf(w) || w == panels_[0].song ||
                                 panels_[1].song->isAncestorOf(w) || w == panels_[1].song;
        if (pageKeysApply()) {
            if (press) stepRow(key->key() == Qt::Key_PageUp ? -1 : 1);
            event->accept();
            return true;
        }
        // When the page keys do not step rows, they are dropped in a song combo, so they never
        // change its choice.
        if (inSongCombo) return true;
    }
    // Delete deletes performances only when the grid itself has focus, so Delete in a text field
    // still edits text.
    if (press && key->key() == Qt::Key_Delete && w == flxLive_) {
        LiveDelete();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PerformancesTab::showMenu(const QPoint& pos) {
    QModelIndex idx = flxLive_->indexAt(pos);
    // A click outside the rows or on an empty list shows no menu.
    if (!idx.isValid() || liveModel_->rows().empty()) return;
    const auto selected = flxLive_->selectionModel()->selectedRows();
    const bool several = selected.size() > 1;
    bool mp3 = false;
    if (!several) {
        // With one row, the clicked row becomes current, so the jumps act on it; a failed MP3
        // lookup counts as not found through valueOr(-1).
        selectLiveRow(idx.row(), false);
        Database* d = db();
        if (d && idDate_) {
            mp3 =
                FindMp3Recording(*d, *idDate_, liveModel_->row(idx.row()).idSong).valueOr(-1) >= 0;
        }
    }
    Navigator::enableLink(actGoToMp3_, kRecordingsWindow, mp3);
    // Lyrics needs exactly one row, like the MP3 jump.
    actGoToLyrics_->setEnabled(!several);
    mnuLive_->popup(flxLive_->viewport()->mapToGlobal(pos));
}

void PerformancesTab::goToLyrics() {
    const int row = currentRow(flxLive_);
    if (liveModel_->rows().empty() || row < 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LiveRow& r = liveModel_->row(row);
    // The date is passed along with the song so the Songs window can use it.
    ctx_.navigator().showSong(r.idSong, SongsTab::Keep, r.idDate);
    QApplication::restoreOverrideCursor();
}

void PerformancesTab::goToMp3() {
    const int row = currentRow(flxLive_);
    if (liveModel_->rows().empty() || row < 0 || !idDate_) return;
    Database* d = db();
    if (!d) return;
    const int64_t idSong = liveModel_->row(row).idSong;
    auto found = FindMp3Recording(*d, *idDate_, idSong);
    // A failed lookup is reported; a negative id means no MP3 recording was found.
    if (!found) {
        fail(found.status());
        return;
    }
    const int64_t idRec = *found;
    if (idRec < 0) {
        ctx_.dialogs().fail("MP3 file recording not found (and it should have been)!",
                            "Programming error!", MsgIcon::Warning);
        return;
    }
    ctx_.navigator().showRecording(idRec, RecordingsTab::Mp3, idSong);
}

// --------------------------------------------------------------- clipboard

void PerformancesTab::copyDetails() {
    // Copies whichever set is on screen: set 1 in new mode, otherwise set 0.
    const int index = newMode_ ? 1 : 0;
    const Panel& p = panels_[index];
    putOnClipboard(CopyLiveDetailsText(ss(p.number->text()), ss(p.medley->text()),
                                       ss(p.song->currentText()), ss(p.notes->toPlainText())));
}

void PerformancesTab::copyList() {
    // The header text comes from the Dates window's current date and its details, followed by
    // every row of the set list.
    putOnClipboard(CopyLiveListText(
        CopyText(dates_.currentDateParts(), ss(dates_.currentDateDetails())), liveModel_->rows()));
}

void PerformancesTab::showSong(int64_t idSong) {
    // The first row with the song is selected and scrolled to; when no row has it, the selection
    // stays.
    const int row = liveModel_->findRow([idSong](const LiveRow& r) { return r.idSong == idSong; });
    if (row >= 0) selectLiveRow(row, true);
}

} // namespace gv
