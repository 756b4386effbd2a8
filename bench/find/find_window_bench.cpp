// Times the Find window's "Find &all" on a library (run offscreen):
//
//   QT_QPA_PLATFORM=offscreen gv-bench-find-window LIBRARY.mdb [TEXT] [RUNS]
//
// from the click until every hit is listed. Make the library with gv-genlib
// (the default size is the large library; the default TEXT has about
// 10,000 hits there).
#include "concerts/ui/FindWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "../support/WindowBenchHost.h"

#include <cstdio>
#include <vector>

using namespace gv;
using namespace gv::bench;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gv-bench-find-window LIBRARY.mdb [TEXT] [RUNS]\n");
        return 2;
    }
    const QString text = argc > 2 ? QString::fromUtf8(argv[2]) : QString("[EC][xu]t");
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

    WindowBenchHost host;
    if (!host.open(argv[1])) return 1;
    auto* w = qobject_cast<FindWindow*>(host.ctx->ShowChildWindow("frmFind"));
    if (!w) {
        std::fprintf(stderr, "the Find window did not open\n");
        return 1;
    }
    w->findChild<QLineEdit*>("txtSearch")->setText(text);
    auto* all = w->findChild<QPushButton*>("cmdAll");
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        all->click();
        times.push_back(ms(Clock::now() - t0));
    }
    std::printf("%zu hits listed\n", w->listedHits().size());
    report("Find all, list filled", times);
    return 0;
}
