/*
 * Shows a plan for adding a recording from a show folder and writes it only when the user accepts.
 * The plan is shown with its concert choice, recording title and volumes, MP3 sources, checksum
 * results, a grid of tracks with song choices, and the files it did not use. The dialog edits its
 * own copy, plan_: choosing a concert, typing details, toggling one recording per disc and editing
 * the grid each change plan_, and the grid's model is then reloaded. An optional FLAC decode adds
 * "decode" checks that replace those of an earlier decode. Add refuses an incomplete plan and asks
 * before writing over failed checksums; the written result stays in written_. AddFromShowFolder
 * runs the steps in order: edit lock, pending edits, folder choice, plan, song list, dialog, then
 * notices to the other windows.
 */
#include "recordings/ui/ShowFolderPreview.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/LongWork.h"
#include "app/Session.h"
#include "app/StatusPanel.h"
#include "app/Widgets.h"
#include "app/WindowGeometry.h"
#include "recordings/ui/RecordingsWindow.h"
#include "recordings/ui/ShowFolderTracks.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace gv {

namespace {

// The buddy lets the label's mnemonic, such as the o of "C&oncert:", move focus to its field.
QLabel* fieldLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// Every widget is built first, then filled from plan_. Signals are connected only after that.
ShowFolderPreview::ShowFolderPreview(AppContext& ctx, ShowPlan plan, std::vector<SongChoice> songs,
                                     QWidget* parent)
    : QDialog(parent), ctx_(ctx), plan_(std::move(plan)) {
    setObjectName("dlgShowFolder");
    setWindowTitle("Add Recording from Folder");

    auto* top = new QGridLayout;
    txtFolder_ = new QLineEdit(qs(plan_.folder), this);
    txtFolder_->setObjectName("txtFolder");
    txtFolder_->setReadOnly(true);
    txtFolder_->setToolTip(plan_.textFile.empty() ? QString("No text file in the folder")
                                                  : "Text file: " + qs(plan_.textFile));
    top->addWidget(fieldLabel("Folder:", txtFolder_, this), 0, 0);
    top->addWidget(txtFolder_, 0, 1, 1, 3);

    cmbConcert_ = new QComboBox(this);
    cmbConcert_->setObjectName("cmbConcert");
    cmbConcert_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbConcert_->setMinimumContentsLength(16);
    txtDetails_ = new QLineEdit(qs(plan_.newDetails), this);
    txtDetails_->setObjectName("txtDetails");
    txtDetails_->setToolTip("Details of the new concert (from the text file's venue line)");
    top->addWidget(fieldLabel("C&oncert:", cmbConcert_, this), 1, 0);
    top->addWidget(cmbConcert_, 1, 1);
    auto* lblDetails = fieldLabel("De&tails:", txtDetails_, this);
    lblDetails->setObjectName("lblDetails");
    top->addWidget(lblDetails, 1, 2);
    top->addWidget(txtDetails_, 1, 3);

    lblRecording_ = new QLabel(this);
    lblRecording_->setObjectName("lblRecording");
    lblRecording_->setWordWrap(true);
    lblMp3_ = new QLabel(this);
    lblMp3_->setObjectName("lblMp3");
    lblMp3_->setWordWrap(true);
    top->addWidget(new QLabel("Recording:", this), 2, 0);
    top->addWidget(lblRecording_, 2, 1);
    top->addWidget(new QLabel("MP3 source:", this), 2, 2);
    top->addWidget(lblMp3_, 2, 3);

    chkPerDisc_ = new QCheckBox("One recording per &disc", this);
    chkPerDisc_->setObjectName("chkPerDisc");
    chkPerDisc_->setToolTip("Vol 1 of N for each disc instead of one recording");
    // Per-disc recordings make sense only for more than one disc. The box starts ticked when the
    // plan already has more than one recording.
    chkPerDisc_->setEnabled(plan_.discs > 1);
    chkPerDisc_->setChecked(plan_.recordings > 1);
    chkNewSongs_ = new QCheckBox("Add titles without a song as &new songs", this);
    chkNewSongs_->setObjectName("chkNewSongs");
    top->addWidget(chkPerDisc_, 3, 1);
    top->addWidget(chkNewSongs_, 3, 3);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);

    lblChecks_ = new QLabel(this);
    lblChecks_->setObjectName("lblChecks");
    lblChecks_->setWordWrap(true);

