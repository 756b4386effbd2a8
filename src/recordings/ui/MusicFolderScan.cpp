/*
 * A dialog that, once shown, looks for show folders below a root, plans each one and lists it with
 * a tick box, then writes a recording for each ticked folder when asked. The shows_ vector holds
 * one Show per table row, in the order rows were added. working_ and stop_ let Stop, Close and
 * Escape end a run at its next step. added_ and newSongs_ collect what was written for the caller.
 * ScanMusicFolder is the command that picks the root, runs the dialog modally and announces what
 * was added.
 */
#include "recordings/ui/MusicFolderScan.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/LongWork.h"
#include "app/Session.h"
#include "app/StatusPanel.h"
#include "app/Widgets.h"
#include "app/WindowGeometry.h"
#include "recordings/ui/RecordingsWindow.h"
#include "recordings/ui/ShowFolderPreview.h"
#include "recordings/ui/ShowFolderTracks.h"
#include "showfolder/Catalogued.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace gv {

namespace {

QString plural(int n, const char* one, const char* many) {
    // Only a count of exactly 1 takes the singular: plural(0, "title", "titles") gives "0 titles".
    return QString::number(n) + " " + QString::fromLatin1(n == 1 ? one : many);
}

// Why a folder of a scan is not added: the plan's refusal, else a check
// that fails (a scan never adds files that do not match their checksums).
std::string scanRefusal(const ShowPlan& plan, bool newSongs) {
    std::string why = PlanRefusal(plan, newSongs);
    if (!why.empty()) return why;
    const std::vector<FileCheck> failed = FailedChecks(plan.checks);
    if (failed.empty()) return {};
    // Only the first failed check is named; with three failures the text ends with " and 2 more".
    const FileCheck& c = failed.front();
    why = std::string("checksum ") + CheckOutcomeText(c.outcome) + ": " + c.file + " (" + c.kind +
          ")";
    if (failed.size() > 1) why += " and " + std::to_string(failed.size() - 1) + " more";
    return why;
}

} // namespace

MusicFolderScan::MusicFolderScan(AppContext& ctx, const QString& root, QWidget* parent)
    : QDialog(parent), ctx_(ctx), root_(root) {
    setObjectName("dlgMusicScan");
    setWindowTitle("Scan a Music Folder");

    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName("lblStatus");
    lblStatus_->setWordWrap(true);
    flxShows_ = new QTableWidget(0, ColCount, this);
    flxShows_->setObjectName("flxShows");
    flxShows_->setHorizontalHeaderLabels({"Folder", "Concert", "Tracks", "Note"});
    flxShows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxShows_->setSelectionBehavior(QAbstractItemView::SelectRows);
    flxShows_->setSelectionMode(QAbstractItemView::SingleSelection);
    flxShows_->setWordWrap(false);
    flxShows_->verticalHeader()->hide();
    flxShows_->horizontalHeader()->setStretchLastSection(true);
    chkNewSongs_ = new QCheckBox("Add titles without a song as &new songs", this);
    chkNewSongs_->setObjectName("chkNewSongs");
    prgScan_ = new QProgressBar(this);
    prgScan_->setObjectName("prgScan");
    prgScan_->hide();
    cmdStop_ = namedButton(this, "cmdStop", "&Stop", "Stop after the folder being read or added");
    cmdStop_->hide();
    cmdAdd_ = namedButton(this, "cmdAdd", "&Add ticked", "Add a recording for each ticked folder");
    cmdClose_ = namedButton(this, "cmdClose", "&Close");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(prgScan_, 1);
    buttons->addWidget(cmdStop_);
    buttons->addStretch();
    buttons->addWidget(cmdAdd_);
    buttons->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus_);
    layout->addWidget(flxShows_, 1);
    layout->addWidget(chkNewSongs_);
    layout->addLayout(buttons);

    // Stop only raises a flag; the loops in readFolders and addTicked read it at each step.
    connect(cmdStop_, &QPushButton::clicked, this, [this] { stop_ = true; });
    connect(cmdAdd_, &QPushButton::clicked, this, &MusicFolderScan::addTicked);
    // Close goes through the reject override, so it cannot close the dialog in the middle of a
    // run.
    connect(cmdClose_, &QPushButton::clicked, this, &MusicFolderScan::reject);
    cmdAdd_->setEnabled(false);

    // The size comes from twips, is bounded to the screen's free area less a margin for the frame,
    // and is never smaller than the layout's minimum hint.
    QSize size(twipsToPixels(11000), twipsToPixels(7200));
    if (QScreen* screen = parent ? parent->screen() : QApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 40));
    resize(size.expandedTo(minimumSizeHint()));
}

