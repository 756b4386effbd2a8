// Times the set-list work on a 40-song concert: renumbering, inserting a
// performance in the middle (add + make room) and deleting two rows.
//
//   gv-bench-setlist [LIBRARY]
//
// Without LIBRARY a temporary library is made; with it, the benchmark adds
// its own concert to that library and removes it again.
#include "concerts/SetList.h"
#include "store/Database.h"
#include "store/LibraryFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace gv;
using Clock = std::chrono::steady_clock;

namespace {

// Converts a duration to milliseconds as a double, keeping fractions for the %.3f print.
double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Collects one timing per run. print sorts them and reports runs[size/2] as the median, the upper
// middle for an even count (index 25 of 50), along with the largest. It needs at least one run,
// and each Stats here gets 50.
struct Stats {
    std::vector<double> runs;
    void print(const char* what) {
        std::sort(runs.begin(), runs.end());
        std::printf("%-34s median %7.3f ms   max %7.3f ms   (%zu runs)\n", what,
                    runs[runs.size() / 2], runs.back(), runs.size());
    }
};

} // namespace

int main(int argc, char** argv) {
    std::string lib;
    std::filesystem::path tmp;
    if (argc > 1) {
        lib = argv[1];
    } else {
        // Without LIBRARY, a fresh temporary folder is made on each start and removed at the end.
        // With LIBRARY, only the benchmark's own rows are added and deleted.
        tmp = std::filesystem::temp_directory_path() / "gv-bench-setlist";
        std::filesystem::remove_all(tmp);
        std::filesystem::create_directories(tmp);
        std::string dir = tmp.string() + "/";
        if (!PrepareProgramDir(dir) || !CreateLibraryFile(dir, "Bench.mdb", "Bench")) {
            std::fprintf(stderr, "could not create a library in %s\n", dir.c_str());
            return 1;
        }
        lib = dir + "Bench.mdb";
    }
    auto db = Database::open(lib);
    db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (1, 'Jan', 1999, "
             "'Bench', 990101)");
    // Later rows are keyed on lastInsertId, the row id of the new Dates row, rather than on the
    // DateID value 990101.
    const int64_t date = db->lastInsertId();
    std::vector<int64_t> songs;
    for (int i = 0; i < 40; ++i) {
        db->exec("INSERT INTO Songs ([Song Title]) VALUES (?)", "Bench song " + std::to_string(i));
        songs.push_back(db->lastInsertId());
    }
    // fill resets the concert's set list, so each of the 50 runs starts from the same 40 rows.
    auto fill = [&] {
        db->exec("DELETE FROM Live WHERE [ID date] = ?", date);
        for (int i = 0; i < 40; ++i) {
            // numbers with gaps and a medley group, as a hand-typed list has
            Value medley = (i >= 10 && i < 14)
                               ? Value(std::string(1, static_cast<char>('a' + i - 10)))
                               : Value();
            // Rows 10 to 13 share number 25 with medley letters a to d. The rest get odd numbers:
            // i = 0 to 9 gives 1 to 19, and i = 14 to 39 gives 29 to 79, leaving gaps for
            // renumbering to close.
            int number = (i >= 10 && i < 14) ? 25 : 2 * i + 1;
            db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no], [Medley no]) VALUES "
                     "(?, ?, ?, ?)",
                     date, songs[static_cast<size_t>(i)], number, medley);
        }
    };

    Stats renumber, insert, remove;
    for (int run = 0; run < 50; ++run) {
        fill();
        auto t0 = Clock::now();
        Status s = LiveRenumber(*db, date);
        renumber.runs.push_back(ms(Clock::now() - t0));
        // On failure the comma operator prints the message and then yields 1 as the exit code. The
        // cleanup at the end is then skipped.
        if (!s) return std::fprintf(stderr, "%s\n", s.message.c_str()), 1;

        t0 = Clock::now();
        // Adds songs[0] with "20" as the first field and the other two empty, and the timing
        // includes making room for it.
        AddLiveResult r = AddLive(*db, date, {"20", "", ""}, songs[0]);
        insert.runs.push_back(ms(Clock::now() - t0));
        if (!r.status) return std::fprintf(stderr, "%s\n", r.status.message.c_str()), 1;

        // The read falls outside the timed span. It supplies the ids of the sixth and seventh
        // rows, in ReadSetList's order, for the delete.
        auto read = ReadSetList(*db, date);
        if (!read) return std::fprintf(stderr, "%s\n", read.status().message.c_str()), 1;
        const auto& rows = *read;
        t0 = Clock::now();
        s = LiveDelete(*db, date, {rows[5].idLive, rows[6].idLive});
        remove.runs.push_back(ms(Clock::now() - t0));
        if (!s) return std::fprintf(stderr, "%s\n", s.message.c_str()), 1;
    }
    renumber.print("renumber 40 performances");
    insert.print("insert one (add + make room)");
    remove.print("delete two and renumber");

    // Deletes the concert's rows, its date and its 40 songs, so a given LIBRARY ends up without
    // them.
    db->exec("DELETE FROM Live WHERE [ID date] = ?", date);
    db->exec("DELETE FROM Dates WHERE [ID date] = ?", date);
    for (int64_t id : songs)
        db->exec("DELETE FROM Songs WHERE [ID song] = ?", id);
    // Closes the database before the temporary folder is deleted.
    db.reset();
    if (!tmp.empty()) std::filesystem::remove_all(tmp);
    return 0;
}
