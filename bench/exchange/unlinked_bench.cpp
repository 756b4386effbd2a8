// Times the search for unlinked pictures:
//
//   gv-bench-unlinked [FILES] [ROWS] [LIBRARIES]
//
// Makes LIBRARIES libraries (default 3) in a temporary folder, the first
// two sharing one picture folder and the others another, FILES files
// (default 20000) spread over the two folders and ROWS picture rows
// (default 50000) spread over the libraries' Covers, DatePic and InfoPic,
// naming every other file; then times FindUnlinkedFiles.
#include "exchange/Unlinked.h"
#include "store/Database.h"
#include "store/LibraryFiles.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace gv;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rows = argc > 2 ? std::atoi(argv[2]) : 50000;
    const int libCount = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    fs::path dir = fs::temp_directory_path() / ("gv-unlinked-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string programDir = dir.string() + "/";
    if (Status s = PrepareProgramDir(programDir); !s) {
        std::fprintf(stderr, "%s\n", s.message.c_str());
        return 1;
    }
    const std::string folders[2] = {programDir + "PicsA/", programDir + "PicsB/"};
    for (const auto& f : folders)
        fs::create_directories(f);
    for (int i = 0; i < files; ++i)
        std::ofstream(folders[i % 2] + "pic" + std::to_string(i) + ".jpg") << 'x';

    std::vector<LibraryEntry> libs;
    for (int l = 0; l < libCount; ++l) {
        const std::string name = "Bench " + std::to_string(l);
        const std::string file = "GV_B" + std::to_string(l) + ".MDB";
        if (Status s = CreateLibraryFile(programDir, file, name); !s) {
            std::fprintf(stderr, "%s\n", s.message.c_str());
            return 1;
        }
        auto db = Database::open(programDir + file);
        db->exec("UPDATE Variables SET PicturePath = ?", folders[l < 2 ? 0 : 1]);
        Transaction t(*db);
        db->exec("INSERT INTO Recordings ([ID rec], Title) VALUES (1, 'R')");
        db->exec("INSERT INTO Dates ([ID date], DateID) VALUES (1, 720101)");
        db->exec("INSERT INTO Info ([ID info], Title) VALUES (1, 'I')");
        const char* inserts[3] = {"INSERT INTO Covers ([ID rec], Picture, ctr) VALUES (1, ?, ?)",
                                  "INSERT INTO DatePic ([ID date], Picture, ctr) VALUES (1, ?, ?)",
                                  "INSERT INTO InfoPic ([ID info], Picture, ctr) VALUES (1, ?, ?)"};
        for (int r = l; r < rows; r += libCount) {
            // Every other file is named (in upper case), the rest name nothing on disk.
            const int n = (r * 2) % std::max(1, files * 2);
            std::string pic = r * 2 < files ? "PIC" + std::to_string(n) + ".JPG"
                                            : "gone" + std::to_string(r) + ".jpg";
            db->exec(inserts[r % 3], pic, r + 1);
        }
        t.commit();
        libs.push_back({programDir + file, name});
    }

    auto t0 = Clock::now();
    UnlinkedResult r = FindUnlinkedFiles(libs, UnlinkedKind::Pictures);
    const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    fs::remove_all(dir);
    if (!r.status) {
        std::fprintf(stderr, "%s\n", r.status.message.c_str());
        return 1;
    }
    std::printf("unlinked search: %d files in 2 folders, %d picture rows in %d libraries: "
                "%.3f s, %zu unlinked\n",
                r.examined, rows, libCount, secs, r.files.size());
    return 0;
}
