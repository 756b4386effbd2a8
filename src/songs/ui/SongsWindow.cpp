#include "songs/ui/SongsWindow.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/ChangeFollower.h"
#include "app/Grid.h"
#include "app/Help.h"
#include "app/LibrarySwitch.h"
#include "app/OptionsWindow.h"
#include "app/Session.h"
#include "app/ShellCommands.h"
#include "app/Widgets.h"
#include "app/WindowGeometry.h"
#include "songs/ui/SongModels.h"
#include "songs/ui/SongsDatesTab.h"
#include "songs/ui/SongsDetailsTab.h"
#include "songs/ui/SongsRecordingsTab.h"
#include "songs/ui/SongsSoundsTab.h"
#include "store/Settings.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSplitter>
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
    kSongsWindow, [](AppContext& ctx) -> QWidget* { return new SongsWindow(ctx); },
    songsWindowOptions());

} // namespace

SongsWindow::SongsWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(kSongsWindow);
    setWindowTitle("Songs");
    setAttribute(Qt::WA_DeleteOnClose);

    if (auto vars = ctx_.session().variables())
        captions_ = songCaptions(vars->songsUser1, vars->songsUser2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    auto* bar = new QMenuBar(this);
    buildMenus(bar);
    layout->setMenuBar(bar);

    stsSongs_ = new PanelStatusBar(1, this);
    stsSongs_->setObjectName("stsSongs");
    lock_ = std::make_unique<EditLock>(stsSongs_, &ctx_.dialogs());
    buildList();
    panel_ = new BoundPanel(flxSongs_, this);

    details_ = new SongsDetailsTab(*this);
    // The list with the lyrics beside it, and the tab strip, share the
    // window through a movable split; the lyrics take the spare room.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName("splList");
    split->setChildrenCollapsible(false);
    auto* topBox = new QWidget(split);
    auto* top = new QHBoxLayout(topBox);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(flxSongs_);
    top->addWidget(details_->lyricsBox(), 1);
    split->addWidget(topBox);
    layout->addWidget(split, 1);

    sstSongs_ = new QTabWidget(this);
    sstSongs_->setObjectName("sstSongs");
    sstSongs_->addTab(details_, "Details");
    sstSongs_->addTab(new SongsDatesTab(*this), "Dates");
    sstSongs_->addTab(new SongsRecordingsTab(*this), "Recordings");
    sstSongs_->addTab(new SongsSoundsTab(*this), "Sounds");
    split->addWidget(sstSongs_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    layout->addWidget(stsSongs_);

    setMinimumSize(twipsToPixels(8500), twipsToPixels(6000));
    resize(sizeHint());

    addTabKeys(sstSongs_, this);
    connect(sstSongs_, &QTabWidget::currentChanged, this, &SongsWindow::tabChanged);
    // The Details tab shows the row's fields; the tab in front follows.
    connect(panel_, &BoundPanel::rowShown, this, &SongsWindow::songShown);
    connect(&ctx_.navigator(), &Navigator::datesChanged, details_,
            &SongsDetailsTab::refreshDateList);

    // Songs, set lists and tracks changed in other windows (or by an import)
    // show here without a refresh by hand.
    follower_ = new ChangeFollower(
        ctx_, this, ChangeFollower::Songs | ChangeFollower::Dates | ChangeFollower::Recordings,
        [this](int kinds) { followChanges(kinds); });
    follower_->setBusy([this] {
        return deleting_ || panel_->dirty() || lock_->locked() || details_->editingLyrics();
    });
    connect(panel_, &BoundPanel::dirtyChanged, follower_, [this](bool dirty) {
        if (!dirty) follower_->retry();
    });
    // A song's edits written on leaving its row show in the other windows.
    connect(panel_, &BoundPanel::rowWritten, this, &SongsWindow::songsChanged);

    FillSongs();
    selectFirstOrNone();
    tabChanged(0);
}

void SongsWindow::followChanges(int kinds) {
    if ((kinds & ChangeFollower::Songs) && !RefreshSongs(-1)) return;
    // The tab in front lists the song's concerts or recordings.
    const int tab = sstSongs_->currentIndex();
    if (tab != SongsTab::Details) tabAt(tab)->load();
}

SongsWindow::~SongsWindow() = default;

QSize SongsWindow::sizeHint() const {
    // Room for the tab strip and kListRows rows of the list.
    const QSize s = QWidget::sizeHint();
    const int list = gridHeightForRows(flxSongs_, kListRows) - flxSongs_->sizeHint().height();
    return {std::max(s.width(), twipsToPixels(8500)),
            std::max(s.height() + std::max(0, list), twipsToPixels(childHeightTwips()))};
}

Database* SongsWindow::db() {
    return ctx_.session().db();
}

void SongsWindow::fail(const Status& s, MsgIcon icon) {
    ctx_.dialogs().fail(qs(s.message), qs(s.title), icon);
}

std::optional<int64_t> SongsWindow::currentSongId() const {
    QVariant key = currentKey(flxSongs_, kSongListKeyColumn);
    if (!key.isValid() || key.isNull()) return std::nullopt;
    return key.toLongLong();
}

SongsTabPage* SongsWindow::tabAt(int index) const {
    return static_cast<SongsTabPage*>(sstSongs_->widget(index));
}

void SongsWindow::setEntryMode(bool on) {
    for (int t = 1; t <= 3; ++t)
        sstSongs_->setTabEnabled(t, !on);
    flxSongs_->setEnabled(!on);
}

void SongsWindow::showTab(int tab) {
    sstSongs_->setCurrentIndex(tab);
}

void SongsWindow::songsChanged() {
    ctx_.navigator().notifySongsChanged(this);
}

// --------------------------------------------------------------- menus

void SongsWindow::buildMenus(QMenuBar* bar) {
    addChildFileMenu(bar, ctx_, this, "&Close Songs");

    mnuEdit_ = bar->addMenu("&Edit");
    mnuEdit_->setObjectName("mnuEdit");
    addMenuAction(mnuEdit_, this, "mnuEditDelete", "&Delete song", [this] { DeleteSong(); });
    mnuEditCopy_ = addMenuAction(mnuEdit_, this, "mnuEditCopy", "&Copy Details to clipboard",
                                 [this] { copyDetails(); });
    mnuEditCopyList_ = addMenuAction(mnuEdit_, this, "mnuEditCopyList", "Copy &List to clipboard",
                                     [this] { copyList(); });
    addMenuAction(mnuEdit_, this, "mnuEditRefresh", "&Refresh  (F5)", [this] { RefreshSongs(-1); });

    addChildViewMenu(bar, ctx_, this,
                     {{"mnuViewDates", "&Dates", kDatesWindow},
                      {"mnuViewFind", "&Find", kFindWindow},
                      {"mnuViewReports", "Re&ports", "frmRept"},
                      {"mnuViewRecordings", "&Recordings", kRecordingsWindow}});
    addChildWindowMenu(bar, ctx_, this);
    addChildHelpMenu(bar, ctx_, this, "Songs.htm");
}

// --------------------------------------------------------------- the list

void SongsWindow::buildList() {
    flxSongs_ = new QTableView(this);
    flxSongs_->setObjectName("flxSongs");
    songsModel_ = new SongListModel(this);
    setupGrid(flxSongs_, songsModel_, {}, {3600}, 0);
    flxSongs_->verticalHeader()->hide();
    flxSongs_->setContextMenuPolicy(Qt::CustomContextMenu);
    flxSongs_->installEventFilter(this);
    flxSongs_->setMinimumWidth(twipsToPixels(3600) + 24);
    connect(flxSongs_, &QWidget::customContextMenuRequested, this, &SongsWindow::listContextMenu);
}

void SongsWindow::FillSongs() {
    std::vector<SongListRow> rows;
    if (Database* d = db()) {
        auto read = gv::FillSongs(*d);
        if (read)
            rows = std::move(*read);
        else
            fail(read.status());
    }
    songsModel_->setRows(std::move(rows));
    for (int c = 1; c <= kSongListKeyColumn; ++c)
        flxSongs_->setColumnHidden(c, true);
    flxSongs_->setToolTip(QString("%1 records").arg(songsModel_->rowCount()));
    details_->songListFilled(songsModel_->rowCount() > 0);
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
        // The list stands on the first song; no row is marked.
        flxSongs_->setCurrentIndex(songsModel_->index(0, 0));
        flxSongs_->clearSelection();
    }
    if (songsModel_->rowCount() == 0 || panel_->row() != currentRow(flxSongs_))
        panel_->showCurrent();
}

