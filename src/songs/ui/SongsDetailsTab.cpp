/*
 * Builds and runs the Songs window's Details tab: the shown song's fields, a new-song entry panel,
 * a selector of the song's lyric sets with lyrics and notes boxes, and the SongsDatePanel. The
 * window's BoundPanel owns the song fields. The constructor registers showSong, fieldsRefused and
 * writeSong with it, and SaveLyricSet as a leave check, so a dirty lyric set is written on its own
 * before the panel leaves the song. Lyric-set state lives in lyricSong_, lyricEntries_,
 * lyricEntry_ and the loading, dirty and read-only flags. FillLyricSetList and ShowLyricSet load
 * that state, lyricsEdited marks it dirty and SaveLyricSet writes it. newSong, openDatePanel and
 * normalView switch between views, taking and releasing the window lock and entry mode.
 */
#include "songs/ui/SongsDetailsTab.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/EntryKeys.h"
#include "app/NoteFont.h"
#include "app/Widgets.h"
#include "songs/ui/SongModels.h"
#include "songs/ui/SongsDatePanel.h"
#include "songs/ui/SongsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace gv {

SongsDetailsTab::SongsDetailsTab(SongsWindow& window)
    : TabPage("tabDetails", &window), window_(window), ctx_(window.context()) {
    // The two lyrics boxes sit in a stack parented to the window rather than laid out in this tab;
    // lyricsBox hands it out. Box 0 shows the selected lyric set and box 1 the new song's lyrics.
    lyricsStack_ = new QStackedWidget(&window);
    for (int i = 0; i < 2; ++i) {
        txtLyrics_[i] = new QPlainTextEdit(lyricsStack_);
        txtLyrics_[i]->setObjectName(QString("txtLyrics_%1").arg(i));
        installNoteFontToggle(txtLyrics_[i], ctx_);
        lyricsStack_->addWidget(txtLyrics_[i]);
    }
    txtLyrics_[0]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* row = new QHBoxLayout(this);
    auto* panels = new QVBoxLayout;
    picDetails_[0] = buildFieldsPanel(0);
    picDetails_[1] = buildFieldsPanel(1);
    // The date panel calls back, with the set to select, after it changed the song's sets.
    datePanel_ = new SongsDatePanel(
        window, this, [this](std::optional<int64_t> select) { lyricSetsChanged(select); });
    for (QWidget* p : {picDetails_[0], picDetails_[1], static_cast<QWidget*>(datePanel_)})
        panels->addWidget(p);
    picDetails_[1]->hide();
    row->addLayout(panels, 1);

    auto* buttons = new QVBoxLayout;
    cmdDNew_ = namedButton(this, "cmdDNew", "&New", "Add a new song");
    cmdDAdd_ = namedButton(this, "cmdDAdd", "&Add", "Insert song");
    cmdDDate_ = namedButton(this, "cmdDDate", "&Date", "Add lyrics/notes for a date");
    cmdApply_ = namedButton(this, "cmdApply", "A&pply", "Apply updates to listbox");
    cmdDCancel_ = namedButton(this, "cmdDCancel", "&Cancel", "Cancel entry");
    cmdClear_ = namedButton(this, "cmdClear", "Clea&r", "Clear fields");
    for (QPushButton* b : {cmdDNew_, cmdDAdd_, cmdDDate_, cmdApply_, cmdDCancel_, cmdClear_})
        buttons->addWidget(b);
    buttons->addStretch();
    row->addLayout(buttons);
    cmdDAdd_->hide();
    cmdDCancel_->hide();
    cmdClear_->hide();
    cmdApply_->setEnabled(false);

    connect(cmdDNew_, &QPushButton::clicked, this, &SongsDetailsTab::newSong);
    connect(cmdDAdd_, &QPushButton::clicked, this, &SongsDetailsTab::addSong);
    connect(cmdClear_, &QPushButton::clicked, this, &SongsDetailsTab::clearNewSong);
    connect(cmdDCancel_, &QPushButton::clicked, this, &SongsDetailsTab::normalView);
    cancelOnEscape(this, cmdDCancel_);
    connect(cmdApply_, &QPushButton::clicked, this, &SongsDetailsTab::applySong);
    connect(cmdDDate_, &QPushButton::clicked, this, &SongsDetailsTab::openDatePanel);
    connect(cmbConcertList_, &QComboBox::activated, this, &SongsDetailsTab::lyricEntryChosen);
    // Both of the current song's boxes mark the lyric set dirty on edits and save it on focus loss
    // through eventFilter.
    for (QPlainTextEdit* box : {txtLyrics_[0], txtNotes_[0]}) {
        connect(box, &QPlainTextEdit::textChanged, this, &SongsDetailsTab::lyricsEdited);
        box->installEventFilter(this);
    }

    // The song's own fields are the panel's; the lyric set is saved on its
    // own before the panel leaves the song.
    BoundPanel& panel = window.panel();
    panel.setShow([this](int row) { showSong(row); });
    panel.setCheck([this](int) { return fieldsRefused(); });
    panel.setWrite([this](int row) { return writeSong(row); });
    panel.addLeaveCheck([this] { return SaveLyricSet(); });
    // The panel watches only the song's own fields; lyric text is tracked separately by
    // lyricDirty_.
    for (QLineEdit* e : {txtTitle_[0], txtWriters_[0], txtUser1_[0], txtUser2_[0]})
        panel.watch(e);
    panel.watch(chkMedley_[0]);
    // Apply lights up only for edits the panel can write: with no song shown
    // the fields are read-only and nothing is pending.
    connect(&panel, &BoundPanel::dirtyChanged, cmdApply_, &QPushButton::setEnabled);
    // Fills the new-song panel with its starting text.
    clearNewSong();
}

