// The Tracks tab's commands: new tracks, Apply, Delete, Renumber, the set
// list insert, copy and paste, the sum of the times and the jump to a
// track's song.
#include "recordings/ui/RecordingTracksTab.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/RowModel.h"
#include "app/Session.h"
#include "app/Widgets.h"
#include "recordings/TrackLinks.h"
#include "recordings/ui/WarnWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace gv {

// Passes the dates to the window, which recomputes those concerts' flags and tells the other
// windows.
void RecordingTracksTab::tracksChanged(const std::vector<int64_t>& idDates) {
    window_.recordingsChanged(idDates);
}

// --------------------------------------------------------------- new tracks

void RecordingTracksTab::newTrack() {
    // Nothing starts while the window is locked. A tab with no recording only beeps.
    if (window_.lock().refuseWhenLocked()) return;
    if (!idRec_) {
        ctx_.dialogs().beep();
        return;
    }
    // Pending edits of the shown track are written first. If they are refused, the entry does not
    // start and nothing has been hidden yet.
    if (!trackPanel_->apply()) return;
    // Takes the window's lock with the entry status text. EndNewTrack releases it, so every entry
    // must end through it.
    if (!window_.lock().enter(kTrackEntryStatus)) return;
    entering_ = true;
    // Only Add and Cancel stay visible. Both the recordings grid and the track grid are disabled,
    // so the recording and the current row cannot change under the entry.
    for (QPushButton* b : {cmdTRenum_, cmdTNew_, cmdTDel_, cmdTImp_, cmdTApply_})
        b->hide();
    cmdAddTrack_->show();
    cmdTCancel_->show();
    window_.listGrid()->setEnabled(false);
    flxTracks_->setEnabled(false);
    // The new track goes in front of the current one.
    const TrackNumber n = ProposeNewTrack(model_->rows(), currentRow(flxTracks_));
    txtTrack_[1]->setText(qs(n.track));
    txtMedley_[1]->setText(qs(n.medley));
    setTrackPanelVisible();
    txtTrack_[1]->setFocus();
}

// Undoes newTrack step by step: the hidden commands come back, both grids are enabled and the lock
// taken on entry is released.
void RecordingTracksTab::EndNewTrack() {
    entering_ = false;
    for (QPushButton* b : {cmdTRenum_, cmdTNew_, cmdTDel_, cmdTImp_, cmdTApply_})
        b->show();
    cmdAddTrack_->hide();
    cmdTCancel_->hide();
    window_.listGrid()->setEnabled(true);
    flxTracks_->setEnabled(true);
    window_.lock().release();
    setTrackPanelVisible();
}

// Returns true without a dialog once the warning is off. Otherwise only the two proceed answers
// let the add go on, and ProceedAndStopWarning also turns the warning off for later adds.
bool RecordingTracksTab::confirmUnlinked() {
    if (!warnUnlinked_) return true;
    ctx_.dialogs().beep();
    WarnWindow warn(this);
    ctx_.dialogs().execDialog(&warn);
    // Focus returns to the time field whatever the answer, so a refused add can be corrected and
    // tried again.
    txtTT_[1]->setFocus();
    if (warn.answer() == WarnWindow::ProceedAndStopWarning) warnUnlinked_ = false;
    return warn.answer() == WarnWindow::Proceed ||
           warn.answer() == WarnWindow::ProceedAndStopWarning;
}

void RecordingTracksTab::addTrack() {
    Database* d = db();
    if (!d || !idRec_) return;
    // Only the entry set (1) is read and checked; a failed check is shown and nothing is written.
    const TrackFields f = fieldsOf(1);
    if (Status s = CheckTrackPanel(*d, f, TrackPanel::Entry); !s) {
        fail(s);
        return;
    }
    const std::optional<int64_t> concert = selectedConcert();
    // The question is asked only when no concert is selected. Declining leaves the fields as
    // typed.
    if (!concert && !confirmUnlinked()) return;
    AddTrackResult r = AddTrack(*d, *idRec_, f, concert);
    if (!r.status) {
        fail(r.status);
        return;
    }
    // The grid is refreshed onto the new track's ID, and the concert chosen for it is selected
    // again.
    RefreshTrackList(r.idRs);
    selectConcert(concert);
    // Only the linked concert's date is passed, so only its marks are recomputed. An unlinked
    // track passes none, yet other windows are still told.
    tracksChanged(concert ? std::vector<int64_t>{*concert} : std::vector<int64_t>{});
    // Ready for the next one: the next medley letter, else the next number.
    const TrackNumber next = NextTrackEntry({f.track, f.medley});
    txtTrack_[1]->setText(qs(next.track));
    txtMedley_[1]->setText(qs(next.medley));
    // The number fields keep the proposed next number, while time, song and notes are emptied. The
    // song is cleared both as a selection and as typed text.
    txtTT_[1]->clear();
    song_[1]->setCurrentIndex(-1);
    song_[1]->clearEditText();
    txtTrackNotes_[1]->clear();
    txtTT_[1]->setFocus();
}

