// The Tours tab: every tour's figures, and the songs the current tour
// played, most played first (a double-click shows the song in the Songs
// window).
#pragma once

#include "stats/ui/StatsWindow.h"

namespace gv {

class StatsToursTab : public StatsTabPage {
    Q_OBJECT
public:
    explicit StatsToursTab(StatsWindow& window);

    void showFigures(const stats::Overview& figures) override;

private:
    void showTour(qint64 idTour);

    StatsWindow& window_;
    StatsTableView* flxTours_;
    StatsTableView* flxTourSongs_;
};

} // namespace gv
