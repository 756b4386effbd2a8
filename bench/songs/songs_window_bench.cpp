// Times the Songs window on a library (run offscreen):
//
//   QT_QPA_PLATFORM=offscreen gv-bench-songs-window LIBRARY.mdb [MOVES]
//
// 1. opening the window and showing the song list;
// 2. moving to another song with the "Dates" tab in front and with the
//    "Recordings" tab in front (lyric sets, the tab's rows and, for the
//    recordings, the date filter reloaded).
// Make the library with gv-genlib (the default size is the large library).
#include "app/AppContext.h"
#include "app/DialogService.h"
#include "songs/ui/SongsWindow.h"

#include <QApplication>
#include <QFileInfo>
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
        std::fprintf(stderr, "usage: gv-bench-songs-window LIBRARY.mdb [MOVES]\n");
        return 2;
    }
    const int moves = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;

    bench::WindowBenchHost host;
    if (!host.open(argv[1])) return 1;
    AppContext& ctx = *host.ctx;
    bench::QuietDialogs& dialogs = host.dialogs;

    auto t0 = Clock::now();
    auto* w = qobject_cast<SongsWindow*>(ctx.ShowChildWindow("frmSongs"));
    QApplication::processEvents();
    const double open = ms(Clock::now() - t0);
    if (!w) {
        std::fprintf(stderr, "the Songs window did not open\n");
        return 1;
    }
    auto* grid = w->findChild<QTableView*>("flxSongs");
    auto* tabs = w->findChild<QTabWidget*>("sstSongs");
    const int songs = grid->model()->rowCount();
    std::printf("library %s: %d songs\n", argv[1], songs);
    report("open the Songs window and show the list", {open});

    for (int tab : {1, 2}) {
        tabs->setCurrentIndex(tab);
        std::vector<double> runs;
        for (int i = 0; i < moves && songs > 1; ++i) {
            const int row = (i * 37 + tab) % songs;
            t0 = Clock::now();
            grid->setCurrentIndex(grid->model()->index(row, 0));
            QApplication::processEvents();
            runs.push_back(ms(Clock::now() - t0));
        }
        if (!runs.empty())
            report(tab == 1 ? "move to another song (Dates tab in front)"
                            : "move to another song (Recordings tab)",
                   runs);
    }
    w->close();
    return dialogs.messages == 0 ? 0 : 1;
}