QWidget* SongsDetailsTab::lyricsBox() const {
    return lyricsStack_;
}

QWidget* SongsDetailsTab::buildFieldsPanel(int set) {
    auto* p = new QWidget(this);
    p->setObjectName(set == 0 ? "picDetails1" : "picDetails2");
    auto* grid = new QGridLayout(p);
    grid->setContentsMargins(0, 0, 0, 0);
    auto label = [&](const QString& text, const QString& name) {
        auto* l = new QLabel(text, p);
        l->setObjectName(name);
        if (set == 1) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    };
    const QString n = QString("_%1").arg(set);
    auto edit = [&](const QString& name) {
        auto* e = new QLineEdit(p);
        e->setObjectName(name + n);
        return e;
    };
    txtTitle_[set] = edit("txtTitle");
    txtWriters_[set] = edit("txtWriters");
    chkMedley_[set] = new QCheckBox("&Medley", p);
    chkMedley_[set]->setObjectName("chkMedley" + n);
    txtUser1_[set] = edit("txtUser1");
    txtUser2_[set] = edit("txtUser2");
    QLabel* user1 = label(qs(window_.captions().user1), "lblUser1" + n);
    QLabel* user2 = label(qs(window_.captions().user2), "lblUser2" + n);
    user1->setBuddy(txtUser1_[set]);
    user2->setBuddy(txtUser2_[set]);
    txtNotes_[set] = new QPlainTextEdit(p);
    txtNotes_[set]->setObjectName("txtNotes" + n);
    txtNotes_[set]->setTabChangesFocus(true); // Tab goes on to the next field
    installNoteFontToggle(txtNotes_[set], ctx_);
    // The lyrics beside the list get the window's height; the notes box
    // keeps a few lines and grows only when the split is moved.
    txtNotes_[set]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // With the Ignored vertical policy the layout disregards the box's size hint, so this minimum
    // keeps four lines of its font plus 8 pixels.
    txtNotes_[set]->setMinimumHeight(txtNotes_[set]->fontMetrics().lineSpacing() * 4 + 8);

    QLabel* title = label("&Title:", "lblTitle" + n);
    title->setBuddy(txtTitle_[set]);
    QLabel* writers = label("&Writers:", "lblWriters" + n);
    writers->setBuddy(txtWriters_[set]);
    QLabel* notes = label("&Notes:", "lblNotes" + n);
    notes->setBuddy(txtNotes_[set]);
    grid->addWidget(title, 0, 0);
    grid->addWidget(txtTitle_[set], 0, 1, 1, 5);
    grid->addWidget(writers, 1, 0);
    grid->addWidget(txtWriters_[set], 1, 1, 1, 5);
    grid->addWidget(chkMedley_[set], 2, 1);
    grid->addWidget(user1, 2, 2);
    grid->addWidget(txtUser1_[set], 2, 3);
    grid->addWidget(user2, 2, 4);
    grid->addWidget(txtUser2_[set], 2, 5);
    int r = 3;
    if (set == 0) {
        lblConcertList_ = label("&For date:", "lblConcertList");
        cmbConcertList_ = new QComboBox(p);
        cmbConcertList_->setObjectName("cmbConcertList");
        cmbConcertList_->setToolTip("Select date for lyrics, notes");
        lblConcertList_->setBuddy(cmbConcertList_);
        grid->addWidget(lblConcertList_, r, 0);
        grid->addWidget(cmbConcertList_, r, 1, 1, 5);
        ++r;
        // Tab order runs from the second user field through the selector to the notes box.
        tabInOrder({txtUser2_[set], cmbConcertList_, txtNotes_[set]});
    }
    grid->addWidget(notes, r, 0, Qt::AlignTop);
    grid->addWidget(txtNotes_[set], r, 1, 1, 5);
    return p;
}

