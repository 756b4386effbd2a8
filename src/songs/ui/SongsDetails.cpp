// The "Details" tab of the Songs window: the current song's fields, the new
// song panel, the lyric-set selector and the date panel behind "&Date".
#include "songs/ui/SongsWindow.h"
#include "app/Widgets.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/NoteFont.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

// Maps the notice icon of a library result to the dialog icon. NoticeIcon::None, and any value
// outside the listed cases, falls through to MsgIcon::None.
MsgIcon msgIcon(NoticeIcon i) {
    switch (i) {
    case NoticeIcon::Information:
        return MsgIcon::Information;
    case NoticeIcon::Warning:
        return MsgIcon::Warning;
    case NoticeIcon::Critical:
        return MsgIcon::Critical;
    case NoticeIcon::Question:
        return MsgIcon::Question;
    case NoticeIcon::None:
        break;
    }
    return MsgIcon::None;
}

// One entry per date function: the radio button's caption, the run button's text and its tooltip.
struct DateOption {
    const char* caption;
    const char* button;
    const char* tip;
};
// Indexed by the option number that dateOptionChosen stores and runDateFunction switches on, so
// the order must match those cases: 0 new dated set, 1 new original-artist set, 2 change date, 3
// change to original artist, 4 reset to default, 5 delete.
const DateOption kDateOptions[6] = {
    {"&New Date", "&Set date", "Inserts new blank lyric set for given date"},
    {"New &Original artist", "&Set date", "Inserts new blank lyric set labelled Original Artist"},
    {"&Change current date", "C&hange date", "Change current date to selected date"},
    {"Change current to original &Artist", "C&hange date",
     "Change current date to Original Artist"},
    {"Reset to &Default", "&Reset to default", "Resets current date to Default"},
    {"&Remove date along with lyrics and notes", "D&elete date",
     "Deletes lyric and note set for current date"},
};

} // namespace

// Builds the tab with three stacked panels in picDetails_: the current song's fields (0), the
// new-song fields (1) and the date panel (2). Only panel 0 starts visible. The button column
// starts in the normal view, with Add, Cancel and Clear hidden and Apply disabled.
QWidget* SongsWindow::buildDetailsTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName("tabDetails");
    auto* row = new QHBoxLayout(tab);
    auto* panels = new QVBoxLayout;
    picDetails_[0] = buildFieldsPanel(0);
    picDetails_[1] = buildFieldsPanel(1);
    picDetails_[2] = buildDatePanel();
    for (QWidget* p : picDetails_)
        panels->addWidget(p);
    picDetails_[1]->hide();
    picDetails_[2]->hide();
    row->addLayout(panels, 1);

    auto* buttons = new QVBoxLayout;
    cmdDNew_ = namedButton(tab, "cmdDNew", "&New", "Add a new song");
    cmdDAdd_ = namedButton(tab, "cmdDAdd", "&Add", "Insert song");
    cmdDDate_ = namedButton(tab, "cmdDDate", "&Date", "Add lyrics/notes for a date");
    cmdApply_ = namedButton(tab, "cmdApply", "A&pply", "Apply updates to listbox");
    cmdDCancel_ = namedButton(tab, "cmdDCancel", "&Cancel", "Cancel entry");
    cmdClear_ = namedButton(tab, "cmdClear", "Clea&r", "Clear fields");
    for (QPushButton* b : {cmdDNew_, cmdDAdd_, cmdDDate_, cmdApply_, cmdDCancel_, cmdClear_})
        buttons->addWidget(b);
    buttons->addStretch();
    row->addLayout(buttons);
    cmdDAdd_->hide();
    cmdDCancel_->hide();
    cmdClear_->hide();
    cmdApply_->setEnabled(false);

    connect(cmdDNew_, &QPushButton::clicked, this, &SongsWindow::newSong);
    connect(cmdDAdd_, &QPushButton::clicked, this, &SongsWindow::addSong);
    connect(cmdClear_, &QPushButton::clicked, this, &SongsWindow::clearNewSong);
    connect(cmdDCancel_, &QPushButton::clicked, this, &SongsWindow::normalView);
    connect(cmdApply_, &QPushButton::clicked, this, &SongsWindow::applySong);
    connect(cmdDDate_, &QPushButton::clicked, this, &SongsWindow::openDatePanel);
    return tab;
}

