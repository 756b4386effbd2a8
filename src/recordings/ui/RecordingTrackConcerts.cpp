/*
 * Runs the concert side of the Tracks tab: a chooser of every concert, the current recording's own
 * concert list, and buttons and a context menu that add or remove a concert, link or unlink the
 * grid's selected tracks, filter the grid or jump to a concert. Each action reads the recording,
 * the selected tracks and the grid state from the RecordingTrackList, and reports errors and
 * changes through the RecordingTracksTab. Two concerts are kept apart: the highlighted one in the
 * list, which Link, Delete and GoTo Live use, and the current one in currentConcert_, which the
 * date filter uses. A load makes the first concert current, and a click or an Add makes that
 * concert current.
 */
#include "recordings/ui/RecordingTrackConcerts.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/RowModel.h"
#include "app/Session.h"
#include "app/Widgets.h"
#include "concerts/DateRecords.h"
#include "recordings/RecordingClipboard.h"
#include "recordings/TrackLinks.h"
#include "recordings/ui/RecordingTrackList.h"
#include "recordings/ui/RecordingTrackPanel.h"
#include "recordings/ui/RecordingTracksTab.h"

#include <QComboBox>
#include <QGridLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace gv {

// The widget is a child of the tab, and all its controls are children of this widget.
RecordingTrackConcerts::RecordingTrackConcerts(RecordingTracksTab& tab, RecordingTrackList& list)
    : QWidget(&tab), tab_(tab), list_(list) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    dbcDateList_ = new QComboBox(this);
    dbcDateList_->setObjectName("dbcDateList");
    dbcDateList_->setToolTip("Select date to add for this recording");
    dbcDateList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With AdjustToMinimumContentsLengthWithIcon the chooser is sized for about 14 characters, not
    // for its longest entry.
    dbcDateList_->setMinimumContentsLength(14);
    cmdAddDate_ = namedButton(this, "cmdAddDate", "&Add", "Add date to listbox for recording");
    dbcDateRec_ = new QListWidget(this);
    dbcDateRec_->setObjectName("dbcDateRec");
    dbcDateRec_->setToolTip("Date listing for this recording");
    // Single selection lets selectedConcert take the first selected item as the only one.
    dbcDateRec_->setSelectionMode(QAbstractItemView::SingleSelection);
    dbcDateRec_->setContextMenuPolicy(Qt::CustomContextMenu);
    cmdCDel_ = namedButton(this, "cmdCDel", "&Delete", "Delete date from listbox for recording");
    cmdTLink_ = namedButton(this, "cmdTLink", "&Link", "Link date to selected track(s)");
    cmdTUnlink_ = namedButton(this, "cmdTUnlink", "&Unlink", "Unlink date from selected track(s)");
    grid->addWidget(dbcDateList_, 0, 0, 1, 2);
    grid->addWidget(cmdAddDate_, 0, 2);
    grid->addWidget(dbcDateRec_, 1, 0, 1, 3);
    grid->addWidget(cmdCDel_, 2, 0);
    grid->addWidget(cmdTLink_, 2, 1);
    grid->addWidget(cmdTUnlink_, 2, 2);
    grid->setRowStretch(1, 1);

    connect(cmdAddDate_, &QPushButton::clicked, this, &RecordingTrackConcerts::addDate);
    connect(cmdCDel_, &QPushButton::clicked, this, &RecordingTrackConcerts::removeDate);
    connect(cmdTLink_, &QPushButton::clicked, this, &RecordingTrackConcerts::linkTracks);
    connect(cmdTUnlink_, &QPushButton::clicked, this, &RecordingTrackConcerts::unlinkTracks);
    // A click makes the entry the current concert as well as the selected one.
    connect(dbcDateRec_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Each list item stores its concert's ID date under Qt::UserRole, set in
        // FillRecordingDates.
        currentConcert_ = item->data(Qt::UserRole).toLongLong();
    });
    connect(dbcDateRec_, &QWidget::customContextMenuRequested, this,
            &RecordingTrackConcerts::dateContextMenu);

    // The menu is parented to the tab, not to this widget, but it pops up over the list in
    // dateContextMenu.
    mnuDateRec_ = new QMenu(&tab);
    mnuDateRec_->setObjectName("mnuDateRec");
    // Adds a named action to the context menu, connects it to the given callable and returns it,
    // so GoTo Live can also be passed to Navigator::enableLink.
    auto entry = [this](const char* name, const char* caption, auto run) {
        QAction* a = mnuDateRec_->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    Navigator::enableLink(entry("mnuGoToLive", "&GoTo Live", [this] { goToLive(); }), kDatesWindow);
    entry("mnuShowDateTracks", "&Show tracks for this date", [this] { filterByConcert(true); });
    entry("mnuShowAllTracks", "Show all &Tracks", [this] { filterByConcert(false); });
}