void RecordingTracksTab::finishMedley() {
    // Reached by Ctrl+Z during entry. The number is recomputed from the fields' current text, not
    // from the last track added.
    const TrackNumber n = FinishMedleyEntry({ss(txtTrack_[1]->text()), ss(txtMedley_[1]->text())});
    txtTrack_[1]->setText(qs(n.track));
    txtMedley_[1]->setText(qs(n.medley));
}

void RecordingTracksTab::applyTrack() {
    // Writes through the bound panel. Only on success is the grid refreshed and Apply disabled.
    if (!trackPanel_->apply()) return;
    refreshAfterWrite_ = false;
    RefreshTrackList(-1);
    cmdTApply_->setEnabled(false);
}

// --------------------------------------------------------------- delete, renumber

void RecordingTracksTab::DeleteTracks() {
    // Does nothing during a new-track entry or without a recording. An empty grid gives a message
    // instead of the question.
    if (!idRec_ || entering_) return;
    if (model_->rowCount() == 0) {
        fail(Status::failure(kNoTracksToDelete, kNoTracksToDeleteTitle));
        return;
    }
    if (ctx_.dialogs().ask(kDeleteTracksQuestion, kDeleteTracksQuestionTitle, MsgButtons::YesNo,
                           MsgAnswer::No) != MsgAnswer::Yes)
        return;
    Database* d = db();
    if (!d) return;
    // The IDs and their linked concert dates are read before the delete, while the links still
    // exist, so those concerts' marks can follow afterwards.
    const std::vector<int64_t> ids = selectedTrackIds();
    auto dates = TrackLinkDates(*d, ids);
    if (!ctx_.session().report(dates)) return;
    if (Status s = gv::DeleteTracks(*d, ids); !s) {
        fail(s);
        return;
    }
    // The deleted tracks' edits go with them.
    trackPanel_->clearDirty();
    RefreshTrackList(-2);
    tracksChanged(*dates);
}

void RecordingTracksTab::RenumberTracks() {
    Database* d = db();
    if (!d || !idRec_ || entering_) return;
    // Pending edits are written before renumbering. The grid is refreshed only when it has rows,
    // but other windows are told either way.
    if (!trackPanel_->apply()) return;
    if (Status s = gv::RenumberTracks(*d, *idRec_); !s) {
        fail(s);
        return;
    }
    if (model_->rowCount() > 0) RefreshTrackList(-1);
    tracksChanged();
}

// --------------------------------------------------------------- tracks from elsewhere

void RecordingTracksTab::insertSetList() {
    Database* d = db();
    if (!d || !idRec_ || entering_) return;
    if (!trackPanel_->apply()) return;
    // Says what will be appended before anything is written.
    auto confirm = [this](const std::string& question) {
        return ctx_.dialogs().ask(qs(question), kInsertSetListQuestionTitle, MsgButtons::YesNo,
                                  MsgAnswer::No) == MsgAnswer::Yes;
    };
    // The current concert is passed only when the recording's concert list is not empty. With the
    // row count and the confirm callback, the core can say what would be appended; a No answer
    // comes back as r.declined and nothing is written.
    InsertedTracks r =
        InsertSetListTracks(*d, *idRec_, dbcDateRec_->count() ? currentConcert_ : std::nullopt,
                            size_t(model_->rowCount()), confirm);
    if (r.declined) return;
    if (!r.status) {
        // A failure titled as a cancelled import gets the information icon; any other failure gets
        // the warning icon.
        fail(r.status,
             r.status.title == "Live Import cancelled!" ? MsgIcon::Information : MsgIcon::Warning);
        return;
    }
    RefreshTrackList(-2);
    tracksChanged({*currentConcert_});
}

void RecordingTracksTab::copyTracks() {
    // The copy buffer is emptied and Paste disabled first, so a copy with no tracks or no current
    // row leaves nothing to paste.
    copied_.clear();
    cmdTPaste_->setEnabled(false);
    if (model_->rowCount() == 0 || currentRow(flxTracks_) < 0) return;
    auto [low, high] = selectedRange();
    // The selected range, low to high, is taken from the grid's rows. Paste is enabled only if at
    // least one track was copied.
    copied_ = CopyTracks(model_->rows(), low, high);
    cmdTPaste_->setEnabled(!copied_.empty());
}