    // The song delegate lets the Song column be edited. Each later change to plan_ is followed by
    // model_->reload(), so the grid shows the current plan.
    model_ = new ShowTrackModel(plan_, std::move(songs), this);
    flxTracks_ = new QTableView(this);
    flxTracks_->setObjectName("flxTracks");
    flxTracks_->setModel(model_);
    flxTracks_->setItemDelegateForColumn(ShowTrackModel::ColSong, new SongChoiceDelegate(this));
    flxTracks_->setSelectionBehavior(QAbstractItemView::SelectRows);
    flxTracks_->setSelectionMode(QAbstractItemView::SingleSelection);
    flxTracks_->setEditTriggers(QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::SelectedClicked);
    flxTracks_->verticalHeader()->hide();
    flxTracks_->setWordWrap(false);
    flxTracks_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    flxTracks_->horizontalHeader()->setStretchLastSection(true);
    flxTracks_->resizeColumnsToContents();
    // The grid keeps room for at least three rows when the window is small.
    flxTracks_->setMinimumHeight(gridHeightForRows(flxTracks_, 3));

    lblProblems_ = new QLabel("Files not used or not checked:", this);
    lblProblems_->setObjectName("lblProblems");
    lstProblems_ = new QListWidget(this);
    lstProblems_->setObjectName("lstProblems");
    // The problem list is capped at about four lines of text plus 8 pixels.
    lstProblems_->setMaximumHeight(lstProblems_->fontMetrics().height() * 4 + 8);

    cmdDecode_ = namedButton(this, "cmdDecode", "Check &audio",
                             "Decode every FLAC file and compare its audio with the stored MD5");
    cmdStop_ = namedButton(this, "cmdStop", "&Stop", "Stop checking the audio");
    // Stop and the progress bar are visible only while the audio is being decoded.
    cmdStop_->hide();
    prgDecode_ = new QProgressBar(this);
    prgDecode_->setObjectName("prgDecode");
    prgDecode_->hide();
    cmdAdd_ = namedButton(this, "cmdAdd", "&Add", "Add the recording to the library");
    cmdCancel_ = namedButton(this, "cmdCancel", "&Cancel", "Close without adding anything");
    cmdAdd_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDecode_);
    buttons->addWidget(cmdStop_);
    buttons->addWidget(prgDecode_, 1);
    buttons->addStretch();
    buttons->addWidget(cmdAdd_);
    buttons->addWidget(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblChecks_);
    layout->addWidget(flxTracks_, 1);
    layout->addWidget(lblProblems_);
    layout->addWidget(lstProblems_);
    layout->addLayout(buttons);

    // These fills run before the connections below. Setting the combo's index in fillConcerts
    // therefore does not reach concertChosen, and plan_.chosen stays as planned.
    fillConcerts();
    showRecording();
    showChecks();
    showNewSongs();
    for (const PlanProblem& p : plan_.problems)
        lstProblems_->addItem(qs(p.file + ": " + p.reason));
    // The problem label and list are hidden when there are no problems. showChecks may add entries
    // later and shows them again.
    lblProblems_->setVisible(lstProblems_->count() > 0);
    lstProblems_->setVisible(lstProblems_->count() > 0);

    connect(cmbConcert_, &QComboBox::currentIndexChanged, this, &ShowFolderPreview::concertChosen);
    // textEdited fires only on the user's typing, not when the text is set in code. The typed
    // details go into plan_.newDetails and the grid follows.
    connect(txtDetails_, &QLineEdit::textEdited, this, [this](const QString& text) {
        plan_.newDetails = ss(text);
        model_->reload();
    });
    connect(chkPerDisc_, &QCheckBox::toggled, this, &ShowFolderPreview::perDiscToggled);
    connect(model_, &ShowTrackModel::tracksEdited, this, &ShowFolderPreview::showNewSongs);
    connect(cmdDecode_, &QPushButton::clicked, this, &ShowFolderPreview::decodeAudio);
    // The decode loop reads stop_ before each file, so the file in progress is finished first.
    connect(cmdStop_, &QPushButton::clicked, this, [this] { stop_ = true; });
    connect(cmdAdd_, &QPushButton::clicked, this, &ShowFolderPreview::add);
    connect(cmdCancel_, &QPushButton::clicked, this, &ShowFolderPreview::reject);

    // The default size shows a show of a dozen tracks; a small screen gets
    // what it has (the grid takes what is left).
    QSize size(twipsToPixels(12000), twipsToPixels(8400));
    // The size is bounded by the screen's free area less a 16 by 40 pixel margin. It is then
    // expanded to minimumSizeHint, so the layout never gets less than it needs.
    if (QScreen* screen = parent ? parent->screen() : QApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 40));
    resize(size.expandedTo(minimumSizeHint()));
}

