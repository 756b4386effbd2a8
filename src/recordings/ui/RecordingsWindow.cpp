#include "recordings/ui/RecordingsWindow.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/ChangeFollower.h"
#include "app/Grid.h"
#include "app/Help.h"
#include "app/LibrarySwitch.h"
#include "app/LongWork.h"
#include "app/OptionsWindow.h"
#include "app/Session.h"
#include "app/ShellCommands.h"
#include "app/Widgets.h"
#include "app/WindowGeometry.h"
#include "concerts/RecordingFlags.h"
#include "recordings/DateMarks.h"
#include "recordings/LookupLists.h"
#include "recordings/RecordingClipboard.h"
#include "recordings/Tracks.h"
#include "recordings/ui/MusicFolderScan.h"
#include "recordings/ui/RecordingCategoriesTab.h"
#include "recordings/ui/RecordingDetailsTab.h"
#include "recordings/ui/RecordingModels.h"
#include "recordings/ui/RecordingRelatedTab.h"
#include "recordings/ui/ShowFolderPreview.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

ChildWindowOptions recordingsWindowOptions() {
    ChildWindowOptions o;
    o.geometryKey = "Recordings";
    o.defaultHeightTwips = -1;
    o.helpPage = "Recordings.htm";
    return o;
}

ChildWindowRegistrar recordingsRegistrar(
    kRecordingsWindow, [](AppContext& ctx) -> QWidget* { return new RecordingsWindow(ctx); },
    recordingsWindowOptions());

std::vector<RecordingsWindow::PageInstaller>& installers() {
    static std::vector<RecordingsWindow::PageInstaller> list;
    return list;
}

// The page of a tab another piece of work fills later.
QWidget* placeholderPage(QWidget* parent, const QString& name, const QString& what) {
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(what + " are not kept in this version yet.", page);
    label->setObjectName(name + "Placeholder");
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}

} // namespace

void RecordingsWindow::addPageInstaller(PageInstaller installer) {
    installers().push_back(std::move(installer));
}

RecordingsWindow::RecordingsWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(kRecordingsWindow);
    setWindowTitle("Recordings");
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    auto* bar = new QMenuBar(this);
    buildMenus(bar);
    layout->setMenuBar(bar);

    stsRecordings_ = new PanelStatusBar(1, this);
    stsRecordings_->setObjectName("stsRecordings");
    lock_ = std::make_unique<EditLock>(stsRecordings_, &ctx_.dialogs());
    buildList();
    panel_ = new BoundPanel(flxRecordings_, this);
    // The list and the tab strip share the window through a movable split
    // (kept with the window's position); the list takes the spare room.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName("splList");
    split->setChildrenCollapsible(false);
    split->addWidget(flxRecordings_);
    layout->addWidget(split, 1);

    FillLookupLists();
    sstRecordings_ = new QTabWidget(this);
    sstRecordings_->setObjectName("sstRecordings");
    details_ = new RecordingDetailsTab(*this);
    categories_ = new RecordingCategoriesTab(*this);
    related_ = new RecordingRelatedTab(*this);
    pages_ = {details_,
              placeholderPage(sstRecordings_, "tabTracks", "Tracks"),
              categories_,
              related_,
              placeholderPage(sstRecordings_, "tabCovers", "Covers"),
              placeholderPage(sstRecordings_, "tabMP3", "MP3 sources")};
    static const char* const kCaptions[] = {"Details", "Tracks", "Categories",
                                            "Related", "Covers", "MP3"};
    for (int t = 0; t < kTabs; ++t)
        sstRecordings_->addTab(pages_[size_t(t)], kCaptions[t]);
    hooks_[TabDetails] = details_->hooks();
    hooks_[TabDetails].copyList = [this] { CopyRecordingList(); };
    hooks_[TabTracks].copyDetails = hooks_[TabDetails].copyDetails;
    hooks_[TabTracks].copyList = [this] { CopyRecordingList(); };
    hooks_[TabCategories] = categories_->hooks();
    hooks_[TabRelated] = related_->hooks();
    split->addWidget(sstRecordings_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    layout->addWidget(stsRecordings_);
    addTabKeys(sstRecordings_, this);

    setMinimumSize(twipsToPixels(9800), twipsToPixels(6000));
    resize(twipsToPixels(9800), twipsToPixels(childHeightTwips()));

    // The tab in front may keep the list on the current recording.
    panel_->addLeaveCheck([this] {
        const auto& refuses =
            hooks_[size_t(std::max(0, sstRecordings_->currentIndex()))].refusesLeave;
        return !(refuses && refuses());
    });
    connect(panel_, &BoundPanel::rowShown, this, &RecordingsWindow::recordingShown);
    connect(sstRecordings_, &QTabWidget::currentChanged, this, &RecordingsWindow::tabChanged);
    connect(this, &RecordingsWindow::lookupsChanged, details_, &RecordingDetailsTab::fillCombos);
    // Recordings, songs and concerts changed in other windows (or by an
    // import) show here without a refresh by hand.
    follower_ = new ChangeFollower(
        ctx_, this, ChangeFollower::Recordings | ChangeFollower::Songs | ChangeFollower::Dates,
        [this](int kinds) { followChanges(kinds); });
    follower_->setBusy([this] { return busy(); });
    connect(panel_, &BoundPanel::dirtyChanged, follower_, [this](bool dirty) {
        if (!dirty) follower_->retry();
    });

    fillList();
    selectFirstOrNone();
    for (const PageInstaller& install : installers())
        install(*this);
    tabChanged(0);
}