// Builds one field panel. Set 0 shows the current song and set 1 the new song. They differ in the
// object-name suffix, in bold labels for set 1, and in set 0 alone having the lyric-set selector.
QWidget* SongsWindow::buildFieldsPanel(int set) {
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
    // Suffix for object names; for example, set 1 gives txtTitle_1.
    const QString n = QString("_%1").arg(set);
    txtTitle_[set] = new QLineEdit(p);
    txtTitle_[set]->setObjectName("txtTitle" + n);
    txtWriters_[set] = new QLineEdit(p);
    txtWriters_[set]->setObjectName("txtWriters" + n);
    chkMedley_[set] = new QCheckBox("&Medley", p);
    chkMedley_[set]->setObjectName("chkMedley" + n);
    txtUser1_[set] = new QLineEdit(p);
    txtUser1_[set]->setObjectName("txtUser1" + n);
    txtUser2_[set] = new QLineEdit(p);
    txtUser2_[set]->setObjectName("txtUser2" + n);
    // The user-field labels take their text from captions_, so captions_ must already be loaded
    // when the panel is built.
    lblUser1_[set] = label(qs(captions_.user1), "lblUser1" + n);
    lblUser2_[set] = label(qs(captions_.user2), "lblUser2" + n);
    lblUser1_[set]->setBuddy(txtUser1_[set]);
    lblUser2_[set]->setBuddy(txtUser2_[set]);
    txtNotes_[set] = new QPlainTextEdit(p);
    txtNotes_[set]->setObjectName("txtNotes" + n);
    installNoteFontToggle(txtNotes_[set], ctx_);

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
    grid->addWidget(lblUser1_[set], 2, 2);
    grid->addWidget(txtUser1_[set], 2, 3);
    grid->addWidget(lblUser2_[set], 2, 4);
    grid->addWidget(txtUser2_[set], 2, 5);
    // Grid row of the notes box: 3, or 4 when the selector takes row 3.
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
        // Only set 0 edits a stored lyric set, so only its selector and notes box feed
        // lyricEntryChosen and lyricsEdited. The event filter routes the notes box's events
        // through the window's eventFilter.
        connect(cmbConcertList_, &QComboBox::activated, this, &SongsWindow::lyricEntryChosen);
        connect(txtNotes_[0], &QPlainTextEdit::textChanged, this, &SongsWindow::lyricsEdited);
        txtNotes_[0]->installEventFilter(this);
    }
    grid->addWidget(notes, r, 0, Qt::AlignTop);
    grid->addWidget(txtNotes_[set], r, 1, 1, 5);
    return p;
}

// Builds picDetails_[2]: six radio buttons for the date functions, an editable concert combo, and
// a run button whose caption and tooltip follow the checked option.
QWidget* SongsWindow::buildDatePanel() {
    auto* p = new QWidget(this);
    p->setObjectName("picDetails3");
    auto* layout = new QVBoxLayout(p);
    auto* frame = new QGroupBox("Select date function", p);
    frame->setObjectName("fraSDate");
    auto* options = new QVBoxLayout(frame);
    for (int i = 0; i < 6; ++i) {
        optSDate_[i] = new QRadioButton(kDateOptions[i].caption, frame);
        optSDate_[i]->setObjectName(QString("optSDate_%1").arg(i));
        options->addWidget(optSDate_[i]);
        // toggled fires both for the button turned off and for the one turned on; the check keeps
        // only the newly checked option.
        connect(optSDate_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) dateOptionChosen(i);
        });
    }
    layout->addWidget(frame);
    auto* label = new QLabel("Associate lyrics with a particular date:", p);
    label->setObjectName("lblSongDates");
    layout->addWidget(label);
    auto* line = new QHBoxLayout;
    dbcSongDates_ = new QComboBox(p);
    dbcSongDates_->setObjectName("dbcSongDates");
    // Editable so a concert can be typed. NoInsert keeps typed text out of the list, and
    // runDateFunction accepts only text that exactly matches an item.
    dbcSongDates_->setEditable(true);
    dbcSongDates_->setInsertPolicy(QComboBox::NoInsert);
    line->addWidget(dbcSongDates_, 1);
    cmdDDNew_ = namedButton(p, "cmdDDNew", "", "");
    // Default button, so Enter in the panel runs the chosen function.
    cmdDDNew_->setDefault(true);
    line->addWidget(cmdDDNew_);
    layout->addLayout(line);
    layout->addStretch();
    connect(cmdDDNew_, &QPushButton::clicked, this, &SongsWindow::runDateFunction);
    // Option 0 is checked at start so that dateOption_ and the run button's caption match a
    // checked radio button.
    optSDate_[0]->setChecked(true);
    dateOptionChosen(0);
    return p;
}

