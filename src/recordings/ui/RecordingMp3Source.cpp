/*
 * Holds the MP3 source of the recording being shown, and the widgets that edit it: directory, CD
 * volume and flag, source quality, sample rate and notes. load reads the source, and showFields
 * fills the widgets while loading_ is set, so those fills do not mark the source dirty. saveBound
 * writes the fields back only when dirty_ is set and no new entry is under way. New-entry mode
 * runs newSource, then applyNew or cancelNew, then endEntry: it takes the window's lock, disables
 * the list grid and the tabs before the MP3 tab, and opens the directory chooser.
 * RecordingMp3Files calls locate, cdVol and saveBound, and this class calls tab_.files() to refill
 * the lists.
 */
#include "recordings/ui/RecordingMp3Source.h"

#include "app/AppContext.h"
#include "app/DirectoryWindow.h"
#include "app/EntryKeys.h"
#include "app/Session.h"
#include "app/ShellCommands.h"
#include "app/StatusPanel.h"
#include "app/Volumes.h"
#include "app/Widgets.h"
#include "recordings/ui/RecordingMp3Files.h"
#include "recordings/ui/RecordingMp3Tab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace gv {

namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& tip, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setToolTip(tip);
    // setMaxLength caps what the user can type into the field.
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

RecordingMp3Source::RecordingMp3Source(RecordingMp3Tab& tab) : QObject(&tab), tab_(tab) {
    txtMPDirectory_ = lineEdit(&tab, "txtMPDirectory", "Pathname to the MP3 files", 120);
    // The directory is never typed in; only chooseDirectory sets it.
    txtMPDirectory_->setReadOnly(true);
    cmdMPPath_ = namedButton(&tab, "cmdMPPath", "...", "Browse directories for MP3 files");
    // The width fits four dots plus a margin, which keeps the "..." button narrow.
    cmdMPPath_->setMaximumWidth(cmdMPPath_->fontMetrics().horizontalAdvance("....") + 16);
    txtMPCDvol_ = lineEdit(&tab, "txtMPCDvol", "Volume serial number of CD-ROM with MP3 files", 32);
    chkCDFlag_ = new QCheckBox("CD-ROM", &tab);
    chkCDFlag_->setObjectName("chkCDFlag");
    chkCDFlag_->setToolTip("Checked to indicate data is on CD-ROM");
    txtMPSource_ = lineEdit(&tab, "txtMPSource", "Source quality, eg Stereo/FM", 20);
    txtMPSample_ = lineEdit(&tab, "txtMPSample", "Sample rate, eg 128 bkps", 20);
    txtMPNotes_ = new QPlainTextEdit(&tab);
    txtMPNotes_->setObjectName("txtMPNotes");
    txtMPNotes_->setToolTip("General notes about the MP3 source");

    // textEdited on the line edits fires only when the user types, but QPlainTextEdit::textChanged
    // also fires on setPlainText. loading_ keeps showFields from marking the source dirty through
    // that signal.
    auto edited = [this] {
        if (!loading_) dirty_ = true;
    };
    for (QLineEdit* e : {txtMPCDvol_, txtMPSource_, txtMPSample_})
        connect(e, &QLineEdit::textEdited, this, edited);
    connect(txtMPNotes_, &QPlainTextEdit::textChanged, this, edited);
    connect(cmdMPPath_, &QPushButton::clicked, this, [this] {
        chooseDirectory();
        // The lists are refilled (with no row selected) only when an existing source is being
        // edited, not during a new entry.
        if (!entering_ && source_) tab_.files().FillMP3Tracks(-2);
    });
    connect(chkCDFlag_, &QCheckBox::clicked, this, &RecordingMp3Source::cdFlagClicked);

    cmdMPNew_ = namedButton(&tab, "cmdMPNew", "&New", "Add new entry");
    cmdMPApply_ = namedButton(&tab, "cmdMPApply", "&Apply", "Save new entry");
    cmdMPCancel_ = namedButton(&tab, "cmdMPCancel", "&Cancel", "Cancel new entry");
    cmdMPDelete_ = namedButton(&tab, "cmdMPDelete", "&Delete", "Add new entry");
    connect(cmdMPNew_, &QPushButton::clicked, this, &RecordingMp3Source::newSource);
    connect(cmdMPApply_, &QPushButton::clicked, this, &RecordingMp3Source::applyNew);
    connect(cmdMPCancel_, &QPushButton::clicked, this, &RecordingMp3Source::cancelNew);
    cancelOnEscape(&tab, cmdMPCancel_);
    connect(cmdMPDelete_, &QPushButton::clicked, this, &RecordingMp3Source::deleteSource);

    mnuCdFlag_ = new QMenu(&tab);
    mnuCdFlag_->setObjectName("mnuCDFlag");
    addMenuAction(mnuCdFlag_, this, "mnuCDFlagClear", "&Disable all CD-ROM flags",
                  [this] { setAllCdFlags(false); });
    addMenuAction(mnuCdFlag_, this, "mnuCDFlagSet", "&Set all CD-ROM flags",
                  [this] { setAllCdFlags(true); });
    chkCDFlag_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chkCDFlag_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Set-all and clear-all are offered only when a source exists and no new entry is under
        // way.
        if (source_ && !entering_) mnuCdFlag_->popup(chkCDFlag_->mapToGlobal(pos));
    });
}

