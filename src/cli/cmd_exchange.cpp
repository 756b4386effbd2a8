// Update-file commands: export and import; the import of setlist.fm files.
#include "cli/Cli.h"
#include "exchange/Export.h"
#include "exchange/Import.h"
#include "exchange/ImportSnapshot.h"
#include "exchange/SetlistFm.h"
#include "exchange/Unlinked.h"
#include "store/LibraryFiles.h"
#include "store/Upgrade.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace gv::cli {
namespace {

std::atomic<bool> gInterrupted{false};
extern "C" void onInterrupt(int) {
    gInterrupted = true;
}

// Ctrl-C stops the running import between records, as "S&top" does.
class InterruptGuard {
public:
    InterruptGuard() {
        gInterrupted = false;
        struct sigaction sa {};
        sa.sa_handler = onInterrupt;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &old_);
    }
    ~InterruptGuard() { sigaction(SIGINT, &old_, nullptr); }

private:
    struct sigaction old_ {};
};

bool parseInt(const std::string& s, int lo, int hi, int& out) {
    auto v = parseInteger(s, lo, hi);
    if (!v) return false;
    out = static_cast<int>(*v);
    return true;
}

int exportCmd(Context& ctx) {
    if (ctx.args.size() != 2) return kExitUsage;
    LibraryTable table;
    std::string lib;
    if (!findLibrary(ctx, ctx.args[0], table, lib)) return kExitFailure;
    if (Status out = CheckOutputFile(ctx.args[1], ctx.programDir); !out) return failOn(ctx, out);
    InterruptGuard guard;
    ExportHost host;
    host.cancelled = [] { return gInterrupted.load(); };
    ExportResult r = ExportLibrary(lib, ctx.args[1], host);
    if (!r.status) return failOn(ctx, r.status, lib);
    ctx.out << r.status.message << "\n";
    return r.cancelled ? kExitFailure : kExitOk;
}

enum class Mode { AddAll, SkipAll, Ask };

class TerminalHost : public ImportHost {
public:
    TerminalHost(Mode mode, std::ostream& err) : mode_(mode), err_(err) {}

    bool stopRequested() override { return gInterrupted.load(); }
    bool waitsForAnswers() const override { return mode_ == Mode::Ask; }

    void report(const ImportMessage& m) override { err_ << m.title << " " << m.text << "\n"; }

    Answer ask(const std::string& question, int limitSeconds) override {
        if (mode_ == Mode::AddAll) return Answer::Add;
        if (mode_ == Mode::SkipAll || inputClosed_) return Answer::None;
        for (;;) {
            err_ << question << "\n[a]dd or [s]kip";
            if (limitSeconds > 0) err_ << " (skipped in " << limitSeconds << " s)";
            err_ << ": " << std::flush;
            std::string line;
            int got = readLine(line, limitSeconds);
            if (got == 0) {
                err_ << "\n(no answer - skipped)\n";
                return Answer::None;
            }
            if (got < 0) {
                inputClosed_ = true;
                err_ << "\n";
                return Answer::None;
            }
            if (line == "a" || line == "A" || line == "add" || line == "Add") return Answer::Add;
            if (line == "s" || line == "S" || line == "skip" || line == "Skip") return Answer::Skip;
        }
    }

private:
    // 1: a line; 0: the time ran out; -1: input closed or interrupted.
    int readLine(std::string& line, int limitSeconds) {
        using Clock = std::chrono::steady_clock;
        auto deadline = Clock::now() + std::chrono::seconds(limitSeconds);
        for (;;) {
            if (gInterrupted) return -1;
            int wait = -1;
            if (limitSeconds > 0) {
                auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                        .count();
                if (left <= 0) return 0;
                wait = static_cast<int>(left);
            }
            pollfd p{STDIN_FILENO, POLLIN, 0};
            int rc = ::poll(&p, 1, wait);
            if (rc < 0) {
                if (errno == EINTR) continue;
                return -1;
            }
            if (rc == 0) return 0;
            char c;
            ssize_t n = ::read(STDIN_FILENO, &c, 1);
            if (n <= 0) return -1;
            if (c == '\n') return 1;
            if (c != '\r') line += c;
        }
    }

    Mode mode_;
    std::ostream& err_;
    bool inputClosed_ = false;
};

