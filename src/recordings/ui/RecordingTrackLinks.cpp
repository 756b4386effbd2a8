// The Tracks tab's concerts: the chooser of every concert, the recording's
// own list, adding and removing a concert, linking and unlinking the
// selected tracks, the filter by concert and the jump to its set list.
#include "recordings/ui/RecordingTracksTab.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/RowModel.h"
#include "app/Session.h"
#include "app/Widgets.h"
#include "concerts/DateRecords.h"
#include "recordings/RecordingClipboard.h"
#include "recordings/TrackLinks.h"

#include <QComboBox>
#include <QGridLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace gv {

// Builds the concert box as a child widget of the tab and returns it for the caller to place. The
// list items carry their ID date under Qt::UserRole, and the context menu is parented to the tab.
QWidget* RecordingTracksTab::buildDates() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    dbcDateList_ = new QComboBox(box);
    dbcDateList_->setObjectName("dbcDateList");
    dbcDateList_->setToolTip("Select date to add for this recording");
    dbcDateList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The chooser is sized for about 14 characters instead of its longest concert text.
    dbcDateList_->setMinimumContentsLength(14);
    cmdAddDate_ = namedButton(box, "cmdAddDate", "&Add", "Add date to listbox for recording");
    dbcDateRec_ = new QListWidget(box);
    dbcDateRec_->setObjectName("dbcDateRec");
    dbcDateRec_->setToolTip("Date listing for this recording");
    dbcDateRec_->setSelectionMode(QAbstractItemView::SingleSelection);
    dbcDateRec_->setContextMenuPolicy(Qt::CustomContextMenu);
    cmdCDel_ = namedButton(box, "cmdCDel", "&Delete", "Delete date from listbox for recording");
    cmdTLink_ = namedButton(box, "cmdTLink", "&Link", "Link date to selected track(s)");
    cmdTUnlink_ = namedButton(box, "cmdTUnlink", "&Unlink", "Unlink date from selected track(s)");
    grid->addWidget(dbcDateList_, 0, 0, 1, 2);
    grid->addWidget(cmdAddDate_, 0, 2);
    grid->addWidget(dbcDateRec_, 1, 0, 1, 3);
    grid->addWidget(cmdCDel_, 2, 0);
    grid->addWidget(cmdTLink_, 2, 1);
    grid->addWidget(cmdTUnlink_, 2, 2);
    grid->setRowStretch(1, 1);

    connect(cmdAddDate_, &QPushButton::clicked, this, &RecordingTracksTab::addDate);
    connect(cmdCDel_, &QPushButton::clicked, this, &RecordingTracksTab::removeDate);
    connect(cmdTLink_, &QPushButton::clicked, this, &RecordingTracksTab::linkTracks);
    connect(cmdTUnlink_, &QPushButton::clicked, this, &RecordingTracksTab::unlinkTracks);
    // A click makes the entry the current concert as well as the selected one.
    connect(dbcDateRec_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // A click sets the current concert, which filterByConcert uses, as well as the highlight,
        // which Link, Delete and GoTo Live use.
        currentConcert_ = item->data(Qt::UserRole).toLongLong();
    });
    connect(dbcDateRec_, &QWidget::customContextMenuRequested, this,
            &RecordingTracksTab::dateContextMenu);

    mnuDateRec_ = new QMenu(this);
    mnuDateRec_->setObjectName("mnuDateRec");
    // Adds a named, connected action to the context menu and returns it, so GoTo Live can also be
    // handed to Navigator::enableLink.
    auto entry = [this](const char* name, const char* caption, auto run) {
        QAction* a = mnuDateRec_->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    Navigator::enableLink(entry("mnuGoToLive", "&GoTo Live", [this] { goToLive(); }), kDatesWindow);
    entry("mnuShowDateTracks", "&Show tracks for this date", [this] { filterByConcert(true); });
    entry("mnuShowAllTracks", "Show all &Tracks", [this] { filterByConcert(false); });
    return box;
}

