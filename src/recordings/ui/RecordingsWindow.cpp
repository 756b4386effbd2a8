/*
 * Runs the Recordings child window: a grid of recordings whose rows are read page by page as it
 * paints, a bound details panel and six tabs built in the constructor. Refresh, sort and jumps all
 * consult the panel first, so a recording whose edits cannot be written keeps the grid on it.
 * After a refill, the panel is rebound and the target row selected, else the first row.
 * remembered_ holds the recording last shown, so a re-sort comes back to it. Changes made here go
 * out through the navigator after the concerts' flags are recomputed; changes from elsewhere
 * arrive through changedElsewhere.
 */
#include "recordings/ui/RecordingsWindow.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/ChangeFollower.h"
#include "app/Grid.h"
#include "app/Help.h"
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
#include "recordings/ui/RecordingCoversTab.h"
#include "recordings/ui/RecordingDetailsTab.h"
#include "recordings/ui/RecordingModels.h"
#include "recordings/ui/RecordingMp3Tab.h"
#include "recordings/ui/RecordingRelatedTab.h"
#include "recordings/ui/RecordingTracksTab.h"
#include "recordings/ui/ShowFolderPreview.h"

#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

// The options used when the window is registered: its saved-geometry key and its help page.
ChildWindowOptions recordingsWindowOptions() {
    ChildWindowOptions o;
    o.geometryKey = "Recordings";
    o.defaultHeightTwips = -1;
    o.helpPage = "Recordings.htm";
    return o;
}

// A namespace-scope registrar, made at program start, that registers the factory and options under
// kRecordingsWindow; the window itself is made only when the factory is called.
ChildWindowRegistrar recordingsRegistrar(
    kRecordingsWindow, [](AppContext& ctx) -> QWidget* { return new RecordingsWindow(ctx); },
    recordingsWindowOptions());

} // namespace

RecordingsWindow::RecordingsWindow(AppContext& ctx, QWidget* parent)
    : ListWindow(ctx, "Recordings", 1, parent) {
    setObjectName(kRecordingsWindow);
    setWindowTitle("Recordings");
    // Closing the window destroys it.
    setAttribute(Qt::WA_DeleteOnClose);
    frameLayout()->setContentsMargins(4, 4, 4, 0);
    buildMenus();

    list_ = makeRecordingListModel(this);
    QList<int> hidden;
    // Columns 9 through the key column are hidden. The nine widths given are for the visible
    // columns 0 to 8.
    for (int c = 9; c <= kRecordingKeyColumn; ++c)
        hidden << c;
    // The title takes the free width; the other columns fit their header
    // and contents.
    setListModel(list_, hidden, {400, 600, 3300, 1200, 1700, 1000, 1000, 980, 980}, 2);
    // The grid's own sorting is off; header clicks go to SortRecordingGrid, which reorders the
    // model's rows itself.
    listGrid()->setSortingEnabled(false);
    connect(listGrid(), &QWidget::customContextMenuRequested, this,
            &RecordingsWindow::listContextMenu);
    connect(listGrid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &RecordingsWindow::SortRecordingGrid);

    // The tabs, in tab order.
    FillLookupLists();
    details_ = new RecordingDetailsTab(*this);
    tracks_ = new RecordingTracksTab(*this);
    auto* categories = new RecordingCategoriesTab(*this);
    auto* related = new RecordingRelatedTab(*this);
    auto* covers = new RecordingCoversTab(*this);
    mp3_ = new RecordingMp3Tab(*this);
    addTab(details_, "Details");
    addTab(tracks_, "Tracks");
    addTab(categories, "Categories");
    addTab(related, "Related");
    addTab(covers, "Covers");
    addTab(mp3_, "MP3");
    finishFrame();

    setMinimumSize(twipsToPixels(9800), twipsToPixels(6000));
    resize(twipsToPixels(9800), twipsToPixels(childHeightTwips()));
    connect(this, &RecordingsWindow::lookupsChanged, details_, &RecordingDetailsTab::fillCombos);
    // Recordings, songs and concerts changed in other windows (or by an
    // import) show here without a refresh by hand.
    followChanges(ChangeFollower::Recordings | ChangeFollower::Songs | ChangeFollower::Dates);

    // The list is filled, the first row made current without a selection, and the first tab's
    // state set up.
    fillList();
    selectFirstOrNone();
    tabChanged(0);
}

RecordingsWindow::~RecordingsWindow() = default;

void RecordingsWindow::fail(const Status& s, MsgIcon icon) {
    // An empty title is shown as "Database error".
    ctx_.dialogs().fail(qs(s.message), qs(s.title.empty() ? "Database error" : s.title), icon);
}

