// make-demo: the demo library "Marigold Vance", made from the demo samples
// on the first start of a library folder (by ./run.sh through
// scripts/demo-library.sh and by the installed desktop program alike).
#include "cli/Cli.h"
#include "store/Database.h"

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
// A recording read straight from a show folder of FLAC files below the MP3 base.
constexpr const char* kShowFolder = "mp3/mv1988-02-12.paradiso.fm";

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

// Runs another command of this program with its output dropped; its
// messages go to this command's error stream.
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

// The MP3 base: the demo's MP3 files, so that its MP3 sources show real files.
Status setMp3Base(const std::string& file, const std::string& base) {
    return guarded("Could not set the demo's MP3 folder", [&]() -> Status {
        auto db = Database::open(file);
        db->exec("UPDATE Variables SET MP3Base = ?", base);
        return Status::success();
    });
}

// What the update file cannot carry: a recording's My Source and Status,
// tours, and a concert's "Studio session" and "Interview" boxes. Two
// recordings are the collector's own, one is wanted (for the Own marks, the
// Statistics window and the web listing); the 1988 concerts from the
// Paradiso to Utrecht are the "First European Tour"; the studio session,
// the radio session and the interview have their boxes ticked.
Status markOwnAndTour(const std::string& file) {
    return guarded("Could not mark the demo's own recordings and tour", [&]() -> Status {
        auto db = Database::open(file);
        Transaction t(*db);
        db->exec("INSERT INTO Status (Status) SELECT 'Own CD' WHERE NOT EXISTS"
                 " (SELECT 1 FROM Status WHERE Status = 'Own CD')");
        db->exec("INSERT INTO Status (Status) SELECT 'Wanted' WHERE NOT EXISTS"
                 " (SELECT 1 FROM Status WHERE Status = 'Wanted')");
        db->exec("INSERT INTO Type (Type) SELECT 'CD' WHERE NOT EXISTS"
                 " (SELECT 1 FROM Type WHERE Type = 'CD')");
        db->exec("INSERT INTO Type (Type) SELECT 'CD-R' WHERE NOT EXISTS"
                 " (SELECT 1 FROM Type WHERE Type = 'CD-R')");
        db->exec("UPDATE Recordings SET Status = 'Own CD', MyType = 'CD'"
                 " WHERE Title = 'Live at the Paradiso'");
        db->exec("UPDATE Recordings SET Status = 'Own CD', MyType = 'CD-R'"
                 " WHERE Title = 'Tivoli Nights'");
        db->exec("UPDATE Recordings SET Status = 'Wanted' WHERE Title = 'Demos and Rarities'");
        db->exec(
            "INSERT INTO Tours ([Tour name], [Start date], [End date], Notes)"
            " SELECT 'First European Tour', '1988-02-12', '1988-02-20',"
            " 'Six nights in the Netherlands, Belgium and Germany.'"
            " WHERE NOT EXISTS (SELECT 1 FROM Tours WHERE [Tour name] = 'First European Tour')");
        db->exec("UPDATE Dates SET [Tour id] ="
                 " (SELECT [ID Tour] FROM Tours WHERE [Tour name] = 'First European Tour')"
                 " WHERE DateID BETWEEN 880212 AND 880220 AND [Tour id] IS NULL");
        db->exec("UPDATE Dates SET Studio = -1"
                 " WHERE Details LIKE 'Studio session%' OR Details LIKE '%radio session%'");
        db->exec("UPDATE Dates SET Interview = -1 WHERE Details LIKE 'Interview%'");
        t.commit();
        return Status::success();
    });
}

// Problems are reported and the rest is still done; the exit status is 1
// after any.
int makeDemo(Context& ctx) {
    if (ctx.args.size() > 1) return kExitUsage;
    std::error_code ec;
    fs::path samples = ctx.args.empty() ? installedSamples() : fs::path(ctx.args[0]);
    if (!samples.empty()) samples = fs::absolute(samples, ec).lexically_normal();
    const fs::path updates = samples / "demo-updates.txt";
    if (samples.empty() || !fs::is_regular_file(updates, ec)) {
        ctx.err << "No demo samples at " << (samples.empty() ? "?" : samples.string())
                << " (demo-updates.txt is missing)\n";
        return kExitFailure;
    }
    const std::string dir = ctx.programDir;
    if (holdsLibrary(dir)) {
        ctx.out << dir << " holds libraries already; no demo made\n";
        return kExitOk;
    }
    if (runCommand(ctx, "create", {kDemoName}) != kExitOk) {
        ctx.err << "Could not make the demo library in " << dir << "\n";
        return kExitFailure;
    }
    LibraryTable table;
    std::string file;
    if (!findLibrary(ctx, kDemoName, table, file)) return kExitFailure;

    bool problems = false;
    auto problem = [&](const std::string& message) {
        ctx.err << message << "\n";
        problems = true;
    };
    if (runCommand(ctx, "import",
                   {kDemoName, updates.string(), "--add-all", "--log",
                    dir + "demo-import-log.txt"}) != kExitOk)
        problem("The demo import reported a problem; see " + dir + "demo-import-log.txt");
    // A tour's set lists as saved from setlist.fm, merged the same way.
    if (runCommand(ctx, "import-setlistfm",
                   {kDemoName, (samples / "demo-setlistfm.json").string(), "--add-all", "--log",
                    dir + "demo-setlistfm-log.txt"}) != kExitOk)
        problem("The demo's setlist.fm import reported a problem; see " + dir +
                "demo-setlistfm-log.txt");
    {
        WriteLock lock;
        if (!lockFolder(ctx, dir, "make-demo", lock)) return kExitFailure;
        Status s = setMp3Base(file, (samples / "mp3").string());
        if (!s) problem(s.message);
    }
    // The show folder's tracks are linked to their concert and its files checked.
    if (runCommand(ctx, "add-recording",
                   {kDemoName, (samples / kShowFolder).string(), "--yes", "--new-songs"}) !=
        kExitOk)
        problem("Could not add the demo's show folder");
    {
        WriteLock lock;
        if (!lockFolder(ctx, dir, "make-demo", lock)) return kExitFailure;
        Status s = markOwnAndTour(file);
        if (!s) problem(s.message);
    }
    // The Rec, Own and MP3 marks, built again by the program itself.
    if (runCommand(ctx, "rebuild-flags", {kDemoName}) != kExitOk)
        problem("Could not rebuild the demo's recording marks");
    // The demo's pictures go into the library folder's picture folder; a
    // picture already there stays.
    const fs::path pictures = samples / "pictures";
    const fs::path target = fs::path(dir) / "Pictures";
    std::error_code dirEc;
    fs::create_directories(target, dirEc);
    fs::directory_iterator it(pictures, dirEc);
    if (dirEc) problem("Could not copy the demo's pictures: " + dirEc.message());
    for (; !dirEc && it != fs::directory_iterator(); it.increment(dirEc)) {
        std::error_code copyEc;
        fs::copy_file(it->path(), target / it->path().filename(), fs::copy_options::skip_existing,
                      copyEc);
        if (copyEc) problem("Could not copy " + it->path().string() + ": " + copyEc.message());
    }
    ctx.out << "Made the demo library \"" << kDemoName << "\" in " << dir << "\n";
    return problems ? kExitFailure : kExitOk;
}

Registrar makeDemoCommand({"make-demo", "[SAMPLES-FOLDER]", makeDemo});

} // namespace
} // namespace gv::cli
