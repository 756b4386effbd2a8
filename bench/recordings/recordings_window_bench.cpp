// Times the Recordings window on a library (run offscreen):
//
//   QT_QPA_PLATFORM=offscreen gv-bench-recordings-window LIBRARY.mdb [MOVES]
//
// 1. opening the window and showing the recording list;
// 2. moving to another recording with the "Details" tab and with the
//    "Related" tab in front;
// 3. sorting the list by a column (header click).
// Make the library with gv-genlib (--recordings 8000 --tracks 120000 ...).
#include "app/AppContext.h"
#include "app/DialogService.h"
#include "recordings/ui/RecordingsWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QMainWindow>
#include <QMdiArea>
#include <QTabWidget>
#include <QTableView>

#include "../support/WindowBenchHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace gv;
using namespace gv::bench;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gv-bench-recordings-window LIBRARY.mdb [MOVES]\n");
        return 2;
    }
    // Default 40 moves per tab; a non-numeric or zero argument gives 1.
    const int moves = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;

    bench::WindowBenchHost host;
    if (!host.open(argv[1])) return 1;
    AppContext& ctx = *host.ctx;
    bench::QuietDialogs& dialogs = host.dialogs;

    auto t0 = Clock::now();
    // Opening time is taken before the null check. qobject_cast gives null when the shown window
    // is not a RecordingsWindow.
    auto* w = qobject_cast<RecordingsWindow*>(ctx.ShowChildWindow(kRecordingsWindow));
    QApplication::processEvents();
    const double open = ms(Clock::now() - t0);
    if (!w) {
        std::fprintf(stderr, "the Recordings window did not open\n");
        return 1;
    }
    // The grid and tab widget are found by object name.
    auto* grid = w->findChild<QTableView*>("flxRecordings");
    auto* tabs = w->findChild<QTabWidget*>("sstRecordings");
    const int recordings = grid->model()->rowCount();
    std::printf("library %s: %d recordings\n", argv[1], recordings);
    report("open the Recordings window and show the list", {open});

    for (int tab : {RecordingsWindow::TabDetails, RecordingsWindow::TabRelated}) {
        tabs->setCurrentIndex(tab);
        std::vector<double> runs;
        // With fewer than two recordings no move is timed and that tab's report is skipped.
        for (int i = 0; i < moves && recordings > 1; ++i) {
            // Multiples of 37 spread the moves over the list, and adding the tab index makes the
            // two tab passes visit different rows. For 8000 recordings, i = 3 goes to row 111 +
            // tab.
            const int row = (i * 37 + tab) % recordings;
            t0 = Clock::now();
            grid->setCurrentIndex(grid->model()->index(row, 0));
            QApplication::processEvents();
            runs.push_back(ms(Clock::now() - t0));
        }
        if (!runs.empty())
            report(tab == RecordingsWindow::TabDetails ? "move to another recording (Details tab)"
                                                       : "move to another recording (Related tab)",
                   runs);
    }
    // The Details tab is put back in front so the sort timings do not include the Related tab.
    tabs->setCurrentIndex(RecordingsWindow::TabDetails);
    std::vector<double> sorts;
    for (int round = 0; round < 3; ++round)
        for (int column : {8, 5, 0, 3, 2}) {
            t0 = Clock::now();
            emit grid->horizontalHeader()->sectionClicked(column);
            QApplication::processEvents();
            sorts.push_back(ms(Clock::now() - t0));
        }
    report("sort the list by a column", sorts);
    w->close();
    // Any message raised through the quiet dialogs makes the exit status 1.
    return dialogs.messages == 0 ? 0 : 1;
}