std::optional<int64_t> RecordingsWindow::currentRecordingId() const {
    QVariant key = currentKey(listGrid(), kRecordingKeyColumn);
    // No current row, or a null key, means no recording.
    if (!key.isValid() || key.isNull()) return std::nullopt;
    return key.toLongLong();
}

void RecordingsWindow::FillLookupLists() {
    Database* d = db();
    // Each of the three lookup lists is emptied first. Without a database it stays empty, and a
    // failed read is reported and leaves it empty.
    for (int i = 0; i < 3; ++i) {
        lookups_[size_t(i)].clear();
        if (!d) continue;
        auto read = FillLookupList(*d, LookupList(i));
        if (ctx_.session().report(read)) lookups_[size_t(i)] = std::move(*read);
    }
    emit lookupsChanged();
}

void RecordingsWindow::setEntryMode(bool on) {
    // Entry disables the Tracks, Related, Covers and MP3 tabs and the grid. On exit,
    // setTabsForList enables Tracks, Related and Covers again only if the list has rows.
    entryMode_ = on;
    for (int t : {TabTracks, TabRelated, TabCovers, TabMp3})
        tabs()->setTabEnabled(t, !on);
    listGrid()->setEnabled(!on);
    if (!on) setTabsForList();
}

void RecordingsWindow::setTabsForList() {
    const bool any = list_->rowCount() > 0;
    for (int t : {TabTracks, TabRelated, TabCovers})
        tabs()->setTabEnabled(t, any && !entryMode_);
}

bool RecordingsWindow::busy() const {
    // A deletion in progress counts as busy, as does entry mode.
    return entryMode_ || deleting_ || ListWindow::busy();
}

void RecordingsWindow::changedElsewhere(int kinds) {
    if (kinds & ChangeFollower::Recordings) {
        FillLookupLists();
        // A list the user sorted stays sorted that way.
        const int sorted = list_->boldColumn();
        // A refused leave ends here, and the current recording is not shown anew.
        if (!RefreshRecordingList(-1)) return;
        if (sorted >= 0) SortRecordingGrid(sorted);
    }
    // The current recording is shown anew, and with it the tab in front
    // (tracks with their song titles and concerts, related recordings).
    panel().showCurrent();
}

void RecordingsWindow::recordingsChanged(const std::vector<int64_t>& idDates) {
    if (!idDates.empty()) {
        if (Database* d = db()) {
            // Flags are recomputed for the given concerts. Other windows hear of date changes only
            // when at least one flag changed, but hear of the recordings change every time.
            auto changed = UpdateRecordingFlags(*d, idDates);
            if (ctx_.session().report(changed) && *changed > 0)
                ctx_.navigator().notifyDatesChanged(this);
        }
    }
    ctx_.navigator().notifyRecordingsChanged(this);
}

void RecordingsWindow::recordingSaved(int64_t idRec) {
    // A failed read of the recording's concerts is reported, and the change is still announced,
    // with no dates.
    std::vector<int64_t> ids;
    if (Database* d = db()) {
        auto read = RecordingConcertIds(*d, idRec);
        if (ctx_.session().report(read)) ids = std::move(*read);
    }
    recordingsChanged(ids);
}

// --------------------------------------------------------------- menus

void RecordingsWindow::buildMenus() {
    QMenuBar* bar = frameMenuBar();
    addChildFileMenu(bar, ctx_, this, "&Close Recordings");

    QMenu* edit = addEditMenu();
    addMenuAction(edit, this, "mnuEditDelete", "&Delete Recording", [this] { DeleteRecording(); });
    QAction* copy = addMenuAction(edit, this, "mnuEditCopy", "&Copy Details to clipboard",
                                  [this] { copyDetails(); });
    QAction* copyList = addMenuAction(edit, this, "mnuEditCopyList", "Copy &List to clipboard",
                                      [this] { this->copyList(); });
    addMenuAction(edit, this, "mnuEditRefresh", "&Refresh  (F5)",
                  [this] { RefreshRecordingList(-1); });
    setCopyActions(copy, copyList,
                   {{"&Copy Details to clipboard", true, "Copy &List to clipboard", true},
                    {"&Copy Details to clipboard", true, "Copy &List to clipboard", true},
                    {"&Copy Details to clipboard", false, "Copy &Listbox to clipboard", true},
                    {"&Copy Details to clipboard", false, "Copy CD &List to clipboard", true},
                    {"&Copy details to clipboard", false, "Copy &List to clipboard", false},
                    {"&Copy details to clipboard", false, "Copy &List to clipboard", false}});
    edit->addSeparator();
    addMenuAction(edit, this, "mnuEditAddFolder", "Add from &folder...",
                  [this] { AddFromShowFolder(*this); });
    addMenuAction(edit, this, "mnuEditScanFolder", "&Scan a music folder...",
                  [this] { ScanMusicFolder(*this); });

    addChildViewMenu(bar, ctx_, this,
                     {{"mnuViewDates", "&Dates", kDatesWindow},
                      {"mnuViewFind", "&Find", kFindWindow},
                      {"mnuViewReports", "&Reports", "frmRept"},
                      {"mnuViewSongs", "&Songs", kSongsWindow}});
    addChildWindowMenu(bar, ctx_, this);
    // The MP3 tab has a help page of its own.
    addChildHelpMenu(bar, ctx_, this, [this] {
        return QString(tabs()->currentIndex() == TabMp3 ? "MP3.htm" : "Recordings.htm");
    });
}

