// Converting a Jet database: a generated old library of the benchmark size
// through the converter's source interface, and nwind.mdb through libmdb.
#include "store/Libraries.h"
#include "store/OldFormat.h"
#include "store/Schema.h"
#include "store/jet/JetConvert.h"
#include "store/jet/MdbReader.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace gv;
using namespace gv::jet;

namespace {

// A library of the current structure with rows made as they are read.
class GeneratedLibrary : public JetSource {
public:
    std::map<std::string, int64_t> rows = {
        {"Dates", 10000},     {"Live", 100000},    {"Rec-Song", 120000}, {"Songs", 1500},
        {"Recordings", 8000}, {"Rec-Dates", 9000}, {"Variables", 1},
    };

    Result<std::vector<JetTable>> tables() override {
        std::vector<JetTable> out;
        for (const auto& t : libraryTables()) {
            // The count check keeps operator[] from adding an entry for a table absent from the
            // map, so such tables report 0 rows. The map totals 248,501 rows.
            JetTable def{t.name, {}, rows.count(t.name) ? rows[t.name] : 0};
            for (const auto& c : t.columns)
                def.columns.push_back({c.name, JetTypeOfColumn(c.type), c.size});
            out.push_back(std::move(def));
        }
        return out;
    }

    // Rows are made on demand from the row index r and handed to fn one at a time. For r = 12345:
    // Counter 12346, Boolean 1, DateTime 33345.0, Memo empty, any other type 345.
    Status readRows(const JetTable& table, const JetRowFn& fn) override {
        // One row buffer is overwritten for every row, so fn must copy whatever it keeps past its
        // call.
        JetRow row(table.columns.size());
        for (int64_t r = 0; r < table.rows; ++r) {
            for (size_t c = 0; c < table.columns.size(); ++c) {
                const JetColumn& col = table.columns[c];
                switch (col.type) {
                case JetType::Counter:
                    row[c] = Value(static_cast<long long>(r + 1));
                    break;
                case JetType::Boolean:
                    row[c] = Value(static_cast<int>(r % 2));
                    break;
                case JetType::DateTime:
                    // Day numbers repeat every 9,000 rows, so a table holds at most 9,000 distinct
                    // dates.
                    row[c] = Value(30000.0 + static_cast<double>(r % 9000));
                    break;
                case JetType::Text:
                    // Only columns named "Db version" and "Artist" get fixed values. Every other
                    // text column gets an accented title numbered by the row, so the converter
                    // meets text that is not ASCII.
                    row[c] = col.name == "Db version" ? Value(kCurrentDbVersion)
                             : col.name == "Artist"   ? Value("Bench Band")
                                                      : Value("Sérénade " + std::to_string(r));
                    break;
                case JetType::Memo:
                    // Only rows with r divisible by 10 carry the note, with a CRLF break; the
                    // other nine in ten stay empty.
                    row[c] = r % 10 ? Value() : Value("A note\r\nover two lines");
                    break;
                default:
                    // Number types other than Counter and Boolean cycle through 0 to 999.
                    row[c] = Value(static_cast<long long>(r % 1000));
                }
            }
            fn(row);
        }
        return Status::success();
    }
};

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of 20 damaged Jet files, `atBoundary` of them cut at a page
// boundary and the rest inside a page, and the time the scan the program
// starts with takes over it.
void benchDamagedScan(const std::string& data, const std::string& dir, int atBoundary) {
    ::mkdir(dir.c_str(), 0755);
    const std::string nwind = readAll(data + "/nwind.mdb");       // 2 KB pages
    const std::string dateTest = readAll(data + "/DateTest.mdb"); // 4 KB pages
    std::vector<std::string> files;
    // All 20 files come from the two seed databases.
    for (int i = 0; i < 20; ++i) {
        // Files 3, 7, 11, 15 and 19 (five of the 20) come from DateTest.mdb with 4 KB pages; the
        // rest come from nwind.mdb.
        const bool jet4 = i % 4 == 3;
        const std::string& from = jet4 ? dateTest : nwind;
        const size_t page = jet4 ? 4096 : 2048;
        // The cut grows with i, from 3 pages up to just below the whole file. For a 1,000-page
        // source, i = 10 gives 3 + 10 * 996 / 20 = 501 pages.
        const size_t pages = 3 + static_cast<size_t>(i) * (from.size() / page - 4) / 20;
        // The first atBoundary files end exactly on a page multiple. The rest get a third of a
        // page more (682 bytes at 2 KB, 1365 at 4 KB), so the cut falls inside a page.
        const size_t extra = i < atBoundary ? 0 : page / 3;
        char name[32];
        std::snprintf(name, sizeof name, "CUT%02d.MDB", i);
        files.push_back(dir + name);
        writeAll(files.back(), from.substr(0, pages * page + extra));
    }
    // Called before t0 is taken, so its cost stays out of the timed scan.
    InstallOldFormatReader();
    auto t0 = std::chrono::steady_clock::now();
    ScanResult r = ScanLibraries(dir);
    const double took = secondsSince(t0);
    size_t damaged = 0;
    // A file is counted as damaged when a log line contains "is damaged".
    for (const auto& line : r.log)
        damaged += line.find("is damaged") != std::string::npos;
    std::printf("scan of 20 damaged Jet files (%d cut at a page boundary, %d inside a page): "
                "%zu reported damaged, %zu listed, in %.3f s\n",
                atBoundary, 20 - atBoundary, damaged, r.libraries.size(), took);
    // The scan log is removed as well, because rmdir only succeeds on an empty folder.
    for (const auto& f : files)
        ::unlink(f.c_str());
    ::unlink((dir + kScanLogName).c_str());
    ::rmdir(dir.c_str());
}

} // namespace

