// gv-bench-find LIB [TEXT]: times the Find facility on a (large) library:
// Find for a text no record holds (every table searched), Find and Find
// Next through the first hits of TEXT, and Find all for TEXT.
#include "concerts/Find.h"
#include "store/Database.h"

#include "../support/BenchClock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace gv;
using namespace gv::bench;

namespace {

// Takes the vector by value so sorting leaves the caller's runs in order, and returns the element
// at size/2: with the five later runs that is index 2, the true median, while for an even count it
// is the upper of the two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: gv-bench-find LIB.mdb [TEXT]\n");
        return 2;
    }
    // Without a second argument a fixed default search text is used.
    const std::string text = argc == 3 ? argv[2] : "[EC][xu]t";
    // All database work runs inside the lambda, and the Status it returns ends up in s, which
    // decides the exit code below.
    Status s = guarded("Database error", [&]() -> Status {
        auto db = Database::open(argv[1], Database::Mode::ReadOnly);
        const FindTableSet all = allFindTables();

        FindSearch search;
        // The first search also reads the schema and warms the page cache.
        std::vector<double> runs;
        std::string said;
        // Six identical runs: the first is printed alone and the median is taken over the other
        // five. said keeps the last run's status message, and "a hit?" is printed if a search that
        // should match nothing finds something.
        for (int i = 0; i < 6; ++i) {
            auto start = Clock::now();
            auto none = search.find(*db, "no record holds this", all);
            runs.push_back(seconds(start));
            said = none ? "a hit?" : none.status().message;
        }
        std::printf("Find, no hit in any table:   first %.3f s, then median %.3f s (%s)\n", runs[0],
                    median(std::vector<double>(runs.begin() + 1, runs.end())), said.c_str());

        auto start = Clock::now();
        std::printf("  per table:");
        // Each table is searched on its own with a callback that returns true for every hit; the
        // first failing table returns its status and ends the benchmark.
        for (int t = 0; t < kFindTableCount; ++t) {
            start = Clock::now();
            Status ts =
                FindInTable(*db, t, "no record holds this", [](const FindHit&) { return true; });
            if (!ts) return ts;
            std::printf(" %s %.3f", findTables()[size_t(t)].name, seconds(start));
        }
        std::printf("\n");

        start = Clock::now();
        auto first = search.find(*db, text, all);
        // steps counts the first hit as one, so Find Next runs at most 99 times and the printed
        // count is steps - 1; when the first hit is found and next keeps succeeding, it reads
        // "Find Next x99".
        int steps = first ? 1 : 0;
        const double findFirst = seconds(start);
        start = Clock::now();
        while (steps < 100 && search.next(*db, all))
            ++steps;
        std::printf("Find \"%s\", first hit:  %.3f s; Find Next x%d: %.3f s\n", text.c_str(),
                    findFirst, steps - 1, seconds(start));

        // Per-table hit counts, zeroed and indexed by the hit's table number, filled by a callback
        // that returns true for every hit.
        size_t tables[kFindTableCount] = {};
        start = Clock::now();
        auto n = FindAll(*db, text, all, [&](const FindHit& h) {
            ++tables[h.table];
            return true;
        });
        const double allTime = seconds(start);
        // The elapsed time is taken before n is checked, and a failed Find all returns its status
        // instead of printing counts.
        if (!n) return n.status();
        std::printf("Find all \"%s\": %zu hits in %.3f s (", text.c_str(), *n, allTime);
        for (int t = 0; t < kFindTableCount; ++t)
            std::printf("%s%s %zu", t ? ", " : "", findTables()[size_t(t)].name, tables[t]);
        std::printf(")\n");
        return Status::success();
    });
    if (!s) {
        std::fprintf(stderr, "%s\n", s.message.c_str());
        return 1;
    }
    return 0;
}