RecordingsWindow::~RecordingsWindow() = default;

Database* RecordingsWindow::db() {
    return ctx_.session().db();
}

void RecordingsWindow::fail(const Status& s, MsgIcon icon) {
    ctx_.dialogs().fail(qs(s.message), qs(s.title.empty() ? "Database error" : s.title), icon);
}

std::optional<int64_t> RecordingsWindow::currentRecordingId() const {
    QVariant key = currentKey(flxRecordings_, kRecordingKeyColumn);
    if (!key.isValid() || key.isNull()) return std::nullopt;
    return key.toLongLong();
}

void RecordingsWindow::installTabPage(Tab tab, QWidget* page, RecordingTabHooks hooks) {
    if ((tab != TabTracks && tab != TabCovers && tab != TabMp3) || !page) return;
    QWidget* holder = pages_[size_t(tab)];
    for (QLabel* l : holder->findChildren<QLabel*>(holder->objectName() + "Placeholder"))
        delete l;
    holder->layout()->addWidget(page);
    // A page without copies of its own keeps the window's.
    if (!hooks.copyDetails) hooks.copyDetails = hooks_[size_t(tab)].copyDetails;
    if (!hooks.copyList) hooks.copyList = hooks_[size_t(tab)].copyList;
    hooks_[size_t(tab)] = std::move(hooks);
}

void RecordingsWindow::FillLookupLists() {
    Database* d = db();
    for (int i = 0; i < 3; ++i) {
        lookups_[size_t(i)].clear();
        if (!d) continue;
        auto read = FillLookupList(*d, LookupList(i));
        if (ctx_.session().report(read)) lookups_[size_t(i)] = std::move(*read);
    }
    emit lookupsChanged();
}

void RecordingsWindow::setEntryMode(bool on) {
    entryMode_ = on;
    for (int t : {TabTracks, TabRelated, TabCovers, TabMp3})
        sstRecordings_->setTabEnabled(t, !on);
    flxRecordings_->setEnabled(!on);
    if (!on) setTabsForList();
}

void RecordingsWindow::setTabsForList() {
    const bool any = list_->rowCount() > 0;
    for (int t : {TabTracks, TabRelated, TabCovers})
        sstRecordings_->setTabEnabled(t, any && !entryMode_);
}

bool RecordingsWindow::busy() const {
    if (entryMode_ || copying_ || deleting_ || panel_->dirty() || lock_->locked()) return true;
    for (const RecordingTabHooks& h : hooks_)
        if (h.editing && h.editing()) return true;
    return false;
}

