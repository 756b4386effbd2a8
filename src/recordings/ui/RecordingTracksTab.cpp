/*
 * Builds the Tracks tab from four parts: the track grid, the two sets of track fields, the list
 * commands and the concerts pane. It also routes their signals and keys. The constructor lays the
 * parts out side by side, binds set 0 of the fields to the grid's bound track, and lets the
 * panel's entry signal hide or show the list commands. reload is how a recording reaches the tab:
 * it writes or keeps pending track edits, ends any entry, fills the choosers on first use, then
 * refreshes the grid and the concerts. Selection changes fan out to the panel, the commands and
 * the concerts, and eventFilter handles Delete, Page Up/Down and Ctrl+Z.
 */
#include "recordings/ui/RecordingTracksTab.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/RowModel.h"
#include "recordings/ui/RecordingTrackCommands.h"
#include "recordings/ui/RecordingTrackConcerts.h"
#include "recordings/ui/RecordingTrackList.h"
#include "recordings/ui/RecordingTrackPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

RecordingTracksTab::RecordingTracksTab(RecordingsWindow& window)
    : TabPage("pgTracks", &window), window_(window), ctx_(window.context()) {
    // The grid, the field column and the concerts share the width in the ratio 4:3:3.
    auto* row = new QHBoxLayout(this);

    list_ = new RecordingTrackList(*this);
    // The grid's key presses come to this tab's eventFilter before the grid handles them.
    list_->view()->installEventFilter(this);
    row->addWidget(list_->view(), 4);

    auto* middle = new QVBoxLayout;
    panel_ = new RecordingTrackPanel(*this, *list_);
    for (int set = 0; set < 2; ++set) {
        const RecordingTrackPanel::Fields& f = panel_->fields(set);
        middle->addWidget(f.frame);
        // Both song combos report their keys to eventFilter, so page keys in the bound one can be
        // swallowed.
        f.song->installEventFilter(this);
    }
    // The entry set's keys: Ctrl+Z ends a medley.
    const RecordingTrackPanel::Fields& entry = panel_->fields(1);
    // The entry song combo's line edit is watched as well, since typed keys reach the line edit
    // rather than the combo.
    for (QWidget* w : std::initializer_list<QWidget*>{
             entry.track, entry.medley, entry.tt, entry.song, entry.song->lineEdit(), entry.notes})
        w->installEventFilter(this);
    commands_ = new RecordingTrackCommands(*this, *list_);
    middle->addWidget(buildButtons());
    row->addLayout(middle, 3);
    concerts_ = new RecordingTrackConcerts(*this, *list_);
    row->addWidget(concerts_, 3);

    // From here on, the fields of set 0 follow the grid's bound track.
    panel_->bind(list_->bind());
    connect(list_->view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RecordingTracksTab::selectionChanged);
    commands_->buildMenu();
    // Starting or ending a new-track entry hides or shows the list commands.
    connect(panel_, &RecordingTrackPanel::entryChanged, commands_,
            &RecordingTrackCommands::setEntering);

    // The edits of the shown track are written (or refused) before the
    // list leaves the recording and before the window closes.
    window.panel().addLeaveCheck([this] { return list_->bound().mayLeave(); },
                                 [this] { list_->bound().discard(); });
    // Changes announced by this window itself are skipped, and the song choices are refilled only
    // once they have first been filled.
    connect(&ctx_.navigator(), &Navigator::songsChanged, this, [this](QObject* from) {
        if (from != &window_ && choicesFilled_) panel_->fillSongLists();
    });
    connect(&ctx_.navigator(), &Navigator::datesChanged, this, [this](QObject* from) {
        if (from == &window_) return;
        if (choicesFilled_) concerts_->FillDateList();
        // The recording's own concert list is refilled only while a recording is shown.
        if (list_->recording()) concerts_->FillRecordingDates();
    });
    // The song and date choosers (every song and concert of the library)
    // are filled when the tab is first shown.
    panel_->updateVisible();
}

bool RecordingTracksTab::editing() const {
    // Only the bound track's edits count; fields typed into a new-track entry do not.
    return list_->bound().dirty();
}

const std::vector<TrackRow>& RecordingTracksTab::tracks() const {
    return list_->rows();
}

bool RecordingTracksTab::warnsUnlinked() const {
    return panel_->warnsUnlinked();
}