QLayout* RecordingMp3Source::buildFieldLayout() {
    auto* fields = new QGridLayout;
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(text, &tab_);
        l->setBuddy(buddy);
        return l;
    };
    // The directory label's buddy is the browse button, because the directory field itself is
    // read-only.
    fields->addWidget(label("Direc&tory:", cmdMPPath_), 0, 0);
    fields->addWidget(txtMPDirectory_, 0, 1, 1, 4);
    fields->addWidget(cmdMPPath_, 0, 5);
    fields->addWidget(label("CD &Vol:", txtMPCDvol_), 1, 0);
    fields->addWidget(txtMPCDvol_, 1, 1);
    fields->addWidget(chkCDFlag_, 1, 2);
    fields->addWidget(label("Sa&mple rate:", txtMPSample_), 1, 3);
    fields->addWidget(txtMPSample_, 1, 4);
    fields->addWidget(new QLabel("kbps", &tab_), 1, 5);
    fields->addWidget(label("So&urce:", txtMPSource_), 2, 0);
    fields->addWidget(txtMPSource_, 2, 1, 1, 5);
    fields->addWidget(label("&Notes:", txtMPNotes_), 3, 0, Qt::AlignTop);
    fields->addWidget(txtMPNotes_, 3, 1, 1, 5);
    fields->setColumnStretch(1, 2);
    fields->setColumnStretch(4, 1);
    // The notes box is capped at about three lines of text plus a margin.
    txtMPNotes_->setMaximumHeight(txtMPNotes_->fontMetrics().lineSpacing() * 3 + 12);
    return fields;
}

std::vector<QPushButton*> RecordingMp3Source::buttons() const {
    return {cmdMPNew_, cmdMPApply_, cmdMPCancel_, cmdMPDelete_};
}

// ------------------------------------------------------------ the source

Mp3SourceFields RecordingMp3Source::fieldsShown() const {
    Mp3SourceFields f;
    f.source = ss(txtMPSource_->text());
    f.sample = ss(txtMPSample_->text());
    f.cdVol = ss(txtMPCDvol_->text());
    f.cdFlag = chkCDFlag_->isChecked();
    f.path = ss(txtMPDirectory_->text());
    f.notes = ss(txtMPNotes_->toPlainText());
    return f;
}

void RecordingMp3Source::showFields(const Mp3SourceFields& f) {
    // loading_ is raised around the fills so the change signals do not set dirty_.
    loading_ = true;
    txtMPSource_->setText(qs(f.source));
    txtMPSample_->setText(qs(f.sample));
    txtMPCDvol_->setText(qs(f.cdVol));
    chkCDFlag_->setChecked(f.cdFlag);
    txtMPDirectory_->setText(qs(f.path));
    txtMPNotes_->setPlainText(qs(f.notes));
    loading_ = false;
}

void RecordingMp3Source::setShown(bool has) {
    for (QWidget* w : std::initializer_list<QWidget*>{txtMPDirectory_, txtMPSource_, txtMPSample_,
                                                      txtMPNotes_, chkCDFlag_})
        w->setEnabled(has);
    // The CD volume is editable only for a source that exists and is flagged as on CD-ROM.
    txtMPCDvol_->setEnabled(has && chkCDFlag_->isChecked());
    for (QPushButton* b : {cmdMPDelete_, cmdMPPath_})
        b->setEnabled(has);
    // New is offered only for a recording that is loaded but has no source.
    cmdMPNew_->setEnabled(!has && idRec_.has_value());
    // Outside new-entry mode, Apply stays disabled and Cancel stays hidden.
    cmdMPApply_->setEnabled(false);
    cmdMPCancel_->setVisible(false);
}