void SongsWindow::refreshDateLists() {
    // Every concert of the library: loaded when the date panel needs it, so
    // that opening the window and changes to dates elsewhere stay quick.
    dateListStale_ = true;
    // isVisibleTo(this) tests the panel's visibility within the window itself, so it is true even
    // while the window is hidden. Otherwise the stale flag defers the load to openDatePanel.
    if (picDetails_[2]->isVisibleTo(this)) loadDateList();
}

// Refills the concert combo from ConcertChoices, storing each concert's idDate as item data. The
// stale flag is cleared first, so a load with no database or a failed read is not retried until
// refreshDateLists marks the list stale again.
void SongsWindow::loadDateList() {
    dateListStale_ = false;
    Database* d = db();
    if (!d) return;
    const QString text = dbcSongDates_->currentText();
    Status err;
    auto choices = ConcertChoices(*d, &err);
    // A failed read is reported, and whatever choices the call returned are still listed.
    if (!err) fail(err);
    // Signals are blocked while the combo is cleared and refilled. The typed text is then put back
    // with no item selected.
    dbcSongDates_->blockSignals(true);
    dbcSongDates_->clear();
    for (const auto& c : choices)
        dbcSongDates_->addItem(qs(c.text), qlonglong(c.idDate));
    dbcSongDates_->setCurrentIndex(-1);
    dbcSongDates_->setEditText(text);
    dbcSongDates_->blockSignals(false);
}

// --------------------------------------------------------------- song fields

void SongsWindow::showSongFields(int row) {
    // lyricsLoading_ stays set while the boxes are filled, so the text-changed handler marks
    // nothing dirty.
    lyricsLoading_ = true;
    // A row outside the model, such as -1 for an empty list, clears the fields and lyric boxes and
    // leaves no song for the lyric sets.
    const bool has = row >= 0 && row < songsModel_->rowCount();
    // Columns 0, 1, 6 and 7 are title, writers, user1 and user2, and column 5 is the medley flag,
    // matching where writeSong writes them back.
    auto text = [&](int col) { return has ? songsModel_->value(row, col).toString() : QString(); };
    txtTitle_[0]->setText(text(0));
    txtWriters_[0]->setText(text(1));
    chkMedley_[0]->setChecked(has && songsModel_->value(row, 5).toLongLong() != 0);
    txtUser1_[0]->setText(text(6));
    txtUser2_[0]->setText(text(7));
    lyricsLoading_ = false;
    if (has) {
        // The key from the list's key column decides whose lyric sets FillLyricSetList loads.
        lyricSong_ = songsModel_->value(row, kSongListKeyColumn).toLongLong();
        FillLyricSetList();
    } else {
        lyricSong_ = -1;
        lyricEntries_.clear();
        cmbConcertList_->clear();
        lyricEntry_ = -1;
        lyricsLoading_ = true;
        txtLyrics_[0]->clear();
        txtNotes_[0]->clear();
        lyricsLoading_ = false;
    }
    lyricDirty_ = false;
}