MusicFolderScan::~MusicFolderScan() = default;

void MusicFolderScan::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // started_ makes the scan run only on the first show.
    if (started_) return;
    started_ = true;
    // A zero timer lets the dialog appear before the long folder loop starts.
    QTimer::singleShot(0, this, &MusicFolderScan::readFolders);
}

void MusicFolderScan::reject() {
    // While a run is going, closing turns into a stop request and the dialog stays open until the
    // loop ends.
    if (working_) {
        stop_ = true;
        return;
    }
    QDialog::reject();
}

void MusicFolderScan::setWorking(bool on, int steps) {
    working_ = on;
    // stop_ is cleared on every change, so a stop asked for during one run does not end the next.
    stop_ = false;
    cmdStop_->setVisible(on);
    prgScan_->setVisible(on);
    // readFolders calls this without a step count and sets the real range once it knows the number
    // of folders.
    prgScan_->setRange(0, std::max(steps, 0));
    prgScan_->setValue(0);
    // Add becomes usable only when idle and at least one folder was read.
    cmdAdd_->setEnabled(!on && !shows_.empty());
    cmdClose_->setEnabled(!on);
    chkNewSongs_->setEnabled(!on);
    flxShows_->setEnabled(!on);
    if (on) cmdStop_->setFocus();
}

void MusicFolderScan::addRow(const Show& show) {
    const int r = flxShows_->rowCount();
    flxShows_->insertRow(r);
    QString name = qs(show.folder);
    // Folders under the root are shown relative to it: root "/music" and folder "/music/2001/show"
    // give "2001/show"; the full path stays in the tooltip.
    if (name.startsWith(root_ + "/")) name = name.mid(root_.size() + 1);
    auto* folder = new QTableWidgetItem(name);
    folder->setToolTip(qs(show.folder));
    auto* concert = new QTableWidgetItem(show.planned ? qs(PlanConcertText(show.plan)) : "");
    auto* tracks =
        new QTableWidgetItem(show.planned ? QString::number(show.plan.tracks.size()) : "");
    auto* note = new QTableWidgetItem(qs(show.note));
    note->setToolTip(qs(show.note));
    // Only a planned folder that is not yet catalogued can be ticked; every other row is greyed.
    const bool canTick = show.planned && !show.catalogued;
    // A table item is tickable by default: only a folder that can be added keeps it.
    folder->setFlags(folder->flags() & ~Qt::ItemIsUserCheckable);
    if (canTick) {
        folder->setFlags(folder->flags() | Qt::ItemIsUserCheckable);
        // Folders that need the collector (no concert, checks that fail) are not ticked.
        folder->setCheckState(scanRefusal(show.plan, true).empty() ? Qt::Checked : Qt::Unchecked);
    }
    for (QTableWidgetItem* item : {folder, concert, tracks, note})
        if (!canTick) item->setForeground(QColor(0x80, 0x80, 0x80));
    flxShows_->setItem(r, ColFolder, folder);
    flxShows_->setItem(r, ColConcert, concert);
    flxShows_->setItem(r, ColTracks, tracks);
    flxShows_->setItem(r, ColNote, note);
}

