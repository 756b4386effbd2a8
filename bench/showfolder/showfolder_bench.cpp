// Times the show-folder work on FLAC files made with the flac tool:
//   gv-bench-showfolder [WORKDIR]
// A 3-disc show of 30 files (one second of tone each, tagged) is planned
// against a library of 2000 songs, its .ffp and .md5 lists checked, and a
// tree of 500 show folders (hard links of the same files) is found and
// planned one folder at a time. Peak memory is reported before and after
// the tree so that growth per folder shows.
#include "showfolder/Checksums.h"
#include "showfolder/Md5.h"
#include "showfolder/ShowPlan.h"
#include "store/Database.h"
#include "store/LibraryFiles.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace gv;
using Clock = std::chrono::steady_clock;

namespace {

// Converts the span from a to b to milliseconds as a double, so times under a millisecond keep
// their fraction for the %.1f and %.2f prints.
double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Reads the peak resident size of this process so far, which on Linux ru_maxrss gives in
// kilobytes. Since it is a peak it can only grow, so the before and after pair shows how far
// planning the tree raised it.
long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Writes s to path in binary mode and replaces any existing file. The temporary stream is flushed
// and closed at the end of the statement, and a failed write goes unreported.
void writeFile(const std::string& path, const std::string& s) {
    std::ofstream(path, std::ios::binary) << s;
}

// Runs args as a child process, searching PATH for args[0], and waits for it. It returns the
// child's exit status, or -1 if the child did not exit normally, as when a signal kills it.
int run(const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // execvp needs the trailing null pointer. The pointers refer into the strings of args,
        // which the child holds in its own copy of the address space.
        execvp(argv[0], argv.data());
        // This line is reached only when execvp fails. _exit skips the atexit handlers and the
        // flushing of stdio buffers copied from the parent, and 127 is the shell's usual "command
        // not found" status.
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Builds a WAV file in memory: a 44-byte header, then one second of a sine tone at freq Hz with
// the same sample on both channels, at amplitude 9000.
std::string wav(double freq) {
    const uint32_t rate = 44100, n = rate; // one second, stereo 16-bit
    std::string d;
    // Appends v little-endian, low byte first, as RIFF requires.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d += char(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
        d += char(v);
        d += char(v >> 8);
    };
    d += "RIFF";
    // The RIFF size counts every byte after this field: the 36 header bytes that follow plus the
    // data, 44100 frames × 4 bytes = 176400, so 176436.
    u32(36 + n * 4);
    d += "WAVEfmt ";
    u32(16);
    // The header fields are PCM format 1, two channels, a byte rate of 44100 × 4 = 176400, a block
    // of 4 bytes per frame and 16 bits per sample.
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    d += "data";
    u32(n * 4);
    for (uint32_t i = 0; i < n; ++i) {
        // The signed sample is cast to uint16_t so that u16 writes its two's-complement bits
        // unchanged.
        auto s = uint16_t(int16_t(9000 * std::sin(2 * M_PI * freq * i / rate)));
        u16(s);
        u16(s);
    }
    return d;
}

} // namespace

