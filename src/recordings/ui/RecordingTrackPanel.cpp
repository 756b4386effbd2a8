/*
 * Runs the Tracks tab's track editing. One set of fields is bound to the grid's current track
 * through a BoundPanel, and a second set is used to enter new tracks. The BoundPanel calls
 * showTrack, trackRefused and writeTrack for the bound set, and Apply or leaving a row writes it.
 * A write refreshes the grid afterwards, since the track's place can change. New-track entry is a
 * mode: newTrack takes the window lock and disables both grids, addTrack stores each entry with
 * the highlighted concert and prepares the next number, and EndNewTrack undoes the mode and
 * releases the lock. updateVisible, run on each grid reload, decides which field set is shown.
 */
#include "recordings/ui/RecordingTrackPanel.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/EntryKeys.h"
#include "app/Grid.h"
#include "app/NoteFont.h"
#include "app/RowModel.h"
#include "app/Session.h"
#include "app/Widgets.h"
#include "concerts/SetList.h"
#include "recordings/RecText.h"
#include "recordings/ui/RecordingTrackConcerts.h"
#include "recordings/ui/RecordingTrackList.h"
#include "recordings/ui/RecordingTracksTab.h"
#include "recordings/ui/WarnWindow.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace gv {

namespace {

// What a song chooser stores: the ID song of the title typed or picked
// when the list holds that title; the text itself when it does not (so the
// check says the song was not picked from the list); nothing when empty.
std::optional<std::string> chosenSong(const QComboBox* box) {
    // An empty text stores nothing; otherwise the chooser's ID song for a matching entry, or the
    // raw text, which the panel check can then refuse as not picked from the list.
    if (box->currentText().isEmpty()) return std::nullopt;
    const int i = chosenEntry(box);
    if (i < 0) return ss(box->currentText());
    return std::to_string(box->itemData(i).toLongLong());
}

} // namespace

RecordingTrackPanel::RecordingTrackPanel(RecordingTracksTab& tab, RecordingTrackList& list)
    : QObject(&tab), tab_(tab), list_(list) {
    // Set 0 is the bound track and set 1 is new-track entry, which stays hidden until entry
    // starts.
    for (int set = 0; set < 2; ++set)
        buildFields(set);
    set_[1].frame->hide();
}

void RecordingTrackPanel::buildFields(int set) {
    Fields& f = set_[set];
    auto* p = new QWidget(&tab_);
    f.frame = p;
    p->setObjectName(set == 0 ? "picTrack1" : "picTrack2");
    auto* grid = new QGridLayout(p);
    grid->setContentsMargins(0, 0, 0, 0);
    // Object names get a _0 or _1 suffix so the two sets' fields stay distinct. The song chooser
    // instead has a separate name for each set.
    const QString n = QString("_%1").arg(set);
    auto edit = [&](QLineEdit*& e, const char* name, const QString& tip, int width) {
        e = new QLineEdit(p);
        e->setObjectName(name + n);
        e->setToolTip(tip);
        if (width > 0) e->setMaximumWidth(width);
        return e;
    };
    edit(f.track, "txtTrack", "Track number", 48);
    edit(f.medley, "txtMedley", "Medley number", 32);
    edit(f.tt, "txtTT", "Track time (mm:ss)", 64);
    QComboBox*& song = f.song;
    song = new QComboBox(p);
    song->setObjectName(set == 0 ? "dbcTrackSong" : "dbcSongListU");
    song->setToolTip("Select song");
    song->setEditable(true);
    // NoInsert keeps typed titles out of the list, so chosenSong can tell picked songs from typed
    // ones.
    song->setInsertPolicy(QComboBox::NoInsert);
    song->completer()->setCompletionMode(QCompleter::InlineCompletion);
    song->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    song->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    song->setMinimumContentsLength(12);
    f.notes = new QPlainTextEdit(p);
    f.notes->setObjectName("txtTrackNotes" + n);
    installNoteFontToggle(f.notes, tab_.context());

    // The fields in typing order: number, medley and time on the first
    // line, the song below, then the notes. After an Add the time is typed
    // first, then the song.
    auto* numbers = new QHBoxLayout;
    auto* hash = new QLabel("#", p);
    hash->setBuddy(f.track);
    numbers->addWidget(hash);
    numbers->addWidget(f.track);
    numbers->addWidget(f.medley);
    auto* tt = new QLabel("TT", p);
    tt->setBuddy(f.tt);
    numbers->addSpacing(8);
    numbers->addWidget(tt);
    numbers->addWidget(f.tt);
    numbers->addWidget(new QLabel("mm:ss", p));
    numbers->addStretch(1);
    grid->addLayout(numbers, 0, 0);
    grid->addWidget(song, 1, 0);
    grid->addWidget(new QLabel("Notes:", p), 2, 0);
    grid->addWidget(f.notes, 3, 0);
    // Tab leaves the notes for the next control rather than typing a tab.
    f.notes->setTabChangesFocus(true);
    // Sets the tab order of the five fields in the listed sequence.
    tabInOrder({f.track, f.medley, f.tt, song, f.notes});
}