SongFields SongsWindow::fieldsOf(int set) const {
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

// Check callback; returning true refuses leaving the row. While deleting, nothing is checked. With
// no database, the row is refused. Invalid fields are reported and the first tab is brought
// forward.
bool SongsWindow::songFieldsRefused(int) {
    if (deleting_) return false;
    Database* d = db();
    if (!d) return true;
    Status s = ValidateSongFields(*d, fieldsOf(0), captions_);
    if (s) return false;
    fail(s);
    sstSongs_->setCurrentIndex(0);
    return true;
}

// Saves the song's fields only when fieldsDirty_ is set, mirrors them into the list row, then
// saves any pending lyric set. While deleting it reports success without writing. Any failed save
// returns false.
bool SongsWindow::writeSong(int row) {
    if (deleting_) return true;
    Database* d = db();
    if (!d || row < 0 || row >= songsModel_->rowCount()) return false;
    const int64_t id = songsModel_->value(row, kSongListKeyColumn).toLongLong();
    if (fieldsDirty_) {
        SongFields f = fieldsOf(0);
        Status s = SaveSongFields(*d, id, f);
        if (!s) {
            fail(s);
            return false;
        }
        // The row is copied whole and only the edited columns are replaced, so the key, notes and
        // lyrics columns keep their values.
        QVector<QVariant> values;
        for (int c = 0; c < songsModel_->columnCount(); ++c)
            values << songsModel_->value(row, c);
        values[0] = qs(f.title);
        values[1] = qs(f.writers);
        values[5] = f.medley;
        values[6] = qs(f.user1);
        values[7] = qs(f.user2);
        songsModel_->setRow(row, values);
        fieldsDirty_ = false;
    }
    if (lyricDirty_ && !SaveLyricSet()) return false;
    return true;
}

void SongsWindow::applySong() {
    RefreshSongs(-1);
    if (panel_->dirty()) return; // refused: Apply stays on
    // Other song lists are refreshed only once the edit has gone through.
    RefreshSongLists();
    cmdApply_->setEnabled(false);
}

// --------------------------------------------------------------- new song

void SongsWindow::newSong() {
    // Does nothing while the window lock is held. Otherwise it swaps in the new-song panel and its
    // buttons and takes the lock with kSongEntryStatus until normalView releases it. It also shows
    // the new song's lyrics box and disables tabs 1 to 3 and the song list.
    if (lock_->locked()) return;
    picDetails_[0]->hide();
    picDetails_[2]->hide();
    picDetails_[1]->show();
    cmdDNew_->hide();
    cmdDDate_->hide();
    cmdApply_->hide();
    cmdDCancel_->show();
    cmdDAdd_->show();
    cmdClear_->show();
    lock_->enter(kSongEntryStatus);
    txtLyrics_[0]->hide();
    // Both lyric boxes share one QStackedWidget parent, and the cast relies on that.
    static_cast<QStackedWidget*>(txtLyrics_[1]->parentWidget())->setCurrentWidget(txtLyrics_[1]);
    txtLyrics_[1]->show();
    for (int t = 1; t <= 3; ++t)
        sstSongs_->setTabEnabled(t, false);
    flxSongs_->setEnabled(false);
    clearNewSong();
    txtTitle_[1]->setFocus();
}

void SongsWindow::clearNewSong() {
    for (QLineEdit* e : {txtTitle_[1], txtWriters_[1], txtUser1_[1], txtUser2_[1]})
        e->clear();
    txtNotes_[1]->clear();
    chkMedley_[1]->setChecked(false);
    // The new song's lyrics box starts with kNoLyricsText rather than empty.
    txtLyrics_[1]->setPlainText(kNoLyricsText);
}

// Adds the new-song fields (set 1). A duplicate is reported as a warning and leaves the entry
// panel as it is. Other failures are critical and bring the first tab forward. On success the list
// is reloaded on the new song and the normal view returns.
void SongsWindow::addSong() {
    Database* d = db();
    if (!d) return;
    AddSongResult r = AddSong(*d, fieldsOf(1), captions_);
    if (!r.status) {
        fail(r.status, r.duplicate ? MsgIcon::Warning : MsgIcon::Critical);
        if (!r.duplicate) sstSongs_->setCurrentIndex(0);
        return;
    }
    RefreshSongs(r.idSong);
    RefreshSongLists();
    normalView();
}

// Undoes newSong and openDatePanel. It shows the current song's panel and the normal buttons,
// re-enables tabs 1 to 3 and the list, releases the lock and brings lyrics box 0 back to the front
// of the stack.
void SongsWindow::normalView() {
    picDetails_[0]->show();
    picDetails_[1]->hide();
    picDetails_[2]->hide();
    cmdDNew_->show();
    cmdDDate_->show();
    cmdApply_->show();
    cmdDCancel_->hide();
    cmdDAdd_->hide();
    cmdClear_->hide();
    for (int t = 1; t <= 3; ++t)
        sstSongs_->setTabEnabled(t, true);
    lock_->release();
    static_cast<QStackedWidget*>(txtLyrics_[0]->parentWidget())->setCurrentWidget(txtLyrics_[0]);
    txtLyrics_[0]->show();
    txtLyrics_[1]->hide();
    flxSongs_->setEnabled(true);
}

// --------------------------------------------------------------- lyric sets

void SongsWindow::FillLyricSetList(std::optional<int64_t> select, bool selectByNumber) {
    // Reloads the song's lyric sets into lyricEntries_ and the selector, with each item carrying
    // its set number. The first entry is selected unless selectByNumber asks for the entry that
    // lyricSetIndexFor finds for select. A failed read is reported, but the returned entries are
    // still listed.
    Database* d = db();
    lyricEntries_.clear();
    cmbConcertList_->clear();
    if (d && lyricSong_ >= 0) {
        LyricSetList list = gv::FillLyricSetList(*d, lyricSong_);
        lyricEntries_ = list.entries;
        for (const auto& e : lyricEntries_)
            cmbConcertList_->addItem(qs(e.text), qlonglong(e.number));
        if (!list.status) fail(list.status, MsgIcon::Critical);
    }
    int index = lyricEntries_.empty() ? -1 : 0;
    if (selectByNumber) index = lyricSetIndexFor(lyricEntries_, select);
    cmbConcertList_->setCurrentIndex(index);
    ShowLyricSet();
}

// Loads the selected set's text into the current song's boxes and clears the dirty state. With no
// selection, no database or no song, the boxes are emptied and become read-only when nothing is
// selected. A song with no selected set also gets the "Select date first!" notice.
void SongsWindow::ShowLyricSet() {
    lyricEntry_ = cmbConcertList_->currentIndex();
    lyricsLoading_ = true;
    auto setBoxes = [this](const QString& lyrics, const QString& notes) {
        txtLyrics_[0]->setPlainText(lyrics);
        txtNotes_[0]->setPlainText(notes);
    };
    // Cleared on every load; only a failed read sets it again.
    lyricReadOnly_ = false;
    Database* d = db();
    if (lyricEntry_ < 0 || !d || lyricSong_ < 0) {
        setBoxes({}, {});
        lyricsLoading_ = false;
        lyricDirty_ = false;
        if (lyricSong_ >= 0 && lyricEntry_ < 0)
            fail(Status::failure("Select date first!", "No date selected!"), MsgIcon::None);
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
        fail(t.status, MsgIcon::Critical);
    } else {
        setBoxes(qs(t.lyrics), qs(t.notes));
    }
    txtLyrics_[0]->setReadOnly(lyricReadOnly_);
    txtNotes_[0]->setReadOnly(lyricReadOnly_);
    lyricsLoading_ = false;
    lyricDirty_ = false;
}

// Writes the boxes to the selected set when they are dirty. It returns true when there is nothing
// it can save: no database, no song, no selection or a read-only set. Callers therefore stop only
// on a failed save.
bool SongsWindow::SaveLyricSet() {
    if (!lyricDirty_) return true;
    Database* d = db();
    if (!d || lyricSong_ < 0 || lyricEntry_ < 0 || lyricReadOnly_) return true;
    const int64_t number = lyricEntries_[static_cast<size_t>(lyricEntry_)].number;
    const std::string lyrics = ss(txtLyrics_[0]->toPlainText());
    const std::string notes = ss(txtNotes_[0]->toPlainText());
    Status s = gv::SaveLyricSet(*d, lyricSong_, number, lyrics, notes);
    if (!s) {
        // Reported; the text stays in the boxes and is saved on the next try.
        fail(s, s.code == dberr::RowLocked || s.code == dberr::LockedElsewhere ? MsgIcon::Warning
                                                                               : MsgIcon::Critical);
        return false;
    }
    lyricDirty_ = false;
    // For the default set or the song's own set, the list row's notes (column 2) and lyrics
    // (column 3) are updated too, so the list matches without a reload.
    if (number == kDefaultLyricSet || IsOwnLyricSet(*d, lyricSong_, number)) {
        int row = songsModel_->rowOfKey(kSongListKeyColumn, qlonglong(lyricSong_));
        if (row >= 0) {
            QVector<QVariant> values;
            for (int c = 0; c < songsModel_->columnCount(); ++c)
                values << songsModel_->value(row, c);
            values[2] = qs(notes);
            values[3] = qs(lyrics);
            songsModel_->setRow(row, values);
        }
    }
    return true;
}

// Picking the entry already shown does nothing. Dirty text is saved before the new entry loads.
void SongsWindow::lyricEntryChosen(int index) {
    if (index == lyricEntry_) return;
    if (lyricDirty_ && !SaveLyricSet()) {
        cmbConcertList_->setCurrentIndex(lyricEntry_); // keep the unsaved text where it belongs
        return;
    }
    ShowLyricSet();
}

// Ignores changes made while loading and changes in a read-only set. Otherwise it marks the lyric
// set dirty and also marks the bound panel dirty.
void SongsWindow::lyricsEdited() {
    if (lyricsLoading_ || lyricReadOnly_) return;
    lyricDirty_ = true;
    panel_->markDirty();
}

// --------------------------------------------------------------- date panel

void SongsWindow::openDatePanel() {
    // A failed save of pending lyric text keeps the panel closed. The concert list loads only when
    // stale. The date panel then replaces the fields, Cancel takes the place of Date, New and
    // Apply, and tabs 1 to 3 and the list are disabled.
    if (lyricDirty_ && !SaveLyricSet()) return;
    if (dateListStale_) loadDateList();
    picDetails_[2]->show();
    picDetails_[0]->hide();
    cmdDCancel_->show();
    cmdDDate_->hide();
    cmdDNew_->hide();
    cmdApply_->hide();
    for (int t = 1; t <= 3; ++t)
        sstSongs_->setTabEnabled(t, false);
    flxSongs_->setEnabled(false);
    txtLyrics_[0]->hide();
    // Pre-fills the concert combo from the selected set. A number of 0 or more selects its
    // concert, or blanks the text if that concert is not listed. A negative number shows "Default"
    // for kDefaultLyricSet and "Original Artist" otherwise.
    if (lyricEntry_ >= 0) {
        const int64_t number = lyricEntries_[static_cast<size_t>(lyricEntry_)].number;
        if (number > -1) {
            int i = dbcSongDates_->findData(qlonglong(number));
            dbcSongDates_->setCurrentIndex(i);
            if (i < 0) dbcSongDates_->setEditText(QString());
        } else {
            dbcSongDates_->setCurrentIndex(-1);
            dbcSongDates_->setEditText(number == kDefaultLyricSet ? "Default" : "Original Artist");
        }
    }
}

// Stores the option for runDateFunction and relabels the run button from kDateOptions.
void SongsWindow::dateOptionChosen(int option) {
    dateOption_ = option;
    cmdDDNew_->setText(kDateOptions[option].button);
    cmdDDNew_->setToolTip(kDateOptions[option].tip);
}

// Runs the checked date function on the current song. selected is the set chosen in the selector,
// if any; its text is passed to the delete prompt.
void SongsWindow::runDateFunction() {
    Database* d = db();
    if (!d) return;
    auto song = currentSongId();
    std::optional<int64_t> selected;
    QString selectedText;
    if (lyricEntry_ >= 0) {
        selected = lyricEntries_[static_cast<size_t>(lyricEntry_)].number;
        selectedText = cmbConcertList_->itemText(lyricEntry_);
    }
    // The chosen concert: the list entry whose text the combo shows.
    std::optional<int64_t> concert;
    int i = dbcSongDates_->findText(dbcSongDates_->currentText(), Qt::MatchExactly);
    // Blank text gives no concert whatever findText returns, and typed text that matches no item
    // gives none either.
    if (i >= 0 && !dbcSongDates_->currentText().isEmpty())
        concert = dbcSongDates_->itemData(i).toLongLong();

    // Confirmation callback for the reset and delete functions: a Yes/No dialog that defaults to
    // No and yields true only for Yes.
    AskFn ask = [this](const std::string& m, const std::string& t, NoticeIcon icon) {
        return ctx_.dialogs().ask(qs(m), qs(t), MsgButtons::YesNo, MsgAnswer::No, msgIcon(icon),
                                  true) == MsgAnswer::Yes;
    };
    LyricSetChange c;
    // Without a song, functions 2, 3 and 5 pass -1 as the song id, function 1 passes -1 and no
    // set, and function 4 is skipped.
    switch (dateOption_) {
    case 0:
        c = NewLyricSet(*d, song, concert);
        break;
    case 1:
        c = song ? NewArtistLyricSet(*d, *song, selected) : NewArtistLyricSet(*d, -1, std::nullopt);
        break;
    case 2:
        c = ChangeLyricSetDate(*d, song.value_or(-1), selected, concert);
        break;
    case 3:
        c = ChangeLyricSetDate(*d, song.value_or(-1), selected, kOriginalArtistLyricSet);
        break;
    case 4:
        if (song) c = ResetLyricSetToDefault(*d, *song, selected, ask);
        break;
    case 5:
        c = DeleteLyricSet(*d, song.value_or(-1), selected, ss(selectedText), ask);
        break;
    default:
        break;
    }
    // A failure is shown with the icon the library function chose.
    if (!c.status) {
        fail(c.status, msgIcon(c.icon));
        return;
    }
    if (!c.changed) return; // declined: the panel stays open
    // After a change, the selector is rebuilt with c.select picking the entry to show, and then
    // the panel closes.
    FillLyricSetList(c.select, true);
    normalView();
}

} // namespace gv
