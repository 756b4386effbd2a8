// Times every recording report and the lyrics report on a library and
// shows the peak memory after each:
//
//   gv-bench-reports LIBRARY.mdb [OUTDIR]
//
// Make the library with gv-genlib --recordings 8000 --tracks 120000.
#include "reports/RecordingReports.h"
#include "reports/ReportTypes.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>

using namespace gv::reports;

namespace {

// User and system time of this process, in milliseconds: on a shared
// machine the wall-clock time also counts the other programs' turns.
double cpuMs() {
    // User plus system time. For example, 1 s of user time and 250,000 µs of system time give 1000
    // + 250 = 1250 ms.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// ru_maxrss is the process's high-water mark so far, so each printed figure can only grow from
// report to report.
long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gv-bench-reports LIBRARY.mdb [OUTDIR]\n");
        return 2;
    }
    // Without a second argument, the report goes to /tmp/.
    std::string outDir = argc > 2 ? std::string(argv[2]) + "/" : std::string("/tmp/");
    struct Run {
        const char* name;
        ReportWriterFn writer;
        // The report subtype handed to the writer; the two lyrics runs differ only in dateList.
        int subType;
        bool dateList;
    } runs[] = {
        {"full listing", WriteFullListing, 1, false},
        {"summary, date order", WriteSummaryListing, 2, false},
        {"summary, dates & tracks", WriteSummaryListing, 3, false},
        {"summary, one line", WriteSummaryListing, 4, false},
        {"booklet listing", WriteBookletListing, 5, false},
        {"lyrics, all titles", WriteLyricsReport, 0, false},
        {"lyrics, all titles with date list", WriteLyricsReport, 0, true},
    };
    std::printf("peak memory before: %ld kB\n", peakKb());
    int failures = 0;
    for (const auto& r : runs) {
        ReportJob job;
        job.libraryPath = argv[1];
        job.libraryName = "Bench";
        // Every run writes to the same file, emptied first. A file that cannot be emptied ends the
        // whole run.
        job.outPath = outDir + "gv-bench-report.txt";
        job.subType = r.subType;
        // Marked entries are kept and all lyric titles are used in every run.
        job.filters.excludeMarked = false;
        job.lyrics.allTitles = true;
        job.lyrics.includeDateList = r.dateList;
        if (!ReportFile::truncate(job.outPath)) {
            std::fprintf(stderr, "cannot write %s\n", job.outPath.c_str());
            return 1;
        }
        ReportProgress progress;
        double c0 = cpuMs();
        auto t0 = std::chrono::steady_clock::now();
        WriterResult result = r.writer(job, progress);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count();
        double cpu = cpuMs() - c0;
        if (!result.ok()) {
            std::fprintf(stderr, "%s: %s\n", r.name, result.status().message.c_str());
            ++failures;
            continue;
        }
        std::printf("%-36s %8.1f ms (cpu %7.1f ms)   peak memory %ld kB\n", r.name, ms, cpu,
                    peakKb());
    }
    // Exit status 1 when any report failed.
    return failures ? 1 : 0;
}
