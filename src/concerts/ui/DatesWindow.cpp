/*
 * Shows the dates of the library as a paged list, with Details, Performances, Tours, Related and
 * Pictures tabs that follow the selected date. The list keys are read at once, and the row
 * contents are fetched page by page as the grid asks for them. Edits of the current date go
 * through the list window's date panel, and they are applied before any reload, delete, flag
 * rebuild or whole-list copy. Changes made here are announced to the navigator, and changes made
 * elsewhere arrive through changedElsewhere. The window registers its factory and options under
 * kDatesWindow.
 */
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
#include "concerts/ui/PicturesTab.h"
#include "concerts/ui/RelatedTab.h"
#include "concerts/ui/ToursTab.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

ChildWindowOptions datesWindowOptions() {
    ChildWindowOptions o;
    o.geometryKey = "Dates";
    o.defaultHeightTwips = -1;
    o.helpPage = "Dates.htm";
    return o;
}

// The factory builds a DatesWindow with the options above; the default height of -1 is passed on
// unchanged.
ChildWindowRegistrar registrar(
    kDatesWindow, [](AppContext& ctx) -> QWidget* { return new DatesWindow(ctx); },
    datesWindowOptions());

} // namespace

DatesWindow::DatesWindow(AppContext& ctx, QWidget* parent) : ListWindow(ctx, "Dates", 2, parent) {
    setObjectName(kDatesWindow);
    setWindowTitle("Dates");
    setMinimumSize(twipsToPixels(8610) - 12, twipsToPixels(6000) - 30);
    frameLayout()->setContentsMargins(4, 0, 4, 0);
    frameLayout()->setSpacing(4);
    statusBar()->setSizeGripEnabled(false);

    dates_ = new DateListModel(this);
    setListModel(dates_, {8, kDateKeyColumn}, {400, 650, 650, 4000, 500, 500, 500, 700}, 3);
    // Rows keep a fixed height.
    dateGrid()->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    // The tabs, in tab order.
    details_ = new DetailsTab(*this);
    performances_ = new PerformancesTab(*this);
    tours_ = new ToursTab(*this);
    related_ = new RelatedTab(*this);
    pictures_ = new PicturesTab(*this);
    addTab(details_, "Details");
    addTab(performances_, "Performances");
    addTab(tours_, "Tours");
    addTab(related_, "Related");
    addTab(pictures_, "Pictures");
    buildMenus();
    finishFrame();

    connect(dateGrid(), &QTableView::customContextMenuRequested, this,
            &DatesWindow::showDateListMenu);
    // A tour change rebuilds the Details tab's tour combos and tells other windows that dates
    // changed.
    connect(tours_, &ToursTab::toursChanged, details_, &DetailsTab::afterTourChange);
    connect(tours_, &ToursTab::toursChanged, this, &DatesWindow::datesChanged);
    // The flag is read by the progress callback in BuildRecordingFlags, which stops the build
    // between steps.
    connect(details_, &DetailsTab::buildStopRequested, this, [this] { stopRequested_ = true; });

    // Opening.
    SetDateSources();
    LayoutDateGrid();
    if (dates_->rowCount() > 0) selectDateRow(0);
    datePanel().showCurrent();
    details_->FillTourLists();
    details_->ClearNewDate();
    tabChanged(tabs()->currentIndex());

    // Dates, tours, set lists and recordings changed in other windows (or
    // by an import) show here without a refresh by hand.
    followChanges(ChangeFollower::Dates | ChangeFollower::Songs | ChangeFollower::Recordings);
    // A date's edits written on leaving its row show in the other windows.
    connect(&datePanel(), &BoundPanel::rowWritten, this, &DatesWindow::datesChanged);
}

DatesWindow::~DatesWindow() = default;

