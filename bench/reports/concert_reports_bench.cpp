// gv-bench-concert-reports LIB: times every concert report and listing on a
// (large) library, and the tour matrix of all tours; the reports are
// written into a temporary folder that is removed afterwards. Wall time
// and the process's processor time are shown, since a busy machine
// stretches the first.
#include "reports/ConcertInquiries.h"
#include "reports/ConcertReports.h"
#include "reports/TextXref.h"
#include "reports/TourMatrix.h"
#include "reports/WebListing.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace gv::reports;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gv-bench-concert-reports LIB.mdb\n");
        return 2;
    }
    // The process id keeps concurrent runs out of each other's folders.
    fs::path out = fs::temp_directory_path() / ("gv-bench-reports-" + std::to_string(::getpid()));
    fs::create_directories(out);

    struct Bench {
        const char* name;
        ReportWriterFn writer;
        // Set for writers that are given the folder itself as their output path (the tour matrix);
        // all the others write one file, report.txt.
        bool folder;
    } benches[] = {
        {"date listing", WriteDateListing, false},
        {"set listings, all dates", WriteSetListings, false},
        {"text cross-reference", WriteTextXref, false},
        {"tour matrix, all tours", WriteTourMatrix, true},
        {"concerts wanted", WriteConcertsWanted, false},
        {"information table", WriteInformationTable, false},
        {"announcements", WriteAnnouncements, false},
        {"web listing", WriteWebListing, false},
        {"MP3 listing", WriteMp3Listing, false},
    };
    int status = 0;
    for (const auto& b : benches) {
        ReportJob job;
        job.libraryPath = argv[1];
        job.libraryName = "Bench";
        job.libraryIndex = 1;
        job.setLists.allDates = true;
        job.outPath = b.folder ? out.string() : (out / "report.txt").string();
        // A file report's output is emptied before it runs; the truncate result is ignored here.
        if (!b.folder) (void)ReportFile::truncate(job.outPath);
        ReportProgress progress;
        auto start = Clock::now();
        // std::clock measures this process's processor time, so the cpu figure can be set against
        // the wall time.
        std::clock_t cpuStart = std::clock();
        auto r = b.writer(job, progress);
        double s = std::chrono::duration<double>(Clock::now() - start).count();
        double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        // A failing report is skipped and the exit status becomes 1, but the remaining reports
        // still run.
        if (!r.ok()) {
            std::fprintf(stderr, "%s: %s\n", b.name, r.status().message.c_str());
            status = 1;
            continue;
        }
        uintmax_t bytes = 0;
        // Summing every file in the folder also counts the several files a folder report writes.
        for (const auto& e : fs::directory_iterator(out))
            bytes += e.file_size();
        std::printf("%-26s %7.3f s wall %7.3f s cpu %10ju bytes\n", b.name, s, cpu, bytes);
        // Emptying the folder after each report means the next byte count covers only its own
        // output.
        for (const auto& e : fs::directory_iterator(out))
            fs::remove(e.path());
    }
    fs::remove_all(out);
    return status;
}