void MusicFolderScan::readFolders() {
    Database* db = ctx_.session().db();
    // Without an open database the dialog stays empty.
    if (!db) return;
    auto catalogued = CataloguedMp3Paths(*db);
    // The catalogued MP3 paths are read once, and each plan is compared against them.
    if (!ctx_.session().report(catalogued)) return;
    setWorking(true);
    lblStatus_->setText("Looking for show folders below " + root_ + " ...");
    LongOperation op(ctx_, this);
    op.step();
    const std::vector<std::string> folders = FindShowFolders(ss(root_));
    prgScan_->setRange(0, int(folders.size()));
    size_t read = 0;
    int skipped = 0, ready = 0;
    for (; read < folders.size(); ++read) {
        lblStatus_->setText(QString("Reading folder %1 of %2: %3")
                                .arg(read + 1)
                                .arg(folders.size())
                                .arg(qs(folders[read])));
        op.step();
        // Stop is checked before the folder is read, so the folder named in the status at that
        // moment is not read and the count stays at the folders already done.
        if (stop_ || op.stopRequested()) break;
        Show show;
        show.folder = folders[read];
        auto plan = PlanShowFolder(*db, show.folder);
        if (plan) {
            show.plan = std::move(*plan);
            show.planned = true;
            // A folder already catalogued counts as skipped and is never offered for ticking.
            show.catalogued = PlanCatalogued(show.plan, *catalogued);
            if (show.catalogued) {
                show.note = "already catalogued (same MP3 source)";
                ++skipped;
            } else {
                // Notes are chosen in order: the refusal, then the count of titles without a song,
                // then the checks' summary for today. Each planned folder that is not catalogued
                // counts as ready, even when refused.
                show.note = scanRefusal(show.plan, true);
                // The refusal is asked with new songs allowed, so a folder whose only issue is new
                // titles gets the count instead.
                if (show.note.empty() && show.plan.hasNewSongs()) {
                    int n = 0;
                    for (const PlanTrack& t : show.plan.tracks)
                        if (t.match == SongMatch::New) ++n;
                    show.note = plural(n, "title", "titles").toStdString() + " without a song";
                }
                if (show.note.empty()) show.note = show.plan.checks.summary(TodayIso());
                ++ready;
            }
        } else {
            // A folder that could not be planned shows the planner's message and counts as neither
            // ready nor skipped.
            show.note = plan.status().message;
        }
        addRow(show);
        shows_.push_back(std::move(show));
        prgScan_->setValue(int(read + 1));
    }
    const bool stopped = read < folders.size();
    setWorking(false);
    flxShows_->resizeColumnsToContents();
    // For example: "3 show folders below /music: 2 to add, 1 already catalogued."
    QString text = stopped
                       ? QString("Stopped after %1 of %2 folders: ").arg(read).arg(folders.size())
                       : QString("%1 below %2: ")
                             .arg(plural(int(folders.size()), "show folder", "show folders"))
                             .arg(root_);
    text += QString("%1 to add, %2 already catalogued.").arg(ready).arg(skipped);
    // With no folder found, this text replaces the counts.
    if (folders.empty()) text = "No folder with audio files below " + root_ + ".";
    lblStatus_->setText(text);
}