ShowFolderPreview::~ShowFolderPreview() = default;

// Each item's data is an index into plan_.candidates, or -1 for no concert. concertChosen acts
// only in the Several case, so the 0 stored for One is never read. The details field is shown only
// for a new concert that has not been chosen.
void ShowFolderPreview::fillConcerts() {
    const QString day = plan_.date ? qs(plan_.date->text()) : QString();
    const bool isNew = plan_.concert == ConcertFound::New && !plan_.chosen;
    switch (plan_.concert) {
    case ConcertFound::One:
        cmbConcert_->addItem(day + " " + qs(plan_.chosen->details), 0);
        break;
    case ConcertFound::Several:
        cmbConcert_->addItem("(choose the concert)", -1);
        for (size_t i = 0; i < plan_.candidates.size(); ++i)
            cmbConcert_->addItem(day + " " + qs(plan_.candidates[i].details), int(i));
        // The item for the planned concert is matched by idDate. The index is one more than its
        // place in candidates because item 0 is the prompt: candidates[2] becomes item 3.
        if (plan_.chosen)
            for (size_t i = 0; i < plan_.candidates.size(); ++i)
                if (plan_.candidates[i].idDate == plan_.chosen->idDate)
                    cmbConcert_->setCurrentIndex(int(i) + 1);
        break;
    case ConcertFound::New:
        cmbConcert_->addItem("new concert: " + day, -1);
        break;
    case ConcertFound::NoDate:
        cmbConcert_->addItem("no concert date found", -1);
        cmbConcert_->setEnabled(false);
        break;
    }
    cmbConcert_->setToolTip(plan_.dateFrom.empty()
                                ? QString("No date in the text file or the folder's name")
                                : "Date from the " + qs(plan_.dateFrom));
    txtDetails_->setVisible(isNew);
    // The label is found by the object name the constructor gave it.
    findChild<QLabel*>("lblDetails")->setVisible(isNew);
}

// The prompt item (-1) or an index outside candidates clears plan_.chosen. Add then refuses until
// a concert is picked.
void ShowFolderPreview::concertChosen(int index) {
    if (plan_.concert != ConcertFound::Several) return;
    const int at = cmbConcert_->itemData(index).toInt();
    if (at >= 0 && size_t(at) < plan_.candidates.size())
        plan_.chosen = plan_.candidates[size_t(at)];
    else
        plan_.chosen.reset();
    model_->reload();
}

// NumberPlanTracks numbers the tracks again for one recording or one per disc. The grid and the
// recording label's volume count follow.
void ShowFolderPreview::perDiscToggled(bool on) {
    NumberPlanTracks(plan_, on);
    model_->reload();
    showRecording();
}

// For example, title "X", 3 recordings and source "FLAC" give "X (3 volumes), source FLAC". Empty
// MP3 paths are skipped, and the label reads "none" when nothing is left.
void ShowFolderPreview::showRecording() {
    QString text = qs(plan_.title);
    if (plan_.recordings > 1) text += QString(" (%1 volumes)").arg(plan_.recordings);
    if (!plan_.sourceType.empty()) text += ", source " + qs(plan_.sourceType);
    lblRecording_->setText(text);
    QStringList mp3;
    for (const std::string& p : plan_.mp3Paths)
        if (!p.empty()) mp3 << qs(p);
    if (!plan_.mp3Note.empty()) mp3 << qs(plan_.mp3Note);
    lblMp3_->setText(mp3.isEmpty() ? QString("none") : mp3.join("; "));
}

// Failed checks are named up to four files. With six failures the label starts "6 checks fail the
// checksums:", names four files and adds "and 2 more", then gives the summary. The text is red and
// bold only while a check fails.
void ShowFolderPreview::showChecks() {
    const std::vector<FileCheck> failed = FailedChecks(plan_.checks);
    QString text = qs(plan_.checks.summary(TodayIso()));
    if (!failed.empty()) {
        QStringList files;
        for (const FileCheck& c : failed)
            if (files.size() < 4) files << qs(c.file) + " (" + qs(c.kind) + ")";
        if (failed.size() > 4) files << QString("and %1 more").arg(failed.size() - 4);
        text = QString::number(failed.size()) +
               (failed.size() == 1 ? " check fails" : " checks fail") +
               " the checksums: " + files.join(", ") + ". " + text;
    }
    lblChecks_->setText(text);
    lblChecks_->setStyleSheet(failed.empty() ? QString()
                                             : QString("color: #c01010; font-weight: bold;"));
    // Checks of files that are no track of the plan (missing, refused
    // paths, unreadable checksum files) go with the problems.
    for (const FileCheck& c : failed) {
        const bool track = std::any_of(plan_.tracks.begin(), plan_.tracks.end(),
                                       [&](const PlanTrack& t) { return t.file == c.file; });
        if (track) continue;
        QString line = qs(c.file + ": " + c.kind + " " + CheckOutcomeText(c.outcome) +
                          (c.detail.empty() ? "" : ", " + c.detail));
        if (lstProblems_->findItems(line, Qt::MatchExactly).isEmpty()) {
            lstProblems_->addItem(line);
            lstProblems_->item(lstProblems_->count() - 1)->setForeground(QColor(0xC0, 0x10, 0x10));
        }
    }
    lblProblems_->setVisible(lstProblems_->count() > 0);
    lstProblems_->setVisible(lstProblems_->count() > 0);
}

