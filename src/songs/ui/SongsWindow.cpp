/*
 * Builds the Songs window: a song list beside the Details tab's lyrics, four tab pages below, and
 * menus that act on the tab in front. The list model holds only song keys; rows are read page by
 * page through readListRows as the grid shows them. Moving off a song goes through the frame's
 * bound panel, whose mayLeave can refuse, so RefreshSongs, goToSong and DeleteSong check for that
 * before or after changing rows. Edits made here are announced through the navigator, and changes
 * made elsewhere arrive in changedElsewhere, which refills the list and reloads the tab in front.
 */
#include "songs/ui/SongsWindow.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/ChangeFollower.h"
#include "app/Grid.h"
#include "app/Help.h"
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
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>

namespace gv {

namespace {

// Registry options: the geometry is kept under the key "Songs" and the help page is Songs.htm.
ChildWindowOptions songsWindowOptions() {
    ChildWindowOptions o;
    o.geometryKey = "Songs";
    o.defaultHeightTwips = -1;
    o.helpPage = "Songs.htm";
    return o;
}

// A namespace-scope object, so the factory is registered under kSongsWindow during static
// initialization, before any window is asked for.
ChildWindowRegistrar songsRegistrar(
    kSongsWindow, [](AppContext& ctx) -> QWidget* { return new SongsWindow(ctx); },
    songsWindowOptions());

} // namespace

SongsWindow::SongsWindow(AppContext& ctx, QWidget* parent) : ListWindow(ctx, "Songs", 1, parent) {
    setObjectName(kSongsWindow);
    setWindowTitle("Songs");
    // The window is deleted when closed, so its tabs and the state they keep go with it.
    setAttribute(Qt::WA_DeleteOnClose);

    // Without session variables the captions stay default-constructed.
    if (auto vars = ctx_.session().variables())
        captions_ = songCaptions(vars->songsUser1, vars->songsUser2);

    frameLayout()->setContentsMargins(4, 4, 4, 0);
    buildMenus();
    songsModel_ = new SongListModel(this);
    setListModel(songsModel_, {}, {3600}, 0);
    listGrid()->setMinimumWidth(twipsToPixels(3600) + 24);
    connect(listGrid(), &QWidget::customContextMenuRequested, this, &SongsWindow::listContextMenu);

    // The tabs, in tab order.
    details_ = new SongsDetailsTab(*this);
    dates_ = new SongsDatesTab(*this);
    // The order of addTab fixes the tab indices that setEntryMode (tabs 1 to 3) and showTab rely
    // on, so Details must stay first; only details_ and dates_ are kept, since the window calls
    // into them later.
    addTab(details_, "Details");
    addTab(dates_, "Dates");
    addTab(new SongsRecordingsTab(*this), "Recordings");
    addTab(new SongsSoundsTab(*this), "Sounds");
    // The list with the lyrics beside it over the tab strip; the lyrics
    // take the spare width.
    auto* topBox = new QWidget(this);
    auto* top = new QHBoxLayout(topBox);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(listGrid());
    // The lyrics box belongs to the Details tab but is laid out here, taking the width the list
    // doesn't need.
    top->addWidget(details_->lyricsBox(), 1);
    finishFrame(topBox);

    setMinimumSize(twipsToPixels(8500), twipsToPixels(6000));
    // Resized after the minimum is set, to sizeHint, which leaves room for kListRows rows of the
    // list.
    resize(sizeHint());
    // A changed concert list elsewhere refreshes the Details tab's date list.
    connect(&ctx_.navigator(), &Navigator::datesChanged, details_,
            &SongsDetailsTab::refreshDateList);

    // Songs, set lists and tracks changed in other windows (or by an import)
    // show here without a refresh by hand.
    followChanges(ChangeFollower::Songs | ChangeFollower::Dates | ChangeFollower::Recordings);
    // A song's edits written on leaving its row show in the other windows.
    connect(&panel(), &BoundPanel::rowWritten, this, &SongsWindow::songsChanged);

    // First fill: keys read, the first song made current but unmarked, then tab 0 handled as if
    // just brought to the front.
    FillSongs();
    selectFirstOrNone();
    tabChanged(0);
}

void SongsWindow::changedElsewhere(int kinds) {
    // If the song list changed and the shown song's edits are refused, nothing is reloaded.
    // Otherwise the front tab reloads unless it is Details; for example kinds = Dates alone skips
    // the list refill and reloads only the tab in front.
    if ((kinds & ChangeFollower::Songs) && !RefreshSongs(-1)) return;
    // The tab in front lists the song's concerts or recordings.
    if (tabs()->currentIndex() != SongsTab::Details) currentTab()->reload(currentSongId());
}

SongsWindow::~SongsWindow() = default;

QSize SongsWindow::sizeHint() const {
    // Room for the tab strip and kListRows rows of the list.
    const QSize s = QWidget::sizeHint();
    // The extra height is what kListRows rows need beyond the grid's own hint, never negative:
    // rows needing 330 px on a grid hinting 200 add 130.
    const int list = gridHeightForRows(listGrid(), kListRows) - listGrid()->sizeHint().height();
    // The width is at least 8500 twips and the height at least childHeightTwips().
    return {std::max(s.width(), twipsToPixels(8500)),
            std::max(s.height() + std::max(0, list), twipsToPixels(childHeightTwips()))};
}

void SongsWindow::fail(const Status& s, MsgIcon icon) {
    ctx_.dialogs().fail(qs(s.message), qs(s.title), icon);
}

std::optional<int64_t> SongsWindow::currentSongId() const {
    QVariant key = currentKey(listGrid(), kSongListKeyColumn);
    // A null key cell counts as no song, just like an empty list.
    if (!key.isValid() || key.isNull()) return std::nullopt;
    return key.toLongLong();
}

std::string SongsWindow::shownSongTitle() const {
    return details_->shownFields().title;
}

void SongsWindow::setEntryMode(bool on) {
    // Tabs 1 to 3 and the list go off together, so an entry in progress on Details can't be left
    // by changing song or tab.
    for (int t = 1; t <= 3; ++t)
        tabs()->setTabEnabled(t, !on);
    listGrid()->setEnabled(!on);
}

void SongsWindow::showTab(int tab) {
    tabs()->setCurrentIndex(tab);
}

void SongsWindow::songsChanged() {
    ctx_.navigator().notifySongsChanged(this);
}

// --------------------------------------------------------------- menus

void SongsWindow::buildMenus() {
    QMenuBar* bar = frameMenuBar();
    addChildFileMenu(bar, ctx_, this, "&Close Songs");

    QMenu* edit = addEditMenu();
    addMenuAction(edit, this, "mnuEditDelete", "&Delete song", [this] { DeleteSong(); });
    QAction* copy = addMenuAction(edit, this, "mnuEditCopy", "&Copy Details to clipboard",
                                  [this] { currentTab()->editCopyDetails(); });
    QAction* copyList =
        addMenuAction(edit, this, "mnuEditCopyList", "Copy &List to clipboard", [this] {
            // A tab with nothing to copy as a list answers false and gets a beep.
            if (!currentTab()->editCopyList()) ctx_.dialogs().beep();
        });
    addMenuAction(edit, this, "mnuEditRefresh", "&Refresh  (F5)", [this] { RefreshSongs(-1); });
    // One entry per tab, in tab order, giving the Copy and Copy List texts there and whether each
    // is on: Details has both, Dates and Recordings only a list copy, Sounds neither.
    setCopyActions(copy, copyList,
                   {{"&Copy details to clipboard", true, "Copy song &List to clipboard", true},
                    {nullptr, false, "Copy live &List to clipboard", true},
                    {nullptr, false, "Copy CD &List to clipboard", true},
                    {nullptr, false, nullptr, false}});

    addChildViewMenu(bar, ctx_, this,
                     {{"mnuViewDates", "&Dates", kDatesWindow},
                      {"mnuViewFind", "&Find", kFindWindow},
                      {"mnuViewReports", "Re&ports", "frmRept"},
                      {"mnuViewRecordings", "&Recordings", kRecordingsWindow}});
    addChildWindowMenu(bar, ctx_, this);
    addChildHelpMenu(bar, ctx_, this, "Songs.htm");
}

// --------------------------------------------------------------- the list

void SongsWindow::FillSongs() {
    // With no database the keys stay empty and the list is cleared.
    std::vector<int64_t> keys;
    if (Database* d = db()) {
        auto read = SongListKeys(*d);
        if (read)
            keys = std::move(*read);
        else
            fail(read.status());
    }
    // The rows are read as the grid shows them.
    songsModel_->setKeys(std::move(keys),
                         [this](const std::vector<int64_t>& page) { return readListRows(page); });
    // Only column 0 stays visible; columns 1 up to the key column that currentSongId reads are
    // hidden.
    for (int c = 1; c <= kSongListKeyColumn; ++c)
        listGrid()->setColumnHidden(c, true);
    listGrid()->setToolTip(QString("%1 records").arg(songsModel_->rowCount()));
    // The Details tab is told whether any song exists.
    details_->songListFilled(songsModel_->rowCount() > 0);
}

std::vector<SongListRow> SongsWindow::readListRows(const std::vector<int64_t>& keys) {
    // With no library open the page comes back empty rather than as a failure.
    Database* d = ctx_.hasLibrary() ? ctx_.session().db() : nullptr;
    if (!d) return {};
    auto rows = ReadSongRows(*d, keys);
    if (rows) return std::move(*rows);
    // The grid asks while it paints: the failure is told once it has painted.
    QMetaObject::invokeMethod(
        this, [this, failure = rows.status()] { fail(failure); }, Qt::QueuedConnection);
    return {};
}

void SongsWindow::selectRow(int row, int topRow) {
    QModelIndex idx = songsModel_->index(row, 0);
    listGrid()->setCurrentIndex(idx);
    // Selecting columns 0 and 1 with the Rows flag marks the whole row; topRow -1 leaves the
    // scroll as it is.
    listGrid()->selectionModel()->select(QItemSelection(idx, songsModel_->index(row, 1)),
                                         QItemSelectionModel::ClearAndSelect |
                                             QItemSelectionModel::Rows);
    if (topRow >= 0)
        listGrid()->scrollTo(songsModel_->index(topRow, 0), QAbstractItemView::PositionAtTop);
}

void SongsWindow::selectFirstOrNone() {
    if (songsModel_->rowCount() > 0) {
        // The list stands on the first song; no row is marked.
        listGrid()->setCurrentIndex(songsModel_->index(0, 0));
        listGrid()->clearSelection();
    }
    // The panel reloads only when the list is empty or it shows another row than the current one,
    // so an unchanged song isn't read again.
    if (songsModel_->rowCount() == 0 || panel().row() != currentRow(listGrid()))
        panel().showCurrent();
}

bool SongsWindow::RefreshSongs(qlonglong idSong) {
    // Trace: an empty list gives -2; -1 becomes the current song's ID, or -2 without one.
    // RefreshSongs(-1) on song 42 at row 10 reselects 42 with row 9 scrolled to the top.
    if (songsModel_->rowCount() == 0) idSong = -2;
    if (idSong == -1) idSong = currentSongId() ? *currentSongId() : -2;
    if (!panel().mayLeave()) return false; // the edited song was refused: stay on it
    FillSongs();
    // rebind follows FillSongs, which replaced the model's keys.
    panel().rebind();
    // A song no longer in the list, or -2, falls back to the first row.
    int row = idSong == -2 ? -1 : songsModel_->rowOfKey(idSong);
    if (row >= 0) {
        selectRow(row, row > 0 ? row - 1 : -1);
        // The panel reloads only when selecting the row did not already move it there.
        if (panel().row() != row) panel().showCurrent();
    } else {
        selectFirstOrNone();
    }
    return true;
}

bool SongsWindow::goToSong(qlonglong idSong, qlonglong idDate) {
    int row = songsModel_->rowOfKey(idSong);
    // A song that isn't in the list gives false with nothing changed.
    if (row < 0) return false;
    selectRow(row, row > 0 ? row - 1 : -1);
    if (currentSongId() != idSong) return false; // the edited song was refused
    // Only after the row is accepted is the window brought forward and Details shown with the
    // concert's lyric set.
    ctx_.ShowChildWindow(kSongsWindow);
    tabs()->setCurrentIndex(SongsTab::Details);
    details_->chooseLyricSet(idDate);
    return true;
}

void SongsWindow::showSong(qint64 idSong, int tab, qint64 idDate) {
    // An idDate of 0 or less is passed as -1, the first lyric set.
    if (!goToSong(idSong, idDate > 0 ? idDate : -1)) return;
    if (tab == SongsTab::Keep || tab == SongsTab::Details) return;
    tabs()->setCurrentIndex(tab);
    // Only the Dates tab uses idDate, to select that concert; the other tabs are just shown.
    if (tab == SongsTab::Dates && idDate > 0) dates_->selectConcert(idDate);
}

void SongsWindow::listContextMenu(const QPoint& pos) {
    QModelIndex idx = listGrid()->indexAt(pos);
    // A right-click on a row makes it current without scrolling; outside the rows the Edit menu
    // still opens for the current song.
    if (idx.isValid()) selectRow(idx.row(), -1);
    editMenu()->popup(listGrid()->viewport()->mapToGlobal(pos));
}

// --------------------------------------------------------------- delete

void SongsWindow::DeleteSong() {
    if (songsModel_->rowCount() == 0) return;
    auto id = currentSongId();
    if (!id) return;
    const int row = currentRow(listGrid());
    // The song above is remembered so the list lands on it after the delete; deleting row 0 gives
    // -2, the first row.
    const qlonglong before = row > 0 ? qlonglong(songsModel_->row(row - 1).idSong) : -2;
    // Every way out of the delete clears the flag, so that a later close
    // still checks and saves the shown song.
    deleting_ = true;
    auto clearFlag = qScopeGuard([this] { deleting_ = false; });

    auto& d = ctx_.dialogs();
    // Two Yes/No questions, both defaulting to No, bracket CheckSongDelete; any No or refusal
    // returns with nothing deleted.
    if (d.ask(kDeleteSongQuestion, kDeleteSongQuestionTitle, MsgButtons::YesNo, MsgAnswer::No) !=
        MsgAnswer::Yes)
        return;
    Database* data = db();
    if (!data) return;
    Status s = CheckSongDelete(*data, *id);
    if (!s) {
        // A refusal from CheckSongDelete is shown with no icon; a failed delete below shows a
        // critical one.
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
    panel().clearDirty();
    details_->forgetEdits();
    // Edits are dropped before RefreshSongs, which runs its mayLeave check first; songsChanged
    // then tells the other windows.
    RefreshSongs(before);
    songsChanged();
}

} // namespace gv
