// Concert-date commands: rebuilding the Rec, Own and MP3 marks of the dates.
#include "cli/Cli.h"
#include "concerts/RecordingFlags.h"
#include "store/Database.h"

#include <iostream>

namespace gv::cli {
namespace {

int rebuildFlagsCmd(Context& ctx) {
    if (ctx.args.size() != 1) return kExitUsage;
    LibraryTable table;
    std::string lib;
    WriteLock lock;
    if (!findLibraryForWork(ctx, ctx.args[0], "rebuild-flags", table, lib, lock))
        return kExitFailure;
    FlagBuildResult r;
    Status s = guarded("Rebuild failed!", [&]() -> Status {
        auto db = Database::open(lib);
        // A damaged library is not written to, even where the marks' own
        // tables still read well.
        std::string problems = db->quickCheck();
        if (!problems.empty())
            return Status::failure("The library " + lib + " is damaged; nothing was changed:\n" +
                                       problems,
                                   "Rebuild failed!", dberr::UnrecognisedFormat);
        r = BuildRecordingFlags(*db);
        return r.status;
    });
    if (!s) return failOn(ctx, s, lib);
    ctx.out << "Recording marks rebuilt for " << r.done << " dates\n";
    return kExitOk;
}

Registrar rebuildFlags({"rebuild-flags", "LIB", rebuildFlagsCmd});

} // namespace
} // namespace gv::cli
