/*
 * Runs the Tracks tab's list commands on the tracks of a RecordingTrackList, reaching the
 * database, the dialogs and the panel through RecordingTracksTab. buildButtons and buildMenu must
 * run before setEntering or selectionChanged, which use the buttons and action those two create.
 * Delete, Renumber, Import and Paste are refused while the panel is in a new entry. Every writing
 * command except Delete first writes the list's pending edits and stops if that fails. After a
 * successful write the commands refresh as needed and call tracksChanged. copyTracks keeps tracks
 * in copied_, which is what enables Paste.
 */
#include "recordings/ui/RecordingTrackCommands.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/RowModel.h"
#include "app/Session.h"
#include "app/Widgets.h"
#include "recordings/TrackLinks.h"
#include "recordings/ui/RecordingTrackConcerts.h"
#include "recordings/ui/RecordingTrackList.h"
#include "recordings/ui/RecordingTrackPanel.h"
#include "recordings/ui/RecordingTracksTab.h"

#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace gv {

RecordingTrackCommands::RecordingTrackCommands(RecordingTracksTab& tab, RecordingTrackList& list)
    : QObject(&tab), tab_(tab), list_(list) {}

std::vector<QPushButton*> RecordingTrackCommands::buildButtons(QWidget* box) {
    cmdTDel_ = namedButton(box, "cmdTDel", "&Delete", "Delete selected track(s)");
    cmdTRenum_ = namedButton(box, "cmdTRenum", "&Renumber", "Renumber track listing");
    cmdTImp_ = namedButton(box, "cmdTImp", "I&mport", "Insert tracks from live date");
    cmdTPaste_ = namedButton(box, "cmdTPaste", "&Paste", "Insert tracks from live date");
    // Paste starts disabled until copyTracks keeps something.
    cmdTPaste_->setEnabled(false);
    connect(cmdTDel_, &QPushButton::clicked, this, &RecordingTrackCommands::DeleteTracks);
    connect(cmdTRenum_, &QPushButton::clicked, this, &RecordingTrackCommands::RenumberTracks);
    connect(cmdTImp_, &QPushButton::clicked, this, &RecordingTrackCommands::insertSetList);
    connect(cmdTPaste_, &QPushButton::clicked, this, &RecordingTrackCommands::pasteTracks);
    return {cmdTDel_, cmdTRenum_, cmdTImp_, cmdTPaste_};
}