void RecordingTracksTab::FillDateList() {
    Database* d = db();
    if (!d) return;
    auto read = LoadStandardDateList(*d);
    if (!ctx_.session().report(read)) return;
    // The chosen concert survives the reload. For example, with ID date 42 chosen and still
    // listed, findData reselects it; if it is gone, findData gives -1 and nothing is chosen.
    const QVariant keep = dbcDateList_->currentData();
    dbcDateList_->clear();
    addChooserEntries(dbcDateList_, *read, [](const DateListEntry& e) {
        return std::pair<QString, qlonglong>(qs(e.text), e.idDate);
    });
    dbcDateList_->setCurrentIndex(keep.isValid() ? dbcDateList_->findData(keep) : -1);
}

void RecordingTracksTab::FillRecordingDates() {
    // Clearing and resetting come first, so any early return leaves an empty list with no current
    // concert.
    dbcDateRec_->clear();
    currentConcert_.reset();
    if (!idRec_) return;
    Database* d = db();
    if (!d) return;
    auto read = gv::FillRecordingDates(*d, *idRec_);
    if (!ctx_.session().report(read)) return;
    for (const RecordingConcert& c : *read) {
        auto* item = new QListWidgetItem(qs(c.text), dbcDateRec_);
        item->setData(Qt::UserRole, qlonglong(c.idDate));
    }
    // The list's current concert is its first one until another is clicked.
    if (!read->empty()) currentConcert_ = read->front().idDate;
}

std::optional<int64_t> RecordingTracksTab::selectedConcert() const {
    const auto items = dbcDateRec_->selectedItems();
    if (items.isEmpty()) return std::nullopt;
    // Single selection mode means the first selected item is the only one.
    return items.first()->data(Qt::UserRole).toLongLong();
}

