/*
 * Builds the Years tab: a chart beside a column that holds the year table above the table of
 * concerts without a known year. All three are refilled from each overview the window passes in.
 * Activating a row of the undated table with a positive key asks the Navigator to show that
 * concert on the Dates window's Details tab.
 */
#include "stats/ui/StatsYearsTab.h"

#include "app/AppContext.h"
#include "app/Navigator.h"
#include "stats/CollectionStats.h"
#include "stats/ui/StatsCharts.h"
#include "stats/ui/StatsTableView.h"

#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace gv {

StatsYearsTab::StatsYearsTab(StatsWindow& window) : window_(window) {
    setObjectName("tabYears");
    AppContext& ctx = window.context();
    chtYears_ = makeStatsChart("chtYears", this);
    flxYears_ = new StatsTableView(ctx, "flxYears", "Years", this);
    flxUndated_ = new StatsTableView(ctx, "flxUndated", "Undated concerts", this);
    flxUndated_->setToolTip("Double-click to show the concert");

    auto* tables = new QWidget(this);
    auto* tablesLayout = new QVBoxLayout(tables);
    tablesLayout->setContentsMargins(0, 0, 0, 0);
    // With stretch factors of 3 and 1, the year table gets three parts of the spare height for
    // each part the undated table gets; the label in between does not stretch.
    tablesLayout->addWidget(flxYears_, 3);
    auto* undatedLabel = new QLabel("Concerts without a known year:", tables);
    undatedLabel->setObjectName("lblUndated");
    tablesLayout->addWidget(undatedLabel);
    tablesLayout->addWidget(flxUndated_, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(chtYears_);
    split->addWidget(tables);
    // The chart and the tables start at equal widths, and the user can drag the splitter.
    split->setSizes({520, 520});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);

    connect(flxUndated_, &StatsTableView::keyActivated, this, [this](qint64 idDate) {
        // Only positive keys open a concert.
        if (idDate > 0) window_.context().navigator().showConcert(idDate, DatesTab::Details);
    });
    // The year table is listed first, so currentTable falls back to it.
    setTables({flxYears_, flxUndated_});
}

void StatsYearsTab::showFigures(const stats::Overview& figures) {
    showYearChart(chtYears_, figures.years);
    // A reload after a change elsewhere stays on the rows the user was on.
    const qint64 year = flxYears_->currentKey();
    const qint64 undated = flxUndated_->currentKey();
    flxYears_->setTable(stats::YearTable(figures.years));
    flxUndated_->setTable(stats::UndatedTable(figures.undated));
    // Only keys of 0 or above are selected again after the tables are refilled.
    if (year >= 0) flxYears_->selectKey(year);
    if (undated >= 0) flxUndated_->selectKey(undated);
}

} // namespace gv
