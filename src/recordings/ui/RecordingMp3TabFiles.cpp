// The MP3 tab's tracks and files: the track grid, the list of unlinked
// files, dragging files onto tracks, removing, playing, track times and the
// pop-up menus.
#include "recordings/ui/RecordingMp3Tab.h"

#include "app/AppContext.h"
#include "app/Grid.h"
#include "app/Navigator.h"
#include "app/Session.h"
#include "app/ShellCommands.h"
#include "app/Widgets.h"
#include "recordings/ui/Mp3TagReader.h"

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTableView>

#include <algorithm>

namespace gv {

namespace {

// The list row and file name a drag from the file list carries.
std::optional<std::pair<int, QString>> draggedFile(const QMimeData* data) {
    // The payload is the list row, a newline, then the file name, for example "3\nSong.mp3" gives
    // row 3 and Song.mp3. With no newline, or with a newline first (so no row), the drag is
    // refused. A row that is not a number reads as 0.
    if (!data || !data->hasFormat(Mp3FileList::kMimeType)) return std::nullopt;
    const QString text = QString::fromUtf8(data->data(Mp3FileList::kMimeType));
    const qsizetype cut = text.indexOf('\n');
    if (cut <= 0) return std::nullopt;
    return std::make_pair(text.left(cut).toInt(), text.mid(cut + 1));
}

} // namespace

// Creates the three pop-up menus, one each for the track grid, the CD flag check box and the file
// list, and wires each to its widget's context-menu request.
void RecordingMp3Tab::buildMenus() {
    mnuTracks_ = new QMenu(this);
    mnuTracks_->setObjectName("mnuMP3Tracks");
    addMenuAction(mnuTracks_, this, "mnuMP3Play", "&Play MP3 file(s)", [this] { playTracks(); });
    addMenuAction(mnuTracks_, this, "mnuMP3Remove", "&Remove MP3 file(s)",
                  [this] { removeFiles(); });
    QAction* lyrics =
        addMenuAction(mnuTracks_, this, "mnuMP3Lyrics", "GoTo &Lyrics", [this] { goToLyrics(); });
    Navigator::enableLink(lyrics, kSongsWindow);
    addMenuAction(mnuTracks_, this, "mnuMP3FillTimes", "Fill track times from files",
                  [this] { fillTimes(); });
    connect(flxMPTracks_, &QWidget::customContextMenuRequested, this, &RecordingMp3Tab::tracksMenu);

    mnuCdFlag_ = new QMenu(this);
    mnuCdFlag_->setObjectName("mnuCDFlag");
    addMenuAction(mnuCdFlag_, this, "mnuCDFlagClear", "&Disable all CD-ROM flags",
                  [this] { setAllCdFlags(false); });
    addMenuAction(mnuCdFlag_, this, "mnuCDFlagSet", "&Set all CD-ROM flags",
                  [this] { setAllCdFlags(true); });
    chkCDFlag_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The CD flag menu opens only when a source is loaded and no new entry is running.
    connect(chkCDFlag_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (source_ && !entering_) mnuCdFlag_->popup(chkCDFlag_->mapToGlobal(pos));
    });

    mnuFiles_ = new QMenu(this);
    mnuFiles_->setObjectName("mnuMP3Files");
    addMenuAction(mnuFiles_, this, "mnuMP3FilePlay", "&Play", [this] { playListedFile(); });
    connect(lstMPFiles_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QListWidgetItem* item = lstMPFiles_->currentItem();
        // The menu needs the current item to be selected too, so a right click with only a stale
        // current item does nothing.
        if (item && item->isSelected()) mnuFiles_->popup(lstMPFiles_->mapToGlobal(pos));
    });
}

void RecordingMp3Tab::tracksMenu(const QPoint& pos) {
    const QModelIndex idx = flxMPTracks_->indexAt(pos);
    if (tracks_->rowCount() == 0 || !idx.isValid()) return;
    // A right click inside a multi-row selection keeps it, so the menu acts on all those rows;
    // otherwise the clicked row becomes the only selection.
    if (selectedTrackRows().size() <= 1) {
        flxMPTracks_->setCurrentIndex(idx);
        flxMPTracks_->selectRow(idx.row());
    }
    mnuTracks_->popup(flxMPTracks_->viewport()->mapToGlobal(pos));
}

// ------------------------------------------------------------ tracks and files

