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
    if (!findLibrary(ctx, ctx.args[0], table, lib)) return kExitFailure;
    FlagBuildResult r;
    try {
        auto db = Database::open(lib);
        r = BuildRecordingFlags(*db);
    } catch (const DbError& e) {
        ctx.err << e.what() << "\n";
        return kExitFailure;
    }
    if (!r.status.ok) {
        ctx.err << r.status.message << "\n";
        return kExitFailure;
    }
    ctx.out << "Recording marks rebuilt for " << r.done << " dates\n";
    return kExitOk;
}

Registrar rebuildFlags({"rebuild-flags", "LIB", rebuildFlagsCmd});

} // namespace
} // namespace gv::cli
