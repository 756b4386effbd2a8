#include "concerts/ui/PerformancesTab.h"
#include "app/EntryKeys.h"
#include "app/Widgets.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/Navigator.h"
#include "app/NoteFont.h"
#include "app/Session.h"
#include "app/StatusPanel.h"
#include "app/WindowGeometry.h"
#include "concerts/ConcertDate.h"
#include "concerts/RecordingFlags.h"
#include "concerts/ui/CopyPerformances.h"
#include "concerts/ui/DatesWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

QVariant liveCell(const LiveRow& r, int column) {
    switch (column) {
    case 0:
        return r.concertNo ? QVariant(*r.concertNo) : QVariant();
    case 1:
        return qs(r.medleyText());
    case 2:
        return qs(r.songTitle);
    case 3:
        return qs(r.notes);
    case PerformancesTab::kSongColumn:
        return qlonglong(r.idSong);
    case PerformancesTab::kLiveKeyColumn:
        return qlonglong(r.idLive);
    default:
        return qlonglong(r.idDate);
    }
}

} // namespace

PerformancesTab::PerformancesTab(DatesWindow& dates)
    : TabPage("picLive"), dates_(dates), ctx_(dates.context()) {
    auto* layout = new QHBoxLayout(this);

    flxLive_ = new QTableView(this);
    flxLive_->setObjectName("flxLive");
    liveModel_ = new RowModel<LiveRow>(
        {"No", "", "Song Title", "Notes", "ID song", "ID live", "ID date"}, liveCell, this);
    setupGrid(flxLive_, liveModel_, {}, {350, 275, 3300}, 2);
    flxLive_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    flxLive_->verticalHeader()->hide();
    flxLive_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(flxLive_, 1);

    auto* right = new QVBoxLayout;
    buildPanel(panels_[0], 0);
    buildPanel(panels_[1], 1);
    // The two panels share a box as high as the higher of them, so the
    // buttons below stay in place whichever panel (or none) shows.
    auto* panelBox = new QWidget(this);
    auto* panelLayout = new QVBoxLayout(panelBox);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(panels_[0].frame);
    panelLayout->addWidget(panels_[1].frame);
    panelLayout->addStretch();
    panelBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    panelBox->setMinimumHeight(
        std::max(panels_[0].frame->sizeHint().height(), panels_[1].frame->sizeHint().height()));
    right->addWidget(panelBox);
    panels_[1].frame->hide();
    auto* buttons = new QHBoxLayout;
    cmdCopy_ = namedButton(this, "cmdLiveCopy", "Co&py", "Copy from previous live date");
    cmdRenumber_ = namedButton(this, "cmdLiveRenumber", "Re&number", "Renumber live list");
    cmdNew_ = namedButton(this, "cmdLiveNew", "&New", "Create new live entry");
    cmdAdd_ = namedButton(this, "cmdLiveAdd", "&Add", "Add live entry");
    cmdApply_ = namedButton(this, "cmdLiveApply", "A&pply", "Apply change to listbox");
    cmdClear_ = namedButton(this, "cmdLiveClear", "Clea&r");
    cmdClose_ = namedButton(this, "cmdLiveClose", "&Close", "Cancel/end new entry mode");
    for (QPushButton* b :
         {cmdCopy_, cmdRenumber_, cmdNew_, cmdAdd_, cmdApply_, cmdClear_, cmdClose_})
        buttons->addWidget(b);
    for (QPushButton* b : {cmdAdd_, cmdClear_, cmdClose_})
        b->hide();
    cmdApply_->setEnabled(false);
    right->addLayout(buttons);
    right->addStretch();
    layout->addLayout(right, 1);

    mnuLive_ = new QMenu(this);
    mnuLive_->setObjectName("mnuLive");
    QAction* del = mnuLive_->addAction("&Delete");
    del->setObjectName("mnuLiveDelete");
    actGoToLyrics_ = mnuLive_->addAction("&GoTo Lyrics");
    actGoToLyrics_->setObjectName("mnuLiveGoToLyrics");
    actGoToMp3_ = mnuLive_->addAction("GoTo MP3");
    actGoToMp3_->setObjectName("mnuLiveGoToMP3");
    mnuLive_->setToolTipsVisible(true);
    Navigator::enableLink(actGoToMp3_, kRecordingsWindow, false);
    QAction* refresh = mnuLive_->addAction("&Refresh");
    refresh->setObjectName("mnuLiveRefresh");
    connect(del, &QAction::triggered, this, &PerformancesTab::LiveDelete);
    connect(actGoToLyrics_, &QAction::triggered, this, &PerformancesTab::goToLyrics);
    connect(actGoToMp3_, &QAction::triggered, this, &PerformancesTab::goToMp3);
    connect(refresh, &QAction::triggered, this, [this] { RefreshLiveList(-1); });

    connect(cmdNew_, &QPushButton::clicked, this, &PerformancesTab::newLive);
    connect(cmdAdd_, &QPushButton::clicked, this, &PerformancesTab::AddLive);
    connect(cmdClear_, &QPushButton::clicked, this, &PerformancesTab::ClearNewLive);
    connect(cmdClose_, &QPushButton::clicked, this, &PerformancesTab::closeNewLive);
    cancelOnEscape(this, cmdClose_);
    connect(cmdRenumber_, &QPushButton::clicked, this, &PerformancesTab::LiveRenumber);
    connect(cmdCopy_, &QPushButton::clicked, this, &PerformancesTab::copyPerformances);
    connect(cmdApply_, &QPushButton::clicked, this, [this] {
        if (RefreshLiveList(-1)) cmdApply_->setEnabled(false);
    });
    connect(flxLive_, &QWidget::customContextMenuRequested, this, &PerformancesTab::showMenu);

    panel_ = new BoundPanel(flxLive_, this);
    panel_->setShow([this](int row) { showPerformance(row); });
    panel_->setCheck([this](int) { return CheckLivePanel(0); });
    panel_->setWrite([this](int row) { return writePerformance(row); });
    panel_->watch(panels_[0].number);
    panel_->watch(panels_[0].medley);
    panel_->watch(panels_[0].song);
    panel_->watch(panels_[0].notes);
    for (QLineEdit* e : {panels_[0].number, panels_[0].medley})
        connect(e, &QLineEdit::textEdited, this, [this] { cmdApply_->setEnabled(true); });
    connect(panels_[0].song, &QComboBox::activated, this, [this] {
        cmdApply_->setEnabled(true);
        songChangedRow_ = currentRow(flxLive_);
    });
    connect(flxLive_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PerformancesTab::selectionChanged);
    // Other windows list the concerts a song was played at.
    connect(panel_, &BoundPanel::rowWritten, &dates_, &DatesWindow::datesChanged);

    // PageUp/PageDown anywhere in the Dates window, Delete in the grid and
    // Ctrl+Z while typing a new performance.
    qApp->installEventFilter(this);

    // Songs added, renamed or deleted elsewhere show in the song combos.
    connect(&ctx_.navigator(), &Navigator::songsChanged, this, [this] { refreshSongList(); });

    refreshSongList();
    LayoutLiveGrid();
    setButtons();
}

