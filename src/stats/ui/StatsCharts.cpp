/*
 * Draws the Statistics window's charts on a QChartView that makeStatsChart builds once and every
 * later call reuses. Each show function first empties the chart with clearChart, then adds new
 * series and axes through addWithAxes. The year chart stacks owned and not-owned concerts per
 * dated year on a category axis; the song chart puts one point per year on a numeric year axis,
 * with 0 for years without performances.
 */
#include "stats/ui/StatsCharts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <map>

namespace gv {

namespace {

// Empties the chart for new series and axes.
QChart* clearChart(QChartView* view, const QString& title) {
    QChart* chart = view->chart();
    chart->removeAllSeries();
    // removeAllSeries deletes the old series, but removeAxis only detaches an axis and hands it
    // back, so each one is deleted here because every show call makes new axes.
    for (QAbstractAxis* a : chart->axes()) {
        chart->removeAxis(a);
        delete a;
    }
    chart->setTitle(title);
    return chart;
}

// Adds the series with `x` along the bottom and whole counts up to
// `highest` up the side.
void addWithAxes(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, int highest) {
    chart->addSeries(series);
    auto* y = new QValueAxis;
    // At least 1, so a chart with no data or only zeros still has a usable range; applyNiceNumbers
    // may then widen it to round ticks.
    y->setRange(0, std::max(highest, 1));
    y->setLabelFormat("%d");
    y->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

// Bars of the categories along the bottom, counts up the side.
void setBars(QChartView* view, QAbstractBarSeries* series, const QStringList& categories,
             int highest, const QString& title) {
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    // With more than six categories the labels turn vertical to keep them from overlapping.
    x->setLabelsAngle(categories.size() > 6 ? -90 : 0);
    addWithAxes(clearChart(view, title), series, x, highest);
}

} // namespace

QChartView* makeStatsChart(const char* name, QWidget* parent) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins({4, 4, 4, 4});
    auto* view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(160);
    return view;
}

void showYearChart(QChartView* view, const std::vector<stats::YearFigures>& years) {
    auto* owned = new QBarSet("Owned");
    auto* others = new QBarSet("Not owned");
    QStringList categories;
    int highest = 0;
    for (const auto& y : years) {
        // Year 0 holds the concerts without a year and is left off the axis.
        if (!y.year) continue;
        categories << QString::number(y.year);
        *owned << y.figures.owned;
        *others << y.figures.concerts - y.figures.owned;
        highest = std::max(highest, y.figures.concerts);
    }
    auto* series = new QStackedBarSeries;
    series->append(owned);
    series->append(others);
    setBars(view, series, categories, highest, "Concerts per year");
}

void showSongChart(QChartView* view, const QString& title,
                   const std::vector<std::pair<int, int>>& perYear, int firstYear, int lastYear) {
    // A line over a year axis: decades of bars would leave no room for labels.
    const std::map<int, int> counts(perYear.begin(), perYear.end());
    QChart* chart = clearChart(view, title);
    auto* played = new QLineSeries;
    played->setName("Performances");
    played->setPointsVisible(true);
    int highest = 0;
    if (!counts.empty()) {
        // counts is a std::map, so its first and last keys are the song's earliest and latest
        // years. For example, plays in 1975 and 1978 within 1972 to 1990 give 19 points, all 0
        // except those two years.
        firstYear = std::min(firstYear, counts.begin()->first);
        lastYear = std::max(lastYear, counts.rbegin()->first);
        for (int y = firstYear; y <= lastYear; ++y) {
            auto it = counts.find(y);
            const int n = it == counts.end() ? 0 : it->second;
            played->append(y, n);
            highest = std::max(highest, n);
        }
    }
    auto* x = new QValueAxis;
    x->setLabelFormat("%d");
    // When first and last year are equal the range is widened by one year so the axis has width.
    // The tick count is the number of years clamped to 2..7: 1972 to 1990 gives 7 and a single
    // year gives 2.
    x->setRange(firstYear, std::max(lastYear, firstYear + 1));
    x->setTickCount(std::clamp(lastYear - firstYear + 1, 2, 7));
    addWithAxes(chart, played, x, highest);
}

} // namespace gv