bool SongsWindow::RefreshSongs(qlonglong idSong) {
    if (songsModel_->rowCount() == 0) idSong = -2;
    if (idSong == -1) idSong = currentSongId() ? *currentSongId() : -2;
    if (!panel_->mayLeave()) return false; // the edited song was refused: stay on it
    FillSongs();
    panel_->rebind();
    int row = idSong == -2 ? -1 : songsModel_->rowOfKey(idSong);
    if (row >= 0) {
        selectRow(row, row > 0 ? row - 1 : -1);
        if (panel_->row() != row) panel_->showCurrent();
    } else {
        selectFirstOrNone();
    }
    return true;
}

bool SongsWindow::goToSong(qlonglong idSong, qlonglong idDate) {
    int row = songsModel_->rowOfKey(idSong);
    if (row < 0) return false;
    selectRow(row, row > 0 ? row - 1 : -1);
    if (currentSongId() != idSong) return false; // the edited song was refused
    ctx_.ShowChildWindow(kSongsWindow);
    sstSongs_->setCurrentIndex(SongsTab::Details);
    details_->chooseLyricSet(idDate);
    return true;
}

void SongsWindow::showSong(qint64 idSong, int tab, qint64 idDate) {
    if (!goToSong(idSong, idDate > 0 ? idDate : -1)) return;
    if (tab == SongsTab::Keep || tab == SongsTab::Details) return;
    sstSongs_->setCurrentIndex(tab);
    if (tab == SongsTab::Dates && idDate > 0)
        static_cast<SongsDatesTab*>(tabAt(tab))->selectConcert(idDate);
}