std::vector<QPushButton*> RecordingTrackPanel::buildButtons(QWidget* box) {
    cmdTNew_ = namedButton(box, "cmdTNew", "&New", "Create new track entry");
    cmdAddTrack_ = namedButton(box, "cmdAddTrack", "&Add", "Add new track entry");
    cmdTCancel_ = namedButton(box, "cmdTCancel", "&Close", "Cancel new track entry");
    cmdTApply_ = namedButton(box, "cmdTApply", "A&pply", "Apply track changes to listbox");
    // Add and Close show only during new-track entry, and Apply is enabled only after an edit.
    cmdAddTrack_->hide();
    cmdTCancel_->hide();
    cmdTApply_->setEnabled(false);
    connect(cmdTNew_, &QPushButton::clicked, this, &RecordingTrackPanel::newTrack);
    connect(cmdAddTrack_, &QPushButton::clicked, this, &RecordingTrackPanel::addTrack);
    connect(cmdTCancel_, &QPushButton::clicked, this, &RecordingTrackPanel::EndNewTrack);
    // Escape triggers Close, which ends new-track entry.
    cancelOnEscape(&tab_, cmdTCancel_);
    connect(cmdTApply_, &QPushButton::clicked, this, &RecordingTrackPanel::applyTrack);
    return {cmdTNew_, cmdAddTrack_, cmdTCancel_, cmdTApply_};
}

void RecordingTrackPanel::bind(BoundPanel& bound) {
    bound_ = &bound;
    const Fields& f = set_[0];
    // Only set 0 is bound. trackRefused returning true stops the write, and writeTrack returning
    // false marks a failed write.
    bound.setShow([this](int r) { showTrack(r); });
    bound.setCheck([this](int) { return trackRefused(); });
    bound.setWrite([this](int r) { return writeTrack(r); });
    bound.watch(f.track);
    bound.watch(f.medley);
    bound.watch(f.tt);
    bound.watch(f.notes);
    bound.watch(f.song);
    // Typing the number, medley or time, or picking a song, offers Apply.
    for (QLineEdit* e : {f.track, f.medley, f.tt})
        connect(e, &QLineEdit::textEdited, this, [this] { cmdTApply_->setEnabled(true); });
    connect(f.song, &QComboBox::activated, this, [this] { cmdTApply_->setEnabled(true); });
    // Each row shown disables Apply again. After a write, the grid reload is queued with a
    // zero-delay timer, so it runs after the panel finishes moving to the new row, and -1 keeps
    // the current track.
    connect(&bound, &BoundPanel::rowShown, this, [this] {
        cmdTApply_->setEnabled(false);
        // A track written on leaving it may have moved: the grid shows the
        // stored order once the move is done.
        if (refreshAfterWrite_) {
            refreshAfterWrite_ = false;
            QTimer::singleShot(0, this, [this] { list_.RefreshTrackList(-1); });
        }
    });
    // Each grid reload re-decides which field set is visible.
    connect(&list_, &RecordingTrackList::refreshed, this, &RecordingTrackPanel::updateVisible);
}

void RecordingTrackPanel::fillSongLists() {
    Database* d = tab_.db();
    if (!d) return;
    auto read = ReadSongChoices(*d);
    if (!tab_.context().session().report(read)) return;
    std::vector<std::pair<QString, qlonglong>> songs;
    for (const SongChoice& s : *read)
        songs.push_back({qs(s.title), qlonglong(s.idSong)});
    for (const Fields& f : set_) {
        // Refilling a chooser would mark the bound panel dirty, so the dirty flag is cleared
        // afterwards unless there were real edits before the refill.
        const bool wasDirty = bound_ && bound_->dirty();
        refillChooser(f.song, songs);
        if (bound_ && !wasDirty) bound_->clearDirty();
    }
}