Database* RecordingTracksTab::db() {
    return window_.db();
}

void RecordingTracksTab::fail(const Status& s, MsgIcon icon) {
    // The check title is noted first; a failed track check switches to the Tracks tab after the
    // message. An empty or "Database error" title is always shown as critical, and other failures
    // use the icon given.
    const bool check = s.title == kTrackCheckTitle;
    window_.fail(s, s.title.empty() || s.title == "Database error" ? MsgIcon::Critical : icon);
    if (check) window_.tabs()->setCurrentIndex(RecordingsWindow::TabTracks);
}

void RecordingTracksTab::tracksChanged(const std::vector<int64_t>& idDates) {
    window_.recordingsChanged(idDates);
}

QWidget* RecordingTracksTab::buildButtons() {
    auto* box = new QWidget(this);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    // Entry buttons above, list commands below; hidden ones leave no gap.
    for (const std::vector<QPushButton*>& line :
         {panel_->buildButtons(box), commands_->buildButtons(box)}) {
        auto* buttons = new QHBoxLayout;
        for (QPushButton* b : line)
            buttons->addWidget(b);
        rows->addLayout(buttons);
    }
    return box;
}

void RecordingTracksTab::reload(std::optional<int64_t> idRec) {
    // same is true only when the recording already shown is reloaded. Only then can refused bound
    // edits stop the reload and keep them on screen.
    const bool same = idRec && idRec == list_->recording();
    // Edits of the shown track go first (a refusal keeps them on screen).
    if (same && !list_->bound().mayLeave()) return;
    // A running entry is ended, so its window lock is released before the recording changes.
    if (panel_->entering()) panel_->EndNewTrack();
    // The choosers hold every song and concert of the library. They are filled once, on the first
    // reload, and afterwards only the navigator signals refill them.
    if (!choicesFilled_) {
        choicesFilled_ = true;
        panel_->fillSongLists();
        concerts_->FillDateList();
    }
    list_->setRecording(idRec);
    concerts_->FillRecordingDates();
    list_->RefreshTrackList(same ? -1 : -2);
    concerts_->selectOnlyConcert();
}

void RecordingTracksTab::selectionChanged() {
    // With several tracks selected, no concert is shown as linked; otherwise the current track's
    // concert is shown.
    const bool several = list_->severalSelected();
    panel_->updateVisible();
    commands_->selectionChanged(several);
    if (several)
        concerts_->clearSelection();
    else
        concerts_->ShowTrackConcert();
}

void RecordingTracksTab::showSongTrack(int64_t idSong) {
    list_->selectTrackRow(
        list_->model().findRow([idSong](const TrackRow& t) { return t.idSong == idSong; }));
}

void RecordingTracksTab::showTrackOf(int64_t idRs) {
    // rowOf gives a negative row when the track is not in the grid.
    int r = list_->rowOf(idRs);
    if (r < 0 && list_->dateFilter() && !panel_->entering()) {
        concerts_->filterByConcert(false);
        r = list_->rowOf(idRs);
    }
    list_->selectTrackRow(r);
}

bool RecordingTracksTab::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are handled here; every other event goes to TabPage.
    if (event->type() != QEvent::KeyPress) return TabPage::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool page = key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
    if (watched == list_->view()) {
        if (key->key() == Qt::Key_Delete) {
            commands_->DeleteTracks();
            return true;
        }
        if (page) {
            // Page Up/Down moves the current row by one. During an entry the key is swallowed, so
            // the row stays where the entry began.
            if (!panel_->entering()) list_->moveRow(key->key() == Qt::Key_PageUp ? -1 : 1);
            return true;
        }
    }
    // In the bound song combo, the page keys are swallowed so they do not change the chosen song.
    if (watched == panel_->fields(0).song && page) return true;
    // The modifiers must be exactly Control, so Ctrl+Shift+Z passes through. While entering, the
    // keys of any watched widget end the medley instead of undoing text.
    if (panel_->entering() && key->key() == Qt::Key_Z && key->modifiers() == Qt::ControlModifier) {
        panel_->finishMedley();
        return true;
    }
    return TabPage::eventFilter(watched, event);
}

} // namespace gv

// The tab's meta-object code lives here rather than in the library's shared
// moc object, so a program that names only the window does not pull in the
// tab and its installer.
#include "moc_RecordingTracksTab.cpp"
