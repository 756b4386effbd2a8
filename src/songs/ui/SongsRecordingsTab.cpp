/*
 * Builds and drives the Recordings tab: a concert combo and an "&All" button above a table of the
 * current song's recordings, held in a SongCDModel. reload refills the table unfiltered (date id
 * -1) and rebuilds the combo's date list. Choosing a combo entry refills the table for the concert
 * id stored as that entry's item data. Every refill and every header-click sort goes through
 * showRows, which hands the rows and the remembered sort column to the model and re-hides the
 * zero-width columns. The double click and the context menu select the row first, because
 * goToRecording and showDates act on the current row.
 */
#include "songs/ui/SongsRecordingsTab.h"

#include "app/AppContext.h"
#include "app/Grid.h"
#include "app/Navigator.h"
#include "app/Widgets.h"
#include "app/WindowGeometry.h"
#include "songs/ui/DateListingPopup.h"
#include "songs/ui/SongModels.h"
#include "songs/ui/SongsWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

// Column widths in twips; 0 hides the column.
const int kSongCDWidths[] = {400, 550, 450, 2750, 600, 1100, 1500, 950, 980, 980, 980, 0, 0, 0, 0};

} // namespace

SongsRecordingsTab::SongsRecordingsTab(SongsWindow& window)
    : TabPage("tabRecordings", &window), window_(window), ctx_(window.context()) {
    auto* layout = new QVBoxLayout(this);
    auto* filter = new QHBoxLayout;
    dbcSongCDCombo_ = new QComboBox(this);
    dbcSongCDCombo_->setObjectName("dbcSongCDCombo");
    dbcSongCDCombo_->setToolTip("Show CD's for selected date");
    filter->addWidget(dbcSongCDCombo_, 1);
    cmdSAll_ = namedButton(this, "cmdSAll", "&All", "Show entire list");
    filter->addWidget(cmdSAll_);
    layout->addLayout(filter);

    flxSongCD_ = new QTableView(this);
    flxSongCD_->setObjectName("flxSongCD");
    model_ = new SongCDModel(this);
    setupGrid(flxSongCD_, model_, {},
              QList<int>(std::begin(kSongCDWidths), std::end(kSongCDWidths)), 3);
    flxSongCD_->verticalHeader()->hide();
    flxSongCD_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(flxSongCD_);

    mnuLinkCD_ = new QMenu(this);
    mnuLinkCD_->setObjectName("mnuLinkCD");
    QAction* cd = actGoToCD_ = mnuLinkCD_->addAction("&GoTo CD");
    cd->setObjectName("mnuGoToCD");
    mnuLinkCD_->setToolTipsVisible(true);
    actGoToMp3_ = mnuLinkCD_->addAction("GoTo &MP3");
    actGoToMp3_->setObjectName("mnuGoToMP3");
    Navigator::enableLink(cd, kRecordingsWindow);
    // The MP3 jump starts disabled; it is enabled per row each time the context menu opens.
    Navigator::enableLink(actGoToMp3_, kRecordingsWindow, false);
    QAction* dates = mnuLinkCD_->addAction("&Show Dates");
    dates->setObjectName("mnuShowDates");
    connect(cd, &QAction::triggered, this, [this] { goToRecording(RecordingsTab::Tracks); });
    connect(actGoToMp3_, &QAction::triggered, this, [this] { goToRecording(RecordingsTab::Mp3); });
    connect(dates, &QAction::triggered, this, &SongsRecordingsTab::showDates);

    connect(flxSongCD_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &SongsRecordingsTab::SortSongRecordings);
    // A double click opens the row's recording, as "&GoTo CD" does.
    connect(flxSongCD_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        flxSongCD_->selectRow(index.row());
        goToRecording(RecordingsTab::Tracks);
    });
    connect(flxSongCD_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QModelIndex idx = flxSongCD_->indexAt(pos);
        if (!idx.isValid()) return;
        flxSongCD_->selectRow(idx.row());
        Navigator::enableLink(actGoToCD_, kRecordingsWindow);
        // The MP3 jump is offered only when the clicked row's mp3 field is exactly "*".
        Navigator::enableLink(actGoToMp3_, kRecordingsWindow, model_->row(idx.row()).mp3 == "*");
        mnuLinkCD_->popup(flxSongCD_->viewport()->mapToGlobal(pos));
    });
    connect(dbcSongCDCombo_, &QComboBox::activated, this, [this](int i) {
        // Entries with empty text are ignored; a chosen entry's item data is the concert id added
        // by FillSongRecordingDates.
        if (i < 0 || dbcSongCDCombo_->currentText().isEmpty()) return;
        FillSongRecordings(dbcSongCDCombo_->itemData(i).toLongLong());
    });
    connect(cmdSAll_, &QPushButton::clicked, this, [this] {
        // Index -1 leaves no concert shown in the combo, matching the unfiltered list that -1
        // requests.
        dbcSongCDCombo_->setCurrentIndex(-1);
        FillSongRecordings(-1);
    });
}

