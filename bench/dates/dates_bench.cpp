// gv-bench-dates LIB: times the Dates window on a (large) library:
// opening it and showing the list, RefreshDateList keeping the selection,
// and the recording-flag rebuild. The library's flags are rewritten.
#include "app/AppContext.h"
#include "app/DialogService.h"
#include "concerts/RecordingFlags.h"
#include "concerts/ui/DatesWindow.h"
#include "store/Database.h"

#include <QApplication>
#include <QTableView>

#include "../support/BenchClock.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

using namespace gv;
using namespace gv::bench;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Any argument count other than exactly one library path prints the usage and exits with 2,
    // before any window or library is touched.
    if (argc != 2) {
        std::fprintf(stderr, "usage: gv-bench-dates LIB.mdb\n");
        return 2;
    }
    // The path is made absolute so it can be compared on disk with each library file of the
    // folder; its parent folder, with a trailing slash, becomes the program folder the context
    // scans.
    const std::filesystem::path lib = std::filesystem::absolute(argv[1]);
    std::string dir = lib.parent_path().string() + "/";

    QtDialogService dialogs;
    AppContext ctx(&dialogs, QString::fromStdString(dir));
    ctx.libraries.rescan();
    // Every library found in the folder is compared with LIB by std::filesystem::equivalent, which
    // compares the files themselves, so two spellings of one path still match; when none matches,
    // no library is current and the run stops.
    for (int i = 0; i < ctx.libraries.count(); ++i)
        if (std::filesystem::equivalent(ctx.libraries.libraries[size_t(i)].file, lib))
            ctx.libraries.current = i;
    if (!ctx.libraries.hasCurrent()) {
        std::fprintf(stderr, "%s is not a library of its folder\n", argv[1]);
        return 1;
    }

    // The open time covers constructing the window, showing it and one event pass, so work the
    // window does on showing within that pass counts too.
    auto start = Clock::now();
    auto* w = new DatesWindow(ctx);
    w->show();
    QApplication::processEvents();
    const double open = seconds(start);
    const int rows = w->dateGrid()->model()->rowCount();

    // The middle row is chosen so the refresh has to restore a selection other than the first row;
    // with 9 dates, row 4 is selected.
    const int middle = rows / 2;
    w->dateGrid()->setCurrentIndex(w->dateGrid()->model()->index(middle, 0));
    const auto before = w->currentDateId();
    start = Clock::now();
    // Only the refresh and one event pass are timed; the date id read before is compared
    // afterwards to tell whether the selection survived.
    w->RefreshDateList(-1);
    QApplication::processEvents();
    const double refresh = seconds(start);
    const bool kept = w->currentDateId() == before;

    double flags = 0;
    FlagBuildResult built;
    {
        auto db = Database::open(lib.string());
        start = Clock::now();
        built = BuildRecordingFlags(*db);
        flags = seconds(start);
    }
    delete w;

    std::printf("dates in list:                 %d\n", rows);
    std::printf("open window and show list:     %.3f s (goal < 0.3 s)\n", open);
    std::printf("RefreshDateList keeping row:   %.3f s (goal < 0.1 s)%s\n", refresh,
                kept ? "" : "  SELECTION LOST");
    std::printf("BuildRecordingFlags:           %.3f s (goal < 2 s), %lld dates%s\n", flags,
                static_cast<long long>(built.done), built.status.ok ? "" : "  FAILED");
    // The exit code depends only on the kept selection and the flag build status; the printed time
    // goals never change it.
    return kept && built.status.ok ? 0 : 1;
}