int main(int argc, char** argv) {
    // An argument replaces the nwind.mdb used for the reading and conversion steps. The
    // damaged-file scans below always read from GV_JET_DATA.
    const std::string nwind = argc > 1 ? argv[1] : std::string(GV_JET_DATA) + "/nwind.mdb";
    char tmpl[] = "/tmp/gv-bench-jet-XXXXXX";
    // mkdtemp replaces the XXXXXX and creates the folder; the trailing slash lets file names be
    // appended directly.
    const std::string dir = std::string(::mkdtemp(tmpl)) + "/";

    GeneratedLibrary big;
    auto t0 = std::chrono::steady_clock::now();
    // The timed span covers the whole conversion of the generated rows into BIG.MDB.
    auto r = ConvertJet(big, dir + "BIG.MDB");
    if (!r) {
        std::fprintf(stderr, "%s\n", r.status().message.c_str());
        return 1;
    }
    std::printf("library of benchmark size: %lld rows in %d tables converted in %.2f s\n",
                static_cast<long long>(r->rows), r->tables, secondsSince(t0));

    t0 = std::chrono::steady_clock::now();
    // Timing starts before opening, so the time covers open, table listing and reading.
    auto source = OpenJetFile(nwind);
    if (!source) {
        std::fprintf(stderr, "%s\n", source.status().message.c_str());
        return 1;
    }
    int64_t read = 0;
    auto tables = (*source)->tables();
    if (!tables) {
        std::fprintf(stderr, "%s\n", tables.status().message.c_str());
        return 1;
    }
    for (const auto& t : *tables)
        (void)(*source)->readRows(t, [&](const JetRow&) { ++read; });
    std::printf("nwind.mdb read through libmdb: %lld rows in %.3f s\n",
                static_cast<long long>(read), secondsSince(t0));

    t0 = std::chrono::steady_clock::now();
    ConvertOptions any;
    any.anyDatabase = true;
    // Unlike the two steps above, a failure here prints its message in place of "ok" and the run
    // goes on.
    auto n = ConvertJetFile(nwind, dir + "NWIND.MDB", any);
    std::printf("nwind.mdb converted: %s in %.3f s\n", n ? "ok" : n.status().message.c_str(),
                secondsSince(t0));

    // The mixed folder has 10 files cut at a boundary and 10 inside a page; the next folder has
    // all 20 cut at a boundary.
    benchDamagedScan(GV_JET_DATA, dir + "mixed/", 10);
    benchDamagedScan(GV_JET_DATA, dir + "boundaries/", 20);

    ::unlink((dir + "BIG.MDB").c_str());
    ::unlink((dir + "NWIND.MDB").c_str());
    ::rmdir(dir.c_str());
    return 0;
}