// With an empty song list there are no sets to date or choose, so the Date button is disabled and
// the selector and its label are hidden.
void SongsDetailsTab::songListFilled(bool any) {
    cmdDDate_->setEnabled(any);
    cmbConcertList_->setVisible(any);
    lblConcertList_->setVisible(any);
}

// Forwards to the date panel, which reloads at once when open and otherwise on its next open.
void SongsDetailsTab::refreshDateList() {
    datePanel_->refreshDateList();
}

// Saves a dirty lyric set when either of the current song's boxes loses focus. A failed save is
// reported by SaveLyricSet, and the event is still passed on.
bool SongsDetailsTab::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == txtLyrics_[0] || watched == txtNotes_[0]) &&
        event->type() == QEvent::FocusOut && lyricDirty_)
        SaveLyricSet();
    return TabPage::eventFilter(watched, event);
}

// --------------------------------------------------------------- song fields

void SongsDetailsTab::showSong(int row) {
    // A row outside the list yields an empty SongListRow. The fields then turn read-only and the
    // medley box is disabled, so with no song nothing can be edited.
    const SongListModel& list = window_.songList();
    const bool has = row >= 0 && row < list.rowCount();
    const SongListRow song = has ? list.row(row) : SongListRow{};
    lyricsLoading_ = true;
    txtTitle_[0]->setText(qs(song.title));
    txtWriters_[0]->setText(qs(song.writers));
    chkMedley_[0]->setChecked(song.medley);
    txtUser1_[0]->setText(qs(song.user1));
    txtUser2_[0]->setText(qs(song.user2));
    for (QLineEdit* e : {txtTitle_[0], txtWriters_[0], txtUser1_[0], txtUser2_[0]})
        e->setReadOnly(!has);
    chkMedley_[0]->setEnabled(has);
    lyricsLoading_ = false;
    // With a song, its sets are loaded and the first is shown. Without one, the lyric state is
    // reset and both boxes are made read-only, with lyricsLoading_ set so that clearing marks
    // nothing dirty.
    if (has) {
        lyricSong_ = song.idSong;
        FillLyricSetList();
    } else {
        lyricSong_ = -1;
        lyricEntries_.clear();
        cmbConcertList_->clear();
        lyricEntry_ = -1;
        lyricsLoading_ = true;
        txtLyrics_[0]->clear();
        txtNotes_[0]->clear();
        txtLyrics_[0]->setReadOnly(true);
        txtNotes_[0]->setReadOnly(true);
        lyricsLoading_ = false;
    }
    lyricDirty_ = false;
    // Showing a song leaves nothing pending, so Apply is switched off.
    cmdApply_->setEnabled(false);
}

