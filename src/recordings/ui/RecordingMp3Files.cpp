/*
 * Drives the MP3 part of a recording's tab: a grid of the recording's tracks with their linked MP3
 * names, and a list of the files in the source's directory that no track links yet.
 * RecordingMp3Source supplies the recording id, the source row and the directory lookup (locate).
 * This class reads the tracks, lists the files and writes the links through the database helpers.
 * A drag from the file list carries "row\nname" in the list's own MIME type, and the event filter
 * on the grid viewport accepts it. AttachMP3File then writes the link and calls FillMP3Tracks,
 * which reloads the grid and then refills the file list, so a linked file drops out of the list.
 */
#include "recordings/ui/RecordingMp3Files.h"

#include "app/AppContext.h"
#include "app/Grid.h"
#include "app/Navigator.h"
#include "app/RowModel.h"
#include "app/Session.h"
#include "app/ShellCommands.h"
#include "app/Widgets.h"
#include "recordings/ui/Mp3FileList.h"
#include "recordings/ui/Mp3TagReader.h"
#include "recordings/ui/RecordingMp3Source.h"
#include "recordings/ui/RecordingMp3Tab.h"

#include <QAction>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace gv {

namespace {

// Maps grid column c to a field of the track row, in the order of the header list given to
// RowModel in the constructor. Numbers are returned as qlonglong and strings go through qs. A
// track with no linked file (idMp3 empty) gives an invalid QVariant in column 7, so that cell
// shows nothing, and any column outside 0..8 is empty as well.
QVariant mp3Cell(const Mp3TrackRow& r, int c) {
    switch (c) {
    case 0:
        return QVariant::fromValue<qlonglong>(r.track);
    case 1:
        return qs(r.medley);
    case 2:
        return qs(r.songTitle);
    case 3:
        return qs(r.mp3Name);
    case 4:
        return qs(r.tt);
    case 5:
        return QVariant::fromValue<qlonglong>(r.idRec);
    case 6:
        return QVariant::fromValue<qlonglong>(r.idRs);
    case 7:
        return r.idMp3 ? QVariant::fromValue<qlonglong>(*r.idMp3) : QVariant();
    case 8:
        return QVariant::fromValue<qlonglong>(r.idSong);
    default:
        return {};
    }
}

// The list row and file name a drag from the file list carries.
std::optional<std::pair<int, QString>> draggedFile(const QMimeData* data) {
    // A null payload, or a drag from any widget other than Mp3FileList, gives no file, so the grid
    // reacts only to drags from lstMPFiles_.
    if (!data || !data->hasFormat(Mp3FileList::kMimeType)) return std::nullopt;
    const QString text = QString::fromUtf8(data->data(Mp3FileList::kMimeType));
    const qsizetype cut = text.indexOf('\n');
    // cut <= 0 rejects both a payload with no newline (-1) and one with an empty row part (0). For
    // example "3\nsong.mp3" gives (3, "song.mp3"), while a row part that is not a number turns
    // into 0 through toInt.
    if (cut <= 0) return std::nullopt;
    return std::make_pair(text.left(cut).toInt(), text.mid(cut + 1));
}

} // namespace

