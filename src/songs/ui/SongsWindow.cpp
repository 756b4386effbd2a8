#include "songs/ui/SongsWindow.h"
#include "app/Widgets.h"
#include "app/ShellCommands.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/Help.h"
#include "app/WindowGeometry.h"
#include "store/Database.h"
#include "store/Settings.h"

#include "app/LibrarySwitch.h"
#include "app/NoteFont.h"
#include "app/OptionsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

ChildWindowOptions songsWindowOptions() {
    ChildWindowOptions o;
    o.geometryKey = "Songs";
    o.defaultHeightTwips = -1;
    o.helpPage = "Songs.htm";
    return o;
}

ChildWindowRegistrar songsRegistrar(
    "frmSongs", [](AppContext& ctx) -> QWidget* { return new SongsWindow(ctx); },
    songsWindowOptions());

} // namespace

SongsWindow::SongsWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName("frmSongs");
    setWindowTitle("Songs");
    setAttribute(Qt::WA_DeleteOnClose);

    if (auto vars = ReadLibraryVariables(ctx_.libraryPath()))
        captions_ = songCaptions(vars->songsUser1, vars->songsUser2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    auto* bar = new QMenuBar(this);
    buildMenus(bar);
    layout->setMenuBar(bar);

    auto* top = new QHBoxLayout;
    buildList();
    top->addWidget(flxSongs_);
    auto* lyricsStack = new QStackedWidget(this);
    for (int i = 0; i < 2; ++i) {
        txtLyrics_[i] = new QPlainTextEdit(this);
        txtLyrics_[i]->setObjectName(QString("txtLyrics_%1").arg(i));
        installNoteFontToggle(txtLyrics_[i], ctx_);
        lyricsStack->addWidget(txtLyrics_[i]);
    }
    txtLyrics_[0]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    top->addWidget(lyricsStack, 1);
    layout->addLayout(top, 1);
    connect(txtLyrics_[0], &QPlainTextEdit::textChanged, this, &SongsWindow::lyricsEdited);
    txtLyrics_[0]->installEventFilter(this);

    sstSongs_ = new QTabWidget(this);
    sstSongs_->setObjectName("sstSongs");
    sstSongs_->addTab(buildDetailsTab(), "Details");
    sstSongs_->addTab(buildDatesTab(), "Dates");
    sstSongs_->addTab(buildRecordingsTab(), "Recordings");
    sstSongs_->addTab(buildSoundsTab(), "Sounds");
    layout->addWidget(sstSongs_);

    stsSongs_ = new PanelStatusBar(1, this);
    stsSongs_->setObjectName("stsSongs");
    layout->addWidget(stsSongs_);
    lock_ = std::make_unique<EditLock>(stsSongs_, &ctx_.dialogs());

    setMinimumSize(twipsToPixels(8500), twipsToPixels(6000));
    resize(twipsToPixels(8500), twipsToPixels(childHeightTwips()));

    connect(sstSongs_, &QTabWidget::currentChanged, this, &SongsWindow::tabChanged);

    panel_ = new BoundPanel(flxSongs_, this);
    panel_->setShow([this](int row) { songShown(row); });
    panel_->setCheck([this](int row) { return songFieldsRefused(row); });
    panel_->setWrite([this](int row) { return writeSong(row); });
    for (QLineEdit* e : {txtTitle_[0], txtWriters_[0], txtUser1_[0], txtUser2_[0]})
        panel_->watch(e);
    panel_->watch(chkMedley_[0]);
    for (QLineEdit* e : {txtTitle_[0], txtWriters_[0], txtUser1_[0], txtUser2_[0]})
        connect(e, &QLineEdit::textEdited, this, [this] { fieldsDirty_ = true; });
    connect(txtTitle_[0], &QLineEdit::textEdited, this, [this] { cmdApply_->setEnabled(true); });
    connect(chkMedley_[0], &QCheckBox::clicked, this, [this] { fieldsDirty_ = true; });

    FillSongs();
    selectFirstOrNone();
    refreshDateLists();
    clearNewSong();
    tabChanged(0);
}

SongsWindow::~SongsWindow() = default;

Database* SongsWindow::db() {
    if (db_) return db_.get();
    if (!ctx_.hasLibrary()) return nullptr;
    try {
        db_ = Database::open(ctx_.libraryPath());
    } catch (const DbError& e) {
        fail(Status::failure(std::string("Unknown error:  ") + std::to_string(e.code()) + " " +
                                 e.what(),
                             "Database error", e.code()));
        return nullptr;
    }
    return db_.get();
}