void RecordingTracksTab::pasteTracks() {
    Database* d = db();
    if (!d || !idRec_ || copied_.empty() || entering_) return;
    // The question comes before pending edits are written, so answering No leaves them unwritten.
    if (ctx_.dialogs().ask(kPasteTracksQuestion, kPasteTracksQuestionTitle, MsgButtons::YesNo,
                           MsgAnswer::No) != MsgAnswer::Yes)
        return;
    if (!trackPanel_->apply()) return;
    InsertedTracks r = PasteTracks(*d, *idRec_, copied_);
    if (!r.status) {
        fail(r.status);
        return;
    }
    RefreshTrackList(-2);
    tracksChanged();
}

// --------------------------------------------------------------- sum, jumps

void RecordingTracksTab::sumTrackTimes() {
    Database* d = db();
    if (!d || !idRec_ || model_->rowCount() == 0) return;
    if (!trackPanel_->apply()) return;
    // The total is computed with the tab's date filter. A failed read is reported and ends the
    // command.
    auto report = TrackTimeTotal(*d, *idRec_, dateFilter_);
    if (!ctx_.session().report(report)) return;
    auto& dialogs = ctx_.dialogs();
    // A total not offered as TDT is only shown. Otherwise the question to store it defaults to
    // Yes.
    if (!report->offerAsTdt) {
        dialogs.inform(qs(report->message), qs(report->title));
        return;
    }
    if (dialogs.ask(qs(report->message), qs(report->title), MsgButtons::YesNo, MsgAnswer::Yes) !=
        MsgAnswer::Yes)
        return;
    // The recording's own edits are written first, so the total is not
    // overwritten by the TDT they still hold.
    if (!window_.panel().apply()) return;
    // The summed total becomes the recording's TDT, and the recordings grid is refreshed to show
    // it.
    if (Status s = SetRecordingTdt(*d, *idRec_, report->sum.total); !s) {
        fail(s);
        return;
    }
    window_.RefreshRecordingList(-1);
    tracksChanged();
}

void RecordingTracksTab::goToLyrics() {
    const int r = currentRow(flxTracks_);
    // A row out of range, including -1 for no current row, ends the jump.
    if (r < 0 || r >= model_->rowCount()) return;
    const TrackRow t = model_->row(r);
    int64_t idDate = 0;
    if (Database* d = db()) {
        auto linked = TrackConcert(*d, t.idRs);
        if (!ctx_.session().report(linked)) return;
        // idDate stays 0 without a database or when the track has no linked concert; a failed read
        // ends the jump.
        idDate = linked->value_or(0);
    }
    ctx_.navigator().showSong(t.idSong, SongsTab::Details, idDate);
}

void RecordingTracksTab::showSongTrack(int64_t idSong) {
    // The first row whose song matches is selected. No match gives a negative row, and
    // selectTrackRow then does nothing.
    selectTrackRow(model_->findRow([idSong](const TrackRow& t) { return t.idSong == idSong; }));
}

void RecordingTracksTab::showTrackOf(int64_t idRs) {
    // FindTrackRow's result is one more than the row, so a result of 0 becomes -1, meaning not
    // found.
    int r = FindTrackRow(model_->rows(), idRs) - 1;
    // Only when the track is not found, and only outside an entry, is the date filter switched off
    // and the search repeated.
    if (r < 0 && dateFilter_ && !entering_) {
        filterByConcert(false);
        r = FindTrackRow(model_->rows(), idRs) - 1;
    }
    selectTrackRow(r);
}

void RecordingTracksTab::selectTrackRow(int r) {
    if (r < 0) return;
    flxTracks_->setCurrentIndex(model_->index(r, 0));
    flxTracks_->selectRow(r);
    // Scrolls so the row above the selected one sits at the top, leaving one row of context. For
    // example, row 7 puts row 6 at the top, and row 0 scrolls to itself.
    flxTracks_->scrollTo(model_->index(r > 0 ? r - 1 : 0, 0), QAbstractItemView::PositionAtTop);
}

void RecordingTracksTab::gridContextMenu(const QPoint& pos) {
    const QModelIndex idx = flxTracks_->indexAt(pos);
    if (!idx.isValid() || model_->rowCount() == 0) return;
    // A right-click inside a multiple selection keeps that selection. Otherwise the clicked row
    // becomes current and the only one selected.
    if (!severalSelected()) {
        flxTracks_->setCurrentIndex(model_->index(idx.row(), 0));
        flxTracks_->selectRow(idx.row());
    }
    mnuTracktoSong_->popup(flxTracks_->viewport()->mapToGlobal(pos));
}

} // namespace gv