int main(int argc, char** argv) {
    std::string work =
        argc > 1 ? argv[1] : (fs::temp_directory_path() / "gv-bench-showfolder").string();
    // Wiping the work folder first stops files from an earlier run from making create_hard_link
    // throw or from changing the counts.
    fs::remove_all(work);
    fs::create_directories(work + "/lib");
    std::string show = work + "/music/gd1977-05-08.sbd.flac16";
    std::string text = "Grateful Dead\nMay 8, 1977\nBarton Hall, Cornell University\nIthaca, NY\n\n"
                       "Source: SBD > Reel > DAT > CD\n\n";
    std::string md5, ffp;
    std::cerr << "making 30 FLAC files ...\n";
    for (int disc = 1; disc <= 3; ++disc) {
        text += "Disc " + std::to_string(disc) + "\n";
        for (int t = 1; t <= 10; ++t) {
            char name[64];
            std::snprintf(name, sizeof name, "CD%d/gd77-05-08d%dt%02d.flac", disc, disc, t);
            fs::create_directories(show + "/CD" + std::to_string(disc));
            std::string w = work + "/t.wav";
            // Each track gets its own frequency, for example disc 1 track 1 at 220 + 30 + 7 = 257
            // Hz, so every file and its checksums differ.
            writeFile(w, wav(220.0 + disc * 30 + t * 7));
            std::string song = "Song " + std::to_string(disc * 100 + t);
            // flac -f overwrites any existing output, and metaflac then tags that file. A failure
            // of either tool, including exit 127 when one is not installed, stops the benchmark.
            if (run({"flac", "-s", "-f", "-o", show + "/" + name, w}) != 0 ||
                run({"metaflac", "--set-tag=TITLE=" + song,
                     "--set-tag=TRACKNUMBER=" + std::to_string(t), show + "/" + name}) != 0) {
                std::cerr << "the flac tools are needed\n";
                return 1;
            }
            // Every third song gets a trailing " ->", so the text file has segue marks to parse.
            text += std::to_string(t) + ". " + song + (t % 3 == 0 ? " ->" : "") + "\n";
            // Each .md5 line is the checksum, a space, '*' and the relative path. FileMd5's result
            // is dereferenced without a check because the file was just written.
            md5 += *FileMd5(show + "/" + name) + " *" + name + "\n";
            auto info = ReadFlacInfo(show + "/" + name);
            // Each .ffp line is path:md5, with the md5 taken from ReadFlacInfo rather than from
            // FileMd5 of the whole file.
            ffp += std::string(name) + ":" + info->md5 + "\n";
        }
    }
    writeFile(show + "/gd77-05-08.txt", text);
    writeFile(show + "/gd77-05-08.md5", md5);
    writeFile(show + "/gd77-05-08.ffp", ffp);

    PrepareProgramDir(work + "/lib/");
    std::string file = NewLibraryFileName("Bench");
    CreateLibraryFile(work + "/lib/", file, "Bench");
    auto db = Database::open(work + "/lib/" + file);
    {
        Transaction tx(*db);
        // The 2000 songs and 3000 dates are inserted in one transaction, so they commit once. The
        // DateID values cycle through 770101 to 770128 (i % 28), so each id repeats.
        for (int i = 0; i < 2000; ++i)
            db->exec("INSERT INTO Songs ([Song Title]) VALUES (?)", "Song " + std::to_string(i));
        for (int i = 0; i < 3000; ++i)
            db->exec("INSERT INTO Dates (DateID, Day, Month, Year, Details) VALUES (?, 1, 'Jan', "
                     "1977, 'x')",
                     770101 + i % 28);
        tx.commit();
    }
    // Points the library's MP3Base at work/music, the folder that holds the show.
    db->exec("UPDATE Variables SET MP3Base = ?", work + "/music");

    // Warm the page cache once, then time.
    PlanShowFolder(*db, show);
    auto t0 = Clock::now();
    auto plan = PlanShowFolder(*db, show);
    auto t1 = Clock::now();
    std::printf(
        "plan of a 3-disc show, 30 FLAC files (tags, times, text, songs, .md5 and .ffp): %.1f ms "
        "(%zu tracks, checks %s)\n",
        ms(t0, t1), plan->tracks.size(), plan->checks.allOk() ? "all match" : "FAILED");

    std::vector<std::string> audio;
    // The checks take their file list from the plan's tracks, so they cover exactly the files
    // planning found. These are paths relative to show, as the size loop below joins them to it.
    for (const PlanTrack& t : plan->tracks)
        audio.push_back(t.file);
    t0 = Clock::now();
    // Each check is given a single list file, so its time covers one kind of check.
    auto ffpOnly = CheckShowFolder(show, {"gd77-05-08.ffp"}, audio, false);
    t1 = Clock::now();
    std::printf(".ffp check of 30 FLAC files (headers only): %.2f ms (%s)\n", ms(t0, t1),
                ffpOnly.allOk() ? "all match" : "FAILED");
    // The .md5 check reads every byte, so the total size of the audio gives its MB/s figure, with
    // MB meaning 10^6 bytes.
    uintmax_t bytes = 0;
    for (const auto& a : audio)
        bytes += fs::file_size(show + "/" + a);
    t0 = Clock::now();
    auto md5Only = CheckShowFolder(show, {"gd77-05-08.md5"}, audio, false);
    t1 = Clock::now();
    std::printf(".md5 check of 30 files, %.1f MB: %.1f ms, %.0f MB/s (%s)\n", bytes / 1e6,
                ms(t0, t1), bytes / 1e6 / (ms(t0, t1) / 1000),
                md5Only.allOk() ? "all match" : "FAILED");
    {
        // MD5 speed on a large file (page cache warm): the .md5 check's ceiling.
        std::string big(64 << 20, '\0');
        // Fills the buffer with a varying pattern, so that not every byte is zero.
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = char(i * 2654435761u >> 13);
        writeFile(work + "/big.bin", big);
        // The first hash only warms the page cache, and the second one is timed.
        FileMd5(work + "/big.bin");
        t0 = Clock::now();
        FileMd5(work + "/big.bin");
        t1 = Clock::now();
        std::printf("MD5 of a 64 MB file: %.0f ms, %.0f MB/s\n", ms(t0, t1),
                    64 * 1.048576 / (ms(t0, t1) / 1000));
        fs::remove(work + "/big.bin");
    }
    t0 = Clock::now();
    ShowPlanOptions dec;
    dec.decode = true;
    // This plan, with decode set, is not warmed first, because the earlier plans have already read
    // the same files.
    auto decoded = PlanShowFolder(*db, show, dec);
    t1 = Clock::now();
    std::printf("plan with --decode: %.1f ms (%s)\n", ms(t0, t1),
                decoded->checks.allOk() ? "all match" : "FAILED");

    // A tree of 500 show folders: hard links of disc 1 (10 files) with the
    // text and a fresh .ffp list each.
    std::cerr << "making 500 show folders ...\n";
    for (int i = 0; i < 500; ++i) {
        char name[64];
        // Each folder name comes from i. i / 50 gives ten parent folders, 00 to 09, of 50 folders
        // each, and the year, month and day cycle with periods 25, 12 and 28, so i = 0 gives
        // /tree/00/gd70-01-01.sbd. The "-i" suffix then keeps every name distinct.
        std::snprintf(name, sizeof name, "/tree/%02d/gd%02d-%02d-%02d.sbd", i / 50, 70 + i % 25,
                      1 + i % 12, 1 + i % 28);
        std::string dir = work + name + "-" + std::to_string(i);
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(show + "/CD1"))
            fs::create_hard_link(e.path(), dir + "/" + e.path().filename().string());
        fs::create_hard_link(show + "/gd77-05-08.txt", dir + "/info.txt");
        // Cutting ffp at the first "CD2/" keeps only disc 1's ten lines.
        writeFile(dir + "/x.ffp", ffp.substr(0, ffp.find("CD2/")));
    }
    long before = peakKb();
    t0 = Clock::now();
    // Finding the folders falls inside the timed span, as the printout says.
    auto shows = FindShowFolders(work + "/tree");
    size_t tracks = 0;
    for (const std::string& s : shows) {
        auto p = PlanShowFolder(*db, s);
        tracks += p->tracks.size();
    }
    t1 = Clock::now();
    std::printf(
        "tree of %zu show folders (%zu tracks) found and planned: %.0f ms; peak memory %ld KB "
        "before, %ld KB after\n",
        shows.size(), tracks, ms(t0, t1), before, peakKb());
    // Removes the whole work folder, including a WORKDIR given on the command line.
    fs::remove_all(work);
    return 0;
}
