#include "recordings/ui/RecordingMp3Tab.h"

#include "app/AppContext.h"
#include "app/DirectoryWindow.h"
#include "app/EntryKeys.h"
#include "app/Grid.h"
#include "app/Session.h"
#include "app/StatusPanel.h"
#include "app/Volumes.h"
#include "app/Widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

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

QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& tip, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setToolTip(tip);
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

QMimeData* Mp3FileList::mimeData(const QList<QListWidgetItem*>& items) const {
    if (items.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    data->setData(kMimeType,
                  (QString::number(row(items.first())) + '\n' + items.first()->text()).toUtf8());
    return data;
}

RecordingMp3Tab::RecordingMp3Tab(RecordingsWindow& window)
    : TabPage("fraMP3", &window), window_(window), ctx_(window.context()) {
    buildFields();
    buildButtons();
    buildLists();
    buildMenus();

    // Fields and buttons above; the files and the tracks take the free room.
    auto* fields = new QGridLayout;
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    fields->addWidget(label("Direc&tory:", cmdMPPath_), 0, 0);
    fields->addWidget(txtMPDirectory_, 0, 1, 1, 4);
    fields->addWidget(cmdMPPath_, 0, 5);
    fields->addWidget(label("CD &Vol:", txtMPCDvol_), 1, 0);
    fields->addWidget(txtMPCDvol_, 1, 1);
    fields->addWidget(chkCDFlag_, 1, 2);
    fields->addWidget(label("Sa&mple rate:", txtMPSample_), 1, 3);
    fields->addWidget(txtMPSample_, 1, 4);
    fields->addWidget(new QLabel("kbps", this), 1, 5);
    fields->addWidget(label("So&urce:", txtMPSource_), 2, 0);
    fields->addWidget(txtMPSource_, 2, 1, 1, 5);
    fields->addWidget(label("&Notes:", txtMPNotes_), 3, 0, Qt::AlignTop);
    fields->addWidget(txtMPNotes_, 3, 1, 1, 5);
    fields->setColumnStretch(1, 2);
    fields->setColumnStretch(4, 1);
    txtMPNotes_->setMaximumHeight(txtMPNotes_->fontMetrics().lineSpacing() * 3 + 12);

    auto* buttons = new QGridLayout;
    QPushButton* const order[] = {cmdMPNew_,    cmdMPApply_, cmdMPCancel_,
                                  cmdMPDelete_, cmdMPPlay_,  cmdMP3Refresh_};
    for (int i = 0; i < 6; ++i)
        buttons->addWidget(order[i], i / 2, i % 2);
    buttons->addWidget(cmdMPFillTimes_, 3, 0, 1, 2);
    buttons->setRowStretch(4, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttons);
    auto* lists = new QHBoxLayout;
    lists->addWidget(lstMPFiles_, 2);
    lists->addWidget(lblMP3a_);
    lists->addWidget(flxMPTracks_, 5);
    // The page's own margins and 4 more.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(layout->contentsMargins() + QMargins(4, 4, 4, 4));
    layout->addLayout(top);
    layout->addLayout(lists, 1);

    setSourceShown(false);
}

void RecordingMp3Tab::buildFields() {
    txtMPDirectory_ = lineEdit(this, "txtMPDirectory", "Pathname to the MP3 files", 120);
    txtMPDirectory_->setReadOnly(true);
    cmdMPPath_ = namedButton(this, "cmdMPPath", "...", "Browse directories for MP3 files");
    cmdMPPath_->setMaximumWidth(cmdMPPath_->fontMetrics().horizontalAdvance("....") + 16);
    txtMPCDvol_ = lineEdit(this, "txtMPCDvol", "Volume serial number of CD-ROM with MP3 files", 32);
    chkCDFlag_ = new QCheckBox("CD-ROM", this);
    chkCDFlag_->setObjectName("chkCDFlag");
    chkCDFlag_->setToolTip("Checked to indicate data is on CD-ROM");
    txtMPSource_ = lineEdit(this, "txtMPSource", "Source quality, eg Stereo/FM", 20);
    txtMPSample_ = lineEdit(this, "txtMPSample", "Sample rate, eg 128 bkps", 20);
    txtMPNotes_ = new QPlainTextEdit(this);
    txtMPNotes_->setObjectName("txtMPNotes");
    txtMPNotes_->setToolTip("General notes about the MP3 source");

    auto edited = [this] {
        if (!loading_) dirty_ = true;
    };
    for (QLineEdit* e : {txtMPCDvol_, txtMPSource_, txtMPSample_})
        connect(e, &QLineEdit::textEdited, this, edited);
    connect(txtMPNotes_, &QPlainTextEdit::textChanged, this, edited);
    connect(cmdMPPath_, &QPushButton::clicked, this, [this] {
        chooseDirectory();
        if (!entering_ && source_) FillMP3Tracks(-2);
    });
    connect(chkCDFlag_, &QCheckBox::clicked, this, &RecordingMp3Tab::cdFlagClicked);
}

void RecordingMp3Tab::buildButtons() {
    cmdMPNew_ = namedButton(this, "cmdMPNew", "&New", "Add new entry");
    cmdMPApply_ = namedButton(this, "cmdMPApply", "&Apply", "Save new entry");
    cmdMPCancel_ = namedButton(this, "cmdMPCancel", "&Cancel", "Cancel new entry");
    cmdMPDelete_ = namedButton(this, "cmdMPDelete", "&Delete", "Add new entry");
    cmdMPPlay_ = namedButton(this, "cmdMPPlay", "&Play", "Play selected MP3 song");
    cmdMP3Refresh_ = namedButton(this, "cmdMP3Refresh", "Re&fresh", "Play selected MP3 song");
    cmdMPFillTimes_ =
        namedButton(this, "cmdMPFillTimes", "Fill track &times from files",
                    "Fill track times from files: the empty times of the tracks with a file");
    connect(cmdMPNew_, &QPushButton::clicked, this, &RecordingMp3Tab::newSource);
    connect(cmdMPApply_, &QPushButton::clicked, this, &RecordingMp3Tab::applyNew);
    connect(cmdMPCancel_, &QPushButton::clicked, this, &RecordingMp3Tab::cancelNew);
    cancelOnEscape(this, cmdMPCancel_);
    connect(cmdMPDelete_, &QPushButton::clicked, this, &RecordingMp3Tab::deleteSource);
    connect(cmdMPPlay_, &QPushButton::clicked, this, &RecordingMp3Tab::playTracks);
    connect(cmdMP3Refresh_, &QPushButton::clicked, this, [this] {
        if (saveBound()) FillMP3Source(idRec_);
    });
    connect(cmdMPFillTimes_, &QPushButton::clicked, this, &RecordingMp3Tab::fillTimes);
}

void RecordingMp3Tab::buildLists() {
    lstMPFiles_ = new Mp3FileList(this);
    lstMPFiles_->setObjectName("lstMPFiles");
    lstMPFiles_->setToolTip("MP3 files in directory not yet linked to a track");
    lstMPFiles_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstMPFiles_->setDragEnabled(true);
    lstMPFiles_->setDragDropMode(QAbstractItemView::DragOnly);
    lstMPFiles_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstMPFiles_, &QListWidget::currentItemChanged, this, &RecordingMp3Tab::fileSelected);
    lblMP3a_ = new QLabel("drag  ===>", this);
    lblMP3a_->setObjectName("lblMP3a");

    flxMPTracks_ = new QTableView(this);
    flxMPTracks_->setObjectName("flxMPTracks");
    flxMPTracks_->setToolTip("Tracks for this recording, with linked MP3 files");
    tracks_ = new RowModel<Mp3TrackRow>(
        {"No", "", "Song", "MP3 file", "TT", "ID rec", "ID rs", "ID mp3", "ID song"}, mp3Cell,
        this);
    setupGrid(flxMPTracks_, tracks_, {5, 6, 7, 8}, {350, 275, 2200, 2200, 700}, 2);
    flxMPTracks_->setSortingEnabled(false);
    flxMPTracks_->verticalHeader()->hide();
    flxMPTracks_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    flxMPTracks_->setAcceptDrops(true);
    flxMPTracks_->viewport()->setAcceptDrops(true);
    flxMPTracks_->viewport()->installEventFilter(this);
    flxMPTracks_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(flxMPTracks_, &QTableView::doubleClicked, this, &RecordingMp3Tab::playTracks);
}

