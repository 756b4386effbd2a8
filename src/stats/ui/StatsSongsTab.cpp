/*
 * Builds the Songs tab: a filter box that feeds the song grid's filter, the song grid, and below
 * it the summary label, the history grid and the per-year chart. Changing the song grid's current
 * row calls showSong. showSong finds the song in songs_, which holds the figures from the last
 * showFigures, writes the label from SongSummary, and reads the song's history from the database
 * for the grid and the chart. shownSong_ holds the song on display so that repeated requests for
 * it do nothing.
 */
#include "stats/ui/StatsSongsTab.h"

#include "app/AppContext.h"
#include "app/Navigator.h"
#include "app/Widgets.h"
#include "stats/ui/StatsCharts.h"
#include "stats/ui/StatsTableView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace gv {

StatsSongsTab::StatsSongsTab(StatsWindow& window) : window_(window) {
    setObjectName("tabSongs");
    AppContext& ctx = window.context();
    auto* layout = new QVBoxLayout(this);
    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = new QLabel("&Filter:", this);
    txtFilter_ = new QLineEdit(this);
    txtFilter_->setObjectName("txtFilter");
    txtFilter_->setPlaceholderText("Part of a song title");
    txtFilter_->setClearButtonEnabled(true);
    filterLabel->setBuddy(txtFilter_);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(txtFilter_, 1);
    layout->addLayout(filterRow);

    flxSongs_ = new StatsTableView(ctx, "flxSongs", "Songs", this);
    lblSong_ = new QLabel(this);
    lblSong_->setObjectName("lblSong");
    lblSong_->setWordWrap(true);
    lblSong_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    flxHistory_ = new StatsTableView(ctx, "flxHistory", "History", this);
    flxHistory_->setToolTip("Double-click to show the set list");
    chtSong_ = makeStatsChart("chtSong", this);

    auto* lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(flxHistory_);
    lower->addWidget(chtSong_);
    lower->setSizes({620, 380});
    auto* below = new QWidget(this);
    auto* belowLayout = new QVBoxLayout(below);
    belowLayout->setContentsMargins(0, 0, 0, 0);
    belowLayout->addWidget(lblSong_);
    belowLayout->addWidget(lower, 1);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(flxSongs_);
    split->addWidget(below);
    split->setSizes({300, 300});
    layout->addWidget(split, 1);

    connect(txtFilter_, &QLineEdit::textChanged, flxSongs_, &StatsTableView::setFilter);
    connect(flxSongs_, &StatsTableView::currentKeyChanged, this, &StatsSongsTab::showSong);
    connect(flxHistory_, &StatsTableView::keyActivated, this, [this](qint64 idDate) {
        // Keys are -1 for an invalid index, so only a real concert opens the Dates window, on its
        // Performances tab with the current song passed along.
        if (idDate > 0)
            window_.context().navigator().showConcert(idDate, DatesTab::Performances, shownSong_);
    });
    setTables({flxSongs_, flxHistory_});
}

void StatsSongsTab::showFigures(const stats::Overview& figures) {
    songs_ = figures.songs;
    // The chart's year span: the earliest first and latest last year over all songs with a dated
    // first performance; both stay 0 when there is none.
    firstYear_ = lastYear_ = 0;
    for (const auto& s : songs_) {
        if (!s.first) continue;
        // firstYear_ is 0 until the first song is seen, so that case is taken before comparing.
        if (!firstYear_ || s.first->date.year < firstYear_) firstYear_ = s.first->date.year;
        lastYear_ = std::max(lastYear_, s.last->date.year);
    }
    // shownSong_ is reset after the table is replaced so that showSong does not skip the kept ID
    // as already shown, because its figures may have changed. selectKey makes the kept song or
    // else the first row current, which reaches showSong through currentKeyChanged; an empty grid
    // returns false and showSong(-1) clears the lower half.
    const qint64 keep = shownSong_;
    flxSongs_->setTable(stats::SongTable(songs_));
    shownSong_ = -1;
    // Back on the song shown before, else the first.
    if (!flxSongs_->selectKey(keep)) showSong(-1);
}

void StatsSongsTab::showSong(qint64 idSong) {
    if (idSong == shownSong_) return;
    shownSong_ = idSong;
    auto it = std::find_if(songs_.begin(), songs_.end(),
                           [&](const stats::SongFigures& s) { return s.idSong == idSong; });
    // Reached for -1 or an ID not among the figures: the label and history are emptied and the
    // chart keeps the library's year span with no points.
    if (it == songs_.end()) {
        lblSong_->clear();
        flxHistory_->setTable({});
        showSongChart(chtSong_, {}, {}, firstYear_, lastYear_);
        return;
    }
    QStringList parts;
    for (const auto& [label, value] : stats::SongSummary(*it))
        if (label != "Song") parts << qs(label) + ": " + qs(value);
    lblSong_->setText("<b>" + qs(it->title).toHtmlEscaped() + "</b> - " +
                      parts.join(";  ").toHtmlEscaped());
    Database* db = window_.context().session().db();
    // Without an open database only the label is updated.
    if (!db) return;
    auto history = stats::SongHistory(*db, idSong);
    // When the read fails, report handles the failure and the previous history and chart stay in
    // place.
    if (!window_.context().session().report(history)) return;
    flxHistory_->setTable(stats::HistoryTable(*history));
    showSongChart(chtSong_, qs(it->title) + " per year", stats::PerformancesPerYear(*history),
                  firstYear_, lastYear_);
}

} // namespace gv