void RecordingTracksTab::selectConcert(std::optional<int64_t> idDate) {
    // Clears first, so an absent ID or one not in the list leaves nothing highlighted.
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

void RecordingTracksTab::ShowTrackConcert() {
    const std::optional<int64_t> idRs = currentTrackId();
    Database* d = db();
    // Without a current track or a database, the highlight is cleared rather than left stale.
    if (!idRs || !d) {
        dbcDateRec_->clearSelection();
        return;
    }
    auto linked = TrackConcert(*d, *idRs);
    if (!ctx_.session().report(linked)) return;
    selectConcert(*linked);
}

void RecordingTracksTab::addDate() {
    Database* d = db();
    if (!d || !idRec_) return;
    std::optional<int64_t> chosen;
    // Something is chosen only when the chooser has a current entry with text; otherwise nullopt
    // goes to AddRecordingConcert, which returns the Status.
    if (dbcDateList_->currentIndex() >= 0 && !dbcDateList_->currentText().isEmpty())
        chosen = dbcDateList_->currentData().toLongLong();
    Status s = AddRecordingConcert(*d, *idRec_, chosen);
    // Only a successful add reloads the list; a failure is shown and the list stays as it was.
    if (s)
        FillRecordingDates();
    else
        fail(s);
    // Also runs after a failure, so an already-listed concert still becomes selected and current.
    // tracksChanged runs only when the add succeeded.
    if (!chosen) return;
    // Added or already there, the concert becomes current and selected.
    selectConcert(chosen);
    currentConcert_ = chosen;
    if (s) tracksChanged({*chosen});
}

void RecordingTracksTab::removeDate() {
    Database* d = db();
    if (!d || !idRec_) return;
    const std::optional<int64_t> concert = selectedConcert();
    if (Status s = CheckConcertRemoval(*d, *idRec_, concert); !s) {
        // A refusal titled "Cannot delete concert!" is shown without an icon, and any other
        // refusal with a warning icon.
        fail(s, s.title == "Cannot delete concert!" ? MsgIcon::None : MsgIcon::Warning);
        return;
    }
    // No is the default button, and only Yes goes on to the removal.
    if (ctx_.dialogs().ask(kRemoveConcertQuestion, kRemoveConcertQuestionTitle, MsgButtons::YesNo,
                           MsgAnswer::No, MsgIcon::Question, true) != MsgAnswer::Yes)
        return;
    if (Status s = RemoveRecordingConcert(*d, *idRec_, *concert); !s) {
        fail(s);
        return;
    }
    // The reload makes the first remaining concert current, and the removed concert's ID is passed
    // to tracksChanged.
    FillRecordingDates();
    tracksChanged({*concert});
}

void RecordingTracksTab::linkTracks() {
    Database* d = db();
    // Ignored while a new track is being entered (entering_), or with no database or recording.
    if (!d || !idRec_ || entering_) return;
    // A current grid row and at least one row are required before any concert check.
    if (currentRow(flxTracks_) < 0 || model_->rowCount() == 0) {
        fail(Status::failure("Select one or more tracks to link to a concert date!",
                             "No track(s) selected!"),
             MsgIcon::None);
        return;
    }
    const std::optional<int64_t> concert = selectedConcert();
    if (!concert) {
        fail(Status::failure("Select one concert date to link to selected track(s)!",
                             "No Date selected!"),
             MsgIcon::None);
        return;
    }
    // Every replaced link is agreed to before anything is written, so a
    // Cancel leaves all links as they were.
    const std::vector<int64_t> ids = selectedTrackIds();
    auto linked = LinkedTracks(*d, ids);
    if (!ctx_.session().report(linked)) return;
    for (int64_t id : *linked) {
        // The grid row is FindTrackRow's result less one, the same conversion
        // RecordingTrackList::rowOf uses.
        const int row = FindTrackRow(model_->rows(), id) - 1;
        // One question per already linked track, with Cancel as the default. Anything other than
        // Ok beeps and returns before LinkTracks writes.
        if (ctx_.dialogs().ask(qs(LinkExistsQuestion(model_->row(row))), kLinkCheckTitle,
                               MsgButtons::OkCancel, MsgAnswer::Cancel, MsgIcon::Question,
                               true) != MsgAnswer::Ok) {
            ctx_.dialogs().beep();
            return;
        }
    }
    auto touched = LinkTracks(*d, ids, *concert);
    if (!ctx_.session().report(touched)) return;
    // Under a date filter, linking can change which tracks match, so the grid is reloaded and
    // keeps its current track.
    if (dateFilter_) RefreshTrackList(-1);
    tracksChanged(*touched);
}

void RecordingTracksTab::unlinkTracks() {
    Database* d = db();
    if (!d || !idRec_ || entering_) return;
    // Only an empty grid is refused here. An empty selection gives an empty ID list that goes on
    // to UnlinkTracks.
    if (model_->rowCount() == 0) {
        fail(Status::failure("No tracks selected!", "Cannot unlink!"));
        return;
    }
    const std::vector<int64_t> ids = selectedTrackIds();
    // Asks only when more than one track is selected.
    if (ids.size() > 1 &&
        ctx_.dialogs().ask(kUnlinkQuestion, kUnlinkQuestionTitle, MsgButtons::OkCancel,
                           MsgAnswer::Cancel, MsgIcon::None) != MsgAnswer::Ok)
        return;
    auto touched = UnlinkTracks(*d, ids);
    if (!ctx_.session().report(touched)) return;
    // The grid is reloaded and the current track's concert highlighted again, so the list reflects
    // the unlink.
    RefreshTrackList(-1);
    ShowTrackConcert();
    tracksChanged(*touched);
}

void RecordingTracksTab::dateContextMenu(const QPoint& pos) {
    // No popup without a recording or with an empty concert list. The position is mapped from
    // viewport to screen coordinates.
    if (!idRec_ || dbcDateRec_->count() == 0) return;
    mnuDateRec_->popup(dbcDateRec_->viewport()->mapToGlobal(pos));
}

void RecordingTracksTab::goToLive() {
    // Navigates using the highlighted concert, and only when one is highlighted.
    if (const std::optional<int64_t> concert = selectedConcert())
        ctx_.navigator().showConcert(*concert, DatesTab::Performances);
}

void RecordingTracksTab::filterByConcert(bool on) {
    // If the track panel refuses to leave the current track, the filter stays as it was.
    if (!trackPanel_->mayLeave()) return;
    // Filters by the current concert, not the highlighted one; off clears the filter.
    dateFilter_ = on ? currentConcert_ : std::nullopt;
    // -2 means no particular track, so the first row is selected after the reload.
    RefreshTrackList(-2);
}

} // namespace gv