// Takes --log FILE and the answer mode (--add-all, --skip-all, --ask; skip
// all by default) out of args; false when more than one mode is given.
// Without --log the log path is left empty: runImport puts it beside the
// library.
bool takeLogAndMode(std::vector<std::string>& a, ImportOptions& opt, Mode& mode) {
    std::string log;
    opt.logPath.clear();
    if (takeOption(a, "--log", log)) opt.logPath = log;
    mode = Mode::SkipAll;
    int modes = 0;
    if (takeFlag(a, "--add-all")) mode = Mode::AddAll, ++modes;
    if (takeFlag(a, "--skip-all")) mode = Mode::SkipAll, ++modes;
    if (takeFlag(a, "--ask")) mode = Mode::Ask, ++modes;
    return modes <= 1;
}

// The log of an import without --log: beside the library, named after it
// (never the current folder's log.txt, which may be anybody's).
std::string defaultLogPath(const std::string& library) {
    return library + ".import-log.txt";
}

// Finds and locks LIB, brings it up to date, runs `merge` on it with a
// terminal host and prints the outcome; returns the exit status.
using MergeFn = std::function<ImportResult(const std::string& lib, const ImportOptions&,
                                           ImportHost&, ImportSession&)>;
int runImport(Context& ctx, const std::string& libName, ImportOptions opt, Mode mode,
              const MergeFn& merge) {
    LibraryTable table;
    std::string lib;
    WriteLock lock; // held until the import has ended
    if (!findLibraryForWork(ctx, libName, "import", table, lib, lock)) return kExitFailure;
    // A library of an older structure is brought up to date first, as opening it does.
    UpgradeResult up = UpgradeLibrary(lib, ctx.programDir);
    if (!up.status) return failOn(ctx, up.status, lib);
    if (up.changed)
        ctx.err << lib << ": upgraded from "
                << (up.startVersion.empty() ? "no version" : up.startVersion) << " to "
                << up.version << "\n";
    if (opt.logPath.empty()) opt.logPath = defaultLogPath(lib);
    if (Status log = CheckOutputFile(opt.logPath, ctx.programDir); !log) return failOn(ctx, log);
    // The log is written anew: a file already there is replaced, and the
    // user is told so.
    struct stat st {};
    const bool logWasThere = ::lstat(opt.logPath.c_str(), &st) == 0;
    InterruptGuard guard;
    TerminalHost host(mode, ctx.err);
    ImportSession session;
    ImportResult r = merge(lib, opt, host, session);
    struct stat now {};
    const bool written =
        ::lstat(opt.logPath.c_str(), &now) == 0 &&
        (!logWasThere || now.st_ino != st.st_ino || now.st_size != st.st_size ||
         now.st_mtim.tv_sec != st.st_mtim.tv_sec || now.st_mtim.tv_nsec != st.st_mtim.tv_nsec);
    if (written)
        ctx.err << "The import log is " << opt.logPath
                << (logWasThere ? " (the file that was there is replaced)." : ".") << "\n";
    if (!r.status) {
        ctx.err << r.status.title << " " << r.status.message << "\n";
        if (r.status.code == dberr::LockedElsewhere) ctx.err << LockedLibraryMessage(lib) << "\n";
        return kExitFailure;
    }
    ctx.out << r.closing.text << "\n";
    if (r.logFailed)
        ctx.err << "The log file " << opt.logPath << " could not be written completely.\n";
    // Stopped with Ctrl-C: not all was imported, as with a cancelled export.
    // A file that could not be read beside the others was not imported.
    return r.sectionFailed || r.stopped || r.filesRefused > 0 ? kExitFailure : kExitOk;
}

int importCmd(Context& ctx) {
    auto& a = ctx.args;
    ImportOptions opt;
    Mode mode = Mode::SkipAll;
    if (!takeLogAndMode(a, opt, mode)) return kExitUsage;
    std::string value;
    int timeout = 60;
    if (takeOption(a, "--timeout", value)) {
        if (mode != Mode::Ask || !parseInt(value, 0, 60, timeout)) return kExitUsage;
    }
    opt.timeoutSeconds = mode == Mode::SkipAll ? 0 : mode == Mode::AddAll ? 60 : timeout;
    if (takeOption(a, "--sections", value)) {
        opt.sections.fill(false);
        std::stringstream ss(value);
        std::string key;
        while (std::getline(ss, key, ',')) {
            auto s = sectionFromKey(key);
            if (!s) {
                ctx.err << "Unknown section '" << key << "'; the sections are:";
                for (int i = 0; i < kSectionCount; ++i)
                    ctx.err << " " << sectionKey(sectionAt(i));
                ctx.err << "\n";
                return kExitUsage;
            }
            opt.sections[static_cast<size_t>(*s)] = true;
        }
        // An empty list names no section: nothing to do is a usage error.
        if (std::find(opt.sections.begin(), opt.sections.end(), true) == opt.sections.end()) {
            ctx.err << "--sections names no section\n";
            return kExitUsage;
        }
    }
    if (takeOption(a, "--live-start", value) && !parseInt(value, 1, 10000, opt.liveStart))
        return kExitUsage;
    if (takeOption(a, "--rec-start", value) && !parseInt(value, 1, 10000, opt.recStart))
        return kExitUsage;
    if (a.size() != 2) return kExitUsage;
    const std::string file = a[1];
    return runImport(
        ctx, a[0], opt, mode,
        [&](const std::string& lib, const ImportOptions& o, ImportHost& host,
            ImportSession& session) { return ImportUpdateFile(lib, file, o, host, session); });
}

