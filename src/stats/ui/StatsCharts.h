// The two charts of the Statistics window, drawn with Qt Charts: concerts
// per year with the owned ones stacked under the others, and one song's
// performances per year as a line over the years.
#pragma once

#include "stats/CollectionStats.h"

#include <QChartView>

#include <utility>
#include <vector>

namespace gv {

QChartView* makeStatsChart(const char* name, QWidget* parent);

// Dated years only; the undated concerts have no place on a time axis.
void showYearChart(QChartView* view, const std::vector<stats::YearFigures>& years);

// A point for every year from firstYear to lastYear (0 where the song was
// not played; the range widened to the song's own years); no points when
// the song has no dated performance.
void showSongChart(QChartView* view, const QString& title,
                   const std::vector<std::pair<int, int>>& perYear, int firstYear, int lastYear);

} // namespace gv
