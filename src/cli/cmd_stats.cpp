// gigvault-cli stats: the figures of the Statistics window as tab-separated
// lines (or CSV with --csv): songs, years, tours, the concerts no year
// counts, one tour's songs and one song's figures with its history.
#include "cli/Cli.h"
#include "stats/CollectionStats.h"
#include "stats/Csv.h"
#include "stats/SongStats.h"
#include "stats/StatsTables.h"
#include "store/Database.h"

#include <iostream>

namespace gv::cli {
namespace {

using namespace gv::stats;

// The tour called `name` (case ignored; "(no tour)" for concerts of none).
Result<std::optional<int64_t>> tourNamed(Database& db, const std::string& name) {
    auto tours = TourStatistics(db);
    if (!tours) return tours.status();
    for (const auto& t : *tours)
        if (equalsNoCase(t.name, name)) return std::optional<int64_t>(t.idTour);
    return std::optional<int64_t>();
}

int statsCmd(Context& ctx) {
    const bool csv = takeFlag(ctx.args, "--csv");
    if (ctx.args.size() < 2) return kExitUsage;
    const std::string what = ctx.args[1];
    const bool named = what == "song" || what == "tour";
    if (ctx.args.size() != (named ? 3u : 2u)) return kExitUsage;
    if (!named && what != "songs" && what != "years" && what != "tours" && what != "undated")
        return kExitUsage;
    LibraryTable table;
    std::string lib;
    if (!findLibrary(ctx, ctx.args[0], table, lib)) return kExitFailure;
    std::string summary;
    Result<Table> out = guarded("Database error", [&]() -> Result<Table> {
        auto db = Database::open(lib, Database::Mode::ReadOnly);
        if (what == "songs") {
            auto s = SongStatistics(*db);
            if (!s) return s.status();
            return SongTable(*s);
        }
        if (what == "years") {
            auto y = YearStatistics(*db);
            if (!y) return y.status();
            return YearTable(*y);
        }
        if (what == "tours") {
            auto t = TourStatistics(*db);
            if (!t) return t.status();
            return TourTable(*t);
        }
        if (what == "undated") {
            auto u = UndatedConcerts(*db);
            if (!u) return u.status();
            return UndatedTable(*u);
        }
        if (what == "tour") {
            auto id = tourNamed(*db, ctx.args[2]);
            if (!id) return id.status();
            if (!*id) return Status::failure("No tour named '" + ctx.args[2] + "'.");
            auto songs = TourSongs(*db, **id);
            if (!songs) return songs.status();
            return TourSongTable(*songs);
        }
        auto ids = FindSongByTitle(*db, ctx.args[2]);
        if (!ids) return ids.status();
        if (ids->empty()) return Status::failure("No song titled '" + ctx.args[2] + "'.");
        auto all = SongStatistics(*db);
        if (!all) return all.status();
        for (const auto& s : *all)
            if (s.idSong == ids->front())
                for (const auto& [label, value] : SongSummary(s))
                    summary += label + '\t' + listingText(value) + '\n';
        auto history = SongHistory(*db, ids->front());
        if (!history) return history.status();
        return HistoryTable(*history);
    });
    if (!out) return failOn(ctx, out.status(), lib);
    // The library's texts reach the terminal with their control characters
    // escaped: as in every listing for lines, CSV quotes its own.
    for (auto& row : out->rows)
        for (auto& field : row)
            field = csv ? controlsEscaped(field) : listingText(field);
    if (csv) {
        ctx.out << CsvText(*out);
    } else {
        if (!summary.empty()) ctx.out << summary << '\n';
        ctx.out << TabText(*out);
    }
    return kExitOk;
}

Registrar stats({"stats", "LIB songs|years|tours|undated [--csv] | LIB song TITLE | LIB tour NAME",
                 statsCmd});

} // namespace
} // namespace gv::cli