void SongsWindow::fail(const Status& s, MsgIcon icon) {
    ctx_.dialogs().fail(qs(s.message), qs(s.title), icon);
}

std::optional<int64_t> SongsWindow::currentSongId() const {
    QVariant key = currentKey(flxSongs_, kSongListKeyColumn);
    if (!key.isValid() || key.isNull()) return std::nullopt;
    return key.toLongLong();
}

// --------------------------------------------------------------- menus

void SongsWindow::buildMenus(QMenuBar* bar) {
    auto add = [this](QMenu* m, const char* name, const QString& text, auto slot) {
        QAction* a = m->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = bar->addMenu("&File");
    file->setObjectName("mnuFile");
    add(file, "mnuFileOpen", "&Open Library", [this] { CloseAndChooseLibrary(ctx_); });
    add(file, "mnuFileClose", "&Close Songs", [this] { close(); });
    file->addSeparator();
    add(file, "mnuFileCloseAll", "Close All &Windows", [this] { ctx_.CloseAllWindows(); });
    add(file, "mnuFileExit", "E&xit", [this] { ctx_.ConfirmExit(); });

    mnuEdit_ = bar->addMenu("&Edit");
    mnuEdit_->setObjectName("mnuEdit");
    add(mnuEdit_, "mnuEditDelete", "&Delete song", [this] { DeleteSong(); });
    mnuEditCopy_ =
        add(mnuEdit_, "mnuEditCopy", "&Copy Details to clipboard", [this] { copyDetails(); });
    mnuEditCopyList_ =
        add(mnuEdit_, "mnuEditCopyList", "Copy &List to clipboard", [this] { copyList(); });
    add(mnuEdit_, "mnuEditRefresh", "&Refresh  (F5)", [this] { RefreshSongs(-1); });

    QMenu* view = bar->addMenu("&View");
    view->setObjectName("mnuView");
    add(view, "mnuViewDates", "&Dates", [this] { ctx_.ShowChildWindow("frmDates"); });
    add(view, "mnuViewFind", "&Find", [this] { ctx_.ShowChildWindow("frmFind"); });
    add(view, "mnuViewReports", "Re&ports", [this] { ctx_.ShowChildWindow("frmRept"); });
    add(view, "mnuViewRecordings", "&Recordings",
        [this] { ctx_.ShowChildWindow("frmRecordings"); });
    add(view, "mnuViewOptions", "&Options", [this] { ShowOptions(ctx_); });

    QMenu* window = bar->addMenu("&Window");
    window->setObjectName("mnuWindow");
    connect(window, &QMenu::aboutToShow, this, [this, window] { fillWindowMenu(window, ctx_); });
    fillWindowMenu(window, ctx_);

    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("mnuHelp");
    add(help, "mnuHelpHelp", "Gigvault &Help", [this] { OpenHelpPage(ctx_, "Songs.htm"); });
    add(help, "mnuHelpAbout", "&About Gigvault", [this] { triggerMainAction("mnuHelpAbout"); });
}

void SongsWindow::triggerMainAction(const char* name) {
    // The main window's own entries arrange its children and show About.
    if (QWidget* main = ctx_.mainWindow())
        if (auto* a = main->findChild<QAction*>(name)) a->trigger();
}

// --------------------------------------------------------------- the list

void SongsWindow::buildList() {
    flxSongs_ = new QTableView(this);
    flxSongs_->setObjectName("flxSongs");
    songsModel_ = new QueryTableModel(this);
    setupGrid(flxSongs_, songsModel_);
    flxSongs_->horizontalHeader()->setStretchLastSection(false);
    flxSongs_->verticalHeader()->hide();
    flxSongs_->setContextMenuPolicy(Qt::CustomContextMenu);
    flxSongs_->installEventFilter(this);
    flxSongs_->setFixedWidth(twipsToPixels(3600) + 24);
    connect(flxSongs_, &QWidget::customContextMenuRequested, this, &SongsWindow::listContextMenu);
}

void SongsWindow::FillSongs() {
    QList<QVector<QVariant>> rows;
    if (Database* d = db()) {
        Status err;
        for (const auto& r : gv::FillSongs(*d, &err)) {
            rows.append({qs(r.title), qs(r.writers), qs(r.notes), qs(r.lyrics),
                         r.idDate ? QVariant(qlonglong(*r.idDate)) : QVariant(), r.medley,
                         qs(r.user1), qs(r.user2), qlonglong(r.idSong)});
        }
        if (!err) fail(err);
    }
    songsModel_->setRows({"Song Title", "Writers", "Notes", "Lyrics", "ID Date", "Medley", "User1",
                          "User2", "ID song"},
                         rows);
    flxSongs_->setColumnWidth(0, twipsToPixels(3600));
    for (int c = 1; c <= kSongListKeyColumn; ++c)
        flxSongs_->setColumnHidden(c, true);
    flxSongs_->setToolTip(QString("%1 records").arg(rows.size()));
    const bool any = !rows.isEmpty();
    cmdDDate_->setEnabled(any);
    cmbConcertList_->setVisible(any);
    lblConcertList_->setVisible(any);
}

void SongsWindow::selectRow(int row, int topRow) {
    QModelIndex idx = songsModel_->index(row, 0);
    flxSongs_->setCurrentIndex(idx);
    flxSongs_->selectionModel()->select(QItemSelection(idx, songsModel_->index(row, 1)),
                                        QItemSelectionModel::ClearAndSelect |
                                            QItemSelectionModel::Rows);
    if (topRow >= 0)
        flxSongs_->scrollTo(songsModel_->index(topRow, 0), QAbstractItemView::PositionAtTop);
}

void SongsWindow::selectFirstOrNone() {
    if (songsModel_->rowCount() > 0) {
        // The list's data source stands on the first song; no row is marked.
        flxSongs_->setCurrentIndex(songsModel_->index(0, 0));
        flxSongs_->clearSelection();
    }
    if (songsModel_->rowCount() == 0 || panel_->row() != currentRow(flxSongs_)) panel_->showCurrent();
}

void SongsWindow::RefreshSongs(qlonglong idSong) {
    if (songsModel_->rowCount() == 0) idSong = -2;
    if (idSong == -1) idSong = currentSongId() ? *currentSongId() : -2;
    if (!panel_->apply()) return; // the edited song was refused: stay on it
    FillSongs();
    panel_->rebind();
    int row = idSong == -2 ? -1 : songsModel_->rowOfKey(kSongListKeyColumn, idSong);
    if (row >= 0) {
        selectRow(row, row > 0 ? row - 1 : -1);
        if (panel_->row() != row) panel_->showCurrent();
    } else {
        selectFirstOrNone();
    }
}

bool SongsWindow::goToSong(qlonglong idSong, qlonglong idDate) {
    int row = songsModel_->rowOfKey(kSongListKeyColumn, idSong);
    if (row < 0) return false;
    selectRow(row, row > 0 ? row - 1 : -1);
    if (currentSongId() != idSong) return false; // the edited song was refused
    ctx_.ShowChildWindow("frmSongs");
    sstSongs_->setCurrentIndex(0);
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
    return true;
}

void SongsWindow::songShown(int row) {
    showSongFields(row);
    cmdApply_->setEnabled(false);
    fieldsDirty_ = false;
    switch (sstSongs_->currentIndex()) {
    case 1:
        FillLiveLinks();
        break;
    case 2:
        recordingsFiltered_ = false;
        FillSongRecordings(-1);
        FillSongRecordingDates();
        break;
    case 3:
        FillSounds();
        break;
    default:
        break;
    }
}

void SongsWindow::tabChanged(int index) {
    switch (index) {
    case 0:
        mnuEditCopy_->setEnabled(true);
        mnuEditCopy_->setText("&Copy details to clipboard");
        mnuEditCopyList_->setEnabled(true);
        mnuEditCopyList_->setText("Copy song &List to clipboard");
        break;
    case 1:
        mnuEditCopy_->setEnabled(false);
        mnuEditCopyList_->setEnabled(true);
        mnuEditCopyList_->setText("Copy live &List to clipboard");
        FillLiveLinks();
        flxLiveLink_->setFocus();
        break;
    case 2:
        mnuEditCopy_->setEnabled(false);
        mnuEditCopyList_->setEnabled(true);
        mnuEditCopyList_->setText("Copy CD &List to clipboard");
        recordingsFiltered_ = false;
        FillSongRecordings(-1);
        FillSongRecordingDates();
        flxSongCD_->setFocus();
        break;
    case 3:
        mnuEditCopy_->setEnabled(false);
        mnuEditCopyList_->setEnabled(false);
        FillSounds();
        break;
    default:
        break;
    }
}

void SongsWindow::listContextMenu(const QPoint& pos) {
    QModelIndex idx = flxSongs_->indexAt(pos);
    if (idx.isValid()) {
        selectRow(idx.row(), -1);
        lastMouseRow_ = idx.row();
    }
    mnuEdit_->popup(flxSongs_->viewport()->mapToGlobal(pos));
}

bool SongsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == flxSongs_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            DeleteSong();
            return true;
        }
        if (key->key() == Qt::Key_F5) {
            RefreshSongs(-1);
            return true;
        }
    }
    if ((watched == txtLyrics_[0] || watched == txtNotes_[0]) &&
        event->type() == QEvent::FocusOut && lyricDirty_)
        SaveLyricSet();
    return QWidget::eventFilter(watched, event);
}