void SongsWindow::songShown() {
    if (sstSongs_->currentIndex() != SongsTab::Details) tabAt(sstSongs_->currentIndex())->load();
}

void SongsWindow::tabChanged(int index) {
    struct Menus {
        bool copy;
        const char* copyText;
        bool copyList;
        const char* copyListText;
    };
    static const Menus kMenus[] = {
        {true, "&Copy details to clipboard", true, "Copy song &List to clipboard"},
        {false, nullptr, true, "Copy live &List to clipboard"},
        {false, nullptr, true, "Copy CD &List to clipboard"},
        {false, nullptr, false, nullptr},
    };
    if (index < 0 || index > 3) return;
    const Menus& m = kMenus[index];
    mnuEditCopy_->setEnabled(m.copy);
    if (m.copyText) mnuEditCopy_->setText(m.copyText);
    mnuEditCopyList_->setEnabled(m.copyList);
    if (m.copyListText) mnuEditCopyList_->setText(m.copyListText);
    if (index != SongsTab::Details) tabAt(index)->activated();
}

void SongsWindow::listContextMenu(const QPoint& pos) {
    QModelIndex idx = flxSongs_->indexAt(pos);
    if (idx.isValid()) selectRow(idx.row(), -1);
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
    return QWidget::eventFilter(watched, event);
}

// --------------------------------------------------------------- delete

void SongsWindow::DeleteSong() {
    if (songsModel_->rowCount() == 0) return;
    auto id = currentSongId();
    if (!id) return;
    const int row = currentRow(flxSongs_);
    const qlonglong before = row > 0 ? qlonglong(songsModel_->row(row - 1).idSong) : -2;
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
    details_->forgetEdits();
    RefreshSongs(before);
    songsChanged();
}

// --------------------------------------------------------------- clipboard

void SongsWindow::copyDetails() {
    if (sstSongs_->currentIndex() != SongsTab::Details) return;
    putOnClipboard(CopySongDetailsText(details_->shownFields()));
}

void SongsWindow::copyList() {
    std::optional<std::string> text;
    if (sstSongs_->currentIndex() == SongsTab::Details) {
        std::vector<std::string> titles;
        for (const auto& r : songsModel_->rows())
            titles.push_back(r.title);
        text = CopySongListText(titles);
    } else {
        text = tabAt(sstSongs_->currentIndex())->listText(details_->shownFields().title);
    }
    if (!text) {
        ctx_.dialogs().beep();
        return;
    }
    putOnClipboard(*text);
}

// --------------------------------------------------------------- closing

void SongsWindow::closeEvent(QCloseEvent* event) {
    // While a song is deleted its fields are neither checked nor written;
    // the shown lyric set is still saved.
    if (!panel_->mayClose(ctx_.dialogs())) {
        event->ignore(); // the edited song was refused and the user goes back to it
        return;
    }
    for (int t = 0; t < sstSongs_->count(); ++t)
        tabAt(t)->closing();
    if (QWidget* find = ctx_.windows().find(kFindWindow)) find->close();
    QWidget::closeEvent(event);
}

} // namespace gv
