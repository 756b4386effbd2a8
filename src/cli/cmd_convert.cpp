// convert: a library kept in the old Jet format into a library, in place
// (the original kept beside it) or into a new file.
#include "cli/Cli.h"
#include "store/OldFormat.h"
#include "store/jet/JetConvert.h"

#include <iostream>
#include <sys/stat.h>

namespace gv::cli {
namespace {

int convert(Context& ctx) {
    jet::ConvertOptions options;
    options.anyDatabase = takeFlag(ctx.args, "--any");
    if (ctx.args.empty() || ctx.args.size() > 2) return kExitUsage;
    const std::string& from = ctx.args[0];
    const std::string to = ctx.args.size() == 2 ? ctx.args[1] : from;
    struct stat st {};
    // A FIFO or device would block the header read: only plain files.
    if (::stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !HasJetHeader(from)) {
        ctx.err << from << " is not a Jet database (.mdb of Jet 3 or Jet 4); nothing converted.\n";
        return kExitFailure;
    }
    WriteLock lock;
    if (!lockFolder(ctx, FolderOfFile(to), "convert", lock)) return kExitFailure;
    // What libmdb prints about the file goes to the folder's log, never to
    // the terminal.
    std::vector<std::string> log;
    options.log = [&](const std::string& line) { log.push_back(line); };
    Result<jet::ConvertReport> r = ctx.args.size() == 2 ? jet::ConvertJetFile(from, to, options)
                                                        : jet::ConvertJetInPlace(from, options);
    jet::AppendToFolderLog(ctx.programDir, log);
    if (!r) {
        ctx.err << r.status().message << "\n";
        return kExitFailure;
    }
    for (const auto& note : r->notes)
        ctx.out << "note: " << note << "\n";
    ctx.out << to << ": " << r->tables << " tables, " << r->rows << " rows converted";
    if (ctx.args.size() == 1) ctx.out << "; the original is kept as " << KeptOriginalPath(from);
    ctx.out << "\n";
    if (r->library)
        ctx.out << to << ": a library at version " << r->version << "\n";
    else
        ctx.out << to << ": not a library: " << r->notLibrary << "\n";
    return kExitOk;
}

Registrar convertCommand({"convert", "OLD.MDB [NEW.MDB] [--any]", convert});

} // namespace
} // namespace gv::cli
