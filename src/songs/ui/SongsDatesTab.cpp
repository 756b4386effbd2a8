/*
 * Lists the concerts where the current song was played and lets the user open one of them. The
 * constructor builds a table over a LiveLinkModel, plus a context menu and a double-click handler.
 * Both select the clicked row and then call goToLive, which reads that row's concert and song ids
 * and asks the navigator to show the concert's performances. reload refills the model from
 * FillLiveLinks for the window's current song, hides the id columns and puts the row count in the
 * tooltip. selectConcert finds a row by the concert id kept in a hidden column.
 */
#include "songs/ui/SongsDatesTab.h"

#include "app/AppContext.h"
#include "app/Grid.h"
#include "app/Navigator.h"
#include "app/Widgets.h"
#include "app/WindowGeometry.h"
#include "songs/ui/SongModels.h"
#include "songs/ui/SongsWindow.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

SongsDatesTab::SongsDatesTab(SongsWindow& window)
    : TabPage("tabDates", &window), window_(window), ctx_(window.context()) {
    auto* layout = new QVBoxLayout(this);
    flxLiveLink_ = new QTableView(this);
    flxLiveLink_->setObjectName("flxLiveLink");
    model_ = new LiveLinkModel(this);
    setupGrid(flxLiveLink_, model_, {}, {1500, 5500}, 1);
    flxLiveLink_->verticalHeader()->hide();
    flxLiveLink_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(flxLiveLink_);

    mnuLiveLink_ = new QMenu(this);
    mnuLiveLink_->setObjectName("mnuLiveLink");
    QAction* go = mnuLiveLink_->addAction("&GoTo Live");
    go->setObjectName("mnuGoToLive");
    connect(go, &QAction::triggered, this, &SongsDatesTab::goToLive);
    // The menu opens only over a row, and that row is selected first, so goToLive acts on the row
    // under the cursor rather than on the previous current row.
    connect(flxLiveLink_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QModelIndex idx = flxLiveLink_->indexAt(pos);
        if (!idx.isValid()) return;
        flxLiveLink_->selectRow(idx.row());
        mnuLiveLink_->popup(flxLiveLink_->viewport()->mapToGlobal(pos));
    });
    // A double click opens the row's concert, as "&GoTo Live" does.
    connect(flxLiveLink_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        flxLiveLink_->selectRow(index.row());
        goToLive();
    });
}

// The argument is ignored because the song comes from the window. With no database, no current
// song or a failed read, the table is emptied; a failed read is also reported through fail.
void SongsDatesTab::reload(std::optional<int64_t>) {
    std::vector<LiveLinkRow> rows;
    Database* d = window_.db();
    auto song = window_.currentSongId();
    if (d && song) {
        auto read = FillLiveLinks(*d, *song);
        if (read)
            rows = std::move(*read);
        else
            window_.fail(read.status());
    }
    model_->setRows(std::move(rows));
    // The id columns, kIdSongColumn through kIdDateColumn inclusive, are hidden again after every
    // refill. They still hold the keys that selectConcert searches.
    for (int c = LiveLinkModel::kIdSongColumn; c <= LiveLinkModel::kIdDateColumn; ++c)
        flxLiveLink_->setColumnHidden(c, true);
    flxLiveLink_->setToolTip(QString("%1 records").arg(model_->rowCount()));
}

void SongsDatesTab::entered() {
    flxLiveLink_->setFocus();
}

bool SongsDatesTab::editCopyList() {
    putOnClipboard(CopyLiveListText(window_.shownSongTitle(), model_->rows()));
    return true;
}

bool SongsDatesTab::selectConcert(int64_t idDate) {
    return selectRowByKey(flxLiveLink_, LiveLinkModel::kIdDateColumn, qlonglong(idDate));
}

void SongsDatesTab::goToLive() {
    int row = currentRow(flxLiveLink_);
    // With no current row there is nothing to open.
    if (row < 0) return;
    const LiveLinkRow& r = model_->row(row);
    ctx_.navigator().showConcert(r.idDate, DatesTab::Performances, r.idSong);
}

} // namespace gv
