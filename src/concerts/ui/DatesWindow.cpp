#include "concerts/ui/DatesWindow.h"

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
#include "app/StatusPanel.h"
#include "app/Widgets.h"
#include "app/WindowGeometry.h"
#include "concerts/DateClipboard.h"
#include "concerts/DateDelete.h"
#include "concerts/DateRecords.h"
#include "concerts/RecordingFlags.h"
#include "concerts/ui/DateListModel.h"
#include "concerts/ui/DetailsTab.h"
#include "concerts/ui/PerformancesTab.h"
#include "concerts/ui/RelatedTab.h"
#include "concerts/ui/ToursTab.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

std::vector<DatesWindow::PageInstaller>& installers() {
    static std::vector<DatesWindow::PageInstaller> list;
    return list;
}

ChildWindowOptions datesWindowOptions() {
    ChildWindowOptions o;
    o.geometryKey = "Dates";
    o.defaultHeightTwips = -1;
    o.helpPage = "Dates.htm";
    return o;
}

ChildWindowRegistrar registrar(
    kDatesWindow, [](AppContext& ctx) -> QWidget* { return new DatesWindow(ctx); },
    datesWindowOptions());

constexpr const char* kPicturesMissingTip =
    "Not available yet: this version does not keep pictures of concerts.";

} // namespace

void DatesWindow::addPageInstaller(PageInstaller installer) {
    installers().push_back(std::move(installer));
}

DatesWindow::DatesWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(kDatesWindow);
    setWindowTitle("Dates");
    setMinimumSize(twipsToPixels(8610) - 12, twipsToPixels(6000) - 30);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    auto* menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);

    flxDates_ = new QTableView(this);
    flxDates_->setObjectName("flxDates");
    dates_ = new DateListModel(this);
    setupGrid(flxDates_, dates_, {8, kDateKeyColumn}, {400, 650, 650, 4000, 500, 500, 500, 700}, 3);
    flxDates_->verticalHeader()->hide();
    flxDates_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    flxDates_->setContextMenuPolicy(Qt::CustomContextMenu);
    flxDates_->installEventFilter(this);
    // The list and the tab strip share the window through a movable split;
    // the list takes the room the tab strip does not need.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName("splList");
    split->setChildrenCollapsible(false);
    split->addWidget(flxDates_);
    layout->addWidget(split, 1);
    datePanel_ = new BoundPanel(flxDates_, this);

    stsDates_ = new PanelStatusBar(2, this);
    stsDates_->setObjectName("stsDates");
    stsDates_->setSizeGripEnabled(false);
    lock_ = std::make_unique<EditLock>(stsDates_, &ctx_.dialogs());

    sstDates_ = new QTabWidget(this);
    sstDates_->setObjectName("sstDates");
    details_ = new DetailsTab(*this);
    tours_ = new ToursTab(*this);
    related_ = new RelatedTab(*this);
    pages_ = {details_, emptyPage("tabPerformances"), tours_, related_, emptyPage("tabPictures")};
    // Until a pictures page is installed the tab says what will be there and
    // stays disabled, with a tool tip saying why.
    lblPicturesEmpty_ = new QLabel("The pictures of the concert will be shown here.");
    lblPicturesEmpty_->setObjectName("lblPicturesEmpty");
    lblPicturesEmpty_->setAlignment(Qt::AlignCenter);
    pages_[TabPictures]->layout()->addWidget(lblPicturesEmpty_);
    const char* captions[] = {"Details", "Performances", "Tours", "Related", "Pictures"};
    for (int t = TabDetails; t <= TabPictures; ++t)
        sstDates_->addTab(pages_[size_t(t)], captions[t]);
    sstDates_->setTabToolTip(TabPictures, kPicturesMissingTip);
    hooks_[TabDetails] = details_->hooks();
    hooks_[TabDetails].copyList = [this] { copyWholeList(); };
    hooks_[TabTours] = tours_->hooks();
    hooks_[TabRelated] = related_->hooks();
    performances_ = new PerformancesTab(*this);
    installTabPage(TabPerformances, performances_, performances_->hooks());
    split->addWidget(sstDates_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    layout->addWidget(stsDates_);

    buildMenus(menuBar);
    addTabKeys(sstDates_, this);

    // The tab in front may keep the list on the current date.
    datePanel_->addLeaveCheck([this] {
        const auto& refuses = hooks_[size_t(std::max(0, sstDates_->currentIndex()))].refusesLeave;
        return !(refuses && refuses());
    });
    connect(datePanel_, &BoundPanel::rowShown, this, &DatesWindow::onDateShown);
    connect(flxDates_, &QTableView::customContextMenuRequested, this,
            &DatesWindow::showDateListMenu);
    connect(sstDates_, &QTabWidget::currentChanged, this, &DatesWindow::onTabChanged);
    connect(tours_, &ToursTab::toursChanged, details_, &DetailsTab::afterTourChange);
    connect(tours_, &ToursTab::toursChanged, this, &DatesWindow::datesChanged);
    connect(details_, &DetailsTab::buildStopRequested, this, [this] { stopRequested_ = true; });

    // Opening.
    SetDateSources();
    LayoutDateGrid();
    if (dates_->rowCount() > 0) selectDateRow(0);
    datePanel_->showCurrent();
    details_->FillTourLists();
    details_->ClearNewDate();
    onTabChanged(sstDates_->currentIndex());

    for (const auto& install : installers())
        install(*this);

    // Dates, tours, set lists and recordings changed in other windows (or
    // by an import) show here without a refresh by hand.
    follower_ = new ChangeFollower(
        ctx_, this, ChangeFollower::Dates | ChangeFollower::Songs | ChangeFollower::Recordings,
        [this](int kinds) { followChanges(kinds); });
    follower_->setBusy([this] { return busy(); });
    connect(datePanel_, &BoundPanel::dirtyChanged, follower_, [this](bool dirty) {
        if (!dirty) follower_->retry();
    });
    // A date's edits written on leaving its row show in the other windows.
    connect(datePanel_, &BoundPanel::rowWritten, this, &DatesWindow::datesChanged);
}

