/*
 * Builds the Tours tab: the tour grid on the left and the current tour's songs on the right. A
 * change of current tour calls showTour, which reads that tour's songs from the database, and a
 * double-click on a song opens it in the Songs window. showFigures refills the tour grid and keeps
 * the tour that was current when it is still listed.
 */
#include "stats/ui/StatsToursTab.h"

#include "app/AppContext.h"
#include "app/Navigator.h"
#include "stats/CollectionStats.h"
#include "stats/ui/StatsTableView.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace gv {

StatsToursTab::StatsToursTab(StatsWindow& window) : window_(window) {
    setObjectName("tabTours");
    AppContext& ctx = window.context();
    flxTours_ = new StatsTableView(ctx, "flxTours", "Tours", this);
    flxTourSongs_ = new StatsTableView(ctx, "flxTourSongs", "Tour songs", this);
    flxTourSongs_->setToolTip("Double-click to show the song");
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(flxTours_);
    split->addWidget(flxTourSongs_);
    split->setSizes({620, 420});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);

    connect(flxTours_, &StatsTableView::currentKeyChanged, this, &StatsToursTab::showTour);
    connect(flxTourSongs_, &StatsTableView::keyActivated, this, [this](qint64 idSong) {
        // Keys are -1 for an invalid index, so only a real song is opened.
        if (idSong > 0) window_.context().navigator().showSong(idSong, SongsTab::Dates, 0);
    });
    setTables({flxTours_, flxTourSongs_});
}

void StatsToursTab::showFigures(const stats::Overview& figures) {
    const qint64 keep = flxTours_->currentKey();
    flxTours_->setTable(stats::TourTable(figures.tours));
    // When the kept tour is gone, selectKey falls back to the first row.
    flxTours_->selectKey(keep);
}

void StatsToursTab::showTour(qint64 idTour) {
    Database* db = window_.context().session().db();
    // -1 means no current tour; the song grid is emptied just as when no database is open.
    if (!db || idTour < 0) {
        flxTourSongs_->setTable({});
        return;
    }
    auto songs = stats::TourSongs(*db, idTour);
    // When the read fails, report handles the failure and the previous song list stays.
    if (!window_.context().session().report(songs)) return;
    flxTourSongs_->setTable(stats::TourSongTable(*songs));
}

} // namespace gv