// --------------------------------------------------------------- the list

void RecordingsWindow::fillList() {
    // Only the keys are read here; a failed read leaves the grid empty.
    std::vector<int64_t> keys;
    if (Database* d = db()) {
        auto read = RecordingListKeys(*d);
        if (ctx_.session().report(read)) keys = std::move(*read);
    }
    // The rows are read as the grid shows them.
    list_->setKeys(std::move(keys),
                   [this](const std::vector<int64_t>& page) { return readListRows(page); });
    // A new list has no sorted column, and the tooltip counts its rows.
    list_->setBoldColumn(-1);
    listGrid()->setToolTip(qs(RecordsTip(size_t(list_->rowCount()))));
    setTabsForList();
}

std::vector<RecordingRow> RecordingsWindow::readListRows(const std::vector<int64_t>& keys) {
    // Rows are read only while a library is open; otherwise, or on a failed read, the page comes
    // back empty.
    Database* d = ctx_.hasLibrary() ? ctx_.session().db() : nullptr;
    if (!d) return {};
    auto rows = ReadRecordingRows(*d, keys);
    if (rows) return std::move(*rows);
    // The grid asks while it paints: the failure is told once it has painted.
    QMetaObject::invokeMethod(
        this, [this, failure = rows.status()] { ctx_.session().report(failure); },
        Qt::QueuedConnection);
    return {};
}

void RecordingsWindow::selectRow(int row) {
    QModelIndex idx = list_->index(row, 0);
    listGrid()->setCurrentIndex(idx);
    listGrid()->selectRow(row);
    // The row above the chosen one is scrolled to the top, so one row of context shows. For
    // example, row 5 puts row 4 at the top, and row 0 scrolls to itself.
    listGrid()->scrollTo(list_->index(row > 0 ? row - 1 : 0, 0), QAbstractItemView::PositionAtTop);
}

void RecordingsWindow::selectFirstOrNone() {
    // The first row becomes current but stays unselected. The panel is shown anew only when the
    // list is empty or the panel is not already on the current row.
    if (list_->rowCount() > 0) {
        listGrid()->setCurrentIndex(list_->index(0, 0));
        listGrid()->clearSelection();
    }
    if (list_->rowCount() == 0 || panel().row() != currentRow(listGrid())) panel().showCurrent();
}

bool RecordingsWindow::RefreshRecordingList(int64_t target) {
    const std::optional<int64_t> current = currentRecordingId();
    if (!panel().mayLeave()) return false; // the edited recording was refused: stay on it
    if (Database* d = db()) {
        // ResolveListTarget turns the target into a key, given the current key or -2 when there is
        // none. A failed resolve gives -2, which selects no particular row and falls back to the
        // first; without a database the target is used unchanged.
        auto resolved = ResolveListTarget(*d, target, current.value_or(-2));
        target = resolved ? *resolved : -2;
    }
    fillList();
    // The panel is rebound to the new rows before any row is selected.
    panel().rebind();
    const int row = target == -2 ? -1 : list_->rowOfKey(target);
    if (row >= 0) {
        selectRow(row);
        // The panel is shown anew only if selecting the row did not already move it there.
        if (panel().row() != row) panel().showCurrent();
    } else {
        selectFirstOrNone();
    }
    return true;
}

void RecordingsWindow::SortRecordingGrid(int column) {
    // Only the nine visible columns, 0 to 8, can be sorted.
    if (column < 0 || column > 8) return;
    // The shown recording's edits are written first: re-sorting moves to it again.
    if (!panel().apply()) return;
    sortColumn_ = column;
    const std::optional<int64_t> current = currentRecordingId();
    // remembered_ takes precedence over the current row, so after the rows move the grid returns
    // to the recording last shown.
    const int64_t keep = remembered_ >= 0 ? remembered_ : current.value_or(-1);
    // All rows are sorted in memory and set back into the model, and the sorted column is drawn
    // bold.
    std::vector<RecordingRow> rows = list_->allRows();
    SortRecordingRows(rows, column);
    list_->setRows(std::move(rows));
    list_->setBoldColumn(column);
    panel().rebind();
    const int row = list_->rowOfKey(keep);
    if (row >= 0) {
        selectRow(row);
        if (panel().row() != row) panel().showCurrent();
    } else {
        selectFirstOrNone();
    }
}