// setlist.fm files (one setlist or a page of them each) into a library.
int importSetlistFmCmd(Context& ctx) {
    auto& a = ctx.args;
    ImportOptions opt;
    Mode mode = Mode::SkipAll;
    if (!takeLogAndMode(a, opt, mode)) return kExitUsage;
    opt.timeoutSeconds = mode == Mode::SkipAll ? 0 : 60;
    if (a.size() < 2) return kExitUsage;
    for (const auto& f : a)
        if (f.rfind("--", 0) == 0) return kExitUsage;
    const std::vector<std::string> files(a.begin() + 1, a.end());
    return runImport(
        ctx, a[0], opt, mode,
        [&](const std::string& lib, const ImportOptions& o, ImportHost& host,
            ImportSession& session) { return ImportSetlistFmFiles(lib, files, o, host, session); });
}

// Puts back the copy the last import took of the library, after showing
// what goes and asking (y/N) on the terminal unless --yes answers.
int undoImportCmd(Context& ctx) {
    auto& a = ctx.args;
    const bool yes = takeFlag(a, "--yes");
    if (a.size() != 1) return kExitUsage;
    LibraryTable table;
    std::string lib;
    WriteLock lock; // held until the library is replaced
    if (!findLibraryForWork(ctx, a[0], "undo-import", table, lib, lock)) return kExitFailure;
    auto plan = PlanUndoImport(lib);
    if (!plan) return failOn(ctx, plan.status(), lib);
    ctx.out << UndoQuestion(*plan) << "\n";
    if (!yes) {
        ctx.err << "Undo the import? [y/N]: " << std::flush;
        std::string line;
        std::getline(std::cin, line);
        if (line != "y" && line != "Y" && line != "yes" && line != "Yes") {
            ctx.err << "Nothing was undone.\n";
            return kExitFailure;
        }
    }
    if (Status s = UndoImport(*plan); !s) return failOn(ctx, s, lib);
    ctx.out << UndoneMessage(*plan) << "\n";
    return kExitOk;
}

// The picture or sound files no library of the folder names, one a line.
int unlinkedCmd(Context& ctx) {
    if (ctx.args.size() != 1 || (ctx.args[0] != "pictures" && ctx.args[0] != "sounds"))
        return kExitUsage;
    LibraryTable table;
    table.programDir = ctx.programDir;
    if (table.rescan().errors) ctx.err << kScanErrorsMessage << "\n";
    UnlinkedResult r = FindUnlinkedFiles(
        table.libraries, ctx.args[0] == "pictures" ? UnlinkedKind::Pictures : UnlinkedKind::Sounds);
    for (const UnlinkedFile& f : r.files)
        ctx.out << listingText(f.name) << "\n";
    if (!r.status) return failOn(ctx, r.status);
    // A folder that could not be read would otherwise look like one
    // without a loose file.
    const char* kind = ctx.args[0] == "pictures" ? "picture" : "sound";
    for (const UnreadableFolder& u : r.unreadable)
        ctx.err << "Could not read the " << kind << " folder " << listingText(u.folder) << ": "
                << u.reason << "\n";
    if (r.folders > 0 && r.unreadable.size() == static_cast<size_t>(r.folders)) return kExitFailure;
    return kExitOk;
}

Registrar exportCommand({"export", "LIB FILE", exportCmd});
Registrar importCommand(
    {"import",
     "LIB FILE [--log FILE] [--add-all|--skip-all|--ask [--timeout S]] [--sections LIST] "
     "[--live-start N] [--rec-start N]",
     importCmd});
Registrar importSetlistFmCommand({"import-setlistfm",
                                  "LIB FILE... [--log FILE] [--add-all|--skip-all|--ask]",
                                  importSetlistFmCmd});
Registrar unlinkedCommand({"unlinked", "pictures|sounds", unlinkedCmd});
Registrar undoImportCommand({"undo-import", "LIB [--yes]", undoImportCmd});

} // namespace
} // namespace gv::cli