// --------------------------------------------------------------- delete

void SongsWindow::DeleteSong() {
    if (songsModel_->rowCount() == 0) return;
    auto id = currentSongId();
    if (!id) return;
    const int row = currentRow(flxSongs_);
    const qlonglong before =
        row > 0 ? songsModel_->value(row - 1, kSongListKeyColumn).toLongLong() : -2;
    // Every way out of the delete clears the flag, so that a later close
    // still checks and saves the shown song.
    deleting_ = true;
    auto clearFlag = qScopeGuard([this] { deleting_ = false; });

    auto& d = ctx_.dialogs();
    if (d.ask(kDeleteSongQuestion, kDeleteSongQuestionTitle, MsgButtons::YesNo, MsgAnswer::No) !=
        MsgAnswer::Yes)
        return;
    Database* data = db();
    if (!data) return;
    Status s = CheckSongDelete(*data, *id);
    if (!s) {
        fail(s, MsgIcon::None);
        return;
    }
    if (d.ask(kDeleteSongConfirm, kDeleteSongConfirmTitle, MsgButtons::YesNo, MsgAnswer::No) !=
        MsgAnswer::Yes)
        return;
    s = gv::DeleteSong(*data, *id);
    if (!s) {
        fail(s, MsgIcon::Critical);
        return;
    }
    // The deleted song's unsaved edits go with it.
    panel_->clearDirty();
    lyricDirty_ = false;
    fieldsDirty_ = false;
    RefreshSongs(before);
    RefreshSongLists();
}