void RecordingsWindow::followChanges(int kinds) {
    if (kinds & ChangeFollower::Recordings) {
        FillLookupLists();
        // A list the user sorted stays sorted that way.
        const int sorted = list_->boldColumn();
        if (!RefreshRecordingList(-1)) return;
        if (sorted >= 0) SortRecordingGrid(sorted);
    }
    // The current recording is shown anew, and with it the tab in front
    // (tracks with their song titles and concerts, related recordings).
    panel_->showCurrent();
}

void RecordingsWindow::recordingsChanged(const std::vector<int64_t>& idDates) {
    if (!idDates.empty()) {
        if (Database* d = db()) {
            auto changed = UpdateRecordingFlags(*d, idDates);
            if (ctx_.session().report(changed) && *changed > 0)
                ctx_.navigator().notifyDatesChanged(this);
        }
    }
    ctx_.navigator().notifyRecordingsChanged(this);
}

void RecordingsWindow::recordingSaved(int64_t idRec) {
    std::vector<int64_t> ids;
    if (Database* d = db()) {
        auto read = RecordingConcertIds(*d, idRec);
        if (ctx_.session().report(read)) ids = std::move(*read);
    }
    recordingsChanged(ids);
}

// --------------------------------------------------------------- menus

void RecordingsWindow::buildMenus(QMenuBar* bar) {
    addChildFileMenu(bar, ctx_, this, "&Close Recordings");

    mnuEdit_ = bar->addMenu("&Edit");
    mnuEdit_->setObjectName("mnuEdit");
    addMenuAction(mnuEdit_, this, "mnuEditDelete", "&Delete Recording",
                  [this] { DeleteRecording(); });
    mnuEditCopy_ = addMenuAction(mnuEdit_, this, "mnuEditCopy", "&Copy Details to clipboard",
                                 [this] { copyDetails(); });
    mnuEditCopyList_ = addMenuAction(mnuEdit_, this, "mnuEditCopyList", "Copy &List to clipboard",
                                     [this] { copyList(); });
    addMenuAction(mnuEdit_, this, "mnuEditRefresh", "&Refresh  (F5)",
                  [this] { RefreshRecordingList(-1); });
    mnuEdit_->addSeparator();
    addMenuAction(mnuEdit_, this, "mnuEditAddFolder", "Add from &folder...",
                  [this] { AddFromShowFolder(*this); });
    addMenuAction(mnuEdit_, this, "mnuEditScanFolder", "&Scan a music folder...",
                  [this] { ScanMusicFolder(*this); });

    addChildViewMenu(bar, ctx_, this,
                     {{"mnuViewDates", "&Dates", kDatesWindow},
                      {"mnuViewFind", "&Find", kFindWindow},
                      {"mnuViewReports", "&Reports", "frmRept"},
                      {"mnuViewSongs", "&Songs", kSongsWindow}});
    addChildWindowMenu(bar, ctx_, this);
    // The MP3 tab has a help page of its own.
    addChildHelpMenu(bar, ctx_, this, [this] {
        return QString(sstRecordings_->currentIndex() == TabMp3 ? "MP3.htm" : "Recordings.htm");
    });
}

// --------------------------------------------------------------- the list

void RecordingsWindow::buildList() {
    flxRecordings_ = new QTableView(this);
    flxRecordings_->setObjectName("flxRecordings");
    list_ = makeRecordingListModel(this);
    QList<int> hidden;
    for (int c = 9; c <= kRecordingKeyColumn; ++c)
        hidden << c;
    // The title takes the free width; the other columns fit their header
    // and contents.
    setupGrid(flxRecordings_, list_, hidden, {400, 600, 3300, 1200, 1700, 1000, 1000, 980, 980}, 2);
    flxRecordings_->setSortingEnabled(false);
    flxRecordings_->verticalHeader()->hide();
    flxRecordings_->setContextMenuPolicy(Qt::CustomContextMenu);
    flxRecordings_->installEventFilter(this);
    connect(flxRecordings_, &QWidget::customContextMenuRequested, this,
            &RecordingsWindow::listContextMenu);
    connect(flxRecordings_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &RecordingsWindow::SortRecordingGrid);
}