void RecordingTrackConcerts::FillDateList() {
    Database* d = tab_.db();
    if (!d) return;
    // A failed read is reported by the session, and the chooser is then left unchanged.
    auto read = LoadStandardDateList(*d);
    if (!tab_.context().session().report(read)) return;
    // Keeps the chosen concert across the reload. For example, if ID date 42 was chosen and is
    // still listed, findData selects it again; if it is gone, findData gives -1 and nothing is
    // chosen. An invalid QVariant, meaning nothing was chosen before, also leaves nothing chosen.
    const QVariant keep = dbcDateList_->currentData();
    dbcDateList_->clear();
    addChooserEntries(dbcDateList_, *read, [](const DateListEntry& e) {
        return std::pair<QString, qlonglong>(qs(e.text), e.idDate);
    });
    dbcDateList_->setCurrentIndex(keep.isValid() ? dbcDateList_->findData(keep) : -1);
}

void RecordingTrackConcerts::FillRecordingDates() {
    // The list and the current concert are cleared first, so with no recording, no database or a
    // failed read the list is empty and no concert is current.
    dbcDateRec_->clear();
    currentConcert_.reset();
    const std::optional<int64_t> idRec = list_.recording();
    if (!idRec) return;
    Database* d = tab_.db();
    if (!d) return;
    auto read = gv::FillRecordingDates(*d, *idRec);
    if (!tab_.context().session().report(read)) return;
    for (const RecordingConcert& c : *read) {
        auto* item = new QListWidgetItem(qs(c.text), dbcDateRec_);
        item->setData(Qt::UserRole, qlonglong(c.idDate));
    }
    // The list's current concert is its first one until another is clicked.
    if (!read->empty()) currentConcert_ = read->front().idDate;
}

void RecordingTrackConcerts::selectOnlyConcert() {
    // Only a recording with exactly one concert gets an automatic selection; with two or more, the
    // user has to choose.
    if (dbcDateRec_->count() == 1) dbcDateRec_->item(0)->setSelected(true);
}

int RecordingTrackConcerts::count() const {
    return dbcDateRec_->count();
}

std::optional<int64_t> RecordingTrackConcerts::selectedConcert() const {
    const auto items = dbcDateRec_->selectedItems();
    if (items.isEmpty()) return std::nullopt;
    // Gives the ID date stored on the item, not the item's row.
    return items.first()->data(Qt::UserRole).toLongLong();
}

void RecordingTrackConcerts::selectConcert(std::optional<int64_t> idDate) {
    // Clearing first means a nullopt, or an ID that is not in the list, leaves nothing
    // highlighted. A match is scrolled into view and the search stops there.
    dbcDateRec_->clearSelection();
    if (!idDate) return;
    for (int i = 0; i < dbcDateRec_->count(); ++i) {
        QListWidgetItem* item = dbcDateRec_->item(i);
        if (item->data(Qt::UserRole).toLongLong() == *idDate) {
            item->setSelected(true);
            dbcDateRec_->scrollToItem(item);
            return;
        }
    }
}