void RecordingTrackCommands::buildMenu() {
    connect(list_.view(), &QWidget::customContextMenuRequested, this,
            &RecordingTrackCommands::gridContextMenu);
    mnuTracktoSong_ = new QMenu(&tab_);
    mnuTracktoSong_->setObjectName("mnuTracktoSong");
    auto entry = [this](const char* name, const char* caption,
                        void (RecordingTrackCommands::*run)()) {
        QAction* a = mnuTracktoSong_->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    entry("mnuDeleteTracks", "&Delete track(s)", &RecordingTrackCommands::DeleteTracks);
    mnuGoToLyrics_ = entry("mnuGoToLyrics", "&GoTo lyrics", &RecordingTrackCommands::goToLyrics);
    Navigator::enableLink(mnuGoToLyrics_, kSongsWindow);
    entry("mnuCopyTracks", "&Copy tracks", &RecordingTrackCommands::copyTracks);
    entry("mnuSumTracks", "&Sum track times", &RecordingTrackCommands::sumTrackTimes);
}

void RecordingTrackCommands::setEntering(bool entering) {
    // Paste stays visible during an entry, but pasteTracks itself refuses while one runs.
    for (QPushButton* b : {cmdTRenum_, cmdTDel_, cmdTImp_})
        b->setVisible(!entering);
}

void RecordingTrackCommands::selectionChanged(bool several) {
    // GoTo lyrics needs exactly one selected track, at least one row, and a songs window that can
    // be shown.
    mnuGoToLyrics_->setEnabled(!several && list_.rowCount() > 0 &&
                               Navigator::canShow(kSongsWindow));
}

// --------------------------------------------------------------- delete, renumber

void RecordingTrackCommands::DeleteTracks() {
    if (!list_.recording() || tab_.panel().entering()) return;
    if (list_.rowCount() == 0) {
        tab_.fail(Status::failure(kNoTracksToDelete, kNoTracksToDeleteTitle));
        return;
    }
    auto& dialogs = tab_.context().dialogs();
    if (dialogs.ask(kDeleteTracksQuestion, kDeleteTracksQuestionTitle, MsgButtons::YesNo,
                    MsgAnswer::No) != MsgAnswer::Yes)
        return;
    Database* d = tab_.db();
    if (!d) return;
    const std::vector<int64_t> ids = list_.selectedTrackIds();
    // The link dates are read before the delete, while the tracks still exist, and are handed to
    // tracksChanged afterwards.
    auto dates = TrackLinkDates(*d, ids);
    if (!tab_.context().session().report(dates)) return;
    if (Status s = gv::DeleteTracks(*d, ids); !s) {
        tab_.fail(s);
        return;
    }
    // The deleted tracks' edits go with them.
    list_.bound().clearDirty();
    // Pending edits are dropped because their rows are gone; -2 refreshes without reselecting any
    // row.
    list_.RefreshTrackList(-2);
    tab_.tracksChanged(*dates);
}

void RecordingTrackCommands::RenumberTracks() {
    Database* d = tab_.db();
    const std::optional<int64_t> idRec = list_.recording();
    if (!d || !idRec || tab_.panel().entering()) return;
    if (!list_.bound().apply()) return;
    if (Status s = gv::RenumberTracks(*d, *idRec); !s) {
        tab_.fail(s);
        return;
    }
    // -1 keeps the current track selected; an empty list is not refreshed.
    if (list_.rowCount() > 0) list_.RefreshTrackList(-1);
    tab_.tracksChanged();
}

// --------------------------------------------------------------- tracks from elsewhere

void RecordingTrackCommands::insertSetList() {
    Database* d = tab_.db();
    const std::optional<int64_t> idRec = list_.recording();
    if (!d || !idRec || tab_.panel().entering()) return;
    if (!list_.bound().apply()) return;
    // Says what will be appended before anything is written.
    auto confirm = [this](const std::string& question) {
        return tab_.context().dialogs().ask(qs(question), kInsertSetListQuestionTitle,
                                            MsgButtons::YesNo, MsgAnswer::No) == MsgAnswer::Yes;
    };
    const RecordingTrackConcerts& concerts = tab_.concerts();
    const std::optional<int64_t> concert = concerts.currentConcert();
    // With no concerts listed, nullopt is passed even if a current concert is set; the current row
    // count is passed as well.
    InsertedTracks r = InsertSetListTracks(*d, *idRec, concerts.count() ? concert : std::nullopt,
                                           size_t(list_.rowCount()), confirm);
    // declined means the user answered No in confirm, and nothing was written.
    if (r.declined) return;
    if (!r.status) {
        // The cancelled-import title is shown as information and every other failure as a warning.
        tab_.fail(r.status, r.status.title == "Live Import cancelled!" ? MsgIcon::Information
                                                                       : MsgIcon::Warning);
        return;
    }
    list_.RefreshTrackList(-2);
    tab_.tracksChanged({*concert});
}

void RecordingTrackCommands::copyTracks() {
    copied_.clear();
    cmdTPaste_->setEnabled(false);
    if (list_.rowCount() == 0 || currentRow(list_.view()) < 0) return;
    auto [low, high] = list_.selectedRange();
    copied_ = CopyTracks(list_.rows(), low, high);
    // copied_ is cleared first, so a copy that yields nothing leaves Paste disabled.
    cmdTPaste_->setEnabled(!copied_.empty());
}

void RecordingTrackCommands::pasteTracks() {
    Database* d = tab_.db();
    const std::optional<int64_t> idRec = list_.recording();
    if (!d || !idRec || copied_.empty() || tab_.panel().entering()) return;
    // The question comes before apply, so answering No leaves the pending edits unwritten.
    if (tab_.context().dialogs().ask(kPasteTracksQuestion, kPasteTracksQuestionTitle,
                                     MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
        return;
    if (!list_.bound().apply()) return;
    InsertedTracks r = PasteTracks(*d, *idRec, copied_);
    if (!r.status) {
        tab_.fail(r.status);
        return;
    }
    list_.RefreshTrackList(-2);
    tab_.tracksChanged();
}

// --------------------------------------------------------------- sum, jumps

void RecordingTrackCommands::sumTrackTimes() {
    Database* d = tab_.db();
    const std::optional<int64_t> idRec = list_.recording();
    if (!d || !idRec || list_.rowCount() == 0) return;
    if (!list_.bound().apply()) return;
    auto report = TrackTimeTotal(*d, *idRec, list_.dateFilter());
    if (!tab_.context().session().report(report)) return;
    auto& dialogs = tab_.context().dialogs();
    // When the total is not offered as TDT the message is only shown; otherwise the question
    // defaults to Yes.
    if (!report->offerAsTdt) {
        dialogs.inform(qs(report->message), qs(report->title));
        return;
    }
    if (dialogs.ask(qs(report->message), qs(report->title), MsgButtons::YesNo, MsgAnswer::Yes) !=
        MsgAnswer::Yes)
        return;
    // The recording's own edits are written first, so the total is not
    // overwritten by the TDT they still hold.
    RecordingsWindow& window = tab_.window();
    if (!window.panel().apply()) return;
    if (Status s = SetRecordingTdt(*d, *idRec, report->sum.total); !s) {
        tab_.fail(s);
        return;
    }
    // The recording list is refreshed so that it shows the new TDT.
    window.RefreshRecordingList(-1);
    tab_.tracksChanged();
}

void RecordingTrackCommands::goToLyrics() {
    const int r = currentRow(list_.view());
    if (r < 0 || r >= list_.rowCount()) return;
    const TrackRow t = list_.model().row(r);
    // idDate stays 0 without a database or when the track has no linked concert; a failed read
    // cancels the jump.
    int64_t idDate = 0;
    if (Database* d = tab_.db()) {
        auto linked = TrackConcert(*d, t.idRs);
        if (!tab_.context().session().report(linked)) return;
        idDate = linked->value_or(0);
    }
    tab_.context().navigator().showSong(t.idSong, SongsTab::Details, idDate);
}

void RecordingTrackCommands::gridContextMenu(const QPoint& pos) {
    QTableView* grid = list_.view();
    const QModelIndex idx = grid->indexAt(pos);
    if (!idx.isValid() || list_.rowCount() == 0) return;
    // A right click inside a multi-row selection keeps it; otherwise the clicked row becomes
    // current and is selected.
    if (!list_.severalSelected()) {
        grid->setCurrentIndex(list_.model().index(idx.row(), 0));
        grid->selectRow(idx.row());
    }
    mnuTracktoSong_->popup(grid->viewport()->mapToGlobal(pos));
}

} // namespace gv

#include "moc_RecordingTrackCommands.cpp"
