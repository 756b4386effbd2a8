// make-demo: the demo library "Marigold Vance", made from the demo samples
// on the first start of a library folder (by ./run.sh and by the installed
// desktop program alike).
#include "cli/Cli.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <streambuf>
#include <system_error>

namespace gv::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDemoName = "Marigold Vance";

// Where an installed gigvault-cli finds the samples: <prefix>/share/gigvault/samples.
fs::path installedSamples() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().parent_path() / "share" / "gigvault" / "samples";
}

bool holdsLibrary(const std::string& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::string name = e.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name != "gvmodel.mdb" && name.size() > 4 && name.ends_with(".mdb")) return true;
    }
    return false;
}

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return traits_type::not_eof(c); }
};

// Runs another command of this program with its output dropped.
int runCommand(Context& ctx, const std::string& name, std::vector<std::string> args) {
    static NullBuffer nullBuf;
    static std::ostream quiet(&nullBuf);
    for (const auto& c : commands())
        if (name == c.name) {
            Context sub{ctx.programDir, std::move(args), quiet, ctx.err};
            return c.run(sub);
        }
    return kExitFailure;
}

// What update files do not carry: the MP3 base pointing at the demo's MP3
// files, and some recordings marked as the collector's own or wanted, for
// the Statistics window. Values are bound, never pasted into SQL.
bool finishDemoLibrary(Context& ctx, const std::string& file, const std::string& mp3Base) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ctx.err << "Could not open the demo library " << file << ": " << sqlite3_errmsg(db) << "\n";
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    const char* statements[] = {
        "UPDATE Variables SET MP3Base = ?1",
        "INSERT INTO Status (Status) SELECT 'Own CD' WHERE NOT EXISTS "
        "(SELECT 1 FROM Status WHERE Status = 'Own CD')",
        "INSERT INTO Status (Status) SELECT 'Wanted' WHERE NOT EXISTS "
        "(SELECT 1 FROM Status WHERE Status = 'Wanted')",
        "UPDATE Recordings SET Status = 'Own CD' "
        "WHERE Title IN ('Live at the Paradiso', 'Tivoli Nights')",
        "UPDATE Recordings SET Status = 'Wanted' WHERE Title = 'Demos and Rarities'",
    };
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const char* sql : statements) {
        if (!ok) break;
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
        if (ok && sqlite3_bind_parameter_count(st) > 0)
            sqlite3_bind_text(st, 1, mp3Base.c_str(), -1, SQLITE_TRANSIENT);
        if (ok) ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
    }
    if (ok) ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        ctx.err << "Could not finish the demo library " << file << ": " << sqlite3_errmsg(db)
                << "\n";
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return ok;
}

int makeDemo(Context& ctx) {
    if (ctx.args.size() > 1) return kExitUsage;
    const fs::path samples = ctx.args.empty() ? installedSamples() : fs::path(ctx.args[0]);
    std::error_code ec;
    const fs::path updates = samples / "demo-updates.txt";
    if (samples.empty() || !fs::is_regular_file(updates, ec)) {
        ctx.err << "No demo samples at " << (samples.empty() ? "?" : samples.string())
                << " (demo-updates.txt is missing)\n";
        return kExitFailure;
    }
    if (holdsLibrary(ctx.programDir)) {
        ctx.out << ctx.programDir << " holds libraries already; no demo made\n";
        return kExitOk;
    }
    const std::string dir = ctx.programDir;
    int rc = runCommand(ctx, "create", {kDemoName});
    if (rc != kExitOk) return rc;
    bool problems = false;
    if (runCommand(ctx, "import",
                   {kDemoName, updates.string(), "--add-all", "--log",
                    dir + "demo-import-log.txt"}) != kExitOk) {
        ctx.err << "The demo import reported a problem; see " << dir << "demo-import-log.txt\n";
        problems = true;
    }
    // A tour's set lists as saved from setlist.fm, merged the same way.
    const fs::path setlists = samples / "demo-setlistfm.json";
    if (fs::is_regular_file(setlists, ec) &&
        runCommand(ctx, "import-setlistfm",
                   {kDemoName, setlists.string(), "--add-all", "--log",
                    dir + "demo-setlistfm-log.txt"}) != kExitOk) {
        ctx.err << "The demo's setlist.fm import reported a problem; see " << dir
                << "demo-setlistfm-log.txt\n";
        problems = true;
    }
    LibraryTable table;
    std::string file;
    {
        Context quiet{ctx.programDir, {}, ctx.out, ctx.err};
        if (!findLibrary(quiet, kDemoName, table, file)) return kExitFailure;
    }
    {
        WriteLock lock;
        if (!lockFolder(ctx, ctx.programDir, "make-demo", lock)) return kExitFailure;
        const fs::path mp3 = fs::absolute(samples / "mp3", ec).lexically_normal();
        if (!finishDemoLibrary(ctx, file, mp3.string())) problems = true;
    }
    // The demo's pictures go into the library folder's picture folder; a
    // picture already there stays.
    const fs::path pictures = samples / "pictures";
    if (fs::is_directory(pictures, ec)) {
        fs::create_directories(dir + "Pictures", ec);
        for (const auto& e : fs::directory_iterator(pictures, ec)) {
            std::error_code copyEc;
            fs::copy_file(e.path(), fs::path(dir + "Pictures") / e.path().filename(),
                          fs::copy_options::skip_existing, copyEc);
            if (copyEc) {
                ctx.err << "Could not copy " << e.path().string() << ": " << copyEc.message()
                        << "\n";
                problems = true;
            }
        }
    }
    ctx.out << "Made the demo library \"" << kDemoName << "\" in " << dir << "\n";
    return problems ? kExitFailure : kExitOk;
}

Registrar r1({"make-demo", "[SAMPLES-FOLDER]", makeDemo});

} // namespace
} // namespace gv::cli