QSize DatesWindow::sizeHint() const {
    // Room for the tab strip and kListRows rows of the list.
    const QSize s = QWidget::sizeHint();
    // Adds the extra height needed to show kListRows rows beyond the grid's own hint. The width is
    // at least 8500 twips, and the height is at least the configured child height.
    const int list = gridHeightForRows(dateGrid(), kListRows) - dateGrid()->sizeHint().height();
    return {std::max(s.width(), twipsToPixels(8500)),
            std::max(s.height() + list, twipsToPixels(childHeightTwips()))};
}

void DatesWindow::buildMenus() {
    QMenuBar* bar = frameMenuBar();
    addChildFileMenu(bar, ctx_, this, "&Close Dates", true);

    QMenu* edit = addEditMenu();
    addMenuAction(edit, this, "mnuEditDelete", "&Delete date", [this] { DeleteDate(); });
    QAction* copyDetails =
        addMenuAction(edit, this, "mnuEditCopyDetails", "&Copy details to Clipboard",
                      [this] { CopyDateDetails(); });
    QAction* copyList = addMenuAction(edit, this, "mnuEditCopyList", "Copy &List to Clipboard",
                                      [this] { CopyDateList(); });
    addMenuAction(edit, this, "mnuEditBuild", "&Build Recordings list",
                  [this] { BuildRecordingFlags(); });
    addMenuAction(edit, this, "mnuEditRefresh", "&Refresh  (F5)", [this] { RefreshDateList(-1); });
    // Each entry pairs the details and list action texts with their enabled flags.
    setCopyActions(copyDetails, copyList,
                   {{"&Copy details to Clipboard", true, "Copy &List to Clipboard", true},
                    {"&Copy live details to Clipboard", true, "Copy live &List to Clipboard", true},
                    {"&Copy tour details to Clipboard", true, "Copy tour &List to Clipboard", true},
                    {"&Copy details to Clipboard", false, "Copy CD &List to Clipboard", true},
                    {"&Copy details to Clipboard", false, "Copy &List to Clipboard", false}});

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
    // Without a library or database, or when reading the keys fails, the list is emptied and any
    // failure is reported.
    Database* db = ctx_.hasLibrary() ? ctx_.session().db() : nullptr;
    if (!db) {
        dates_->setRows({});
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto keys = LoadDateListKeys(*db);
    QApplication::restoreOverrideCursor();
    if (!ctx_.session().report(keys)) {
        dates_->setRows({});
        return;
    }
    // The rows are read as the grid shows them.
    dates_->setKeys(std::move(*keys),
                    [this](const std::vector<int64_t>& page) { return readListRows(page); });
}

std::vector<DateListRow> DatesWindow::readListRows(const std::vector<int64_t>& keys) {
    Database* db = ctx_.hasLibrary() ? ctx_.session().db() : nullptr;
    // No database gives an empty page rather than an error.
    if (!db) return {};
    auto rows = LoadDateListRows(*db, keys);
    if (rows) return std::move(*rows);
    // The grid asks while it paints: the failure is told once it has painted.
    QMetaObject::invokeMethod(
        this, [this, failure = rows.status()] { ctx_.session().report(failure); },
        Qt::QueuedConnection);
    return {};
}

void DatesWindow::LayoutDateGrid() {
    const bool any = dates_->rowCount() > 0;
    // With an empty list only Details and Tours stay enabled.
    for (int t : {TabPerformances, TabRelated, TabPictures})
        tabs()->setTabEnabled(t, any);
    dateGrid()->setToolTip(QString("%1 records").arg(dates_->rowCount()));
}

void DatesWindow::selectDateRow(int row) {
    // Rows outside the list are ignored, so an empty list selects nothing.
    if (row < 0 || row >= dates_->rowCount()) return;
    dateGrid()->setCurrentIndex(dates_->index(row, 0));
    dateGrid()->selectRow(row);
    // The row above the chosen one becomes the top row.
    dateGrid()->scrollTo(dates_->index(std::max(0, row - 1), 0), QAbstractItemView::PositionAtTop);
}

std::optional<int64_t> DatesWindow::currentDateId() const {
    // The date comes from the panel's row, which may differ from the grid's current row when
    // leaving a date was refused.
    int row = datePanel().row();
    if (row < 0) return std::nullopt;
    return dates_->row(row).idDate;
}

DateParts DatesWindow::currentDateParts() const {
    int row = datePanel().row();
    return row < 0 ? DateParts{} : dates_->row(row).parts;
}

QString DatesWindow::currentDateDetails() const {
    int row = datePanel().row();
    return row < 0 ? QString() : QString::fromStdString(dates_->row(row).details);
}

// -1 keeps the current date and -2 picks the first. A key that is no longer present also falls
// back to row 0. Returns false if pending edits were refused, and then nothing is reloaded.
bool DatesWindow::RefreshDateList(int64_t id) {
    if (!datePanel().apply()) return false;
    if (id == -1) id = currentDateId().value_or(-2);
    SetDateSources();
    LayoutDateGrid();
    int row = id == -2 ? 0 : dates_->rowOfKey(id);
    if (row < 0) row = 0;
    selectDateRow(row);
    datePanel().showCurrent();
    return true;
}

bool DatesWindow::busy() const {
    return building_ || ListWindow::busy();
}

void DatesWindow::changedElsewhere(int kinds) {
    // Only date changes refresh the tour combos and reload the Tours tab.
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

void DatesWindow::rowShown(int row) {
    if (row >= 0) dateGrid()->selectRow(row);
}

void DatesWindow::showConcert(qint64 idDate, int tab, qint64 idSong) {
    const int row = dates_->rowOfKey(idDate);
    if (row >= 0 && row != datePanel().row()) {
        selectDateRow(row);
        if (datePanel().row() != row) return; // the date being edited was kept
    }
    // Tab numbers outside the tab range leave the current tab unchanged, and a song id of 0 or
    // less selects no song.
    if (tab >= TabDetails && tab <= TabPictures) tabs()->setCurrentIndex(tab);
    if (idSong > 0) performances_->showSong(idSong);
}

void DatesWindow::showTour(qint64 idTour) {
    tabs()->setCurrentIndex(TabTours);
    tours_->selectTour(idTour);
}

void DatesWindow::showDateListMenu(const QPoint& pos) {
    QModelIndex idx = dateGrid()->indexAt(pos);
    if (!idx.isValid()) return;
    dateGrid()->setCurrentIndex(idx);
    // As with the tour grid, the Edit menu opens only if the panel moved to the clicked row.
    if (datePanel().row() == idx.row()) editMenu()->popup(dateGrid()->viewport()->mapToGlobal(pos));
}

// --- Deleting a date ----------------------------------------------------------

bool DatesWindow::DeleteDate() {
    auto id = currentDateId();
    if (!id) {
        ctx_.dialogs().beep();
        return false;
    }
    auto& d = ctx_.dialogs();
    // Two confirmations are asked, both defaulting to No, with the check for dependent data
    // between them.
    if (d.ask("Do you wish to remove this Date?", "Delete Date?", MsgButtons::YesNo,
              MsgAnswer::No) != MsgAnswer::Yes)
        return false;
    const int row = datePanel().row();
    // The date above takes the selection after the delete, and -2 picks the first row when row 0
    // is deleted.
    const int64_t previous = row > 0 ? dates_->row(row - 1).idDate : -2;
    Database* data = db();
    if (!data) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Status refusal = CheckDateDelete(*data, *id);
    QApplication::restoreOverrideCursor();
    if (!refusal.ok) {
        ctx_.session().report(refusal);
        return false;
    }
    if (d.ask("Please confirm you wish to remove this date?", "Confirm deletion?",
              MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
        return false;
    Status deleted = DeleteDateRow(*data, *id);
    if (!deleted.ok) {
        ctx_.session().report(deleted);
        return false;
    }
    // The deleted row's pending edits are gone with it.
    datePanel().clearDirty();
    RefreshDateList(previous);
    datesChanged();
    return true;
}

// --- Recording flags ------------------------------------------------------------

void DatesWindow::showBuildPanel(bool building) {
    dateGrid()->setEnabled(!building);
    details_->showBuildPanel(building);
    // During a build all of these tabs are disabled. Afterwards Tours is enabled even with no
    // dates, and the others need at least one row: with 0 rows, Tours is enabled and Performances
    // is not.
    for (int t = TabPerformances; t <= TabPictures; ++t)
        tabs()->setTabEnabled(t, !building && (t == TabTours || dates_->rowCount() > 0));
}

void DatesWindow::BuildRecordingFlags() {
    if (building_ || copying()) return;
    Status q = rebuildQuestion();
    if (ctx_.dialogs().ask(qs(q.message), qs(q.title), MsgButtons::YesNo, MsgAnswer::No) !=
        MsgAnswer::Yes)
        return;
    // Pending edits are written first, and the Details tab is brought forward because it shows the
    // progress.
    if (!datePanel().apply()) return;
    Database* db = ctx_.session().db();
    if (!db) return;
    tabs()->setCurrentIndex(TabDetails);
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
            // Returning false stops the build, whether the stop came from the Details tab or from
            // the long-operation handler.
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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool copied = currentTab()->editCopyDetails();
    QApplication::restoreOverrideCursor();
    if (copied) return;
    // A failed copy also clears the clipboard, so no earlier contents are pasted by mistake.
    ctx_.dialogs().beep();
    QGuiApplication::clipboard()->clear();
}

void DatesWindow::CopyDateList() {
    const int tab = tabs()->currentIndex();
    // Performances and Pictures may copy their lists even during a copy or a build; the other tabs
    // wait.
    if (tab != TabPerformances && tab != TabPictures && (copying() || building_)) return;
    if (!currentTab()->editCopyList()) {
        ctx_.dialogs().beep();
        QGuiApplication::clipboard()->clear();
    }
}

void DatesWindow::copyWholeList() {
    // Pending edits of the current date are written first, so the copy
    // shows what the list shows.
    if (!datePanel().apply()) return;
    Database* d = db();
    if (!d) return;
    // The whole list is read in one go here, not page by page as the grid reads it.
    auto rows = LoadDateListRows(*d);
    if (!ctx_.session().report(rows)) return;
    runListCopy(
        [&](const StatusTextFn& status, const std::function<bool()>& keepGoing) {
            return DateListCopy(*rows, status, keepGoing);
        },
        clipboardLimitMessage());
}

void DatesWindow::putListCopy(const ListCopy& copy) {
    // A truncated copy warns the user but is still put on the clipboard.
    if (copy.truncated) {
        Status m = clipboardLimitMessage();
        ctx_.dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Warning);
    }
    putOnClipboard(copy.text);
}

// --- Showing, closing ----------------------------------------------------------------

void DatesWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Placement runs only on the first show.
    if (placed_) return;
    placed_ = true;
    // Without a position kept in the library the window opens 15 % of the
    // free width from the left and 15 % of the free height from the top.
    if (!ctx_.hasLibrary() || readWindowGeometry(ctx_, "Dates")) return;
    QWidget* frame = frameOf(this);
    QWidget* area = frame->parentWidget();
    if (!area) return;
    // For example, an area of 1000×800 with a 600×500 frame leaves 400×300 free, so the frame
    // moves to 60,45; a frame larger than the area is clamped to 0.
    const QSize free = area->size() - frame->size();
    frame->move(std::max(0, free.width() * 15 / 100), std::max(0, free.height() * 15 / 100));
}

bool DatesWindow::mayClose() {
    // Unsaved edits of the current tour are written too.
    return tours_->mayClose(ctx_.dialogs());
}

} // namespace gv