// The count follows grid edits through tracksEdited. With none, the box is disabled. With 1 it
// reads "Add 1 title …", with 3 "Add 3 titles …".
void ShowFolderPreview::showNewSongs() {
    int n = 0;
    for (const PlanTrack& t : plan_.tracks)
        if (t.match == SongMatch::New) ++n;
    chkNewSongs_->setEnabled(n > 0);
    chkNewSongs_->setText(
        n > 0 ? QString("Add %1 title%2 without a song as &new songs").arg(n).arg(n == 1 ? "" : "s")
              : QString("Add titles without a song as &new songs"));
}

// Only names longer than ".flac" that end with it, in any case, are decoded. The work runs in this
// call, one file at a time, and the progress bar's text names the current file.
void ShowFolderPreview::decodeAudio() {
    std::vector<std::string> files;
    for (const PlanTrack& t : plan_.tracks)
        if (t.file.size() > 5 &&
            QString::fromStdString(t.file).endsWith(".flac", Qt::CaseInsensitive))
            files.push_back(t.file);
    if (files.empty()) {
        ctx_.dialogs().inform("The folder has no FLAC files to decode.", "Check audio");
        return;
    }
    working_ = true;
    stop_ = false;
    // Cancel is disabled, but reject still reaches the loop through stop_, for example by Escape.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdDecode_, cmdAdd_, cmdCancel_, flxTracks_,
                                                      cmbConcert_, chkPerDisc_})
        w->setEnabled(false);
    cmdStop_->show();
    prgDecode_->setRange(0, int(files.size()));
    prgDecode_->setValue(0);
    prgDecode_->show();
    std::vector<FileCheck> results;
    {
        LongOperation op(ctx_, this);
        for (size_t i = 0; i < files.size(); ++i) {
            prgDecode_->setFormat(
                QString("%1 of %2: %3").arg(i + 1).arg(files.size()).arg(qs(files[i])));
            op.step();
            if (stop_ || op.stopRequested()) break;
            // An empty reason means the decoded audio matched. Otherwise the check is a Mismatch
            // with the reason as its detail.
            const std::string why = DecodeFlacCheck(plan_.folder + "/" + files[i]);
            results.push_back(
                {"decode", files[i], why.empty() ? CheckOutcome::Ok : CheckOutcome::Mismatch, why});
            prgDecode_->setValue(int(i + 1));
        }
    }
    // complete is true only when every file was decoded. If the loop is stopped before the 3rd of
    // 5 files, 2 results are kept, decoded stays false and the label adds "stopped after 2 of 5
    // files".
    const bool complete = results.size() == files.size();
    // The new results replace those of an earlier decode.
    auto& checks = plan_.checks.checks;
    // Only the earlier "decode" checks are removed; checks of other kinds stay.
    checks.erase(std::remove_if(checks.begin(), checks.end(),
                                [](const FileCheck& c) { return c.kind == "decode"; }),
                 checks.end());
    checks.insert(checks.end(), results.begin(), results.end());
    plan_.checks.decoded = complete;
    working_ = false;
    cmdStop_->hide();
    prgDecode_->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{cmdDecode_, cmdAdd_, cmdCancel_, flxTracks_})
        w->setEnabled(true);
    // The combo and the checkbox get back the enabled rules of the constructor, not simply true.
    cmbConcert_->setEnabled(plan_.concert != ConcertFound::NoDate);
    chkPerDisc_->setEnabled(plan_.discs > 1);
    model_->reload();
    showChecks();
    if (!complete)
        lblChecks_->setText(lblChecks_->text() +
                            QString(" Audio check stopped after %1 of %2 files.")
                                .arg(results.size())
                                .arg(files.size()));
}