// Every widget is created as a child of the tab, and this object is parented to the tab too, so
// the tab owns all of them. buildMenus is called last because it connects to lstMPFiles_ and
// flxMPTracks_, which must already exist.
RecordingMp3Files::RecordingMp3Files(RecordingMp3Tab& tab, RecordingMp3Source& source)
    : QObject(&tab), tab_(tab), source_(source) {
    cmdMPPlay_ = namedButton(&tab, "cmdMPPlay", "&Play", "Play selected MP3 song");
    cmdMP3Refresh_ = namedButton(&tab, "cmdMP3Refresh", "Re&fresh", "Play selected MP3 song");
    cmdMPFillTimes_ =
        namedButton(&tab, "cmdMPFillTimes", "Fill track &times from files",
                    "Fill track times from files: the empty times of the tracks with a file");
    connect(cmdMPPlay_, &QPushButton::clicked, this, &RecordingMp3Files::playTracks);
    // Pending source edits are written first. If that write is refused, the tab is not refilled,
    // so the unsaved fields stay on screen.
    connect(cmdMP3Refresh_, &QPushButton::clicked, this, [this] {
        if (source_.saveBound()) tab_.FillMP3Source(source_.recording());
    });
    connect(cmdMPFillTimes_, &QPushButton::clicked, this, &RecordingMp3Files::fillTimes);

    lstMPFiles_ = new Mp3FileList(&tab);
    lstMPFiles_->setObjectName("lstMPFiles");
    lstMPFiles_->setToolTip("MP3 files in directory not yet linked to a track");
    lstMPFiles_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is only a drag source; drops are handled on the grid, through eventFilter.
    lstMPFiles_->setDragEnabled(true);
    lstMPFiles_->setDragDropMode(QAbstractItemView::DragOnly);
    lstMPFiles_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Moving the current item reads that file's tags into its tooltip, and fileSelected does this
    // only once per item.
    connect(lstMPFiles_, &QListWidget::currentItemChanged, this, &RecordingMp3Files::fileSelected);
    lblMP3a_ = new QLabel("drag  ===>", &tab);
    lblMP3a_->setObjectName("lblMP3a");

    flxMPTracks_ = new QTableView(&tab);
    flxMPTracks_->setObjectName("flxMPTracks");
    flxMPTracks_->setToolTip("Tracks for this recording, with linked MP3 files");
    tracks_ = new RowModel<Mp3TrackRow>(
        {"No", "", "Song", "MP3 file", "TT", "ID rec", "ID rs", "ID mp3", "ID song"}, mp3Cell,
        &tab);
    setupGrid(flxMPTracks_, tracks_, {5, 6, 7, 8}, {350, 275, 2200, 2200, 700}, 2);
    // Sorting stays off so that view row numbers match the rows of tracks_. AttachMP3File,
    // selectedTrackRows and removeFiles use those row numbers directly as indices into tracks_.
    flxMPTracks_->setSortingEnabled(false);
    flxMPTracks_->verticalHeader()->hide();
    flxMPTracks_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    flxMPTracks_->setAcceptDrops(true);
    // Drag events arrive at the viewport, not at the view, so the viewport accepts drops and gets
    // the filter. eventFilter checks against this same viewport.
    flxMPTracks_->viewport()->setAcceptDrops(true);
    flxMPTracks_->viewport()->installEventFilter(this);
    flxMPTracks_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(flxMPTracks_, &QTableView::doubleClicked, this, &RecordingMp3Files::playTracks);
    buildMenus();
}

std::vector<QPushButton*> RecordingMp3Files::buttons() const {
    return {cmdMPPlay_, cmdMP3Refresh_, cmdMPFillTimes_};
}

QLayout* RecordingMp3Files::buildListLayout() {
    auto* lists = new QHBoxLayout;
    lists->addWidget(lstMPFiles_, 2);
    lists->addWidget(lblMP3a_);
    // Stretch factors 2 and 5 give the track grid about two and a half times the width of the file
    // list.
    lists->addWidget(flxMPTracks_, 5);
    return lists;
}

void RecordingMp3Files::buildMenus() {
    QWidget* tab = &tab_;
    mnuTracks_ = new QMenu(tab);
    mnuTracks_->setObjectName("mnuMP3Tracks");
    addMenuAction(mnuTracks_, this, "mnuMP3Play", "&Play MP3 file(s)", [this] { playTracks(); });
    addMenuAction(mnuTracks_, this, "mnuMP3Remove", "&Remove MP3 file(s)",
                  [this] { removeFiles(); });
    QAction* lyrics =
        addMenuAction(mnuTracks_, this, "mnuMP3Lyrics", "GoTo &Lyrics", [this] { goToLyrics(); });
    Navigator::enableLink(lyrics, kSongsWindow);
    addMenuAction(mnuTracks_, this, "mnuMP3FillTimes", "Fill track times from files",
                  [this] { fillTimes(); });
    connect(flxMPTracks_, &QWidget::customContextMenuRequested, this,
            &RecordingMp3Files::tracksMenu);

    mnuFiles_ = new QMenu(tab);
    mnuFiles_->setObjectName("mnuMP3Files");
    addMenuAction(mnuFiles_, this, "mnuMP3FilePlay", "&Play", [this] { playListedFile(); });
    // The file menu pops up only over an item that is selected, so Play has a file to act on;
    // playListedFile still checks this again.
    connect(lstMPFiles_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QListWidgetItem* item = lstMPFiles_->currentItem();
        if (item && item->isSelected()) mnuFiles_->popup(lstMPFiles_->mapToGlobal(pos));
    });
}