void RecordingMp3Tab::reload(std::optional<int64_t> idRec) {
    if (!entering_) FillMP3Source(idRec);
}

bool RecordingMp3Tab::refusesLeave() {
    return !saveBound();
}

// ------------------------------------------------------------ the source

Mp3SourceFields RecordingMp3Tab::fieldsShown() const {
    Mp3SourceFields f;
    f.source = ss(txtMPSource_->text());
    f.sample = ss(txtMPSample_->text());
    f.cdVol = ss(txtMPCDvol_->text());
    f.cdFlag = chkCDFlag_->isChecked();
    f.path = ss(txtMPDirectory_->text());
    f.notes = ss(txtMPNotes_->toPlainText());
    return f;
}

void RecordingMp3Tab::showFields(const Mp3SourceFields& f) {
    loading_ = true;
    txtMPSource_->setText(qs(f.source));
    txtMPSample_->setText(qs(f.sample));
    txtMPCDvol_->setText(qs(f.cdVol));
    chkCDFlag_->setChecked(f.cdFlag);
    txtMPDirectory_->setText(qs(f.path));
    txtMPNotes_->setPlainText(qs(f.notes));
    loading_ = false;
}

void RecordingMp3Tab::setListsVisible(bool visible) {
    lstMPFiles_->setVisible(visible);
    lblMP3a_->setVisible(visible);
    flxMPTracks_->setVisible(visible);
}