void RecordingMp3Tab::FillMP3Tracks(int64_t target) {
    // -1 is resolved to the current row's key before setRows replaces the rows; with no current
    // row it becomes -2, which means no reselection.
    if (target == -1) {
        const QVariant key = currentKey(flxMPTracks_, kMp3TrackKeyColumn);
        target = key.isValid() ? key.toLongLong() : -2;
    }
    std::vector<Mp3TrackRow> rows;
    // With no database or no recording the grid is emptied; a failed read is reported and also
    // leaves it empty.
    if (Database* db = window_.db(); db && idRec_) {
        auto read = gv::FillMP3Tracks(*db, *idRec_);
        if (ctx_.session().report(read)) rows = std::move(*read);
    }
    tracks_->setRows(std::move(rows));
    txtMPCDvol_->setEnabled(source_ && chkCDFlag_->isChecked());
    // The files are listed after the tracks because the list leaves out the names that the new
    // rows already link.
    FillMP3Files();
    if (target != -2) selectRowByKey(flxMPTracks_, kMp3TrackKeyColumn, qlonglong(target));
}

void RecordingMp3Tab::FillMP3Files() {
    lstMPFiles_->clear();
    if (!source_) return;
    const Mp3Directory where = locate();
    std::vector<std::string> files;
    bool found = where.place == Mp3Place::Found;
    if (where.place == Mp3Place::NoBase && !toldNoBase_) {
        // Said once per window; afterwards the list alone shows it.
        toldNoBase_ = true;
        ctx_.dialogs().fail(kMp3NoBase, kMp3NoBaseTitle);
    }
    if (found) {
        auto listed = gv::FillMP3Files(where.dir, LinkedMP3Names(tracks_->rows()));
        found = listed.ok();
        if (found) files = std::move(*listed);
    }
    // A failed listing counts as not found. The list then holds one disabled item with the
    // not-found text, and the other methods recognise it by its missing ItemIsEnabled flag.
    if (!found) {
        auto* item = new QListWidgetItem(kMp3DirectoryNotFound, lstMPFiles_);
        item->setFlags(Qt::NoItemFlags);
        return;
    }
    for (const std::string& f : files)
        lstMPFiles_->addItem(qs(f));
}

void RecordingMp3Tab::fileSelected() {
    // The title tag and playing time of the file under the pointer's item.
    QListWidgetItem* item = lstMPFiles_->currentItem();
    // Tags are read once per item, because a non-empty tooltip marks it done; the disabled
    // not-found item is skipped.
    if (!item || !(item->flags() & Qt::ItemIsEnabled) || !item->toolTip().isEmpty()) return;
    const Mp3Directory where = locate();
    if (where.place != Mp3Place::Found) return;
    const Mp3FileTags tags = ReadMp3Tags(where.dir + "/" + ss(item->text()));
    QString tip = qs(tags.title);
    if (tags.seconds)
        tip += (tip.isEmpty() ? "" : "  ") + QString("(%1)").arg(qs(Mp3TrackTime(*tags.seconds)));
    // The tip is the title followed by two spaces and the time in parentheses, the time alone when
    // there is no title, or the file name when there is neither.
    item->setToolTip(tip.isEmpty() ? item->text() : tip);
}