void RecordingMp3Source::enableCdVol() {
    txtMPCDvol_->setEnabled(source_ && chkCDFlag_->isChecked());
}

std::string RecordingMp3Source::cdVol() const {
    return ss(txtMPCDvol_->text());
}

void RecordingMp3Source::load(std::optional<int64_t> idRec) {
    // Pending edits are written before idRec_ changes, so they go to the source shown before. The
    // load goes on whatever saveBound returns.
    saveBound();
    idRec_ = idRec;
    source_.reset();
    if (Database* db = tab_.window().db(); db && idRec) {
        auto read = gv::FillMP3Source(*db, *idRec);
        if (tab_.context().session().report(read)) source_ = *read;
    }
    // A recording without a source shows default fields, and dirty_ is then cleared.
    showFields(source_ ? source_->fields : Mp3SourceFields{});
    dirty_ = false;
}

bool RecordingMp3Source::saveBound() {
    // When there is nothing to write, the call counts as success: no source, no edits, a new entry
    // under way (applyNew writes that), or no database.
    if (!source_ || !dirty_ || entering_) return true;
    Database* db = tab_.window().db();
    if (!db) return true;
    const Mp3SourceFields f = fieldsShown();
    Status s = SaveMP3Source(*db, source_->idMp3, f);
    if (!s) {
        tab_.window().fail(s);
        return false;
    }
    dirty_ = false;
    // source_ keeps the written fields so it matches the stored row.
    source_->fields = f;
    return true;
}

std::optional<std::string> RecordingMp3Source::mp3Base() {
    auto& session = tab_.context().session();
    auto vars = session.variables();
    // Returns nullopt when the settings cannot be read (the session reports why); otherwise
    // returns the configured base, which may be empty.
    if (!session.report(vars)) return std::nullopt;
    return vars->mp3Base;
}

std::vector<MountedVolume> RecordingMp3Source::volumes() const {
    std::vector<MountedVolume> list;
    for (const VolumeInfo& v : volumeProvider().mountedVolumes())
        list.push_back({ss(v.root), ss(v.label), v.cdrom, v.ready});
    return list;
}

Mp3Directory RecordingMp3Source::locate() {
    // Uses the fields on screen rather than source_, so a click on the CD flag takes effect at
    // once. A base that cannot be read is passed as an empty string.
    return LocateMp3Directory(chkCDFlag_->isChecked(), ss(txtMPCDvol_->text()),
                              ss(txtMPDirectory_->text()), mp3Base().value_or(std::string()),
                              volumes());
}

// ------------------------------------------------------------ a new source

void RecordingMp3Source::newSource() {
    RecordingsWindow& window = tab_.window();
    if (window.lock().refuseWhenLocked() || !idRec_) return;
    auto base = mp3Base();
    if (!base) return;
    if (base->empty()) {
        tab_.context().dialogs().fail(kMp3NoBaseForNew, kMp3CannotEnterTitle, MsgIcon::Warning);
        return;
    }
    // The lock must be taken before any widget changes; if it is refused, nothing is touched.
    if (!window.lock().enter(kMp3EntryStatus)) return;
    entering_ = true;
    // Only this tab stays selectable (disabling the tab in front would move off it).
    window.listGrid()->setEnabled(false);
    // Only the tabs before TabMp3 are disabled.
    for (int t = 0; t < RecordingsWindow::TabMp3; ++t)
        window.tabs()->setTabEnabled(t, false);
    cmdMPNew_->setEnabled(false);
    cmdMPCancel_->setVisible(true);
    cmdMPApply_->setEnabled(true);
    showFields({});
    for (QWidget* w : std::initializer_list<QWidget*>{txtMPDirectory_, txtMPSource_, txtMPSample_,
                                                      txtMPNotes_, chkCDFlag_, cmdMPPath_})
        w->setEnabled(true);
    // The CD volume stays disabled until chooseDirectory sets the CD flag from the chosen
    // directory.
    txtMPCDvol_->setEnabled(false);
    tab_.files().setListsVisible(false);
    // The chooser opens at once, and because entering_ is set it starts at the base directory.
    chooseDirectory();
}

void RecordingMp3Source::endEntry() {
    RecordingsWindow& window = tab_.window();
    entering_ = false;
    // Releases the lock and enables the Details and Categories tabs again. Both callers then call
    // tab_.FillMP3Source to redraw the tab.
    window.lock().release();
    window.setEntryMode(false);
    window.tabs()->setTabEnabled(RecordingsWindow::TabDetails, true);
    window.tabs()->setTabEnabled(RecordingsWindow::TabCategories, true);
}