// While decoding, Cancel or Escape only asks the loop to stop, and the dialog stays open. Once
// idle it closes as usual.
void ShowFolderPreview::reject() {
    if (working_) {
        stop_ = true;
        return;
    }
    QDialog::reject();
}

// PlanRefusal returns an empty text when the plan can be written. Its first letter is made upper
// case for the message. An unchosen concert gets its own message. Unmatched titles get a hint that
// names the checkbox, its & removed.
void ShowFolderPreview::add() {
    if (working_) return;
    auto& d = ctx_.dialogs();
    const bool newSongs = chkNewSongs_->isChecked();
    const std::string refusal = PlanRefusal(plan_, newSongs);
    if (!refusal.empty()) {
        QString text = qs(refusal);
        text[0] = text[0].toUpper();
        if (!plan_.chosen && plan_.concert == ConcertFound::Several)
            text = "Please choose the concert these tracks were recorded at.";
        else if (!newSongs && plan_.hasNewSongs())
            text += ".\nChoose a song for each of them (double-click the Song column), or tick \"" +
                    chkNewSongs_->text().remove('&') + "\".";
        d.fail(text, "Not added!");
        return;
    }
    // Up to six failed files are listed. The question defaults to No, so only Yes goes on.
    const std::vector<FileCheck> failed = FailedChecks(plan_.checks);
    if (!failed.empty()) {
        QString files;
        for (size_t i = 0; i < failed.size() && i < 6; ++i)
            files += "\n" + qs(failed[i].file) + ": " + qs(failed[i].kind) + " " +
                     CheckOutcomeText(failed[i].outcome);
        if (failed.size() > 6) files += QString("\nand %1 more").arg(failed.size() - 6);
        if (d.ask("These files do not match their checksum files:" + files +
                      "\n\nAdd the recording anyway?",
                  "Checksum mismatch!", MsgButtons::YesNo, MsgAnswer::No,
                  MsgIcon::Warning) != MsgAnswer::Yes)
            return;
    }
    Database* db = ctx_.session().db();
    if (!db) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The result is kept in written_ for preview.written() before the dialog is accepted.
    auto written = WriteShowPlan(*db, plan_, newSongs, TodayIso());
    QApplication::restoreOverrideCursor();
    if (!ctx_.session().report(written)) return;
    written_ = std::move(*written);
    accept();
}

// ------------------------------------------------------------ the command

void AddFromShowFolder(RecordingsWindow& window) {
    // The lock and the pending edits are checked before the folder dialog, so a refusal costs no
    // folder choice.
    AppContext& ctx = window.context();
    if (window.lock().refuseWhenLocked()) return;
    // The shown recording's edits are written first: the list is read again.
    if (!window.panel().apply()) return;
    auto folder = ctx.dialogs().chooseDirectory("Add a recording from a show folder", QString());
    // A cancelled or empty folder choice ends the command quietly.
    if (!folder || folder->isEmpty()) return;
    Database* db = window.db();
    if (!db) return;
    // The status line shows while the folder is planned and is cleared whether or not planning
    // succeeded.
    window.statusBar()->setStatus("Reading " + *folder + " ...");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto plan = PlanShowFolder(*db, ss(*folder));
    QApplication::restoreOverrideCursor();
    window.statusBar()->setStatus(QString());
    if (!ctx.session().report(plan)) return;
    auto songs = ReadSongChoices(*db);
    if (!ctx.session().report(songs)) return;
    ShowFolderPreview preview(ctx, std::move(*plan), std::move(*songs), &window);
    // Nothing is announced unless the dialog was accepted and something was written.
    if (ctx.dialogs().execDialog(&preview) != QDialog::Accepted || !preview.written()) return;
    AnnounceShowsAdded(window, preview.written()->idRecs, preview.written()->newSongs > 0);
}

// The list is reloaded with the first new recording selected, and the other windows are told.
// Passing nullptr for the song notice includes this window as well.
void AnnounceShowsAdded(RecordingsWindow& window, const std::vector<int64_t>& idRecs,
                        bool newSongs) {
    if (idRecs.empty()) return;
    Navigator& nav = window.context().navigator();
    window.RefreshRecordingList(idRecs.front());
    nav.notifyRecordingsChanged(&window);
    // The concerts' marks were rebuilt (a concert may be new).
    nav.notifyDatesChanged(&window);
    // New songs: every song list follows, this window's tabs too.
    if (newSongs) nav.notifySongsChanged(nullptr);
}

} // namespace gv