DatesWindow::~DatesWindow() = default;

QSize DatesWindow::sizeHint() const {
    // Room for the tab strip and kListRows rows of the list.
    const QSize s = QWidget::sizeHint();
    const int list = gridHeightForRows(flxDates_, kListRows) - flxDates_->sizeHint().height();
    return {std::max(s.width(), twipsToPixels(8500)),
            std::max(s.height() + list, twipsToPixels(childHeightTwips()))};
}

QWidget* DatesWindow::emptyPage(const char* name) {
    auto* page = new QWidget;
    page->setObjectName(name);
    new QVBoxLayout(page);
    return page;
}

void DatesWindow::buildMenus(QMenuBar* bar) {
    addChildFileMenu(bar, ctx_, this, "&Close Dates", true);

    mnuEdit_ = bar->addMenu("&Edit");
    mnuEdit_->setObjectName("mnuEdit");
    addMenuAction(mnuEdit_, this, "mnuEditDelete", "&Delete date", [this] { DeleteDate(); });
    mnuEditCopyDetails_ =
        addMenuAction(mnuEdit_, this, "mnuEditCopyDetails", "&Copy details to Clipboard",
                      [this] { CopyDateDetails(); });
    mnuEditCopyList_ = addMenuAction(mnuEdit_, this, "mnuEditCopyList", "Copy &List to Clipboard",
                                     [this] { CopyDateList(); });
    addMenuAction(mnuEdit_, this, "mnuEditBuild", "&Build Recordings list",
                  [this] { BuildRecordingFlags(); });
    addMenuAction(mnuEdit_, this, "mnuEditRefresh", "&Refresh  (F5)",
                  [this] { RefreshDateList(-1); });

    addChildViewMenu(bar, ctx_, this,
                     {{"mnuViewFind", "&Find", kFindWindow},
                      {"mnuViewReports", "Re&ports", "frmRept"},
                      {"mnuViewRecordings", "&Recordings", kRecordingsWindow},
                      {"mnuViewSongs", "&Songs", kSongsWindow}});
    addChildWindowMenu(bar, ctx_, this);
    addChildHelpMenu(bar, ctx_, this, "Dates.htm", "mnuHelpContents");
}

