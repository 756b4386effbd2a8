// The Songs tab: every song's figures in a sortable grid with a title
// filter; below, the current song's figures in words, its history (a
// double-click shows the concert's set list in the Dates window) and its
// performances per year.
#pragma once

#include "stats/SongStats.h"
#include "stats/ui/StatsWindow.h"

#include <QChartView>

class QLabel;
class QLineEdit;

namespace gv {

class StatsSongsTab : public StatsTabPage {
    Q_OBJECT
public:
    explicit StatsSongsTab(StatsWindow& window);

    void showFigures(const stats::Overview& figures) override;

private:
    void showSong(qint64 idSong);

    StatsWindow& window_;
    QLineEdit* txtFilter_;
    StatsTableView* flxSongs_;
    QLabel* lblSong_;
    StatsTableView* flxHistory_;
    QChartView* chtSong_;
    std::vector<stats::SongFigures> songs_;
    int firstYear_ = 0, lastYear_ = 0; // the library's dated performances
    qint64 shownSong_ = -1;
};

} // namespace gv
