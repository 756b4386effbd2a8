// Times opening the Statistics window on a library (run offscreen):
//
//   QT_QPA_PLATFORM=offscreen gv-bench-stats-window LIBRARY.mdb [RUNS]
//
// from the call until the window is shown with the song table, the first
// song's history, the year chart and the tour table filled and painted.
#include "stats/ui/StatsWindow.h"

#include <QApplication>
#include <QTableView>

#include "../support/WindowBenchHost.h"

#include <cstdio>
#include <ctime>
#include <vector>

using namespace gv;
using namespace gv::bench;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gv-bench-stats-window LIBRARY.mdb [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    // Names the window's class so the linker keeps its registration.
    std::printf("%s\n", StatsWindow::staticMetaObject.className());
    WindowBenchHost host;
    if (!host.open(argv[1])) return 1;
    std::vector<double> times, cpu;
    int rows = 0;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        const std::clock_t cpu0 = std::clock();
        QWidget* w = host.ctx->ShowChildWindow(kStatsWindow);
        if (!w) {
            std::fprintf(stderr, "the Statistics window did not open\n");
            return 1;
        }
        w->repaint();
        QApplication::processEvents();
        times.push_back(ms(Clock::now() - t0));
        cpu.push_back(1000.0 * double(std::clock() - cpu0) / CLOCKS_PER_SEC);
        rows = w->findChild<QTableView*>("flxSongs")->model()->rowCount();
        host.ctx->windows().closeAll();
        QApplication::processEvents();
    }
    std::printf("%d songs listed\n", rows);
    report("Statistics window open", times);
    // The processor time shows the work itself on a machine busy elsewhere.
    report("Statistics window open, CPU time", cpu);
    return 0;
}