SongFields SongsDetailsTab::fieldsOf(int set) const {
    SongFields f;
    f.title = ss(txtTitle_[set]->text());
    f.writers = ss(txtWriters_[set]->text());
    f.notes = ss(txtNotes_[set]->toPlainText());
    f.lyrics = ss(txtLyrics_[set]->toPlainText());
    f.user1 = ss(txtUser1_[set]->text());
    f.user2 = ss(txtUser2_[set]->text());
    f.medley = chkMedley_[set]->isChecked();
    return f;
}

// Returns set 1 whenever the current song's panel is hidden, and set 0 otherwise.
SongFields SongsDetailsTab::shownFields() const {
    return fieldsOf(picDetails_[0]->isHidden() ? 1 : 0);
}

// Returning true refuses leaving the row. While deleting, nothing is checked. With no database,
// the row is refused. Invalid fields are reported and the Details tab is brought forward.
bool SongsDetailsTab::fieldsRefused() {
    if (window_.deleting()) return false;
    Database* d = window_.db();
    if (!d) return true;
    Status s = ValidateSongFields(*d, fieldsOf(0), window_.captions());
    if (s) return false;
    window_.fail(s);
    window_.showTab(SongsTab::Details);
    return true;
}

// Saves the fields and copies them into the list row, keeping the row's other members such as
// notes and lyrics. While deleting it reports success without writing. No database, an
// out-of-range row or a failed save returns false.
bool SongsDetailsTab::writeSong(int row) {
    if (window_.deleting()) return true;
    SongListModel& list = window_.songList();
    Database* d = window_.db();
    if (!d || row < 0 || row >= list.rowCount()) return false;
    SongListRow song = list.row(row);
    const SongFields f = fieldsOf(0);
    Status s = SaveSongFields(*d, song.idSong, f);
    if (!s) {
        window_.fail(s);
        return false;
    }
    song.title = f.title;
    song.writers = f.writers;
    song.medley = f.medley;
    song.user1 = f.user1;
    song.user2 = f.user2;
    list.setRow(row, std::move(song));
    return true;
}

void SongsDetailsTab::applySong() {
    if (!window_.RefreshSongs(-1) || window_.panel().dirty()) return; // refused: Apply stays on
    // songsChanged runs only after the edit has been written.
    window_.songsChanged();
    cmdApply_->setEnabled(false);
}

// --------------------------------------------------------------- new song

void SongsDetailsTab::newSong() {
    // Ignored while the window lock is held. Otherwise it shows the new-song panel with Add,
    // Cancel and Clear and takes the lock with kSongEntryStatus. It also switches the window to
    // entry mode until normalView and brings the new song's lyrics box to the front.
    if (window_.lock().locked()) return;
    picDetails_[0]->hide();
    datePanel_->hide();
    picDetails_[1]->show();
    cmdDNew_->hide();
    cmdDDate_->hide();
    cmdApply_->hide();
    cmdDCancel_->show();
    cmdDAdd_->show();
    cmdClear_->show();
    window_.lock().enter(kSongEntryStatus);
    txtLyrics_[0]->hide();
    lyricsStack_->setCurrentWidget(txtLyrics_[1]);
    txtLyrics_[1]->show();
    window_.setEntryMode(true);
    clearNewSong();
    txtTitle_[1]->setFocus();
}

void SongsDetailsTab::clearNewSong() {
    for (QLineEdit* e : {txtTitle_[1], txtWriters_[1], txtUser1_[1], txtUser2_[1]})
        e->clear();
    txtNotes_[1]->clear();
    chkMedley_[1]->setChecked(false);
    txtLyrics_[1]->setPlainText(kNoLyricsText);
}

// A duplicate is a warning and leaves the entry open. Other failures are critical and bring the
// Details tab forward. On success the list is refreshed on the new song before the normal view
// returns.
void SongsDetailsTab::addSong() {
    Database* d = window_.db();
    if (!d) return;
    AddSongResult r = AddSong(*d, fieldsOf(1), window_.captions());
    if (!r.status) {
        window_.fail(r.status, r.duplicate ? MsgIcon::Warning : MsgIcon::Critical);
        if (!r.duplicate) window_.showTab(SongsTab::Details);
        return;
    }
    window_.RefreshSongs(r.idSong);
    window_.songsChanged();
    normalView();
}

