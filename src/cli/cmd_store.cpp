// Library store commands: scan, make-model, create, upgrade, compact.
#include "cli/Cli.h"
#include "store/LibraryFiles.h"
#include "store/Schema.h"
#include "store/Upgrade.h"

#include <iostream>

namespace gv::cli {
namespace {

// Prints only the status message and returns the failure code; failOn is used instead where a
// library file is known, so that a lock held elsewhere gets its extra message.
int fail(Context& ctx, const Status& s) {
    ctx.err << s.message << "\n";
    return kExitFailure;
}

// Prints one numbered, tab-separated line per library, numbered from 1, with name and file passed
// through listingText so their control characters cannot drive the terminal. Scan errors only add
// a warning; only an unwritten scan log fails the command.
int scan(Context& ctx) {
    if (!ctx.args.empty()) return kExitUsage;
    ScanResult r = ScanLibraries(ctx.programDir);
    for (size_t i = 0; i < r.libraries.size(); ++i)
        ctx.out << (i + 1) << "\t" << listingText(r.libraries[i].name) << "\t"
                << listingText(r.libraries[i].file)
                << (r.libraries[i].oldFormat ? "\told format" : "") << "\n";
    if (r.errors) ctx.err << kScanErrorsMessage << "\n";
    if (!r.logWritten) {
        ctx.err << "Could not write " << ctx.programDir << kScanLogName << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

// With no argument the model lives in the program folder, and the file found there is checked.
// With FILE, WriteModelDatabase writes it at that path. Either way the path is printed on success.
int makeModel(Context& ctx) {
    if (ctx.args.size() > 1) return kExitUsage;
    std::string path = ctx.args.empty() ? ctx.programDir + kModelFileName : ctx.args[0];
    if (ctx.args.empty()) {
        Status dir = PrepareProgramDir(ctx.programDir); // writes the model when missing
        if (!dir) return fail(ctx, dir);
        // A model already there is kept, so it must be one.
        Status model = CheckModelDatabase(path);
        if (!model) return fail(ctx, model);
        ctx.out << path << "\n";
        return kExitOk;
    }
    Status s = WriteModelDatabase(path);
    if (!s) return fail(ctx, s);
    ctx.out << path << "\n";
    return kExitOk;
}

// The folder lock is taken before the existence check and held until return, so the check and
// CreateLibraryFile run under one lock. An existing file is refused with the prompt text, not
// overwritten.
int create(Context& ctx) {
    if (ctx.args.size() != 1 || ctx.args[0].empty()) return kExitUsage;
    const std::string& name = ctx.args[0];
    Status dir = PrepareProgramDir(ctx.programDir);
    if (!dir) return fail(ctx, dir);
    WriteLock lock;
    if (!lockFolder(ctx, ctx.programDir, "create", lock)) return kExitFailure;
    std::string file = NewLibraryFileName(name);
    if (LibraryFileExists(ctx.programDir, file)) {
        ctx.err << FileExistsPrompt(file) << "\n";
        return kExitFailure;
    }
    Status s = CreateLibraryFile(ctx.programDir, file, name);
    if (!s) return fail(ctx, s);
    ctx.out << CreatedMessage(name) << "\n" << ctx.programDir + file << "\n";
    return kExitOk;
}

// findLibraryForWork resolves the library, locks its folder and resets its read-only flag before
// UpgradeLibrary runs. An empty start version is shown as "no version".
int upgrade(Context& ctx) {
    if (ctx.args.size() != 1) return kExitUsage;
    LibraryTable table;
    std::string file;
    WriteLock lock;
    if (!findLibraryForWork(ctx, ctx.args[0], "upgrade", table, file, lock)) return kExitFailure;
    UpgradeResult r = UpgradeLibrary(file, ctx.programDir);
    if (!r.status) return failOn(ctx, r.status, file);
    if (r.changed)
        ctx.out << file << ": upgraded from "
                << (r.startVersion.empty() ? "no version" : r.startVersion) << " to " << r.version
                << "\n";
    else
        ctx.out << file << ": at version " << r.version << ", unchanged\n";
    return kExitOk;
}

// The whole program folder is locked because every library is compacted, and the table is
// rescanned under that lock. Empty progress texts from CompactAllLibraries are not printed.
int compact(Context& ctx) {
    takeFlag(ctx.args, "--convert"); // one file format only: compaction is the same either way
    if (!ctx.args.empty()) return kExitUsage;
    WriteLock lock;
    if (!lockFolder(ctx, ctx.programDir, "compact", lock)) return kExitFailure;
    LibraryTable table;
    table.programDir = ctx.programDir;
    // A library the scan could not read (locked, damaged) is left out.
    if (table.rescan().errors) ctx.err << kScanErrorsMessage << "\n";
    for (const auto& lib : table.libraries)
        ResetReadOnly(lib.file);
    Status s = CompactAllLibraries(table, [&](const std::string& t) {
        if (!t.empty()) ctx.out << t << "\n";
    });
    if (!s) return fail(ctx, s);
    ctx.out << kCompactDoneMessage << "\n";
    return kExitOk;
}

Registrar scanCommand({"scan", "", scan});
Registrar makeModelCommand({"make-model", "[FILE]", makeModel});
Registrar createCommand({"create", "NAME", create});
Registrar upgradeCommand({"upgrade", "LIB", upgrade});
Registrar compactCommand({"compact", "[--convert]", compact});

} // namespace
} // namespace gv::cli