void RecordingMp3Tab::setSourceShown(bool has) {
    for (QWidget* w : std::initializer_list<QWidget*>{txtMPDirectory_, txtMPSource_, txtMPSample_,
                                                      txtMPNotes_, chkCDFlag_})
        w->setEnabled(has);
    txtMPCDvol_->setEnabled(has && chkCDFlag_->isChecked());
    setListsVisible(has);
    for (QPushButton* b : {cmdMPDelete_, cmdMPPlay_, cmdMPPath_, cmdMP3Refresh_, cmdMPFillTimes_})
        b->setEnabled(has);
    cmdMPNew_->setEnabled(!has && idRec_.has_value());
    cmdMPApply_->setEnabled(false);
    cmdMPCancel_->setVisible(false);
}

void RecordingMp3Tab::FillMP3Source(std::optional<int64_t> idRec) {
    saveBound();
    idRec_ = idRec;
    source_.reset();
    if (Database* db = window_.db(); db && idRec) {
        auto read = gv::FillMP3Source(*db, *idRec);
        if (ctx_.session().report(read)) source_ = *read;
    }
    showFields(source_ ? source_->fields : Mp3SourceFields{});
    dirty_ = false;
    setSourceShown(source_.has_value());
    if (source_) {
        FillMP3Tracks(-2);
    } else {
        tracks_->setRows({});
        lstMPFiles_->clear();
    }
}

bool RecordingMp3Tab::saveBound() {
    if (!source_ || !dirty_ || entering_) return true;
    Database* db = window_.db();
    if (!db) return true;
    const Mp3SourceFields f = fieldsShown();
    Status s = SaveMP3Source(*db, source_->idMp3, f);
    if (!s) {
        window_.fail(s);
        return false;
    }
    dirty_ = false;
    source_->fields = f;
    return true;
}

void RecordingMp3Tab::hideEvent(QHideEvent* event) {
    // Leaving the tab (or closing the window) writes the source's edits.
    if (!event->spontaneous()) saveBound();
    QWidget::hideEvent(event);
}

std::optional<std::string> RecordingMp3Tab::mp3Base() {
    auto vars = ctx_.session().variables();
    if (!ctx_.session().report(vars)) return std::nullopt;
    return vars->mp3Base;
}

std::vector<MountedVolume> RecordingMp3Tab::volumes() const {
    std::vector<MountedVolume> list;
    for (const VolumeInfo& v : volumeProvider().mountedVolumes())
        list.push_back({ss(v.root), ss(v.label), v.cdrom, v.ready});
    return list;
}

Mp3Directory RecordingMp3Tab::locate() {
    return LocateMp3Directory(chkCDFlag_->isChecked(), ss(txtMPCDvol_->text()),
                              ss(txtMPDirectory_->text()), mp3Base().value_or(std::string()),
                              volumes());
}

// ------------------------------------------------------------ a new source