void RecordingTrackConcerts::clearSelection() {
    dbcDateRec_->clearSelection();
}

void RecordingTrackConcerts::ShowTrackConcert() {
    const std::optional<int64_t> idRs = list_.currentTrackId();
    Database* d = tab_.db();
    // With no current track or no database, the highlight is cleared so that no stale concert
    // stays shown.
    if (!idRs || !d) {
        dbcDateRec_->clearSelection();
        return;
    }
    auto linked = TrackConcert(*d, *idRs);
    // On a failed read the session reports it and the existing highlight stays.
    if (!tab_.context().session().report(linked)) return;
    selectConcert(*linked);
}

void RecordingTrackConcerts::addDate() {
    Database* d = tab_.db();
    const std::optional<int64_t> idRec = list_.recording();
    if (!d || !idRec) return;
    std::optional<int64_t> chosen;
    // A concert counts as chosen only when the chooser has a current entry with text. Otherwise
    // nullopt is passed on, and AddRecordingConcert gives the Status.
    if (dbcDateList_->currentIndex() >= 0 && !dbcDateList_->currentText().isEmpty())
        chosen = dbcDateList_->currentData().toLongLong();
    Status s = AddRecordingConcert(*d, *idRec, chosen);
    // The list is reloaded only on success. On failure the list stays as it was and the error is
    // shown.
    if (s)
        FillRecordingDates();
    else
        tab_.fail(s);
    // Runs after a failure too, so a concert the recording already has still gets selected and
    // made current. Track changes are announced only when something was written.
    if (!chosen) return;
    // Added or already there, the concert becomes current and selected.
    selectConcert(chosen);
    currentConcert_ = chosen;
    if (s) tab_.tracksChanged({*chosen});
}

void RecordingTrackConcerts::removeDate() {
    Database* d = tab_.db();
    const std::optional<int64_t> idRec = list_.recording();
    if (!d || !idRec) return;
    const std::optional<int64_t> concert = selectedConcert();
    // The check receives the selection even when it is empty. Its refusal is shown with no icon
    // when its title is "Cannot delete concert!" and with a warning icon otherwise.
    if (Status s = CheckConcertRemoval(*d, *idRec, concert); !s) {
        tab_.fail(s, s.title == "Cannot delete concert!" ? MsgIcon::None : MsgIcon::Warning);
        return;
    }
    // Nothing is removed unless the user picks Yes, and No is the default button.
    if (tab_.context().dialogs().ask(kRemoveConcertQuestion, kRemoveConcertQuestionTitle,
                                     MsgButtons::YesNo, MsgAnswer::No, MsgIcon::Question,
                                     true) != MsgAnswer::Yes)
        return;
    if (Status s = RemoveRecordingConcert(*d, *idRec, *concert); !s) {
        tab_.fail(s);
        return;
    }
    // The reload makes the first remaining concert current. The removed concert's ID is passed to
    // tracksChanged.
    FillRecordingDates();
    tab_.tracksChanged({*concert});
}

