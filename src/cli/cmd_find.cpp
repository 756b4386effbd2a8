// gigvault-cli find: every record of a library that holds a text, in the
// order the Find window steps through them, one tab-separated line each:
// table, key, the record's text.
#include "cli/Cli.h"
#include "concerts/Find.h"
#include "store/Database.h"

#include <iostream>

namespace gv::cli {
namespace {

// "Dates,Track details" or "0,4" (names as the window's check boxes say
// them, case ignored); false on a name that is no table.
bool parseTables(const std::string& list, FindTableSet& tables) {
    tables.fill(false);
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::string name = list.substr(start, comma - start);
        while (!name.empty() && name.front() == ' ')
            name.erase(0, 1);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        int t = findTableByName(name);
        if (t < 0 && name.size() == 1 && name[0] >= '0' && name[0] <= '9') t = name[0] - '0';
        if (t < 0) return false;
        tables[size_t(t)] = true;
        start = comma + 1;
    }
    return true;
}

int findCmd(Context& ctx) {
    std::string list;
    FindTableSet tables = allFindTables();
    if (takeOption(ctx.args, "--tables", list) && !parseTables(list, tables)) {
        ctx.err << "Unknown table in '" << list << "'; tables are:";
        for (const auto& t : findTables())
            ctx.err << " \"" << t.name << "\"";
        ctx.err << "\n";
        return kExitUsage;
    }
    if (ctx.args.size() != 2 || ctx.args[1].empty()) return kExitUsage;
    LibraryTable table;
    std::string lib;
    if (!findLibrary(ctx, ctx.args[0], table, lib)) return kExitFailure;
    Result<size_t> found = guarded("Database error", [&]() -> Result<size_t> {
        auto db = Database::open(lib, Database::Mode::ReadOnly);
        return FindAll(*db, ctx.args[1], tables, [&](const FindHit& h) {
            ctx.out << findTables()[size_t(h.table)].name << '\t' << h.key << '\t'
                    << listingText(h.text) << '\n';
            return true;
        });
    });
    if (!found) {
        const Status& s = found.status();
        if (s.code == findend::Invalid || s.code == findend::NoTable) {
            ctx.err << s.message << "\n";
            return kExitUsage;
        }
        return failOn(ctx, s, lib);
    }
    if (*found == 0) {
        ctx.err << findNotFound().message << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

Registrar find({"find", "LIB TEXT [--tables LIST]", findCmd});

} // namespace
} // namespace gv::cli