void MusicFolderScan::addTicked() {
    if (working_) return;
    std::vector<size_t> ticked;
    for (size_t i = 0; i < shows_.size(); ++i) {
        QTableWidgetItem* item = flxShows_->item(row(i), ColFolder);
        // A tick counts only on rows that are still tickable, so folders added earlier or never
        // tickable are left out.
        if (item && (item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked)
            ticked.push_back(i);
    }
    auto& d = ctx_.dialogs();
    if (ticked.empty()) {
        d.fail("Tick the folders to add first.", "Nothing to add!", MsgIcon::Information);
        return;
    }
    Database* db = ctx_.session().db();
    if (!db) return;
    // The new-songs box is read once, for the whole run.
    const bool newSongs = chkNewSongs_->isChecked();
    const std::string today = TodayIso();
    setWorking(true, int(ticked.size()));
    QStringList refused;
    int recordings = 0;
    size_t done = 0;
    {
        LongOperation op(ctx_, this);
        for (; done < ticked.size(); ++done) {
            Show& show = shows_[ticked[done]];
            const int r = row(ticked[done]);
            lblStatus_->setText(QString("Adding %1 of %2: %3")
                                    .arg(done + 1)
                                    .arg(ticked.size())
                                    .arg(qs(show.folder)));
            op.step();
            if (stop_ || op.stopRequested()) break;
            // Every folder is checked again with the box's setting, so a folder with new titles is
            // refused here when new songs are not allowed.
            std::string why = scanRefusal(show.plan, newSongs);
            if (why.empty()) {
                auto written = WriteShowPlan(*db, show.plan, newSongs, today);
                if (written) {
                    added_.insert(added_.end(), written->idRecs.begin(), written->idRecs.end());
                    recordings += int(written->idRecs.size());
                    // newSongs_ stays true once any written plan added a song.
                    newSongs_ = newSongs_ || written->newSongs > 0;
                    show.added = true;
                    show.note = "added";
                } else {
                    why = written.status().message;
                }
            }
            QTableWidgetItem* folder = flxShows_->item(r, ColFolder);
            // Every processed row is unticked, so a second Add does not retry it.
            folder->setCheckState(Qt::Unchecked);
            if (show.added) {
                folder->setFlags(folder->flags() & ~Qt::ItemIsUserCheckable);
                for (int c = 0; c < ColCount; ++c)
                    flxShows_->item(r, c)->setForeground(QColor(0x80, 0x80, 0x80));
            } else {
                show.note = "refused: " + why;
                refused << flxShows_->item(r, ColFolder)->text() + ": " + qs(why);
                // A refused row keeps its tick box so it can be ticked again, and its note turns
                // red.
                flxShows_->item(r, ColNote)->setForeground(QColor(0xC0, 0x10, 0x10));
            }
            flxShows_->item(r, ColNote)->setText(qs(show.note));
            flxShows_->item(r, ColNote)->setToolTip(qs(show.note));
            prgScan_->setValue(int(done + 1));
        }
    }
    const bool stopped = done < ticked.size();
    setWorking(false);
    QString summary = plural(recordings, "recording", "recordings") + " added";
    if (!refused.isEmpty())
        summary += ", " + plural(int(refused.size()), "folder", "folders") + " refused:\n" +
                   refused.join("\n");
    if (stopped)
        summary += QString("\nStopped before %1.")
                       .arg(plural(int(ticked.size() - done), "ticked folder", "ticked folders"));
    lblStatus_->setText(summary);
    d.inform(summary, "Scan a Music Folder");
}

// ------------------------------------------------------------ the command

void ScanMusicFolder(RecordingsWindow& window) {
    AppContext& ctx = window.context();
    // The lock check and the panel's pending edits come before the folder choice, so a refused
    // edit stops the command before any dialog opens.
    if (window.lock().refuseWhenLocked()) return;
    if (!window.panel().apply()) return;
    auto root = ctx.dialogs().chooseDirectory("Scan a music folder", QString());
    // A cancelled or empty choice ends the command.
    if (!root || root->isEmpty()) return;
    QString folder = *root;
    // Trailing slashes are removed so the root matches the folder prefix used to shorten names:
    // "/music//" becomes "/music", while "/" stays as it is.
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    MusicFolderScan scan(ctx, folder, &window);
    ctx.dialogs().execDialog(&scan);
    // Runs after the modal dialog closes and passes on the recording ids and whether any new songs
    // were added.
    AnnounceShowsAdded(window, scan.added(), scan.newSongsAdded());
}

} // namespace gv