void SongsRecordingsTab::reload(std::optional<int64_t>) {
    FillSongRecordings(-1);
    FillSongRecordingDates();
}

void SongsRecordingsTab::entered() {
    flxSongCD_->setFocus();
}

bool SongsRecordingsTab::editCopyList() {
    putOnClipboard(CopySongRecordingsText(window_.shownSongTitle(), model_->rows()));
    return true;
}

void SongsRecordingsTab::FillSongRecordings(int64_t idDate) {
    std::vector<SongRecordingRow> rows;
    Database* d = window_.db();
    auto song = window_.currentSongId();
    // Without a database or a current song the table is emptied rather than left showing stale
    // rows; a failed read is reported through the window and also leaves it empty.
    if (d && song) {
        auto read = gv::FillSongRecordings(*d, *song, idDate);
        if (read)
            rows = std::move(*read);
        else
            window_.fail(read.status());
    }
    showRows(std::move(rows));
}

void SongsRecordingsTab::showRows(std::vector<SongRecordingRow> rows) {
    // Updates are suspended while the model resets and columns are hidden, so the view repaints
    // once.
    flxSongCD_->setUpdatesEnabled(false);
    model_->setRecordings(std::move(rows), sortColumn_);
    const int columns = model_->columnCount();
    // The loop is bounded by both the 15-entry width table and the model's column count, so a
    // shorter model never indexes past its columns.
    for (int c = 0; c < int(std::size(kSongCDWidths)) && c < columns; ++c) {
        flxSongCD_->setColumnHidden(c, kSongCDWidths[c] == 0);
    }
    flxSongCD_->setUpdatesEnabled(true);
    flxSongCD_->setToolTip(QString("%1 records").arg(model_->rowCount()));
}

void SongsRecordingsTab::SortSongRecordings(int column) {
    std::vector<SongRecordingRow> rows = model_->rows();
    // Rows are sorted in place and the returned column is remembered, so later refills (for
    // example after choosing a concert) keep the chosen order.
    sortColumn_ = gv::SortSongRecordings(rows, column);
    showRows(std::move(rows));
    // After a sort the first row becomes current and selected, if there is one.
    if (model_->rowCount() > 0) {
        flxSongCD_->setCurrentIndex(model_->index(0, 0));
        flxSongCD_->selectRow(0);
    }
}

void SongsRecordingsTab::FillSongRecordingDates() {
    std::vector<SongRecordingDate> dates;
    Database* d = window_.db();
    auto song = window_.currentSongId();
    if (d && song) {
        auto read = gv::FillSongRecordingDates(*d, *song);
        if (read)
            dates = std::move(*read);
        else
            window_.fail(read.status());
    }
    dbcSongCDCombo_->clear();
    for (const auto& r : dates)
        dbcSongCDCombo_->addItem(qs(r.dateList), qlonglong(r.idDate));
    // No entry is left selected, in step with the unfiltered table that reload shows.
    dbcSongCDCombo_->setCurrentIndex(-1);
}

void SongsRecordingsTab::goToRecording(int tab) {
    int row = currentRow(flxSongCD_);
    // With no selected row nothing happens; `tab` picks which page of the Recordings window opens,
    // and the row's song id is passed along.
    if (row < 0) return;
    const SongRecordingRow& r = model_->row(row);
    ctx_.navigator().showRecording(r.idRec, tab, r.idSong);
}

void SongsRecordingsTab::showDates() {
    // The pop-up needs both a selected row and a current song; it is shown without waiting for it
    // to close.
    if (model_->rowCount() == 0) return;
    int row = currentRow(flxSongCD_);
    auto song = window_.currentSongId();
    if (row < 0 || !song) return;
    auto* pop = new DateListingPopup(window_, model_->row(row).idRec, *song);
    pop->show();
}

} // namespace gv