// Leaves the new-song or date view: the fields panel and normal buttons come back, entry mode goes
// off, the lock is released and box 0 returns to the front.
void SongsDetailsTab::normalView() {
    picDetails_[0]->show();
    picDetails_[1]->hide();
    datePanel_->hide();
    cmdDNew_->show();
    cmdDDate_->show();
    cmdApply_->show();
    cmdDCancel_->hide();
    cmdDAdd_->hide();
    cmdClear_->hide();
    window_.setEntryMode(false);
    window_.lock().release();
    lyricsStack_->setCurrentWidget(txtLyrics_[0]);
    txtLyrics_[0]->show();
    txtLyrics_[1]->hide();
}

// --------------------------------------------------------------- lyric sets

void SongsDetailsTab::FillLyricSetList(std::optional<int64_t> select, bool selectByNumber) {
    // Rebuilds lyricEntries_ and the selector, with each item carrying its set number. The first
    // entry is selected unless selectByNumber asks for the entry that lyricSetIndexFor finds for
    // select. Read errors are reported, but the returned entries are still listed.
    Database* d = window_.db();
    lyricEntries_.clear();
    cmbConcertList_->clear();
    if (d && lyricSong_ >= 0) {
        LyricSetList list = gv::FillLyricSetList(*d, lyricSong_);
        lyricEntries_ = list.entries;
        for (const auto& e : lyricEntries_)
            cmbConcertList_->addItem(qs(e.text), qlonglong(e.number));
        if (!list.status) window_.fail(list.status, MsgIcon::Critical);
    }
    int index = lyricEntries_.empty() ? -1 : 0;
    if (selectByNumber) index = lyricSetIndexFor(lyricEntries_, select);
    cmbConcertList_->setCurrentIndex(index);
    ShowLyricSet();
}

// Loads the selected entry's text with lyricsLoading_ set, so nothing turns dirty. With no entry,
// no database or no song, the boxes are emptied and are read-only when no entry is selected. A
// song with no selected entry also gets the "Select date first!" notice.
void SongsDetailsTab::ShowLyricSet() {
    lyricEntry_ = cmbConcertList_->currentIndex();
    lyricsLoading_ = true;
    auto setBoxes = [this](const QString& lyrics, const QString& notes) {
        txtLyrics_[0]->setPlainText(lyrics);
        txtNotes_[0]->setPlainText(notes);
    };
    lyricReadOnly_ = false;
    Database* d = window_.db();
    if (lyricEntry_ < 0 || !d || lyricSong_ < 0) {
        setBoxes({}, {});
        lyricsLoading_ = false;
        lyricDirty_ = false;
        if (lyricSong_ >= 0 && lyricEntry_ < 0)
            window_.fail(Status::failure("Select date first!", "No date selected!"), MsgIcon::None);
        txtLyrics_[0]->setReadOnly(lyricEntry_ < 0);
        txtNotes_[0]->setReadOnly(lyricEntry_ < 0);
        return;
    }
    LyricSetText t =
        gv::ShowLyricSet(*d, lyricSong_, lyricEntries_[static_cast<size_t>(lyricEntry_)].number);
    if (!t.status) {
        // The library lacks a set its selector lists. Report it and stay
        // up: the boxes stay empty and read-only, so nothing is typed into
        // a set that cannot be saved.
        setBoxes({}, {});
        lyricReadOnly_ = true;
        window_.fail(t.status, MsgIcon::Critical);
    } else {
        setBoxes(qs(t.lyrics), qs(t.notes));
    }
    txtLyrics_[0]->setReadOnly(lyricReadOnly_);
    txtNotes_[0]->setReadOnly(lyricReadOnly_);
    lyricsLoading_ = false;
    lyricDirty_ = false;
}

