#include "recordings/ui/RecordingTracksTab.h"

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
#include "recordings/Recordings.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace gv {

namespace {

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

// What a song chooser stores: the ID song of the title typed or picked
// when the list holds that title; the text itself when it does not (so the
// check says the song was not picked from the list); nothing when empty.
std::optional<std::string> chosenSong(const QComboBox* box) {
    if (box->currentText().isEmpty()) return std::nullopt;
    const int i = chosenEntry(box);
    if (i < 0) return ss(box->currentText());
    return std::to_string(box->itemData(i).toLongLong());
}

} // namespace

RecordingTracksTab::RecordingTracksTab(RecordingsWindow& window)
    : TabPage("pgTracks", &window), window_(window), ctx_(window.context()) {
    auto* row = new QHBoxLayout(this);

    flxTracks_ = new QTableView(this);
    flxTracks_->setObjectName("flxTracks");
    model_ = new RowModel<TrackRow>(
        {"No", "", "Song Title", "TT", "ID rs", "ID rec", "ID song", "Notes", "ID date"}, trackCell,
        this);
    setupGrid(flxTracks_, model_, {4, 5, 6, 7, 8}, {350, 275, 2580, 530}, 2);
    flxTracks_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    flxTracks_->setSortingEnabled(false);
    flxTracks_->verticalHeader()->hide();
    flxTracks_->setContextMenuPolicy(Qt::CustomContextMenu);
    flxTracks_->setToolTip(qs(RecordsTip(0)));
    flxTracks_->installEventFilter(this);
    row->addWidget(flxTracks_, 4);

    auto* middle = new QVBoxLayout;
    for (int set = 0; set < 2; ++set)
        middle->addWidget(picTrack_[set] = buildPanel(set));
    picTrack_[1]->hide();
    middle->addWidget(buildButtons());
    row->addLayout(middle, 3);
    row->addWidget(buildDates(), 3);

    trackPanel_ = new BoundPanel(flxTracks_, this);
    trackPanel_->setShow([this](int r) { showTrack(r); });
    trackPanel_->setCheck([this](int) { return trackRefused(); });
    trackPanel_->setWrite([this](int r) { return writeTrack(r); });
    trackPanel_->watch(txtTrack_[0]);
    trackPanel_->watch(txtMedley_[0]);
    trackPanel_->watch(txtTT_[0]);
    trackPanel_->watch(txtTrackNotes_[0]);
    trackPanel_->watch(song_[0]);
    // Typing the number, medley or time, or picking a song, offers Apply.
    for (QLineEdit* e : {txtTrack_[0], txtMedley_[0], txtTT_[0]})
        connect(e, &QLineEdit::textEdited, this, [this] { cmdTApply_->setEnabled(true); });
    connect(song_[0], &QComboBox::activated, this, [this] { cmdTApply_->setEnabled(true); });
    connect(trackPanel_, &BoundPanel::rowShown, this, [this] {
        cmdTApply_->setEnabled(false);
        // A track written on leaving it may have moved: the grid shows the
        // stored order once the move is done.
        if (refreshAfterWrite_) {
            refreshAfterWrite_ = false;
            QTimer::singleShot(0, this, [this] { RefreshTrackList(-1); });
        }
    });
    connect(flxTracks_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RecordingTracksTab::selectionChanged);
    connect(flxTracks_, &QWidget::customContextMenuRequested, this,
            &RecordingTracksTab::gridContextMenu);

    mnuTracktoSong_ = new QMenu(this);
    mnuTracktoSong_->setObjectName("mnuTracktoSong");
    auto entry = [this](const char* name, const char* caption, void (RecordingTracksTab::*run)()) {
        QAction* a = mnuTracktoSong_->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    entry("mnuDeleteTracks", "&Delete track(s)", &RecordingTracksTab::DeleteTracks);
    mnuGoToLyrics_ = entry("mnuGoToLyrics", "&GoTo lyrics", &RecordingTracksTab::goToLyrics);
    Navigator::enableLink(mnuGoToLyrics_, kSongsWindow);
    entry("mnuCopyTracks", "&Copy tracks", &RecordingTracksTab::copyTracks);
    entry("mnuSumTracks", "&Sum track times", &RecordingTracksTab::sumTrackTimes);

    // The edits of the shown track are written (or refused) before the
    // list leaves the recording and before the window closes.
    window.panel().addLeaveCheck([this] { return trackPanel_->mayLeave(); },
                                 [this] { trackPanel_->discard(); });
    connect(&ctx_.navigator(), &Navigator::songsChanged, this, [this](QObject* from) {
        if (from != &window_) fillSongLists();
    });
    connect(&ctx_.navigator(), &Navigator::datesChanged, this, [this](QObject* from) {
        if (from == &window_) return;
        FillDateList();
        if (idRec_) FillRecordingDates();
    });
    fillSongLists();
    FillDateList();
    setTrackPanelVisible();
}

bool RecordingTracksTab::editing() const {
    return trackPanel_->dirty();
}

const std::vector<TrackRow>& RecordingTracksTab::tracks() const {
    return model_->rows();
}

Database* RecordingTracksTab::db() {
    return window_.db();
}

void RecordingTracksTab::fail(const Status& s, MsgIcon icon) {
    const bool check = s.title == kTrackCheckTitle;
    window_.fail(s, s.title.empty() || s.title == "Database error" ? MsgIcon::Critical : icon);
    if (check) window_.tabs()->setCurrentIndex(RecordingsWindow::TabTracks);
}

QWidget* RecordingTracksTab::buildPanel(int set) {
    auto* p = new QWidget(this);
    p->setObjectName(set == 0 ? "picTrack1" : "picTrack2");
    auto* grid = new QGridLayout(p);
    grid->setContentsMargins(0, 0, 0, 0);
    const QString n = QString("_%1").arg(set);
    auto edit = [&](QLineEdit*& e, const char* name, const QString& tip, int width) {
        e = new QLineEdit(p);
        e->setObjectName(name + n);
        e->setToolTip(tip);
        if (width > 0) e->setMaximumWidth(width);
        return e;
    };
    edit(txtTrack_[set], "txtTrack", "Track number", 48);
    edit(txtMedley_[set], "txtMedley", "Medley number", 32);
    edit(txtTT_[set], "txtTT", "Track time (mm:ss)", 64);
    QComboBox*& song = song_[set];
    song = new QComboBox(p);
    song->setObjectName(set == 0 ? "dbcTrackSong" : "dbcSongListU");
    song->setToolTip("Select song");
    song->setEditable(true);
    song->setInsertPolicy(QComboBox::NoInsert);
    song->completer()->setCompletionMode(QCompleter::InlineCompletion);
    song->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    song->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    song->setMinimumContentsLength(12);
    song->installEventFilter(this);
    txtTrackNotes_[set] = new QPlainTextEdit(p);
    txtTrackNotes_[set]->setObjectName("txtTrackNotes" + n);
    installNoteFontToggle(txtTrackNotes_[set], ctx_);

    // The fields in typing order: number, medley and time on the first
    // line, the song below, then the notes. After an Add the time is typed
    // first, then the song.
    auto* numbers = new QHBoxLayout;
    auto* hash = new QLabel("#", p);
    hash->setBuddy(txtTrack_[set]);
    numbers->addWidget(hash);
    numbers->addWidget(txtTrack_[set]);
    numbers->addWidget(txtMedley_[set]);
    auto* tt = new QLabel("TT", p);
    tt->setBuddy(txtTT_[set]);
    numbers->addSpacing(8);
    numbers->addWidget(tt);
    numbers->addWidget(txtTT_[set]);
    numbers->addWidget(new QLabel("mm:ss", p));
    numbers->addStretch(1);
    grid->addLayout(numbers, 0, 0);
    grid->addWidget(song, 1, 0);
    grid->addWidget(new QLabel("Notes:", p), 2, 0);
    grid->addWidget(txtTrackNotes_[set], 3, 0);
    // Tab leaves the notes for the next control rather than typing a tab.
    txtTrackNotes_[set]->setTabChangesFocus(true);
    tabInOrder({txtTrack_[set], txtMedley_[set], txtTT_[set], song, txtTrackNotes_[set]});
    if (set == 1)
        for (QWidget* w : std::initializer_list<QWidget*>{
                 txtTrack_[1], txtMedley_[1], txtTT_[1], song, song->lineEdit(), txtTrackNotes_[1]})
            w->installEventFilter(this);
    return p;
}

QWidget* RecordingTracksTab::buildButtons() {
    auto* box = new QWidget(this);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    cmdTNew_ = namedButton(box, "cmdTNew", "&New", "Create new track entry");
    cmdAddTrack_ = namedButton(box, "cmdAddTrack", "&Add", "Add new track entry");
    cmdTCancel_ = namedButton(box, "cmdTCancel", "&Close", "Cancel new track entry");
    cmdTApply_ = namedButton(box, "cmdTApply", "A&pply", "Apply track changes to listbox");
    cmdTDel_ = namedButton(box, "cmdTDel", "&Delete", "Delete selected track(s)");
    cmdTRenum_ = namedButton(box, "cmdTRenum", "&Renumber", "Renumber track listing");
    cmdTImp_ = namedButton(box, "cmdTImp", "I&mport", "Insert tracks from live date");
    cmdTPaste_ = namedButton(box, "cmdTPaste", "&Paste", "Insert tracks from live date");
    // Entry buttons above, list commands below; hidden ones leave no gap.
    for (auto line :
         {std::initializer_list<QPushButton*>{cmdTNew_, cmdAddTrack_, cmdTCancel_, cmdTApply_},
          std::initializer_list<QPushButton*>{cmdTDel_, cmdTRenum_, cmdTImp_, cmdTPaste_}}) {
        auto* buttons = new QHBoxLayout;
        for (QPushButton* b : line)
            buttons->addWidget(b);
        rows->addLayout(buttons);
    }
    cmdAddTrack_->hide();
    cmdTCancel_->hide();
    cmdTApply_->setEnabled(false);
    cmdTPaste_->setEnabled(false);
    connect(cmdTNew_, &QPushButton::clicked, this, &RecordingTracksTab::newTrack);
    connect(cmdAddTrack_, &QPushButton::clicked, this, &RecordingTracksTab::addTrack);
    connect(cmdTCancel_, &QPushButton::clicked, this, &RecordingTracksTab::EndNewTrack);
    cancelOnEscape(this, cmdTCancel_);
    connect(cmdTApply_, &QPushButton::clicked, this, &RecordingTracksTab::applyTrack);
    connect(cmdTDel_, &QPushButton::clicked, this, &RecordingTracksTab::DeleteTracks);
    connect(cmdTRenum_, &QPushButton::clicked, this, &RecordingTracksTab::RenumberTracks);
    connect(cmdTImp_, &QPushButton::clicked, this, &RecordingTracksTab::insertSetList);
    connect(cmdTPaste_, &QPushButton::clicked, this, &RecordingTracksTab::pasteTracks);
    return box;
}

void RecordingTracksTab::fillSongLists() {
    Database* d = db();
    if (!d) return;
    auto read = ReadSongChoices(*d);
    if (!ctx_.session().report(read)) return;
    std::vector<std::pair<QString, qlonglong>> songs;
    for (const SongChoice& s : *read)
        songs.push_back({qs(s.title), qlonglong(s.idSong)});
    for (QComboBox* box : song_) {
        const bool wasDirty = trackPanel_ && trackPanel_->dirty();
        refillChooser(box, songs);
        if (trackPanel_ && !wasDirty) trackPanel_->clearDirty();
    }
}

// --------------------------------------------------------------- the grid

void RecordingTracksTab::reload(std::optional<int64_t> idRec) {
    const bool same = idRec && idRec == idRec_;
    // Edits of the shown track go first (a refusal keeps them on screen).
    if (same && !trackPanel_->mayLeave()) return;
    if (entering_) EndNewTrack();
    idRec_ = idRec;
    dateFilter_.reset();
    FillRecordingDates();
    RefreshTrackList(same ? -1 : -2);
    // A recording with one concert has it selected, so new tracks are
    // linked to it.
    if (dbcDateRec_->count() == 1) dbcDateRec_->item(0)->setSelected(true);
}

void RecordingTracksTab::RefreshTrackList(int64_t target) {
    if (target == -1) target = currentTrackId().value_or(-2);
    std::vector<TrackRow> rows;
    if (idRec_) {
        if (Database* d = db()) {
            auto read = FillTracks(*d, *idRec_, dateFilter_);
            if (ctx_.session().report(read)) rows = std::move(*read);
        }
    }
    trackPanel_->clearDirty();
    model_->setRows(std::move(rows));
    trackPanel_->rebind();
    flxTracks_->setToolTip(qs(RecordsTip(size_t(model_->rowCount()))));
    int row = target == -2 ? -1 : FindTrackRow(model_->rows(), target) - 1;
    if (row < 0 && model_->rowCount() > 0) row = 0;
    if (row >= 0) {
        flxTracks_->setCurrentIndex(model_->index(row, 0));
        flxTracks_->selectRow(row);
        flxTracks_->scrollTo(model_->index(row > 0 ? row - 1 : 0, 0),
                             QAbstractItemView::PositionAtTop);
    }
    if (trackPanel_->row() != row) trackPanel_->showCurrent();
    setTrackPanelVisible();
}

void RecordingTracksTab::setTrackPanelVisible() {
    const bool several = severalSelected();
    picTrack_[0]->setVisible(model_->rowCount() > 0 && !entering_ && !several);
    picTrack_[1]->setVisible(entering_);
}

std::optional<int64_t> RecordingTracksTab::currentTrackId() const {
    const int r = currentRow(flxTracks_);
    if (r < 0 || r >= model_->rowCount()) return std::nullopt;
    return model_->row(r).idRs;
}

std::pair<int, int> RecordingTracksTab::selectedRange() const {
    int low = currentRow(flxTracks_), high = low;
    for (const QItemSelectionRange& r : flxTracks_->selectionModel()->selection()) {
        low = low < 0 ? r.top() : std::min(low, r.top());
        high = std::max(high, r.bottom());
    }
    return {low, high};
}

bool RecordingTracksTab::severalSelected() const {
    auto [low, high] = selectedRange();
    return high > low;
}

std::vector<int64_t> RecordingTracksTab::selectedTrackIds() const {
    std::vector<int64_t> ids;
    auto [low, high] = selectedRange();
    for (int r = std::max(0, low); r <= high && r < model_->rowCount(); ++r)
        ids.push_back(model_->row(r).idRs);
    return ids;
}

TrackFields RecordingTracksTab::fieldsOf(int set) const {
    return {ss(txtTrack_[set]->text()), ss(txtMedley_[set]->text()), ss(txtTT_[set]->text()),
            ss(txtTrackNotes_[set]->toPlainText()), chosenSong(song_[set])};
}

void RecordingTracksTab::showTrack(int row) {
    const bool any = row >= 0 && row < model_->rowCount();
    const TrackRow t = any ? model_->row(row) : TrackRow{};
    txtTrack_[0]->setText(any ? QString::number(t.track) : QString());
    txtMedley_[0]->setText(qs(t.medley));
    txtTT_[0]->setText(qs(t.tt));
    txtTrackNotes_[0]->setPlainText(qs(t.notes));
    const int i = any ? song_[0]->findData(qlonglong(t.idSong)) : -1;
    song_[0]->setCurrentIndex(i);
    song_[0]->setEditText(any ? qs(t.songTitle) : QString());
}

bool RecordingTracksTab::trackRefused() {
    Database* d = db();
    if (!d) return true;
    Status s = CheckTrackPanel(*d, fieldsOf(0), TrackPanel::Bound, model_->rowCount() > 0);
    if (s) return false;
    fail(s);
    return true;
}

bool RecordingTracksTab::writeTrack(int row) {
    Database* d = db();
    if (!d || row < 0 || row >= model_->rowCount()) return true;
    const TrackFields f = fieldsOf(0);
    Status s = SaveTrack(*d, model_->row(row).idRs, f);
    if (!s) {
        fail(s);
        return false;
    }
    TrackRow shown = model_->row(row);
    shown.track = static_cast<int64_t>(recNumber(f.track).value_or(0));
    shown.medley = f.medley;
    shown.tt = f.tt;
    shown.notes = f.notes;
    shown.idSong = std::stoll(*f.song);
    shown.songTitle = ss(song_[0]->itemText(song_[0]->findData(qlonglong(shown.idSong))));
    model_->setRow(row, std::move(shown));
    refreshAfterWrite_ = true;
    tracksChanged();
    return true;
}

void RecordingTracksTab::selectionChanged() {
    const bool several = severalSelected();
    setTrackPanelVisible();
    mnuGoToLyrics_->setEnabled(!several && model_->rowCount() > 0 &&
                               Navigator::canShow(kSongsWindow));
    if (several)
        dbcDateRec_->clearSelection();
    else
        ShowTrackConcert();
}

void RecordingTracksTab::moveRow(int by) {
    const int rows = model_->rowCount();
    if (entering_ || rows < 2) return;
    const int to = currentRow(flxTracks_) + by;
    if (to < 0 || to >= rows) {
        ctx_.dialogs().beep();
        return;
    }
    flxTracks_->setCurrentIndex(model_->index(to, 0));
    flxTracks_->selectRow(to);
    flxTracks_->scrollTo(model_->index(to, 0));
}

bool RecordingTracksTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return TabPage::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool page = key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
    if (watched == flxTracks_) {
        if (key->key() == Qt::Key_Delete) {
            DeleteTracks();
            return true;
        }
        if (page) {
            moveRow(key->key() == Qt::Key_PageUp ? -1 : 1);
            return true;
        }
    }
    if (watched == song_[0] && page) return true;
    if (entering_ && key->key() == Qt::Key_Z && key->modifiers() == Qt::ControlModifier) {
        finishMedley();
        return true;
    }
    return TabPage::eventFilter(watched, event);
}

} // namespace gv

// The tab's meta-object code lives here rather than in the library's shared
// moc object, so a program that names only the window does not pull in the
// tab and its installer.
#include "moc_RecordingTracksTab.cpp"