void RecordingsWindow::fillList() {
    std::vector<RecordingRow> rows;
    if (Database* d = db()) {
        auto read = FillRecordingList(*d);
        if (ctx_.session().report(read)) rows = std::move(*read);
    }
    list_->setRows(std::move(rows));
    list_->setBoldColumn(-1);
    flxRecordings_->setToolTip(qs(RecordsTip(size_t(list_->rowCount()))));
    if (sstRecordings_) setTabsForList();
}

void RecordingsWindow::selectRow(int row) {
    QModelIndex idx = list_->index(row, 0);
    flxRecordings_->setCurrentIndex(idx);
    flxRecordings_->selectRow(row);
    flxRecordings_->scrollTo(list_->index(row > 0 ? row - 1 : 0, 0),
                             QAbstractItemView::PositionAtTop);
}

void RecordingsWindow::selectFirstOrNone() {
    if (list_->rowCount() > 0) {
        flxRecordings_->setCurrentIndex(list_->index(0, 0));
        flxRecordings_->clearSelection();
    }
    if (list_->rowCount() == 0 || panel_->row() != currentRow(flxRecordings_))
        panel_->showCurrent();
}

bool RecordingsWindow::RefreshRecordingList(int64_t target) {
    const std::optional<int64_t> current = currentRecordingId();
    if (!panel_->mayLeave()) return false; // the edited recording was refused: stay on it
    if (Database* d = db()) {
        auto resolved = ResolveListTarget(*d, target, current.value_or(-2));
        target = resolved ? *resolved : -2;
    }
    fillList();
    panel_->rebind();
    const int row = target == -2 ? -1 : list_->rowOfKey(target);
    if (row >= 0) {
        selectRow(row);
        if (panel_->row() != row) panel_->showCurrent();
    } else {
        selectFirstOrNone();
    }
    return true;
}

void RecordingsWindow::SortRecordingGrid(int column) {
    if (column < 0 || column > 8) return;
    // The shown recording's edits are written first: re-sorting moves to it again.
    if (!panel_->apply()) return;
    sortColumn_ = column;
    const std::optional<int64_t> current = currentRecordingId();
    const int64_t keep = remembered_ >= 0 ? remembered_ : current.value_or(-1);
    std::vector<RecordingRow> rows = list_->rows();
    SortRecordingRows(rows, column);
    list_->setRows(std::move(rows));
    list_->setBoldColumn(column);
    panel_->rebind();
    const int row = list_->rowOfKey(keep);
    if (row >= 0) {
        selectRow(row);
        if (panel_->row() != row) panel_->showCurrent();
    } else {
        selectFirstOrNone();
    }
}

bool RecordingsWindow::goToRecording(int64_t idRec) {
    const int row = list_->rowOfKey(idRec);
    if (row < 0) return false;
    if (row != panel_->row()) selectRow(row);
    if (currentRecordingId() != idRec) return false; // the edited recording was kept
    selectRow(row);
    remembered_ = idRec;
    return true;
}

void RecordingsWindow::showRecording(qint64 idRec, int tab, qint64 idSong, qint64 idTrack) {
    ctx_.ShowChildWindow(kRecordingsWindow);
    if (!goToRecording(idRec)) return;
    if (tab != RecordingsTab::Keep && tab >= 0 && tab < kTabs && sstRecordings_->isTabEnabled(tab))
        sstRecordings_->setCurrentIndex(tab);
    else if (tab != RecordingsTab::Keep)
        sstRecordings_->setCurrentIndex(TabDetails);
    const RecordingTabHooks& hooks = hooks_[size_t(sstRecordings_->currentIndex())];
    if (idTrack > 0 && hooks.showTrack)
        hooks.showTrack(idTrack);
    else if (idSong > 0 && hooks.showSong)
        hooks.showSong(idSong);
}