// Writes dirty boxes to the selected set. Having nothing it can save counts as success: no
// database, song or entry, or a read-only set. The leave check and lyricEntryChosen therefore stop
// only on a failed save. Lock errors are warnings; all other errors are critical.
bool SongsDetailsTab::SaveLyricSet() {
    if (!lyricDirty_) return true;
    Database* d = window_.db();
    if (!d || lyricSong_ < 0 || lyricEntry_ < 0 || lyricReadOnly_) return true;
    const int64_t number = lyricEntries_[static_cast<size_t>(lyricEntry_)].number;
    const std::string lyrics = ss(txtLyrics_[0]->toPlainText());
    const std::string notes = ss(txtNotes_[0]->toPlainText());
    Status s = gv::SaveLyricSet(*d, lyricSong_, number, lyrics, notes);
    if (!s) {
        // Reported; the text stays in the boxes and is saved on the next try.
        window_.fail(s, s.code == dberr::RowLocked || s.code == dberr::LockedElsewhere
                            ? MsgIcon::Warning
                            : MsgIcon::Critical);
        return false;
    }
    lyricDirty_ = false;
    // An ownership answer with no value counts as not own, and the list row is left unchanged.
    if (number == kDefaultLyricSet || IsOwnLyricSet(*d, lyricSong_, number).valueOr(false)) {
        // The song's own set is also its row in the list.
        SongListModel& list = window_.songList();
        int row = list.rowOfKey(lyricSong_);
        if (row >= 0) {
            SongListRow song = list.row(row);
            song.notes = notes;
            song.lyrics = lyrics;
            list.setRow(row, std::move(song));
        }
    }
    return true;
}

void SongsDetailsTab::lyricEntryChosen(int index) {
    // Choosing the entry already shown does nothing. Otherwise the current text is saved before
    // the new entry loads.
    if (index == lyricEntry_) return;
    if (!SaveLyricSet()) {
        cmbConcertList_->setCurrentIndex(lyricEntry_); // keep the unsaved text where it belongs
        return;
    }
    ShowLyricSet();
}

// Selects the set for concert idDate, or the first set when idDate is negative or the song has no
// set for it. It loads the set through lyricEntryChosen, so dirty text is saved first. Nothing
// happens when the song has no sets or the entry is already shown.
void SongsDetailsTab::chooseLyricSet(int64_t idDate) {
    int entry = -1;
    for (size_t i = 0; i < lyricEntries_.size(); ++i)
        if (idDate >= 0 && lyricEntries_[i].number == idDate) {
            entry = static_cast<int>(i);
            break;
        }
    if (entry < 0 && !lyricEntries_.empty()) entry = 0;
    if (entry >= 0 && entry != lyricEntry_) {
        cmbConcertList_->setCurrentIndex(entry);
        lyricEntryChosen(entry);
    }
}

void SongsDetailsTab::lyricsEdited() {
    // Edits made while loading, and edits in a read-only set, are ignored.
    if (lyricsLoading_ || lyricReadOnly_) return;
    lyricDirty_ = true;
}

// Drops pending lyric edits without saving, so a later leave check or focus loss writes nothing.
void SongsDetailsTab::forgetEdits() {
    lyricDirty_ = false;
}

// --------------------------------------------------------------- date panel

void SongsDetailsTab::openDatePanel() {
    // A failed save of pending text keeps the date panel closed. The panel receives the selected
    // entry, or none, to pre-fill its concert box. Cancel replaces Date, New and Apply, and the
    // window enters entry mode.
    if (!SaveLyricSet()) return;
    std::optional<LyricSetEntry> selected;
    if (lyricEntry_ >= 0) selected = lyricEntries_[static_cast<size_t>(lyricEntry_)];
    datePanel_->open(selected);
    picDetails_[0]->hide();
    cmdDCancel_->show();
    cmdDDate_->hide();
    cmdDNew_->hide();
    cmdApply_->hide();
    window_.setEntryMode(true);
    txtLyrics_[0]->hide();
}

// The selector is rebuilt with select chosen, and the normal view returns.
void SongsDetailsTab::lyricSetsChanged(std::optional<int64_t> select) {
    FillLyricSetList(select, true);
    normalView();
}

bool SongsDetailsTab::editCopyDetails() {
    putOnClipboard(CopySongDetailsText(shownFields()));
    return true;
}

// Copies the title of every row in the song list, in the order allRows returns them.
bool SongsDetailsTab::editCopyList() {
    std::vector<std::string> titles;
    for (const auto& r : window_.songList().allRows())
        titles.push_back(r.title);
    putOnClipboard(CopySongListText(titles));
    return true;
}

} // namespace gv