void SongsWindow::RefreshSongLists() {
    // Windows with a song list offer refreshSongList(); the Dates window's
    // set-list tab and the Recordings window reload theirs.
    for (const char* tag : {"frmRecordings", "frmDates"}) {
        QWidget* w = ctx_.windows().find(tag);
        if (!w) continue;
        QMetaObject::invokeMethod(w, "refreshSongList", Qt::DirectConnection);
        for (QObject* child : w->findChildren<QObject*>(Qt::FindChildrenRecursively))
            if (child->metaObject()->indexOfSlot("refreshSongList()") >= 0 && child != w)
                QMetaObject::invokeMethod(child, "refreshSongList", Qt::DirectConnection);
    }
}

// --------------------------------------------------------------- clipboard

void SongsWindow::copyDetails() {
    if (sstSongs_->currentIndex() != 0) return;
    const int set = picDetails_[0]->isHidden() ? 1 : 0;
    SongFields f = fieldsOf(set);
    QClipboard* cb = QApplication::clipboard();
    cb->clear();
    cb->setText(qs(CopySongDetailsText(f)));
}

void SongsWindow::copyList() {
    std::string text;
    switch (sstSongs_->currentIndex()) {
    case 0: {
        std::vector<std::string> titles;
        for (int r = 0; r < songsModel_->rowCount(); ++r)
            titles.push_back(songsModel_->value(r, 0).toString().toStdString());
        text = CopySongListText(titles);
        break;
    }
    case 1:
        text = CopyLiveListText(txtTitle_[0]->text().toStdString(), liveRows_);
        break;
    case 2:
        text = CopySongRecordingsText(txtTitle_[0]->text().toStdString(), recRows_);
        break;
    default:
        ctx_.dialogs().beep();
        return;
    }
    QClipboard* cb = QApplication::clipboard();
    cb->clear();
    cb->setText(qs(text));
}

// --------------------------------------------------------------- closing

void SongsWindow::closeEvent(QCloseEvent* event) {
    if (!deleting_ && !panel_->apply()) {
        event->ignore(); // the edited song was refused: the user corrects it first
        return;
    }
    if (lyricDirty_ && !SaveLyricSet()) {
        event->ignore();
        return;
    }
    closeSound();
    if (QWidget* find = ctx_.windows().find("frmFind")) find->close();
    QWidget::closeEvent(event);
}

} // namespace gv