void RecordingMp3Source::applyNew() {
    RecordingsWindow& window = tab_.window();
    Database* db = window.db();
    if (!entering_ || !db || !idRec_) return;
    auto added = AddMP3Source(*db, *idRec_, fieldsShown());
    // On failure, entry mode stays on, so the user can correct the fields and apply again.
    if (!added) {
        window.fail(added.status());
        return;
    }
    endEntry();
    tab_.FillMP3Source(idRec_);
    window.recordingSaved(*idRec_);
}

void RecordingMp3Source::cancelNew() {
    if (!entering_) return;
    endEntry();
    tab_.FillMP3Source(idRec_);
}

void RecordingMp3Source::deleteSource() {
    RecordingsWindow& window = tab_.window();
    Database* db = window.db();
    if (!db || !source_) return;
    AppContext& ctx = tab_.context();
    if (ctx.dialogs().ask(kMp3DeleteQuestion, kMp3DeleteQuestionTitle, MsgButtons::YesNo,
                          MsgAnswer::No) != MsgAnswer::Yes)
        return;
    if (!ctx.session().report(DeleteMP3Source(*db, source_->idRec))) return;
    // source_ is cleared before the refill so the tab no longer shows the deleted source.
    source_.reset();
    tab_.FillMP3Source(idRec_);
    window.recordingSaved(*idRec_);
}

void RecordingMp3Source::chooseDirectory() {
    auto base = mp3Base();
    if (!base) return;
    AppContext& ctx = tab_.context();
    if (base->empty()) {
        ctx.dialogs().fail(kMp3NoBaseToChoose, kMp3CannotEnterTitle, MsgIcon::Warning);
        return;
    }
    // A new entry starts at the base directory; otherwise the start comes from the base together
    // with the current path.
    const std::string start =
        entering_ ? Mp3BaseDir(*base) : Mp3ChooserStart(*base, ss(txtMPDirectory_->text()));
    DirectoryWindow chooser(qs(start), ctx.programDir(), &tab_);
    ctx.dialogs().execDialog(&chooser);
    if (chooser.dirChoice() != DirectoryWindow::Chosen) return;
    const ChosenMp3Directory r = MapChosenMp3Directory(*base, ss(chooser.chosenDir()), volumes());
    // If the chosen volume is not ready, the fields are left as they were.
    if (!r.volumeReady) return;
    loading_ = true;
    chkCDFlag_->setChecked(r.cdFlag);
    txtMPCDvol_->setText(qs(r.cdVol));
    txtMPCDvol_->setEnabled(r.cdFlag);
    if (r.path) txtMPDirectory_->setText(qs(*r.path));
    loading_ = false;
    // dirty_ is set by hand because loading_ hid the changes from the edit handlers, and the
    // directory field has no edit signal connected.
    dirty_ = true;
    if (r.warning)
        ctx.dialogs().fail(qs(r.warning->message), qs(r.warning->title), MsgIcon::Warning);
}

void RecordingMp3Source::cdFlagClicked() {
    txtMPCDvol_->setEnabled(chkCDFlag_->isChecked());
    dirty_ = true;
    // The file list depends on the flag, because locate reads the checkbox.
    tab_.files().FillMP3Files();
}

void RecordingMp3Source::setAllCdFlags(bool on) {
    Database* db = tab_.window().db();
    if (!db) return;
    AppContext& ctx = tab_.context();
    const bool yes =
        on ? ctx.dialogs().ask(kMp3SetAllQuestion, kMp3SetAllTitle, MsgButtons::YesNo,
                               MsgAnswer::No, MsgIcon::Question, true) == MsgAnswer::Yes
           : ctx.dialogs().ask(kMp3ClearAllQuestion, kMp3ClearAllTitle, MsgButtons::YesNo,
                               MsgAnswer::No) == MsgAnswer::Yes;
    // The database call changes every source, but on success only the source shown here is updated
    // in memory.
    if (!yes || !ctx.session().report(SetAllCDFlags(*db, on))) return;
    chkCDFlag_->setChecked(on);
    if (source_) source_->fields.cdFlag = on;
    txtMPCDvol_->setEnabled(on && source_);
    // The list is refilled because the new flag changes where locate looks.
    tab_.files().FillMP3Files();
}

} // namespace gv

#include "moc_RecordingMp3Source.cpp"
