// gv-bench-stats LIB [RUNS]: times the statistics on a (large) library:
// every song's figures, the year and tour figures, the undated concerts,
// and the history of the most played song.
#include "stats/CollectionStats.h"
#include "stats/Overview.h"
#include "stats/SongStats.h"
#include "store/Database.h"

#include "../support/BenchClock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

using namespace gv;
using namespace gv::bench;

namespace {

// Runs `work` `runs` times; prints the first run and the median of all.
bool time(const char* what, int runs, const std::function<Status()>& work) {
    // t holds each run's wall-clock seconds and cpu its processor seconds. The two are sorted
    // separately, so each median stands on its own.
    std::vector<double> t, cpu;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        // std::clock measures the processor time of the whole process.
        const std::clock_t cpuStart = std::clock();
        Status s = work();
        t.push_back(seconds(start));
        cpu.push_back(double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
        // A failing run stops the loop at once, so the later runs are skipped and no figures are
        // printed for this item.
        if (!s) {
            std::fprintf(stderr, "%s: %s\n", what, s.message.c_str());
            return false;
        }
    }
    // The first run is saved before sorting reorders t.
    const double first = t.front();
    std::sort(t.begin(), t.end());
    std::sort(cpu.begin(), cpu.end());
    // The processor time shows the work itself on a machine busy elsewhere.
    std::printf("%-34s first %.3f s, median %.3f s, max %.3f s, median CPU %.3f s (%d runs)\n",
                what, first, t[t.size() / 2], t.back(), cpu[cpu.size() / 2], runs);
    return true;
}

// Reduces a Result of any type to its Status, so every timed item returns the same type.
template <typename T> Status statusOf(const Result<T>& r) {
    return r ? Status::success() : r.status();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: gv-bench-stats LIB.mdb [RUNS]\n");
        return 2;
    }
    // A RUNS value below 1, or one that is not a number (atoi gives 0), becomes 1. The default is
    // 7.
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 7;
    // All the work runs inside guarded, and main reports the Status it returns.
    Status s = guarded("Database error", [&]() -> Status {
        // The library is opened read-only, since the benchmark only reads it.
        auto db = Database::open(argv[1], Database::Mode::ReadOnly);
        std::printf("%lld concerts, %lld songs, %lld set-list rows, %lld recordings\n",
                    (long long)db->scalar("SELECT COUNT(*) FROM Dates").toInt(),
                    (long long)db->scalar("SELECT COUNT(*) FROM Songs").toInt(),
                    (long long)db->scalar("SELECT COUNT(*) FROM Live").toInt(),
                    (long long)db->scalar("SELECT COUNT(*) FROM Recordings").toInt());
        // busiest stays 0 if the song statistics are empty or fail, and the history is then asked
        // for song id 0.
        int64_t busiest = 0;
        bool ok = time("all song statistics", runs, [&] {
            auto songs = stats::SongStatistics(*db);
            if (songs && !songs->empty())
                busiest = std::max_element(songs->begin(), songs->end(), [](auto& a, auto& b) {
                              return a.played < b.played;
                          })->idSong;
            return statusOf(songs);
        });
        // ok && short-circuits, so after one failure the remaining items are not timed.
        ok = ok && time("set lists read", runs, [&] {
                 // ReadSetLists and ReadConcertIndex do not return a Result, so each call is
                 // wrapped in guarded to give a run a Status.
                 return statusOf(guarded("Database error", [&]() -> Result<size_t> {
                     return stats::ReadSetLists(*db).size();
                 }));
             });
        ok = ok && time("concerts read", runs, [&] {
                 return statusOf(guarded("Database error", [&]() -> Result<size_t> {
                     return stats::ReadConcertIndex(*db).concerts.size();
                 }));
             });
        ok = ok && time("year figures", runs, [&] { return statusOf(stats::YearStatistics(*db)); });
        ok = ok && time("tour figures", runs, [&] { return statusOf(stats::TourStatistics(*db)); });
        ok = ok &&
             time("undated concerts", runs, [&] { return statusOf(stats::UndatedConcerts(*db)); });
        ok = ok && time("all of the window's figures", runs,
                        [&] { return statusOf(stats::ReadOverview(*db)); });
        // The history comes last because the first item sets busiest.
        ok = ok && time("history of the most played song", runs,
                        [&] { return statusOf(stats::SongHistory(*db, busiest)); });
        // A failed item has already printed its own message, and "stopped" then makes main exit
        // with 1.
        return ok ? Status::success() : Status::failure("stopped");
    });
    if (!s) {
        std::fprintf(stderr, "%s\n", s.message.c_str());
        return 1;
    }
    return 0;
}