// --- The date list ----------------------------------------------------------

void DatesWindow::SetDateSources() {
    Database* db = ctx_.hasLibrary() ? ctx_.session().db() : nullptr;
    if (!db) {
        dates_->setRows({});
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto rows = LoadDateListRows(*db);
    QApplication::restoreOverrideCursor();
    // The rows move into the grid: a copy would hold the whole list twice.
    if (ctx_.session().report(rows))
        dates_->setRows(std::move(*rows));
    else
        dates_->setRows({});
}

void DatesWindow::LayoutDateGrid() {
    const bool any = dates_->rowCount() > 0;
    for (int t : {TabPerformances, TabRelated, TabPictures})
        sstDates_->setTabEnabled(t, any && tabReady(t));
    flxDates_->setToolTip(QString("%1 records").arg(dates_->rowCount()));
}

bool DatesWindow::tabReady(int tab) const {
    return tab != TabPictures || picturesInstalled_;
}

void DatesWindow::selectDateRow(int row) {
    if (row < 0 || row >= dates_->rowCount()) return;
    flxDates_->setCurrentIndex(dates_->index(row, 0));
    flxDates_->selectRow(row);
    // The row above the chosen one becomes the top row.
    flxDates_->scrollTo(dates_->index(std::max(0, row - 1), 0), QAbstractItemView::PositionAtTop);
}

std::optional<int64_t> DatesWindow::currentDateId() const {
    int row = datePanel_ ? datePanel_->row() : -1;
    if (row < 0) return std::nullopt;
    return dates_->row(row).idDate;
}

DateParts DatesWindow::currentDateParts() const {
    int row = datePanel_->row();
    return row < 0 ? DateParts{} : dates_->row(row).parts;
}

QString DatesWindow::currentDateDetails() const {
    int row = datePanel_->row();
    return row < 0 ? QString() : QString::fromStdString(dates_->row(row).details);
}

bool DatesWindow::RefreshDateList(int64_t id) {
    if (!datePanel_->apply()) return false;
    if (id == -1) id = currentDateId().value_or(-2);
    SetDateSources();
    LayoutDateGrid();
    int row = id == -2 ? 0 : dates_->rowOfKey(id);
    if (row < 0) row = 0;
    selectDateRow(row);
    datePanel_->showCurrent();
    return true;
}

bool DatesWindow::busy() const {
    return building_ || copying_ || datePanel_->dirty() || lock_->locked() || tours_->editing() ||
           performances_->editing();
}

void DatesWindow::followChanges(int kinds) {
    if (kinds & ChangeFollower::Dates) {
        details_->FillTourLists();
        tours_->reloadIfLoaded();
    }
    // Reading the list again shows the current date anew, and with it the
    // tab in front (set list, related recordings).
    RefreshDateList(-1);
}

void DatesWindow::datesChanged() {
    ctx_.navigator().notifyDatesChanged(this);
}

void DatesWindow::onDateShown(int row) {
    if (row >= 0) flxDates_->selectRow(row);
    const auto& reload = hooks_[size_t(std::max(0, sstDates_->currentIndex()))].reload;
    if (reload) reload(currentDateId());
}

void DatesWindow::onTabChanged(int index) {
    struct Labels {
        const char* details;
        bool detailsOn;
        const char* list;
        bool listOn;
    };
    static const Labels labels[] = {
        {"&Copy details to Clipboard", true, "Copy &List to Clipboard", true},
        {"&Copy live details to Clipboard", true, "Copy live &List to Clipboard", true},
        {"&Copy tour details to Clipboard", true, "Copy tour &List to Clipboard", true},
        {"&Copy details to Clipboard", false, "Copy CD &List to Clipboard", true},
        {"&Copy details to Clipboard", false, "Copy &List to Clipboard", false},
    };
    if (index < 0 || index > TabPictures) return;
    mnuEditCopyDetails_->setText(labels[index].details);
    mnuEditCopyDetails_->setEnabled(labels[index].detailsOn);
    mnuEditCopyList_->setText(labels[index].list);
    mnuEditCopyList_->setEnabled(labels[index].listOn);
    const DateTabHooks& h = hooks_[size_t(index)];
    if (h.reload) h.reload(currentDateId());
    if (h.entered) h.entered();
}

void DatesWindow::installTabPage(Tab tab, QWidget* page, DateTabHooks hooks) {
    if ((tab != TabPerformances && tab != TabPictures) || !page) return;
    pages_[size_t(tab)]->layout()->addWidget(page);
    hooks_[size_t(tab)] = std::move(hooks);
    if (tab == TabPictures) {
        picturesInstalled_ = true;
        lblPicturesEmpty_->hide();
        sstDates_->setTabToolTip(TabPictures, QString());
        LayoutDateGrid();
    }
}

void DatesWindow::showConcert(qint64 idDate, int tab, qint64 idSong) {
    const int row = dates_->rowOfKey(idDate);
    if (row >= 0 && row != datePanel_->row()) {
        selectDateRow(row);
        if (datePanel_->row() != row) return; // the date being edited was kept
    }
    if (tab >= TabDetails && tab <= TabPictures) sstDates_->setCurrentIndex(tab);
    if (idSong > 0) performances_->showSong(idSong);
}

void DatesWindow::showTour(qint64 idTour) {
    sstDates_->setCurrentIndex(TabTours);
    tours_->selectTour(idTour);
}

void DatesWindow::showDateListMenu(const QPoint& pos) {
    QModelIndex idx = flxDates_->indexAt(pos);
    if (!idx.isValid()) return;
    flxDates_->setCurrentIndex(idx);
    if (datePanel_->row() == idx.row()) mnuEdit_->popup(flxDates_->viewport()->mapToGlobal(pos));
}

// --- Deleting a date ----------------------------------------------------------

bool DatesWindow::DeleteDate() {
    auto id = currentDateId();
    if (!id) {
        ctx_.dialogs().beep();
        return false;
    }
    auto& d = ctx_.dialogs();
    if (d.ask("Do you wish to remove this Date?", "Delete Date?", MsgButtons::YesNo,
              MsgAnswer::No) != MsgAnswer::Yes)
        return false;
    const int row = datePanel_->row();
    const int64_t previous = row > 0 ? dates_->row(row - 1).idDate : -2;
    Database* db = ctx_.session().db();
    if (!db) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Status refusal = CheckDateDelete(*db, *id);
    QApplication::restoreOverrideCursor();
    if (!refusal.ok) {
        d.fail(qs(refusal.message), qs(refusal.title), MsgIcon::Critical);
        return false;
    }
    if (d.ask("Please confirm you wish to remove this date?", "Confirm deletion?",
              MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
        return false;
    Status deleted = DeleteDateRow(*db, *id);
    if (!deleted.ok) {
        d.fail(qs(deleted.message), qs(deleted.title), MsgIcon::Critical);
        return false;
    }
    // The deleted row's pending edits are gone with it.
    datePanel_->clearDirty();
    RefreshDateList(previous);
    datesChanged();
    return true;
}

// --- Recording flags ------------------------------------------------------------

void DatesWindow::showBuildPanel(bool building) {
    flxDates_->setEnabled(!building);
    details_->showBuildPanel(building);
    for (int t = TabPerformances; t <= TabPictures; ++t)
        sstDates_->setTabEnabled(t, !building && tabReady(t) &&
                                        (t == TabTours || dates_->rowCount() > 0));
}

void DatesWindow::BuildRecordingFlags() {
    if (building_ || copying_) return;
    Status q = rebuildQuestion();
    if (ctx_.dialogs().ask(qs(q.message), qs(q.title), MsgButtons::YesNo, MsgAnswer::No) !=
        MsgAnswer::Yes)
        return;
    if (!datePanel_->apply()) return;
    Database* db = ctx_.session().db();
    if (!db) return;
    sstDates_->setCurrentIndex(TabDetails);
    building_ = true;
    stopRequested_ = false;
    details_->setBuildProgress(0, 1);
    showBuildPanel(true);
    FlagBuildResult result;
    {
        LongOperation op(ctx_, this);
        result = gv::BuildRecordingFlags(*db, [&](int64_t done, int64_t total) {
            details_->setBuildProgress(done, total);
            op.step();
            return !stopRequested_ && !op.stopRequested();
        });
    }
    building_ = false;
    showBuildPanel(false);
    RefreshDateList(-1);
    if (!result.status.ok)
        ctx_.session().report(result.status);
    else if (result.stopped) {
        Status m = rebuildStoppedMessage();
        ctx_.dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Information);
    }
}

// --- Clipboard copies -------------------------------------------------------------

void DatesWindow::CopyDateDetails() {
    const auto& copy = hooks_[size_t(std::max(0, sstDates_->currentIndex()))].copyDetails;
    if (copy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        copy();
        QApplication::restoreOverrideCursor();
        return;
    }
    ctx_.dialogs().beep();
    QGuiApplication::clipboard()->clear();
}

void DatesWindow::CopyDateList() {
    const int tab = sstDates_->currentIndex();
    const auto& copy = hooks_[size_t(std::max(0, tab))].copyList;
    if (!copy || tab == TabPictures) {
        ctx_.dialogs().beep();
        QGuiApplication::clipboard()->clear();
        return;
    }
    if (tab != TabPerformances && (copying_ || building_)) return;
    copy();
}

void DatesWindow::copyWholeList() {
    // Pending edits of the current date are written first, so the copy
    // shows what the list shows.
    if (!datePanel_->apply()) return;
    Database* db = ctx_.session().db();
    if (!db) return;
    auto rows = LoadDateListRows(*db);
    if (!ctx_.session().report(rows)) return;
    copying_ = true;
    cancelRequested_ = false;
    // Esc anywhere in the window ends the copy.
    qApp->installEventFilter(this);
    ListCopy copy;
    {
        LongOperation op(ctx_, this);
        copy = DateListCopy(
            *rows, [this](const std::string& s) { stsDates_->setStatus(qs(s)); },
            [&] {
                op.step();
                return !cancelRequested_ && !op.stopRequested();
            });
    }
    qApp->removeEventFilter(this);
    copying_ = false;
    if (copy.cancelled) ctx_.dialogs().beep();
    putListCopy(copy);
}

void DatesWindow::putListCopy(const ListCopy& copy) {
    if (copy.truncated) {
        Status m = clipboardLimitMessage();
        ctx_.dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Warning);
    }
    putOnClipboard(copy.text);
}

// --- Keys, closing ------------------------------------------------------------------

bool DatesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (copying_ && key->key() == Qt::Key_Escape) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && (w == this || isAncestorOf(w))) {
                cancelRequested_ = true;
                return true;
            }
        }
        if (watched == flxDates_) {
            if (key->key() == Qt::Key_Delete) {
                DeleteDate();
                return true;
            }
            if (key->key() == Qt::Key_F5) {
                RefreshDateList(currentDateId().value_or(-2));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DatesWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && sstDates_->currentIndex() == TabDetails) {
        cancelRequested_ = true;
        return;
    }
    QWidget::keyPressEvent(event);
}

void DatesWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placed_) return;
    placed_ = true;
    // Without a position kept in the library the window opens 15 % of the
    // free width from the left and 15 % of the free height from the top.
    if (!ctx_.hasLibrary() || readWindowGeometry(ctx_, "Dates")) return;
    QWidget* frame = frameOf(this);
    QWidget* area = frame->parentWidget();
    if (!area) return;
    const QSize free = area->size() - frame->size();
    frame->move(std::max(0, free.width() * 15 / 100), std::max(0, free.height() * 15 / 100));
}

void DatesWindow::closeEvent(QCloseEvent* event) {
    // Unsaved edits of the current date or tour are written; a refused one
    // keeps the window open unless the user closes without it.
    if (!datePanel_->mayClose(ctx_.dialogs()) || !tours_->mayClose(ctx_.dialogs())) {
        event->ignore();
        return;
    }
    if (QWidget* w = ctx_.windows().find(kFindWindow)) frameOf(w)->close();
    event->accept();
}

} // namespace gv
