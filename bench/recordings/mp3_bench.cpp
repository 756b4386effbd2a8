// Times the MP3 tab's work on files (run by hand):
//
//   gv-bench-mp3 [ROUNDS]
//
// 1. listing a folder of 2,000 MP3 files against a recording with 100
//    linked tracks (the tracks, their linked names and the unlinked files);
// 2. reading the playing times of 100 MP3 files.
// Everything is made in a temporary folder that is removed afterwards.
#include "recordings/Mp3Sources.h"
#include "recordings/ui/Mp3TagReader.h"
#include "store/LibraryFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace gv;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed seconds on the steady clock, as a fraction.
double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Takes a copy, so sorting leaves the caller's samples untouched. For an even count it gives the
// upper middle: with 20 rounds, index 10. It needs at least one sample, which rounds >= 1 ensures.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// `seconds` of silent MPEG-1 layer III frames at 128 kbit/s, 44.1 kHz.
void writeMp3(const std::string& path, int seconds) {
    std::ofstream out(path, std::ios::binary);
    std::string frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    // One frame carries 1152 samples, so `seconds` * 44100 / 1152 frames are written. For 5 s:
    // 220500 / 1152 = 191 frames.
    for (int i = 0; i < seconds * 44100 / 1152; ++i)
        out << frame;
}

} // namespace

int main(int argc, char** argv) {
    // A non-numeric or zero argument is read by atoi as 0 and raised to 1; without an argument, 20
    // rounds run.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const fs::path root =
        fs::temp_directory_path() / ("gv-bench-mp3-" + std::to_string(::getpid()));
    fs::create_directories(root / "many");
    fs::create_directories(root / "timed");
    const std::string dir = root.string() + "/";

    std::string file = NewLibraryFileName("Bench");
    if (!PrepareProgramDir(dir) || !CreateLibraryFile(dir, file, "Bench")) {
        std::fprintf(stderr, "cannot make the library in %s\n", dir.c_str());
        return 1;
    }
    auto db = Database::open(dir + file);
    // One song and one recording. All 100 tracks below use this song.
    db->exec("INSERT INTO Songs ([Song Title]) VALUES ('Song')");
    const int64_t song = db->lastInsertId();
    db->exec("INSERT INTO Recordings (Title, Vol, [of vols]) VALUES ('Live', 1, 1)");
    const int64_t rec = db->lastInsertId();
    // The source's folder field is \many\, the folder the 2,000 files are written to.
    const int64_t idMp3 = *AddMP3Source(*db, rec, {"", "", "", false, "\\many\\", ""});
    {
        Transaction t(*db);
        for (int i = 0; i < 100; ++i) {
            db->exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], Track) VALUES (?, ?, ?)", rec,
                     song, i + 1);
            // Track i is linked to "track (i*20).mp3", so the linked files are every 20th name
            // from 0 to 1980. That leaves 1,900 of the 2,000 unlinked.
            AttachMP3File(*db, db->lastInsertId(), idMp3,
                          "track " + std::to_string(i * 20) + ".mp3");
        }
        t.commit();
    }
    for (int i = 0; i < 2000; ++i)
        std::ofstream((root / "many" / ("track " + std::to_string(i) + ".mp3")).string()) << "x";
    for (int i = 0; i < 100; ++i)
        writeMp3((root / "timed" / (std::to_string(i) + ".mp3")).string(), 5 + i % 10);

    std::vector<double> listing, durations;
    size_t listed = 0;
    int read = 0;
    for (int r = 0; r < rounds; ++r) {
        auto t = Clock::now();
        // Filling the tracks and matching the folder against their linked names are timed together
        // as one listing.
        auto tracks = FillMP3Tracks(*db, rec);
        auto files = FillMP3Files((root / "many").string(), LinkedMP3Names(*tracks));
        listing.push_back(secondsSince(t));
        listed = files->size();

        t = Clock::now();
        // Reset every round, so the printed count of read files, like `listed`, is the last
        // round's.
        read = 0;
        for (int i = 0; i < 100; ++i)
            read += ReadMp3Duration((root / "timed" / (std::to_string(i) + ".mp3")).string())
                        .has_value();
        durations.push_back(secondsSince(t));
    }
    std::printf("list 2000 files, 100 linked (%zu unlinked): median %.4f s over %d rounds\n",
                listed, median(listing), rounds);
    std::printf("read 100 playing times (%d read): median %.4f s over %d rounds\n", read,
                median(durations), rounds);
    // The database is closed before the folder with its library file is removed.
    db.reset();
    fs::remove_all(root);
    return 0;
}