void RecordingTrackPanel::updateVisible() {
    const bool several = list_.severalSelected();
    // The bound set shows only when the grid has rows, no entry is in progress and at most one row
    // is selected; the entry set shows only during entry.
    set_[0].frame->setVisible(list_.rowCount() > 0 && !entering_ && !several);
    set_[1].frame->setVisible(entering_);
}

TrackFields RecordingTrackPanel::fieldsOf(int set) const {
    const Fields& f = set_[set];
    return {ss(f.track->text()), ss(f.medley->text()), ss(f.tt->text()), ss(f.notes->toPlainText()),
            chosenSong(f.song)};
}

// --------------------------------------------------------------- the bound track

void RecordingTrackPanel::showTrack(int row) {
    const Fields& f = set_[0];
    // An out-of-range row, such as -1 for an empty grid, blanks every field.
    const bool any = row >= 0 && row < list_.rowCount();
    const TrackRow t = any ? list_.model().row(row) : TrackRow{};
    f.track->setText(any ? QString::number(t.track) : QString());
    f.medley->setText(qs(t.medley));
    f.tt->setText(qs(t.tt));
    f.notes->setPlainText(qs(t.notes));
    const int i = any ? f.song->findData(qlonglong(t.idSong)) : -1;
    // The song index comes from the ID song, and the edit text is then set to the stored title, so
    // the title shows even when the song is not in the chooser.
    f.song->setCurrentIndex(i);
    f.song->setEditText(any ? qs(t.songTitle) : QString());
}

bool RecordingTrackPanel::trackRefused() {
    Database* d = tab_.db();
    // Without a database the write is refused.
    if (!d) return true;
    // The last argument tells the check whether the grid has any rows.
    Status s = CheckTrackPanel(*d, fieldsOf(0), TrackPanel::Bound, list_.rowCount() > 0);
    if (s) return false;
    tab_.fail(s);
    return true;
}

bool RecordingTrackPanel::writeTrack(int row) {
    Database* d = tab_.db();
    // Returns true without writing when there is no database or the row is out of range.
    if (!d || row < 0 || row >= list_.rowCount()) return true;
    const TrackFields f = fieldsOf(0);
    Status s = SaveTrack(*d, list_.model().row(row).idRs, f);
    if (!s) {
        tab_.fail(s);
        return false;
    }
    const QComboBox* song = set_[0].song;
    // The grid row is updated in place from the saved fields, so the grid shows the change before
    // the deferred reload. A track number that recNumber cannot read is shown as 0.
    TrackRow shown = list_.model().row(row);
    shown.track = static_cast<int64_t>(recNumber(f.track).value_or(0));
    shown.medley = f.medley;
    shown.tt = f.tt;
    shown.notes = f.notes;
    shown.idSong = std::stoll(*f.song);
    shown.songTitle = ss(song->itemText(song->findData(qlonglong(shown.idSong))));
    list_.model().setRow(row, std::move(shown));
    // Set after every successful write, so the next rowShown queues a reload in the stored order.
    refreshAfterWrite_ = true;
    tab_.tracksChanged();
    return true;
}

void RecordingTrackPanel::applyTrack() {
    // Writes the bound track, and a refusal or failure leaves everything as it is.
    if (!bound_->apply()) return;
    // This reloads directly, so the flag is cleared to stop a second reload being queued by
    // rowShown.
    refreshAfterWrite_ = false;
    list_.RefreshTrackList(-1);
    cmdTApply_->setEnabled(false);
}

// --------------------------------------------------------------- new tracks