bool RecordingMp3Tab::eventFilter(QObject* watched, QEvent* event) {
    // Drags over the track grid's viewport are handled here. Returning true keeps the view's own
    // drag handling out of them.
    if (watched == flxMPTracks_->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDropEvent*>(event);
            // A copy is accepted only for a payload from the file list and only while a source is
            // loaded.
            if (draggedFile(e->mimeData()) && source_) {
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
            // A drop without a file payload goes on to the view.
            if (!file) return false;
            e->setDropAction(Qt::CopyAction);
            e->accept();
            // indexAt gives row -1 for a drop below the rows, and AttachMP3File rejects that row
            // with a beep.
            AttachMP3File(flxMPTracks_->indexAt(e->position().toPoint()).row(), file->second,
                          file->first);
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RecordingMp3Tab::AttachMP3File(int row, const QString& name, int listRow) {
    Database* db = window_.db();
    if (!db || !source_) return;
    if (row < 0 || row >= tracks_->rowCount()) {
        ctx_.dialogs().beep(); // a drop on the header or below the rows
        return;
    }
    const int64_t idRs = tracks_->row(row).idRs;
    flxMPTracks_->setCurrentIndex(tracks_->index(row, 3));
    if (!ctx_.session().report(gv::AttachMP3File(*db, idRs, source_->idMp3, ss(name)))) return;
    // The reload reselects the attached track and rebuilds the file list without that file. The
    // next file then moves into listRow, which is clamped to the last item. For example, dropping
    // row 4 of 5 leaves 4 items and selects row 3.
    FillMP3Tracks(idRs);
    // The file list's first item is checked so that the disabled not-found item is never selected.
    if (lstMPFiles_->count() > 0 && (lstMPFiles_->item(0)->flags() & Qt::ItemIsEnabled))
        lstMPFiles_->setCurrentRow(std::min(listRow, lstMPFiles_->count() - 1));
    window_.recordingSaved(*idRec_);
}

// Returns the selected rows in ascending order, or the current row alone when nothing is selected,
// or an empty list when there is neither.
std::vector<int> RecordingMp3Tab::selectedTrackRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : flxMPTracks_->selectionModel()->selectedRows())
        rows.push_back(i.row());
    if (rows.empty() && currentRow(flxMPTracks_) >= 0) rows.push_back(currentRow(flxMPTracks_));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void RecordingMp3Tab::removeFiles() {
    Database* db = window_.db();
    const std::vector<int> rows = selectedTrackRows();
    if (!db || rows.empty()) return;
    const bool many = rows.size() > 1;
    const QString text =
        many ? QString("Do you want to remove these %1 MP3 files from these tracks?")
                   .arg(rows.size())
             : QString("Do you want to remove this MP3 file from this track?");
    // No is the default answer, and anything but Yes leaves the files linked.
    if (ctx_.dialogs().ask(text, many ? "Remove MP3 files?" : "Remove MP3 file?", MsgButtons::YesNo,
                           MsgAnswer::No) != MsgAnswer::Yes)
        return;
    std::vector<int64_t> ids;
    // The track IDs are collected before the write, because the rows are reloaded after it.
    for (int r : rows)
        ids.push_back(tracks_->row(r).idRs);
    if (!ctx_.session().report(RemoveMP3Files(*db, ids))) return;
    // -1 keeps the current track selected across the reload.
    FillMP3Tracks(-1);
    window_.recordingSaved(*idRec_);
}

// ------------------------------------------------------------ playing

void RecordingMp3Tab::playTracks() {
    if (tracks_->rowCount() == 0) return;
    // A grid with rows but no current row only beeps. Otherwise the MP3 name of each selected
    // track is played.
    if (currentRow(flxMPTracks_) < 0) {
        ctx_.dialogs().beep();
        return;
    }
    std::vector<std::string> names;
    for (int r : selectedTrackRows())
        names.push_back(tracks_->row(r).mp3Name);
    PlayMP3(names);
}

void RecordingMp3Tab::playListedFile() {
    QListWidgetItem* item = lstMPFiles_->currentItem();
    if (!item || !item->isSelected() || !(item->flags() & Qt::ItemIsEnabled)) {
        ctx_.dialogs().beep();
        return;
    }
    PlayMP3({ss(item->text())});
}

void RecordingMp3Tab::PlayMP3(const std::vector<std::string>& names) {
    if (!source_) return;
    auto vars = ctx_.session().variables();
    if (!ctx_.session().report(vars)) return;
    // The plan is built from the located directory, the CD volume text and the player program set
    // in the session variables.
    const Mp3PlayPlan plan =
        PlanMP3Play(locate(), ss(txtMPCDvol_->text()), vars->mp3Program, names);
    auto& d = ctx_.dialogs();
    // A refusal stops playback. A silent refusal shows nothing, and any other refusal shows as an
    // error or a warning. A warning, by contrast, is shown and playback still goes ahead.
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
    // Code 2 gets a hint about the file and the player setup; any other code is shown together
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

void RecordingMp3Tab::fillTimes() {
    Database* db = window_.db();
    // The source's pending edits are written first, and if that fails nothing is filled.
    if (!db || !source_ || !saveBound()) return;
    const Mp3Directory where = locate();
    if (where.place != Mp3Place::Found) {
        ctx_.dialogs().fail("Directory not found.  Check hard disk, CD-ROM or directory name!",
                            "Path not found!", MsgIcon::Warning);
        return;
    }
    auto filled = FillTrackTimesFromFiles(*db, *idRec_, where.dir, ReadMp3Duration);
    if (!ctx_.session().report(filled)) return;
    // The list and the tracks are reloaded only when some times were filled, but the count is
    // reported in every case, including zero.
    if (*filled > 0) {
        // The list and the Details tab show the new total.
        window_.RefreshRecordingList(-1);
        FillMP3Tracks(-1);
    }
    ctx_.dialogs().inform(QString("%1 track time(s) filled from the files.").arg(*filled),
                          "Fill track times from files");
}

void RecordingMp3Tab::goToLyrics() {
    const int row = currentRow(flxMPTracks_);
    if (row < 0) return;
    // Jumps to the current track's song on its Details tab.
    ctx_.navigator().showSong(tracks_->row(row).idSong, SongsTab::Details);
}

void RecordingMp3Tab::showSong(int64_t idSong) {
    // The first track row with this song is selected through its idRs key; when no row matches,
    // the selection is left unchanged.
    const int row = tracks_->findRow([&](const Mp3TrackRow& r) { return r.idSong == idSong; });
    if (row >= 0)
        selectRowByKey(flxMPTracks_, kMp3TrackKeyColumn, qlonglong(tracks_->row(row).idRs));
}

} // namespace gv