void RecordingTrackConcerts::linkTracks() {
    Database* d = tab_.db();
    // Does nothing while the panel is entering a new track, and does nothing with no database or
    // no recording.
    if (!d || !list_.recording() || tab_.panel().entering()) return;
    // Needs a current grid row and a non-empty grid; otherwise a message with no icon asks the
    // user to select tracks.
    if (currentRow(list_.view()) < 0 || list_.rowCount() == 0) {
        tab_.fail(Status::failure("Select one or more tracks to link to a concert date!",
                                  "No track(s) selected!"),
                  MsgIcon::None);
        return;
    }
    const std::optional<int64_t> concert = selectedConcert();
    if (!concert) {
        tab_.fail(Status::failure("Select one concert date to link to selected track(s)!",
                                  "No Date selected!"),
                  MsgIcon::None);
        return;
    }
    // Every replaced link is agreed to before anything is written, so a
    // Cancel leaves all links as they were.
    const std::vector<int64_t> ids = list_.selectedTrackIds();
    auto& session = tab_.context().session();
    // LinkedTracks gives the selected tracks that already have a concert link, and each one
    // triggers one question below.
    auto linked = LinkedTracks(*d, ids);
    if (!session.report(linked)) return;
    auto& dialogs = tab_.context().dialogs();
    for (int64_t id : *linked) {
        const int row = list_.rowOf(id);
        // The default is Cancel, and any answer other than Ok beeps and returns before LinkTracks
        // runs.
        if (dialogs.ask(qs(LinkExistsQuestion(list_.model().row(row))), kLinkCheckTitle,
                        MsgButtons::OkCancel, MsgAnswer::Cancel, MsgIcon::Question,
                        true) != MsgAnswer::Ok) {
            dialogs.beep();
            return;
        }
    }
    auto touched = LinkTracks(*d, ids, *concert);
    if (!session.report(touched)) return;
    // When the grid is filtered by a concert, linking can change which tracks match, so the grid
    // is reloaded and keeps its current track.
    if (list_.dateFilter()) list_.RefreshTrackList(-1);
    tab_.tracksChanged(*touched);
}

void RecordingTrackConcerts::unlinkTracks() {
    Database* d = tab_.db();
    if (!d || !list_.recording() || tab_.panel().entering()) return;
    // An empty grid is refused. An empty selection in a non-empty grid gives an empty ID list,
    // which is passed to UnlinkTracks as it is.
    if (list_.rowCount() == 0) {
        tab_.fail(Status::failure("No tracks selected!", "Cannot unlink!"));
        return;
    }
    const std::vector<int64_t> ids = list_.selectedTrackIds();
    // Only a selection of more than one track asks first; a single track is unlinked at once.
    if (ids.size() > 1 &&
        tab_.context().dialogs().ask(kUnlinkQuestion, kUnlinkQuestionTitle, MsgButtons::OkCancel,
                                     MsgAnswer::Cancel, MsgIcon::None) != MsgAnswer::Ok)
        return;
    auto touched = UnlinkTracks(*d, ids);
    if (!tab_.context().session().report(touched)) return;
    // The grid is always reloaded and the current track's concert highlighted again, so the
    // concert list shows the state after unlinking.
    list_.RefreshTrackList(-1);
    ShowTrackConcert();
    tab_.tracksChanged(*touched);
}

void RecordingTrackConcerts::dateContextMenu(const QPoint& pos) {
    // No menu appears without a recording or with an empty list.
    if (!list_.recording() || dbcDateRec_->count() == 0) return;
    // The position comes in viewport coordinates and is mapped to screen coordinates for popup.
    mnuDateRec_->popup(dbcDateRec_->viewport()->mapToGlobal(pos));
}

void RecordingTrackConcerts::goToLive() {
    // Uses the highlighted concert, not the current one, and does nothing when none is
    // highlighted.
    if (const std::optional<int64_t> concert = selectedConcert())
        tab_.context().navigator().showConcert(*concert, DatesTab::Performances);
}

void RecordingTrackConcerts::filterByConcert(bool on) {
    // The bound panel may refuse to leave the current track, for example when its pending edits
    // fail their check, and then the filter is not changed.
    if (!list_.bound().mayLeave()) return;
    // Filtering uses the current concert, meaning the one clicked, added or loaded first, not the
    // highlighted one. Off clears the filter.
    list_.setDateFilter(on ? currentConcert_ : std::nullopt);
    // -2 asks for no particular track, so the reloaded grid selects its first row when it has any.
    list_.RefreshTrackList(-2);
}

} // namespace gv

#include "moc_RecordingTrackConcerts.cpp"