void RecordingsWindow::recordingShown() {
    // The recording shown is the one a re-sort (Apply, F5, a header click)
    // keeps current, however the user came to it: the keys, a click on the
    // first row, a jump from another window.
    if (auto id = currentRecordingId()) remembered_ = *id;
    const int tab = sstRecordings_->currentIndex();
    if (tab != TabDetails && hooks_[size_t(tab)].reload)
        hooks_[size_t(tab)].reload(currentRecordingId());
}

void RecordingsWindow::tabChanged(int index) {
    struct Menus {
        bool copy;
        const char* copyText;
        bool copyList;
        const char* copyListText;
    };
    static const Menus kMenus[kTabs] = {
        {true, "&Copy Details to clipboard", true, "Copy &List to clipboard"},
        {true, "&Copy Details to clipboard", true, "Copy &List to clipboard"},
        {false, "&Copy Details to clipboard", true, "Copy &Listbox to clipboard"},
        {false, "&Copy Details to clipboard", true, "Copy CD &List to clipboard"},
        {false, "&Copy details to clipboard", false, "Copy &List to clipboard"},
        {false, "&Copy details to clipboard", false, "Copy &List to clipboard"},
    };
    if (index < 0 || index >= kTabs) return;
    const Menus& m = kMenus[index];
    mnuEditCopy_->setEnabled(m.copy);
    mnuEditCopy_->setText(m.copyText);
    mnuEditCopyList_->setEnabled(m.copyList);
    mnuEditCopyList_->setText(m.copyListText);
    setHelpPage(this, index == TabMp3 ? "MP3.htm" : "Recordings.htm");
    const auto& reload = hooks_[size_t(index)].reload;
    if (reload) reload(list_->rowCount() > 0 ? currentRecordingId() : std::nullopt);
}

void RecordingsWindow::listContextMenu(const QPoint& pos) {
    QModelIndex idx = flxRecordings_->indexAt(pos);
    if (!idx.isValid() || list_->rowCount() == 0) return;
    selectRow(idx.row());
    mnuEdit_->popup(flxRecordings_->viewport()->mapToGlobal(pos));
}

bool RecordingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (copying_ && key->key() == Qt::Key_Escape) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && (w == this || isAncestorOf(w))) {
                cancelRequested_ = true;
                return true;
            }
        }
        if (watched == flxRecordings_ && key->key() == Qt::Key_Delete) {
            DeleteRecording();
            return true;
        }
        if (watched == flxRecordings_ && key->key() == Qt::Key_F5) {
            if (RefreshRecordingList(-1)) SortRecordingGrid(sortColumn_);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --------------------------------------------------------------- delete

void RecordingsWindow::DeleteRecording() {
    if (lock_->refuseWhenLocked()) return;
    auto& d = ctx_.dialogs();
    if (d.ask(kDeleteRecordingQuestion, kDeleteRecordingQuestionTitle, MsgButtons::YesNo,
              MsgAnswer::No) != MsgAnswer::Yes)
        return;
    const auto id = currentRecordingId();
    if (!id) return;
    Database* data = db();
    if (!data) return;
    auto dates = RecordingConcertIds(*data, *id);
    if (!ctx_.session().report(dates)) return;
    DeleteRecordingResult r = gv::DeleteRecording(*data, *id);
    if (!r.status) {
        fail(r.status);
        return;
    }
    // The deleted recording's unsaved edits go with it.
    deleting_ = true;
    auto clearFlag = qScopeGuard([this] { deleting_ = false; });
    panel_->clearDirty();
    RefreshRecordingList(r.selectAfter == -1 ? -2 : r.selectAfter);
    recordingsChanged(*dates);
}

// --------------------------------------------------------------- closing

void RecordingsWindow::closeEvent(QCloseEvent* event) {
    if (copying_) cancelRequested_ = true;
    if (!panel_->mayClose(ctx_.dialogs())) {
        event->ignore();
        return;
    }
    if (QWidget* find = ctx_.windows().find(kFindWindow)) find->close();
    QWidget::closeEvent(event);
}

} // namespace gv