bool RecordingsWindow::goToRecording(int64_t idRec) {
    const int row = list_->rowOfKey(idRec);
    // A recording not in the list fails the jump.
    if (row < 0) return false;
    // Selecting a different row goes through the panel's leave check, which can keep the edited
    // recording current.
    if (row != panel().row()) selectRow(row);
    if (currentRecordingId() != idRec) return false; // the edited recording was kept
    // The row is selected again to scroll it into view, and the recording is remembered for later
    // re-sorts.
    selectRow(row);
    remembered_ = idRec;
    return true;
}

void RecordingsWindow::showRecording(qint64 idRec, int tab, qint64 idSong, qint64 idTrack) {
    ctx_.ShowChildWindow(kRecordingsWindow);
    if (!goToRecording(idRec)) return;
    // Keep leaves the front tab unchanged. A valid, enabled tab index is brought to the front, and
    // any other index falls back to Details.
    if (tab != RecordingsTab::Keep && tab >= 0 && tab < kTabs && tabs()->isTabEnabled(tab))
        tabs()->setCurrentIndex(tab);
    else if (tab != RecordingsTab::Keep)
        tabs()->setCurrentIndex(TabDetails);
    const int front = tabs()->currentIndex();
    // A track jump wins over a song jump, and each applies only when its tab ended up in front.
    if (idTrack > 0 && front == TabTracks)
        tracks_->showTrackOf(idTrack);
    else if (idSong > 0 && front == TabTracks)
        tracks_->showSongTrack(idSong);
    else if (idSong > 0 && front == TabMp3)
        mp3_->showSong(idSong);
}

void RecordingsWindow::rowShown(int) {
    // The recording shown is the one a re-sort (Apply, F5, a header click)
    // keeps current, however the user came to it: the keys, a click on the
    // first row, a jump from another window.
    if (auto id = currentRecordingId()) remembered_ = *id;
}

void RecordingsWindow::tabShown(int index) {
    // The MP3 tab has its own help page; every other tab uses the window's.
    setHelpPage(this, index == TabMp3 ? "MP3.htm" : "Recordings.htm");
}

void RecordingsWindow::listContextMenu(const QPoint& pos) {
    QModelIndex idx = listGrid()->indexAt(pos);
    // A right-click on a row selects it before the Edit menu opens, so the menu's commands find it
    // as the current recording.
    if (!idx.isValid() || list_->rowCount() == 0) return;
    selectRow(idx.row());
    editMenu()->popup(listGrid()->viewport()->mapToGlobal(pos));
}

void RecordingsWindow::refreshByKey() {
    // After a refresh, the list is sorted again by the last sorted column; a refused refresh does
    // neither.
    if (RefreshRecordingList(-1)) SortRecordingGrid(sortColumn_);
}

// --------------------------------------------------------------- delete

void RecordingsWindow::DeleteRecording() {
    // A locked window refuses. The question comes before the ID is read.
    if (lock().refuseWhenLocked()) return;
    auto& d = ctx_.dialogs();
    if (d.ask(kDeleteRecordingQuestion, kDeleteRecordingQuestionTitle, MsgButtons::YesNo,
              MsgAnswer::No) != MsgAnswer::Yes)
        return;
    const auto id = currentRecordingId();
    if (!id) return;
    Database* data = db();
    if (!data) return;
    // The concerts are read before the delete, while the recording's links still exist, so their
    // flags can be recomputed afterwards.
    auto dates = RecordingConcertIds(*data, *id);
    if (!ctx_.session().report(dates)) return;
    DeleteRecordingResult r = gv::DeleteRecording(*data, *id);
    if (!r.status) {
        fail(r.status);
        return;
    }
    // The deleted recording's unsaved edits go with it.
    deleting_ = true;
    // deleting_ keeps busy() true during the refresh, and the scope guard clears it when the
    // method returns.
    auto clearFlag = qScopeGuard([this] { deleting_ = false; });
    panel().clearDirty();
    // The recording the core chose to show next becomes the refresh target.
    RefreshRecordingList(r.selectAfter == -1 ? -2 : r.selectAfter);
    recordingsChanged(*dates);
}

} // namespace gv