void RecordingMp3Files::tracksMenu(const QPoint& pos) {
    const QModelIndex idx = flxMPTracks_->indexAt(pos);
    // A right-click on an empty grid, or below the last row, shows no menu.
    if (tracks_->rowCount() == 0 || !idx.isValid()) return;
    // If several rows are selected, the selection is kept so the menu acts on all of them. With
    // zero or one row selected, the clicked row becomes current and selected first.
    if (selectedTrackRows().size() <= 1) {
        flxMPTracks_->setCurrentIndex(idx);
        flxMPTracks_->selectRow(idx.row());
    }
    mnuTracks_->popup(flxMPTracks_->viewport()->mapToGlobal(pos));
}

void RecordingMp3Files::setListsVisible(bool visible) {
    lstMPFiles_->setVisible(visible);
    lblMP3a_->setVisible(visible);
    flxMPTracks_->setVisible(visible);
}

void RecordingMp3Files::setShown(bool has) {
    // The three buttons are enabled exactly when the lists are shown.
    setListsVisible(has);
    for (QPushButton* b : {cmdMPPlay_, cmdMP3Refresh_, cmdMPFillTimes_})
        b->setEnabled(has);
}

void RecordingMp3Files::clear() {
    tracks_->setRows({});
    lstMPFiles_->clear();
}

// ------------------------------------------------------------ tracks and files

void RecordingMp3Files::FillMP3Tracks(int64_t target) {
    // -1 keeps the current track. Its key is read from kMp3TrackKeyColumn before the rows are
    // replaced, and it becomes -2 (select nothing) when no row is current.
    if (target == -1) {
        const QVariant key = currentKey(flxMPTracks_, kMp3TrackKeyColumn);
        target = key.isValid() ? key.toLongLong() : -2;
    }
    std::vector<Mp3TrackRow> rows;
    const std::optional<int64_t> idRec = source_.recording();
    // With no database or no recording the grid is emptied. A read that fails is reported by the
    // session and also leaves the grid empty.
    if (Database* db = tab_.window().db(); db && idRec) {
        auto read = gv::FillMP3Tracks(*db, *idRec);
        if (tab_.context().session().report(read)) rows = std::move(*read);
    }
    tracks_->setRows(std::move(rows));
    source_.enableCdVol();
    // The file list leaves out the names linked in the new rows, so it can only be refilled after
    // setRows.
    FillMP3Files();
    if (target != -2) selectRowByKey(flxMPTracks_, kMp3TrackKeyColumn, qlonglong(target));
}

void RecordingMp3Files::FillMP3Files() {
    lstMPFiles_->clear();
    // Without a source the list stays empty, with no placeholder item.
    if (!source_.source()) return;
    const Mp3Directory where = source_.locate();
    std::vector<std::string> files;
    bool found = where.place == Mp3Place::Found;
    if (where.place == Mp3Place::NoBase && !toldNoBase_) {
        // Said once per window; afterwards the list alone shows it.
        toldNoBase_ = true;
        tab_.context().dialogs().fail(kMp3NoBase, kMp3NoBaseTitle);
    }
    // A directory that is found but cannot be listed is shown the same way as a missing directory.
    if (found) {
        auto listed = gv::FillMP3Files(where.dir, LinkedMP3Names(tracks_->rows()));
        found = listed.ok();
        if (found) files = std::move(*listed);
    }
    if (!found) {
        // A single disabled placeholder item marks a missing directory. fileSelected,
        // AttachMP3File and playListedFile test the ItemIsEnabled flag to tell it apart from real
        // files.
        auto* item = new QListWidgetItem(kMp3DirectoryNotFound, lstMPFiles_);
        item->setFlags(Qt::NoItemFlags);
        return;
    }
    for (const std::string& f : files)
        lstMPFiles_->addItem(qs(f));
}

void RecordingMp3Files::fileSelected() {
    // The title tag and playing time of the file under the pointer's item.
    QListWidgetItem* item = lstMPFiles_->currentItem();
    // The placeholder is skipped. A tooltip that is already set means the tags were read before,
    // so each listed file is read at most once per listing.
    if (!item || !(item->flags() & Qt::ItemIsEnabled) || !item->toolTip().isEmpty()) return;
    const Mp3Directory where = source_.locate();
    if (where.place != Mp3Place::Found) return;
    const Mp3FileTags tags = ReadMp3Tags(where.dir + "/" + ss(item->text()));
    QString tip = qs(tags.title);
    // For example, title "Intro" with a known length gives "Intro  (" + Mp3TrackTime + ")", and a
    // length alone gives just the bracketed time. With neither, the file name is used, which keeps
    // the tooltip non-empty so the file is not read again.
    if (tags.seconds)
        tip += (tip.isEmpty() ? "" : "  ") + QString("(%1)").arg(qs(Mp3TrackTime(*tags.seconds)));
    item->setToolTip(tip.isEmpty() ? item->text() : tip);
}

