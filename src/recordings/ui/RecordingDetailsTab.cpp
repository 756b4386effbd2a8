/*
 * The Details tab builds two copies of the recording fields with buildPanel. Set 0 (picRec1) is
 * bound through the window's BoundPanel, which calls showRecording to load a row, fieldsRefused to
 * check it and writeRecording to save it. Set 1 (picRec2) is the new-recording entry, visible only
 * between New and Add or Cancel. newRecording takes the window lock and swaps the panels and
 * buttons; EndNewRecording undoes both and releases the lock. Apply is enabled by typing or
 * picking a category in set 0, and disabled whenever a row is shown.
 */
#include "recordings/ui/RecordingDetailsTab.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/EntryKeys.h"
#include "app/Grid.h"
#include "app/NoteFont.h"
#include "app/Session.h"
#include "app/Widgets.h"
#include "recordings/RecordingClipboard.h"
#include "recordings/ui/RecordingModels.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gv {

namespace {

// Shows a category value; a value the list does not hold is added to the
// box so that it is shown as stored.
void setComboValue(QComboBox* box, const std::string& value) {
    // The match is exact and case-sensitive, so "cd" does not select "CD". A stored value missing
    // from the list, such as "Vinyl", is appended as the last item and selected.
    int i = box->findText(qs(value), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0) {
        box->addItem(qs(value));
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

// Item 0 is always the empty string, so index 0 means no value; eventFilter and ClearNewRecording
// rely on this. The current text is put back after the refill, and it is appended if the new
// entries lack it.
void fillCombo(QComboBox* box, const std::vector<std::string>& entries) {
    const QString keep = box->currentText();
    box->clear();
    box->addItem(QString());
    for (const std::string& e : entries)
        box->addItem(qs(e));
    setComboValue(box, ss(keep));
}

} // namespace

RecordingDetailsTab::RecordingDetailsTab(RecordingsWindow& window)
    : TabPage("tabDetails", &window), window_(window), ctx_(window.context()) {
    auto* row = new QHBoxLayout(this);
    auto* panels = new QVBoxLayout;
    for (int set = 0; set < 2; ++set)
        panels->addWidget(picRec_[set] = buildPanel(set));
    // The entry panel stays hidden until New.
    picRec_[1]->hide();
    row->addLayout(panels, 1);

    auto* buttons = new QVBoxLayout;
    cmdNew_ = namedButton(this, "cmdNew", "&New", "Create new entry");
    cmdAdd_ = namedButton(this, "cmdAdd", "&Add", "Add new entry");
    cmdCancel_ = namedButton(this, "cmdCancel", "&Cancel", "Cancel new entry");
    cmdClear_ = namedButton(this, "cmdClear", "Clea&r", "Clear fields");
    cmdDApply_ = namedButton(this, "cmdDApply", "A&pply");
    for (QPushButton* b : {cmdNew_, cmdAdd_, cmdCancel_, cmdClear_, cmdDApply_})
        buttons->addWidget(b);
    buttons->addStretch();
    row->addLayout(buttons);
    // Add, Cancel and Clear are shown only while a new recording is being entered.
    cmdAdd_->hide();
    cmdCancel_->hide();
    cmdClear_->hide();
    cmdDApply_->setEnabled(false);

    connect(cmdNew_, &QPushButton::clicked, this, &RecordingDetailsTab::newRecording);
    connect(cmdAdd_, &QPushButton::clicked, this, &RecordingDetailsTab::addRecording);
    connect(cmdClear_, &QPushButton::clicked, this, &RecordingDetailsTab::ClearNewRecording);
    connect(cmdCancel_, &QPushButton::clicked, this, &RecordingDetailsTab::EndNewRecording);
    cancelOnEscape(this, cmdCancel_);
    connect(cmdDApply_, &QPushButton::clicked, this, &RecordingDetailsTab::applyRecording);

    BoundPanel& panel = window.panel();
    // The panel drives set 0 through these three callbacks.
    panel.setShow([this](int r) { showRecording(r); });
    panel.setCheck([this](int) { return fieldsRefused(); });
    panel.setWrite([this](int r) { return writeRecording(r); });
    // Only set 0's widgets are watched; set 1 is read only by addRecording.
    for (QLineEdit* e : {txtVol_[0], txtofVols_[0], txtTitle_[0], txtCDno_[0], txtMaker_[0],
                         txtTDT_[0], txtQuality_[0], txtGenNo_[0]})
        panel.watch(e);
    panel.watch(txtNotes_[0]);
    panel.watch(chkNoRept_[0]);
    for (QComboBox* c : {dbcMySource_[0], dbcSource_[0], dbcIssue_[0], dbcStatus_[0]})
        panel.watch(c);
    // Typing in these, or picking a category, offers Apply.
    for (QLineEdit* e : {txtTitle_[0], txtVol_[0], txtofVols_[0], txtCDno_[0], txtMaker_[0]})
        connect(e, &QLineEdit::textEdited, this, [this] { cmdDApply_->setEnabled(true); });
    for (QComboBox* c : {dbcMySource_[0], dbcSource_[0], dbcIssue_[0], dbcStatus_[0]})
        connect(c, &QComboBox::activated, this, [this] { cmdDApply_->setEnabled(true); });
    // Any row shown by the panel turns Apply off again.
    connect(&panel, &BoundPanel::rowShown, this, [this] { cmdDApply_->setEnabled(false); });
    fillCombos();
    // At this point the entry panel is hidden, so ClearNewRecording empties it without moving
    // focus.
    ClearNewRecording();
}

bool RecordingDetailsTab::editCopyDetails() {
    auto id = window_.currentRecordingId();
    Database* db = window_.db();
    if (!id || !db) return true;
    auto text = CopyRecordingDetails(*db, *id, fieldsOf(0));
    if (ctx_.session().report(text)) putOnClipboard(*text);
    return true;
}

QWidget* RecordingDetailsTab::buildPanel(int set) {
    auto* p = new QWidget(this);
    // Set 0 is named picRec1 and set 1 picRec2, while the field names end in _0 and _1.
    p->setObjectName(set == 0 ? "picRec1" : "picRec2");
    auto* grid = new QGridLayout(p);
    grid->setContentsMargins(0, 0, 0, 0);
    const QString n = QString("_%1").arg(set);
    auto edit = [&](QLineEdit*& e, const char* name, const QString& tip) {
        e = new QLineEdit(p);
        e->setObjectName(name + n);
        e->setToolTip(tip);
        return e;
    };
    auto combo = [&](QComboBox*& c, const char* name, const QString& tip) {
        c = new QComboBox(p);
        c->setObjectName(name + n);
        c->setToolTip(tip);
        // Category boxes go through this tab's eventFilter so that Delete can empty them.
        c->installEventFilter(this);
        return c;
    };
    auto label = [&](const QString& text, QWidget* buddy, int r, int c) {
        auto* l = new QLabel(text, p);
        l->setBuddy(buddy);
        grid->addWidget(l, r, c);
    };
    edit(txtVol_[set], "txtVol", "Volume number");
    edit(txtofVols_[set], "txtofVols", "No of volumes in set");
    edit(txtTitle_[set], "txtTitle", "CD title");
    edit(txtCDno_[set], "txtCDno", "Matrix number for recording");
    edit(txtMaker_[set], "txtMaker", "Maker releasing recording");
    edit(txtTDT_[set], "txtTDT", "Total disk playing time (mm:ss)");
    edit(txtQuality_[set], "txtQuality", "Quality rating");
    edit(txtGenNo_[set], "txtGenNo", set == 0 ? "Tape generation numbe" : "Tape generation number");
    txtNotes_[set] = new QPlainTextEdit(p);
    txtNotes_[set]->setObjectName("txtNotes" + n);
    installNoteFontToggle(txtNotes_[set], ctx_);
    chkNoRept_[set] = new QCheckBox("N&ot on reports", p);
    chkNoRept_[set]->setObjectName("chkNoRept" + n);
    chkNoRept_[set]->setToolTip("Check so this entry will not show up on reports");
    combo(dbcMySource_[set], "dbcMySource", "Media type of your recording");
    combo(dbcSource_[set], "dbcSource", "Media recording was released on");
    combo(dbcIssue_[set], "dbcIssue", "How originally released");
    combo(dbcStatus_[set], "dbcStatus", "Do you have/want this recording?");

    label("&Volume", txtVol_[set], 0, 0);
    grid->addWidget(txtVol_[set], 0, 1);
    label("/", txtofVols_[set], 0, 2);
    grid->addWidget(txtofVols_[set], 0, 3);
    label("&Title", txtTitle_[set], 0, 4);
    grid->addWidget(txtTitle_[set], 0, 5, 1, 3);
    label("CD &no.", txtCDno_[set], 1, 0);
    grid->addWidget(txtCDno_[set], 1, 1, 1, 3);
    label("&Manufacturer:", txtMaker_[set], 1, 4);
    grid->addWidget(txtMaker_[set], 1, 5, 1, 3);
    label("T&DT mm:ss", txtTDT_[set], 2, 0);
    grid->addWidget(txtTDT_[set], 2, 1, 1, 3);
    label("&Quality", txtQuality_[set], 2, 4);
    grid->addWidget(txtQuality_[set], 2, 5);
    label("&Gen no.", txtGenNo_[set], 2, 6);
    grid->addWidget(txtGenNo_[set], 2, 7);
    label("M&y source:", dbcMySource_[set], 3, 0);
    grid->addWidget(dbcMySource_[set], 3, 1, 1, 3);
    label("So&urce:", dbcSource_[set], 3, 4);
    grid->addWidget(dbcSource_[set], 3, 5);
    label("&Issue:", dbcIssue_[set], 4, 0);
    grid->addWidget(dbcIssue_[set], 4, 1, 1, 3);
    label("&Status:", dbcStatus_[set], 4, 4);
    grid->addWidget(dbcStatus_[set], 4, 5);
    grid->addWidget(chkNoRept_[set], 4, 6, 1, 2);
    label("&Notes:", txtNotes_[set], 5, 0);
    grid->addWidget(txtNotes_[set], 5, 1, 1, 7);
    // Tab follows the fields line by line, and leaves the notes.
    txtNotes_[set]->setTabChangesFocus(true);
    tabInOrder({txtVol_[set], txtofVols_[set], txtTitle_[set], txtCDno_[set], txtMaker_[set],
                txtTDT_[set], txtQuality_[set], txtGenNo_[set], dbcMySource_[set], dbcSource_[set],
                dbcIssue_[set], dbcStatus_[set], chkNoRept_[set], txtNotes_[set]});
    return p;
}

void RecordingDetailsTab::fillCombos() {
    // Refilling keeps the shown values; it is not an edit of the recording.
    BoundPanel& panel = window_.panel();
    // Refilling changes the watched combos. The dirty flag is cleared only if it was already
    // clean, so real pending edits still mark the panel dirty.
    const bool wasDirty = panel.dirty();
    for (int set = 0; set < 2; ++set) {
        // Source and My source are both filled from lookup list 0.
        fillCombo(dbcSource_[set], window_.lookupEntries(0));
        fillCombo(dbcMySource_[set], window_.lookupEntries(0));
        fillCombo(dbcIssue_[set], window_.lookupEntries(1));
        fillCombo(dbcStatus_[set], window_.lookupEntries(2));
    }
    if (!wasDirty) panel.clearDirty();
}

bool RecordingDetailsTab::eventFilter(QObject* watched, QEvent* event) {
    // Delete in a category box empties it, so the field can be cleared.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        if (auto* box = qobject_cast<QComboBox*>(watched)) {
            // Index 0 is the empty item added by fillCombo; the key is consumed.
            box->setCurrentIndex(0);
            return true;
        }
    return TabPage::eventFilter(watched, event);
}

RecordingFields RecordingDetailsTab::fieldsOf(int set) const {
    RecordingFields f;
    f.vol = ss(txtVol_[set]->text());
    f.ofVols = ss(txtofVols_[set]->text());
    f.title = ss(txtTitle_[set]->text());
    f.cdNo = ss(txtCDno_[set]->text());
    f.maker = ss(txtMaker_[set]->text());
    f.tdt = ss(txtTDT_[set]->text());
    f.quality = ss(txtQuality_[set]->text());
    f.genNo = ss(txtGenNo_[set]->text());
    f.notes = ss(txtNotes_[set]->toPlainText());
    f.noRept = chkNoRept_[set]->isChecked();
    // type comes from the Source box, myType from the My source box.
    f.type = ss(dbcSource_[set]->currentText());
    f.myType = ss(dbcMySource_[set]->currentText());
    f.issue = ss(dbcIssue_[set]->currentText());
    f.status = ss(dbcStatus_[set]->currentText());
    return f;
}

void RecordingDetailsTab::showRecording(int row) {
    const RecordingListModel& list = window_.recordingList();
    // A row out of range, for example -1, shows an empty RecordingRow.
    const bool has = row >= 0 && row < list.rowCount();
    const RecordingRow r = has ? list.row(row) : RecordingRow{};
    txtVol_[0]->setText(qs(r.vol));
    txtofVols_[0]->setText(qs(r.ofVols));
    txtTitle_[0]->setText(qs(r.title));
    txtCDno_[0]->setText(qs(r.cdNo));
    txtMaker_[0]->setText(qs(r.maker));
    txtTDT_[0]->setText(qs(r.tdt));
    txtQuality_[0]->setText(qs(r.quality));
    txtGenNo_[0]->setText(qs(r.genNo));
    txtNotes_[0]->setPlainText(qs(r.notes));
    chkNoRept_[0]->setChecked(r.noRept);
    setComboValue(dbcSource_[0], r.type);
    setComboValue(dbcMySource_[0], r.myType);
    setComboValue(dbcIssue_[0], r.issue);
    setComboValue(dbcStatus_[0], r.status);
    cmdDApply_->setEnabled(false);
}

bool RecordingDetailsTab::fieldsRefused() {
    // While the window is deleting, the fields are not checked.
    if (window_.deleting()) return false;
    Database* db = window_.db();
    // Without a database the leave is refused.
    if (!db) return true;
    auto bad = CheckRecordingPanel(*db, fieldsOf(0));
    // A failed check is reported by the session and refuses the leave; an empty result means the
    // fields are acceptable.
    if (!ctx_.session().report(bad)) return true;
    if (bad->empty()) return false;
    ctx_.dialogs().fail(qs(kSaveRecordingRefused + *bad), kSaveRecordingRefusedTitle);
    return true;
}

bool RecordingDetailsTab::writeRecording(int row) {
    // While deleting, or for a row out of range, the write counts as done without saving.
    if (window_.deleting()) return true;
    RecordingListModel& list = window_.recordingList();
    if (row < 0 || row >= list.rowCount()) return true;
    Database* db = window_.db();
    if (!db) return false;
    const RecordingFields f = fieldsOf(0);
    RecordingRow r = list.row(row);
    // The database is written first; the cached row is updated only if that succeeds, so the grid
    // never shows unsaved values.
    if (!ctx_.session().report(SaveRecording(*db, r.idRec, f))) return false;
    r.vol = f.vol;
    r.ofVols = f.ofVols;
    r.title = f.title;
    r.cdNo = f.cdNo;
    r.maker = f.maker;
    r.type = f.type;
    r.myType = f.myType;
    r.issue = f.issue;
    r.status = f.status;
    r.tdt = f.tdt;
    r.notes = f.notes;
    r.quality = f.quality;
    r.genNo = f.genNo;
    r.noRept = f.noRept;
    // The id is copied because r is moved into the list on the next line.
    const int64_t id = r.idRec;
    list.setRow(row, std::move(r));
    window_.recordingSaved(id);
    return true;
}

void RecordingDetailsTab::applyRecording() {
    // If the refresh fails, Apply stays enabled so it can be tried again.
    if (!window_.RefreshRecordingList(-1)) return;
    window_.SortRecordingGrid(window_.sortColumn());
    cmdDApply_->setEnabled(false);
}

// --------------------------------------------------------------- new recording

void RecordingDetailsTab::newRecording() {
    // If the lock cannot be taken, entry does not start.
    if (!window_.lock().enter(kRecordingEntryStatus)) return;
    entering_ = true;
    cmdNew_->hide();
    cmdDApply_->hide();
    cmdAdd_->show();
    cmdCancel_->show();
    cmdClear_->show();
    picRec_[0]->hide();
    picRec_[1]->show();
    window_.setEntryMode(true);
    // The volume is derived from what set 1 still holds from the previous entry, since only Clear
    // empties it.
    txtVol_[1]->setText(qs(NextEntryVolume(ss(txtVol_[1]->text()))));
    focusEntryVolume();
}

void RecordingDetailsTab::focusEntryVolume() {
    if (txtVol_[1]->isVisible()) txtVol_[1]->setFocus();
}

void RecordingDetailsTab::ClearNewRecording() {
    for (QLineEdit* e : {txtTitle_[1], txtVol_[1], txtofVols_[1], txtCDno_[1], txtTDT_[1],
                         txtMaker_[1], txtQuality_[1], txtGenNo_[1]})
        e->clear();
    txtNotes_[1]->clear();
    chkNoRept_[1]->setChecked(false);
    // Of the category boxes, only My source is reset.
    dbcMySource_[1]->setCurrentIndex(0);
    focusEntryVolume();
}

void RecordingDetailsTab::addRecording() {
    Database* db = window_.db();
    if (!db) return;
    AddRecordingResult added = AddRecording(*db, fieldsOf(1));
    // On failure the entry stays open so the fields can be corrected.
    if (!added.status) {
        window_.fail(added.status);
        return;
    }
    // Entry ends, and the lock is released, before the list is refreshed with the new id.
    EndNewRecording();
    window_.RefreshRecordingList(added.idRec);
    window_.recordingsChanged();
}

void RecordingDetailsTab::EndNewRecording() {
    entering_ = false;
    cmdNew_->show();
    cmdDApply_->show();
    cmdAdd_->hide();
    cmdCancel_->hide();
    cmdClear_->hide();
    picRec_[0]->show();
    picRec_[1]->hide();
    window_.setEntryMode(false);
    window_.lock().release();
}

} // namespace gv