PerformancesTab::~PerformancesTab() = default;

bool PerformancesTab::editing() const {
    return panel_->dirty();
}

void PerformancesTab::reload(std::optional<int64_t> idDate) {
    FillLiveList(idDate);
    ClearNewLive();
}

bool PerformancesTab::refusesLeave() {
    return !panel_->apply();
}

bool PerformancesTab::editCopyDetails() {
    copyDetails();
    return true;
}

bool PerformancesTab::editCopyList() {
    copyList();
    return true;
}

void PerformancesTab::buildPanel(Panel& p, int index) {
    p.frame = new QWidget(this);
    p.frame->setObjectName(QString("picLive_%1").arg(index));
    auto* grid = new QGridLayout(p.frame);
    grid->setContentsMargins(0, 0, 0, 0);
    const QString n = QString("_%1").arg(index);
    p.number = new QLineEdit(p.frame);
    p.number->setObjectName("txtLiveNo" + n);
    p.number->setMaximumWidth(60);
    p.medley = new QLineEdit(p.frame);
    p.medley->setObjectName("txtLiveMedley" + n);
    p.medley->setMaximumWidth(40);
    p.song = new QComboBox(p.frame);
    p.song->setObjectName("dbcLiveSong" + n);
    p.song->setEditable(true);
    p.song->setInsertPolicy(QComboBox::NoInsert);
    p.song->completer()->setCompletionMode(QCompleter::InlineCompletion);
    p.song->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    p.notes = new QPlainTextEdit(p.frame);
    p.notes->setObjectName("txtLiveNotes" + n);
    p.notes->setTabChangesFocus(true); // Tab goes on to the buttons
    installNoteFontToggle(p.notes, ctx_);
    p.song->installEventFilter(this);

    grid->addWidget(new QLabel("No/Medley", p.frame), 0, 0, 1, 2);
    grid->addWidget(new QLabel("Song title", p.frame), 0, 2);
    grid->addWidget(p.number, 1, 0);
    grid->addWidget(p.medley, 1, 1);
    grid->addWidget(p.song, 1, 2);
    grid->addWidget(new QLabel("Notes:", p.frame), 2, 0, 1, 3);
    grid->addWidget(p.notes, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
}

Database* PerformancesTab::db() {
    return ctx_.hasLibrary() ? ctx_.session().db() : nullptr;
}

void PerformancesTab::fail(const Status& s) {
    ctx_.dialogs().fail(qs(s.message), qs(s.title));
    if (s.title == kLiveCheckTitle) dates_.tabs()->setCurrentIndex(DatesWindow::TabPerformances);
}

LivePanel PerformancesTab::panelTexts(int index) const {
    const Panel& p = panels_[index];
    return {ss(p.number->text()), ss(p.medley->text()), ss(p.notes->toPlainText())};
}

std::optional<int64_t> PerformancesTab::songOf(int index) const {
    const QComboBox* c = panels_[index].song;
    const int i = chosenEntry(c);
    if (i < 0) return std::nullopt;
    return c->itemData(i).toLongLong();
}

bool PerformancesTab::CheckLivePanel(int index) {
    Status s = gv::CheckLivePanel(panelTexts(index));
    if (s) return false;
    fail(s);
    return true;
}

void PerformancesTab::refreshSongList() {
    Database* d = db();
    if (!d) return;
    auto read = ReadSongChoices(*d);
    if (!read) fail(read.status());
    std::vector<std::pair<QString, qlonglong>> songs;
    for (const SongChoice& s : read.valueOr({}))
        songs.push_back({qs(s.title), qlonglong(s.idSong)});
    for (Panel& p : panels_) {
        const bool wasDirty = panel_ && panel_->dirty();
        refillChooser(p.song, songs);
        if (panel_ && !wasDirty) panel_->clearDirty();
    }
}

// --------------------------------------------------------------- the list

void PerformancesTab::loadRows() {
    std::vector<LiveRow> rows;
    Database* d = db();
    if (d && idDate_) {
        auto read = ReadSetList(*d, *idDate_);
        if (read)
            rows = std::move(*read);
        else
            fail(read.status());
    }
    liveModel_->setRows(std::move(rows));
    panel_->rebind();
    songChangedRow_ = -1;
}

void PerformancesTab::LayoutLiveGrid() {
    for (int c = 3; c < liveModel_->columnCount(); ++c)
        flxLive_->setColumnHidden(c, true);
    flxLive_->setToolTip(QString("%1 records").arg(liveModel_->rowCount()));
}

void PerformancesTab::setButtons() {
    const bool none = liveModel_->rows().empty();
    cmdCopy_->setEnabled(none);
    cmdRenumber_->setEnabled(!none);
    panels_[0].frame->setVisible(!none && !newMode_);
}

void PerformancesTab::selectLiveRow(int row, bool scroll) {
    QModelIndex idx = liveModel_->index(row, 0);
    flxLive_->setCurrentIndex(idx);
    flxLive_->selectionModel()->select(idx, QItemSelectionModel::ClearAndSelect |
                                                QItemSelectionModel::Rows);
    if (scroll)
        flxLive_->scrollTo(liveModel_->index(row >= 4 ? row - 4 : 0, 0),
                           QAbstractItemView::PositionAtTop);
}

void PerformancesTab::FillLiveList(std::optional<int64_t> idDate) {
    idDate_ = idDate;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    loadRows();
    LayoutLiveGrid();
    if (!liveModel_->rows().empty()) selectLiveRow(0, false);
    panel_->showCurrent();
    QApplication::restoreOverrideCursor();
    setButtons();
    cmdApply_->setEnabled(false);
}

bool PerformancesTab::RefreshLiveList(qlonglong idLive) {
    if (liveModel_->rows().empty()) idLive = -2;
    if (idLive == -1) {
        QVariant key = currentKey(flxLive_, kLiveKeyColumn);
        idLive = key.isValid() ? key.toLongLong() : -2;
    }
    if (!panel_->apply()) return false; // the current performance was refused
    loadRows();
    LayoutLiveGrid();
    int row = idLive == -2
                  ? -1
                  : liveModel_->findRow([idLive](const LiveRow& r) { return r.idLive == idLive; });
    if (row >= 0)
        selectLiveRow(row, true);
    else if (!liveModel_->rows().empty())
        selectLiveRow(0, false); // the grid stands on its first row after a reload
    panel_->showCurrent();
    setButtons();
    cmdApply_->setEnabled(false);
    return true;
}

void PerformancesTab::selectionChanged() {
    QSet<int> rows;
    for (const QModelIndex& i : flxLive_->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    const bool several = rows.size() > 1;
    panels_[0].frame->setVisible(!several && !newMode_ && !liveModel_->rows().empty());
    cmdNew_->setVisible(!several && !newMode_);
    cmdApply_->setVisible(!several && !newMode_);
    cmdCopy_->setVisible(!several);
    actGoToLyrics_->setEnabled(!several);
}

void PerformancesTab::showPerformance(int row) {
    Panel& p = panels_[0];
    const bool has = row >= 0 && row < liveModel_->rowCount();
    p.number->setText(has ? liveModel_->value(row, 0).toString() : QString());
    p.medley->setText(has ? liveModel_->value(row, 1).toString() : QString());
    p.song->setCurrentIndex(has ? p.song->findData(liveModel_->value(row, kSongColumn)) : -1);
    if (!has) p.song->setEditText(QString());
    p.notes->setPlainText(has ? liveModel_->value(row, 3).toString() : QString());
    cmdApply_->setEnabled(false);
}

bool PerformancesTab::writePerformance(int row) {
    Database* d = db();
    if (!d || row < 0 || row >= liveModel_->rowCount()) return false;
    const int64_t idLive = liveModel_->value(row, kLiveKeyColumn).toLongLong();
    // A song title that names no song leaves the performance's song as it was.
    int64_t idSong = songOf(0).value_or(liveModel_->value(row, kSongColumn).toLongLong());
    LivePanel texts = panelTexts(0);
    Status s = SaveLive(*d, idLive, texts, idSong);
    if (!s) {
        fail(s);
        return false;
    }
    LiveRow shown = liveModel_->row(row);
    QString number = QString::fromStdString(texts.number).trimmed();
    shown.concertNo = number.isEmpty() ? std::nullopt : std::optional<int>(number.toInt());
    shown.medley = texts.medley;
    shown.notes = texts.notes;
    shown.idSong = idSong;
    const QComboBox* c = panels_[0].song;
    int i = c->findData(qlonglong(idSong));
    if (i >= 0) shown.songTitle = ss(c->itemText(i));
    liveModel_->setRow(row, std::move(shown));
    songChangedRow_ = -1;
    return true;
}

} // namespace gv