bool RecordingMp3Files::eventFilter(QObject* watched, QEvent* event) {
    if (watched == flxMPTracks_->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        // Enter and move are both answered so the copy cursor shows only while a file list drag is
        // over the grid and a source exists. Returning true keeps the view's own drag handling
        // out.
        case QEvent::DragMove: {
            auto* e = static_cast<QDropEvent*>(event);
            if (draggedFile(e->mimeData()) && source_.source()) {
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            auto file = draggedFile(e->mimeData());
            // A drop that did not come from the file list goes on to the viewport.
            if (!file) return false;
            e->setDropAction(Qt::CopyAction);
            e->accept();
            // indexAt gives an invalid index, whose row is -1, for a point off the rows;
            // AttachMP3File beeps for that.
            AttachMP3File(flxMPTracks_->indexAt(e->position().toPoint()).row(), file->second,
                          file->first);
            return true;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void RecordingMp3Files::AttachMP3File(int row, const QString& name, int listRow) {
    Database* db = tab_.window().db();
    const std::optional<Mp3Source>& source = source_.source();
    if (!db || !source) return;
    AppContext& ctx = tab_.context();
    if (row < 0 || row >= tracks_->rowCount()) {
        ctx.dialogs().beep(); // a drop on the header or below the rows
        return;
    }
    const int64_t idRs = tracks_->row(row).idRs;
    // The MP3 file cell of the target row is made current before the write, so the user sees where
    // the drop landed.
    flxMPTracks_->setCurrentIndex(tracks_->index(row, 3));
    if (!ctx.session().report(gv::AttachMP3File(*db, idRs, source->idMp3, ss(name)))) return;
    // Reloading with idRs selects the same track again, and the list is refilled without the
    // attached file.
    FillMP3Tracks(idRs);
    // The list selection moves to the item now at the dropped file's old position, clamped to the
    // last item, so the next file can be dragged at once. For example, listRow 4 with 3 items left
    // selects row 2. This is skipped when the list is empty or shows only the placeholder.
    if (lstMPFiles_->count() > 0 && (lstMPFiles_->item(0)->flags() & Qt::ItemIsEnabled))
        lstMPFiles_->setCurrentRow(std::min(listRow, lstMPFiles_->count() - 1));
    tab_.window().recordingSaved(*source_.recording());
}

// Returns the selected rows, or only the current row when nothing is selected, sorted ascending so
// that playing and removing follow grid order. The result is empty when there is neither a
// selection nor a current row.
std::vector<int> RecordingMp3Files::selectedTrackRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : flxMPTracks_->selectionModel()->selectedRows())
        rows.push_back(i.row());
    if (rows.empty() && currentRow(flxMPTracks_) >= 0) rows.push_back(currentRow(flxMPTracks_));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void RecordingMp3Files::removeFiles() {
    Database* db = tab_.window().db();
    const std::vector<int> rows = selectedTrackRows();
    if (!db || rows.empty()) return;
    AppContext& ctx = tab_.context();
    const bool many = rows.size() > 1;
    const QString text =
        many ? QString("Do you want to remove these %1 MP3 files from these tracks?")
                   .arg(rows.size())
             : QString("Do you want to remove this MP3 file from this track?");
    // The default answer is No, so pressing Enter keeps the files.
    if (ctx.dialogs().ask(text, many ? "Remove MP3 files?" : "Remove MP3 file?", MsgButtons::YesNo,
                          MsgAnswer::No) != MsgAnswer::Yes)
        return;
    std::vector<int64_t> ids;
    // The rows are turned into idRs values before the database call, because FillMP3Tracks
    // replaces the rows afterwards.
    for (int r : rows)
        ids.push_back(tracks_->row(r).idRs);
    if (!ctx.session().report(RemoveMP3Files(*db, ids))) return;
    FillMP3Tracks(-1);
    tab_.window().recordingSaved(*source_.recording());
}

// ------------------------------------------------------------ playing

void RecordingMp3Files::playTracks() {
    if (tracks_->rowCount() == 0) return;
    // With no current row there is nothing to play, and the user hears a beep instead.
    if (currentRow(flxMPTracks_) < 0) {
        tab_.context().dialogs().beep();
        return;
    }
    std::vector<std::string> names;
    for (int r : selectedTrackRows())
        names.push_back(tracks_->row(r).mp3Name);
    PlayMP3(names);
}

void RecordingMp3Files::playListedFile() {
    QListWidgetItem* item = lstMPFiles_->currentItem();
    if (!item || !item->isSelected() || !(item->flags() & Qt::ItemIsEnabled)) {
        tab_.context().dialogs().beep();
        return;
    }
    PlayMP3({ss(item->text())});
}

void RecordingMp3Files::PlayMP3(const std::vector<std::string>& names) {
    if (!source_.source()) return;
    AppContext& ctx = tab_.context();
    // The player program comes from the session's variables. A failed read is reported and stops
    // playback here.
    auto vars = ctx.session().variables();
    if (!ctx.session().report(vars)) return;
    const Mp3PlayPlan plan =
        PlanMP3Play(source_.locate(), source_.cdVol(), vars->mp3Program, names);
    auto& d = ctx.dialogs();
    // A refusal may be silent, with no message. Otherwise it is shown as critical or as a warning,
    // depending on refusalIsError. A warning, by contrast, is shown and playback still goes ahead.
    if (plan.refusal) {
        if (!plan.silent)
            d.fail(qs(plan.refusal->message), qs(plan.refusal->title),
                   plan.refusalIsError ? MsgIcon::Critical : MsgIcon::Warning);
        return;
    }
    if (plan.warning) d.fail(qs(plan.warning->message), qs(plan.warning->title), MsgIcon::Warning);
    QStringList files;
    for (const std::string& f : plan.files)
        files << qs(f);
    const LaunchResult started = d.startProgram(qs(plan.program), files);
    if (started.ok) return;
    // Launch code 2 gets the hint about the file and the player setup; any other code is shown
    // with the launcher's error text.
    if (started.code == 2)
        d.fail(QString("Error %1 - unable to play MP3 file.  Check file exists, and also external "
                       "MP3 player program is correctly set up in Option")
                   .arg(started.code),
               "Cannot play MP3 file!");
    else
        d.fail(QString("Error occurred: %1 %2").arg(started.code).arg(started.error),
               "Cannot play MP3 file!");
}

// ------------------------------------------------------------ times and songs

void RecordingMp3Files::fillTimes() {
    RecordingsWindow& window = tab_.window();
    Database* db = window.db();
    // Pending field edits are written first, so the directory searched matches the stored source.
    // A refused write stops here.
    if (!db || !source_.source() || !source_.saveBound()) return;
    AppContext& ctx = tab_.context();
    const Mp3Directory where = source_.locate();
    if (where.place != Mp3Place::Found) {
        ctx.dialogs().fail("Directory not found.  Check hard disk, CD-ROM or directory name!",
                           "Path not found!", MsgIcon::Warning);
        return;
    }
    // The database helper gets ReadMp3Duration as its reader, and returns how many track times it
    // filled.
    auto filled = FillTrackTimesFromFiles(*db, *source_.recording(), where.dir, ReadMp3Duration);
    if (!ctx.session().report(filled)) return;
    if (*filled > 0) {
        // The list and the Details tab show the new total.
        window.RefreshRecordingList(-1);
        FillMP3Tracks(-1);
    }
    // The count is reported even when it is zero.
    ctx.dialogs().inform(QString("%1 track time(s) filled from the files.").arg(*filled),
                         "Fill track times from files");
}

void RecordingMp3Files::goToLyrics() {
    const int row = currentRow(flxMPTracks_);
    if (row < 0) return;
    // The current row's song opens on the Details tab of the songs window.
    tab_.context().navigator().showSong(tracks_->row(row).idSong, SongsTab::Details);
}

void RecordingMp3Files::showSong(int64_t idSong) {
    // findRow gives the first track of the song, or a negative row when the song has none. The row
    // is then selected by its idRs key, the same key that FillMP3Tracks uses.
    const int row = tracks_->findRow([&](const Mp3TrackRow& r) { return r.idSong == idSong; });
    if (row >= 0)
        selectRowByKey(flxMPTracks_, kMp3TrackKeyColumn, qlonglong(tracks_->row(row).idRs));
}

} // namespace gv

#include "moc_RecordingMp3Files.cpp"
