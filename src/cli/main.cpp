#include "cli/Cli.h"
#include "store/Database.h"
#include "store/LibraryFiles.h"
#include "store/jet/JetConvert.h"

#include <algorithm>
#include <iostream>
#include <sys/stat.h>

namespace gv::cli {

static std::vector<Command>& registry() {
    static std::vector<Command> r;
    return r;
}

Registrar::Registrar(Command c) {
    registry().push_back(c);
}

const std::vector<Command>& commands() {
    return registry();
}

bool takeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end() || it + 1 == args.end()) return false;
    value = *(it + 1);
    args.erase(it, it + 2);
    return true;
}

bool takeFlag(std::vector<std::string>& args, const std::string& name) {
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end()) return false;
    args.erase(it);
    return true;
}

bool findLibrary(Context& ctx, const std::string& lib, LibraryTable& table, std::string& file) {
    table.programDir = ctx.programDir;
    ScanResult scanned = table.rescan();
    int i = table.resolve(lib);
    if (i >= 0) {
        table.current = i;
        file = table.libraries[static_cast<size_t>(i)].file;
        return true;
    }
    struct stat st {};
    if (::stat(lib.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        file = lib;
        return true;
    }
    ctx.err << "No library named or found at '" << lib << "' in " << ctx.programDir << "\n";
    // A library that is locked or damaged is not listed by its name.
    if (scanned.errors) ctx.err << kScanErrorsMessage << "\n";
    return false;
}

bool lockFolder(Context& ctx, const std::string& folder, const std::string& command,
                WriteLock& lock) {
    auto taken = AcquireWriteLock(folder, "gigvault-cli " + command);
    if (!taken) {
        ctx.err << taken.status().message << "\n";
        return false;
    }
    lock = std::move(*taken);
    return true;
}

bool findLibraryForWork(Context& ctx, const std::string& lib, const std::string& command,
                        LibraryTable& table, std::string& file, WriteLock& lock) {
    if (!findLibrary(ctx, lib, table, file)) return false;
    if (!lockFolder(ctx, FolderOfFile(file), command, lock)) return false;
    ResetReadOnly(file);
    return true;
}

int failOn(Context& ctx, const Status& s, const std::string& libraryFile) {
    if (s.code == dberr::LockedElsewhere && !libraryFile.empty())
        ctx.err << s.message << "\n" << LockedLibraryMessage(libraryFile) << "\n";
    else
        ctx.err << s.message << "\n";
    return kExitFailure;
}

std::string listingText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

static void usage(std::ostream& os) {
    os << "usage: gigvault-cli [--dir DIR] COMMAND [ARGS]\n\ncommands:\n";
    for (const auto& c : commands())
        os << "  " << c.name << (*c.usage ? " " : "") << c.usage << "\n";
    os << "\nThe library folder is DIR, else $GIGVAULT_DIR, else ~/.local/share/gigvault.\n"
          "LIB is a library's display name or the path of its file.\n";
}

} // namespace gv::cli

int main(int argc, char** argv) {
    using namespace gv::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (takeFlag(args, "--help") || takeFlag(args, "-h")) {
        usage(std::cout);
        return kExitOk;
    }
    std::string dir;
    if (!args.empty() && args[0] == "--dir") {
        if (args.size() < 2 || args[1].empty()) {
            usage(std::cerr);
            return kExitUsage;
        }
        dir = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) {
        usage(std::cerr);
        return kExitUsage;
    }
    std::string name = args.front();
    args.erase(args.begin());
    gv::jet::InstallOldFormatReader(); // the scan lists libraries in the old format too
    for (const auto& c : commands()) {
        if (name != c.name) continue;
        Context ctx{gv::ResolveProgramDir(dir), args, std::cout, std::cerr};
        int rc = c.run(ctx);
        if (rc == kExitUsage)
            std::cerr << "usage: gigvault-cli [--dir DIR] " << c.name << " " << c.usage << "\n";
        return rc;
    }
    std::cerr << "gigvault-cli: unknown command '" << name << "'\n";
    usage(std::cerr);
    return kExitUsage;
}
