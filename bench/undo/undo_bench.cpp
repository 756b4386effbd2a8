// Times the copy an import takes of the library before it writes, the
// record of the library's state at its end, the look at what undoing
// would do, and the undo itself:
//
//   gv-bench-undo LIBRARY
//
// LIBRARY is left as it was: the undo puts back the copy taken of it.
#include "exchange/ImportSnapshot.h"
#include "support/BenchClock.h"

#include <cstdio>

using namespace gv;
using gv::bench::Clock;
using gv::bench::seconds;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gv-bench-undo LIBRARY\n");
        return 2;
    }
    const std::string lib = argv[1];
    auto fail = [](const Status& s) {
        std::fprintf(stderr, "%s %s\n", s.title.c_str(), s.message.c_str());
        return 1;
    };
    double take = 0, end = 0;
    {
        auto db = Database::open(lib);
        auto t0 = Clock::now();
        if (Status s = TakeImportSnapshot(*db, "bench.txt"); !s) return fail(s);
        take = seconds(t0);
        t0 = Clock::now();
        if (Status s = RecordImportEnd(*db); !s) return fail(s);
        end = seconds(t0);
    }
    auto t0 = Clock::now();
    auto plan = PlanUndoImport(lib);
    const double look = seconds(t0);
    if (!plan) return fail(plan.status());
    t0 = Clock::now();
    if (Status s = UndoImport(*plan); !s) return fail(s);
    const double undo = seconds(t0);
    std::printf("copy before the import (limit 1 s)  %.3f s\n", take);
    std::printf("state at the end of the import      %.3f s\n", end);
    std::printf("what undoing would do                %.3f s\n", look);
    std::printf("undo                                 %.3f s\n", undo);
    return 0;
}