void RecordingMp3Tab::newSource() {
    if (window_.lock().refuseWhenLocked() || !idRec_) return;
    auto base = mp3Base();
    if (!base) return;
    if (base->empty()) {
        ctx_.dialogs().fail(kMp3NoBaseForNew, kMp3CannotEnterTitle, MsgIcon::Warning);
        return;
    }
    if (!window_.lock().enter(kMp3EntryStatus)) return;
    entering_ = true;
    // Only this tab stays selectable (disabling the tab in front would move off it).
    window_.listGrid()->setEnabled(false);
    for (int t = 0; t < RecordingsWindow::TabMp3; ++t)
        window_.tabs()->setTabEnabled(t, false);
    cmdMPNew_->setEnabled(false);
    cmdMPCancel_->setVisible(true);
    cmdMPApply_->setEnabled(true);
    showFields({});
    for (QWidget* w : std::initializer_list<QWidget*>{txtMPDirectory_, txtMPSource_, txtMPSample_,
                                                      txtMPNotes_, chkCDFlag_, cmdMPPath_})
        w->setEnabled(true);
    txtMPCDvol_->setEnabled(false);
    setListsVisible(false);
    chooseDirectory();
}

void RecordingMp3Tab::endEntry() {
    entering_ = false;
    window_.lock().release();
    window_.setEntryMode(false);
    window_.tabs()->setTabEnabled(RecordingsWindow::TabDetails, true);
    window_.tabs()->setTabEnabled(RecordingsWindow::TabCategories, true);
}

void RecordingMp3Tab::applyNew() {
    Database* db = window_.db();
    if (!entering_ || !db || !idRec_) return;
    auto added = AddMP3Source(*db, *idRec_, fieldsShown());
    if (!added) {
        window_.fail(added.status());
        return;
    }
    endEntry();
    FillMP3Source(idRec_);
    window_.recordingSaved(*idRec_);
}

void RecordingMp3Tab::cancelNew() {
    if (!entering_) return;
    endEntry();
    FillMP3Source(idRec_);
}

void RecordingMp3Tab::deleteSource() {
    Database* db = window_.db();
    if (!db || !source_) return;
    if (ctx_.dialogs().ask(kMp3DeleteQuestion, kMp3DeleteQuestionTitle, MsgButtons::YesNo,
                           MsgAnswer::No) != MsgAnswer::Yes)
        return;
    if (!ctx_.session().report(DeleteMP3Source(*db, source_->idRec))) return;
    source_.reset();
    FillMP3Source(idRec_);
    window_.recordingSaved(*idRec_);
}

void RecordingMp3Tab::chooseDirectory() {
    auto base = mp3Base();
    if (!base) return;
    if (base->empty()) {
        ctx_.dialogs().fail(kMp3NoBaseToChoose, kMp3CannotEnterTitle, MsgIcon::Warning);
        return;
    }
    const std::string start =
        entering_ ? Mp3BaseDir(*base) : Mp3ChooserStart(*base, ss(txtMPDirectory_->text()));
    DirectoryWindow chooser(qs(start), ctx_.programDir(), this);
    ctx_.dialogs().execDialog(&chooser);
    if (chooser.dirChoice() != DirectoryWindow::Chosen) return;
    const ChosenMp3Directory r = MapChosenMp3Directory(*base, ss(chooser.chosenDir()), volumes());
    if (!r.volumeReady) return;
    loading_ = true;
    chkCDFlag_->setChecked(r.cdFlag);
    txtMPCDvol_->setText(qs(r.cdVol));
    txtMPCDvol_->setEnabled(r.cdFlag);
    if (r.path) txtMPDirectory_->setText(qs(*r.path));
    loading_ = false;
    dirty_ = true;
    if (r.warning)
        ctx_.dialogs().fail(qs(r.warning->message), qs(r.warning->title), MsgIcon::Warning);
}

void RecordingMp3Tab::cdFlagClicked() {
    txtMPCDvol_->setEnabled(chkCDFlag_->isChecked());
    dirty_ = true;
    FillMP3Files();
}

void RecordingMp3Tab::setAllCdFlags(bool on) {
    Database* db = window_.db();
    if (!db) return;
    const bool yes =
        on ? ctx_.dialogs().ask(kMp3SetAllQuestion, kMp3SetAllTitle, MsgButtons::YesNo,
                                MsgAnswer::No, MsgIcon::Question, true) == MsgAnswer::Yes
           : ctx_.dialogs().ask(kMp3ClearAllQuestion, kMp3ClearAllTitle, MsgButtons::YesNo,
                                MsgAnswer::No) == MsgAnswer::Yes;
    if (!yes || !ctx_.session().report(SetAllCDFlags(*db, on))) return;
    chkCDFlag_->setChecked(on);
    if (source_) source_->fields.cdFlag = on;
    txtMPCDvol_->setEnabled(on && source_);
    FillMP3Files();
}

} // namespace gv