void RecordingTrackPanel::newTrack() {
    RecordingsWindow& window = tab_.window();
    // A refused lock, or having no recording (which beeps), stops here before anything changes.
    if (window.lock().refuseWhenLocked()) return;
    if (!list_.recording()) {
        tab_.context().dialogs().beep();
        return;
    }
    // Pending edits to the bound track are written first. If they are refused, entry does not
    // start and no lock is taken.
    if (!bound_->apply()) return;
    // Entry begins only if the window lock is granted; EndNewTrack releases it.
    if (!window.lock().enter(kTrackEntryStatus)) return;
    entering_ = true;
    emit entryChanged(true);
    for (QPushButton* b : {cmdTNew_, cmdTApply_})
        b->hide();
    cmdAddTrack_->show();
    cmdTCancel_->show();
    // Both the recordings list and the track grid are disabled during entry, so the bound track
    // cannot change underneath it.
    window.listGrid()->setEnabled(false);
    list_.view()->setEnabled(false);
    // The new track goes in front of the current one.
    const TrackNumber n = ProposeNewTrack(list_.rows(), currentRow(list_.view()));
    set_[1].track->setText(qs(n.track));
    set_[1].medley->setText(qs(n.medley));
    updateVisible();
    set_[1].track->setFocus();
}

void RecordingTrackPanel::EndNewTrack() {
    RecordingsWindow& window = tab_.window();
    // Undoes newTrack's changes and releases the lock. updateVisible then shows the bound set
    // again if the grid allows it.
    entering_ = false;
    emit entryChanged(false);
    for (QPushButton* b : {cmdTNew_, cmdTApply_})
        b->show();
    cmdAddTrack_->hide();
    cmdTCancel_->hide();
    window.listGrid()->setEnabled(true);
    list_.view()->setEnabled(true);
    window.lock().release();
    updateVisible();
}

bool RecordingTrackPanel::confirmUnlinked() {
    // Once the user picks ProceedAndStopWarning, later unlinked adds go ahead without the dialog.
    if (!warnUnlinked_) return true;
    auto& dialogs = tab_.context().dialogs();
    dialogs.beep();
    WarnWindow warn(&tab_);
    dialogs.execDialog(&warn);
    // Focus returns to the time field whatever the answer, ready for the next entry.
    set_[1].tt->setFocus();
    if (warn.answer() == WarnWindow::ProceedAndStopWarning) warnUnlinked_ = false;
    return warn.answer() == WarnWindow::Proceed ||
           warn.answer() == WarnWindow::ProceedAndStopWarning;
}

void RecordingTrackPanel::addTrack() {
    Database* d = tab_.db();
    const std::optional<int64_t> idRec = list_.recording();
    if (!d || !idRec) return;
    const TrackFields f = fieldsOf(1);
    // The entry set is checked in Entry mode before anything is stored.
    if (Status s = CheckTrackPanel(*d, f, TrackPanel::Entry); !s) {
        tab_.fail(s);
        return;
    }
    RecordingTrackConcerts& concerts = tab_.concerts();
    const std::optional<int64_t> concert = concerts.selectedConcert();
    // With no concert highlighted, the user must agree to add an unlinked track; otherwise nothing
    // is added.
    if (!concert && !confirmUnlinked()) return;
    AddTrackResult r = AddTrack(*d, *idRec, f, concert);
    if (!r.status) {
        tab_.fail(r.status);
        return;
    }
    // Reloads the grid selecting the new track, then restores the concert highlight so the next
    // entry links to the same concert.
    list_.RefreshTrackList(r.idRs);
    concerts.selectConcert(concert);
    // A track added without a concert gives tracksChanged an empty ID list.
    tab_.tracksChanged(concert ? std::vector<int64_t>{*concert} : std::vector<int64_t>{});
    // Ready for the next one: the next medley letter, else the next number.
    const Fields& e = set_[1];
    // The entry fields are reset for the next track: time, song and notes are cleared, and focus
    // goes to the time.
    const TrackNumber next = NextTrackEntry({f.track, f.medley});
    e.track->setText(qs(next.track));
    e.medley->setText(qs(next.medley));
    e.tt->clear();
    e.song->setCurrentIndex(-1);
    e.song->clearEditText();
    e.notes->clear();
    e.tt->setFocus();
}

void RecordingTrackPanel::finishMedley() {
    const Fields& e = set_[1];
    // Replaces the entry's number and medley with what FinishMedleyEntry gives for the current
    // values.
    const TrackNumber n = FinishMedleyEntry({ss(e.track->text()), ss(e.medley->text())});
    e.track->setText(qs(n.track));
    e.medley->setText(qs(n.medley));
}

} // namespace gv

#include "moc_RecordingTrackPanel.cpp"
