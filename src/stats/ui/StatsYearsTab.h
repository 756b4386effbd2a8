// The Years tab: concerts per year with the owned ones stacked, the year
// table, and apart from it the concerts whose year is unknown (a
// double-click shows one in the Dates window).
#pragma once

#include "stats/ui/StatsWindow.h"

#include <QChartView>

namespace gv {

class StatsYearsTab : public StatsTabPage {
    Q_OBJECT
public:
    explicit StatsYearsTab(StatsWindow& window);

    void showFigures(const stats::Overview& figures) override;

private:
    StatsWindow& window_;
    QChartView* chtYears_;
    StatsTableView* flxYears_;
    StatsTableView* flxUndated_;
};

} // namespace gv
