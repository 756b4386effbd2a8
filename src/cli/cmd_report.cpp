// gigvault-cli report: the Reports window's run from a script. The report
// is named as the window names it; the options pages become flags.
#include "cli/Cli.h"
#include "reports/ConcertReports.h"
#include "reports/RecordingReports.h"
#include "reports/ReportRun.h"
#include "store/Settings.h"

#include <algorithm>
#include <cctype>
#include <iostream>

namespace gv::cli {
namespace {

using namespace gv::reports;

// Splits at commas and drops empty items, without trimming spaces. For "a,,b," the items are "a",
// "" (dropped), "b" and the empty tail after the last comma (dropped), so the result is {"a","b"}.
// An empty text gives an empty list, which for --tours means all dates and for --recordings all
// titles.
std::vector<std::string> commaList(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::string item = text.substr(start, comma - start);
        if (!item.empty()) out.push_back(item);
        start = comma + 1;
    }
    return out;
}

// True only for a non-empty run of ASCII digits, with no sign. It decides whether a --recordings
// item is compared with the ID rec number or with the title, so a title made only of digits is
// reached only as a number.
bool isNumber(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// The command line answers every question by its flags and shows nothing.
class CliHost : public RunHost {
public:
    // The one answer to both confirm calls; while false, every refused path is kept in declined.
    bool overwrite = false;
    std::vector<std::string> recordings; // --recordings: ID rec numbers or titles
    // Set by options when the lyrics rows or the tours cannot be read or a name is not found.
    // reportCmd prints its message after the run and fails.
    Status failure = Status::success();
    std::vector<std::string> declined; // existing files not replaced for want of --overwrite

    // The refused path is recorded so reportCmd can name it, instead of the run just ending.
    bool confirmOverwrite(const std::string& path) override {
        if (!overwrite) declined.push_back(path);
        return overwrite;
    }
    bool confirmReplace(const std::vector<std::string>& existing) override {
        if (!overwrite) declined.insert(declined.end(), existing.begin(), existing.end());
        return overwrite;
    }
    // Called once for each options page. The Recordings page gets the filters built from the
    // flags, and SetLists goes to setListOptions. The Lyrics page is changed only when
    // --recordings was given; otherwise the job keeps the allTitles that reportCmd set. Any other
    // page continues unchanged.
    OptionsAnswer options(OptionsPage page, const LibraryEntry& library, ReportJob& job) override {
        if (page == OptionsPage::Recordings) job.filters = chosenFilters;
        if (page == OptionsPage::SetLists) return setListOptions(library, job);
        if (page != OptionsPage::Lyrics || recordings.empty()) return OptionsAnswer::Continue;
        // Titles name every volume of the title, in the grid's order.
        auto rows = ReadLyricsRecordings(library.file);
        // A read failure cancels the run, and its status is kept in failure for reportCmd.
        if (!rows) {
            failure = rows.status();
            return OptionsAnswer::Cancel;
        }
        // Cleared first so the list holds only this call's matches.
        job.lyrics.recordings.clear();
        for (const auto& wanted : recordings) {
            bool found = false;
            // There is no break, so every matching row is added. For example, a title with rows 12
            // and 13 adds both, in the rows' order.
            for (const auto& row : *rows) {
                bool match = isNumber(wanted) ? std::to_string(row.idRec) == wanted
                                              : equalsNoCase(row.title, wanted);
                if (!match) continue;
                job.lyrics.recordings.push_back(row.idRec);
                found = true;
            }
            // One item that matches no row cancels the whole run, naming the item and the library.
            if (!found) {
                failure = Status::failure("No recording '" + wanted + "' in " + library.name);
                return OptionsAnswer::Cancel;
            }
        }
        return OptionsAnswer::Continue;
    }

    // Filled by reportCmd from --status, --issue, --source, --my-source and --include-excluded;
    // copied into the job on the Recordings page.
    RecordingFilters chosenFilters;
    std::vector<std::string> tours; // --tours: tour names; none means all dates

private:
    // allDates is true exactly when no tour was named. The names become tour IDs through
    // ToursNamed.
    OptionsAnswer setListOptions(const LibraryEntry& library, ReportJob& job) {
        job.setLists.allDates = tours.empty();
        job.setLists.tours.clear();
        if (tours.empty()) return OptionsAnswer::Continue;
        auto rows = ReadSetListTours(library.file);
        // A read error is carried into ids, so that one check handles both failures. " in
        // <library>" is added only when the rows were read, so a read error keeps its own message.
        auto ids = rows ? ToursNamed(*rows, tours) : Result<std::vector<int64_t>>(rows.status());
        if (!ids) {
            failure = ids.status();
            if (rows) failure.message += " in " + library.name;
            return OptionsAnswer::Cancel;
        }
        job.setLists.tours = *ids;
        return OptionsAnswer::Continue;
    }
};

// Finds LIB in the folder, or takes a library file outside it under its
// own display name; the run is given the library by its place in the table,
// so a file outside the folder is reported even when a library of the
// folder has the same name.
bool addLibrary(Context& ctx, const std::string& lib, LibraryTable& table,
                std::vector<int>& chosen) {
    // A negative index means LIB is not in the table. Then findLibrary gets a scratch table, so
    // the indexes already in chosen still point at the same entries of table.
    int i = table.resolve(lib);
    if (i < 0) {
        std::string file;
        LibraryTable scratch;
        if (!findLibrary(ctx, lib, scratch, file)) return false;
        auto vars = ReadLibraryVariables(file);
        if (!vars) {
            ctx.err << vars.status().message << "\n";
            return false;
        }
        // Shown under the artist from the file's library variables; its index is the last one.
        table.libraries.push_back({file, vars->artist});
        i = table.count() - 1;
    }
    chosen.push_back(i);
    return true;
}

// Every option is taken out of args first. What is left must be LIB KIND [SUBTYPE] OUT, with no
// flag among them.
int reportCmd(Context& ctx) {
    auto& args = ctx.args;
    CliHost host;
    ReportJob options;
    std::string value;
    std::vector<std::string> libs;
    // Each --lib is collected; they are added after LIB, in the order given.
    while (takeOption(args, "--lib", value))
        libs.push_back(value);
    struct ListFlag {
        const char* flag;
        std::vector<std::string>* list;
    } lists[] = {
        {"--status", &host.chosenFilters.status}, {"--issue", &host.chosenFilters.issue},
        {"--source", &host.chosenFilters.source}, {"--my-source", &host.chosenFilters.mySource},
        {"--recordings", &host.recordings},       {"--tours", &host.tours}};
    // Each list flag is taken once, and its value is split by commaList.
    for (auto& l : lists)
        if (takeOption(args, l.flag, value)) *l.list = commaList(value);
    // --include-excluded both turns off the excludeMarked filter and sets includeExcluded on the
    // job.
    bool includeExcluded = takeFlag(args, "--include-excluded");
    host.chosenFilters.excludeMarked = !includeExcluded;
    options.includeExcluded = includeExcluded;
    bool allTitles = takeFlag(args, "--all-titles");
    options.lyrics.includeDateList = takeFlag(args, "--date-list");
    host.overwrite = takeFlag(args, "--overwrite");
    // --all-dates is only checked against --tours. allDates itself follows from the tour list
    // being empty.
    if (takeFlag(args, "--all-dates") && !host.tours.empty()) {
        ctx.err << "--all-dates and --tours exclude each other\n";
        return kExitUsage;
    }
    if (allTitles && !host.recordings.empty()) {
        ctx.err << "--all-titles and --recordings exclude each other\n";
        return kExitUsage;
    }
    // allTitles follows from --recordings alone; --all-titles is used only for the conflict check
    // above.
    options.lyrics.allTitles = host.recordings.empty();
    if (options.lyrics.includeDateList && !options.lyrics.allTitles) {
        ctx.err << "--date-list goes with all titles only\n";
        return kExitUsage;
    }
    // A flag still left here is unknown or given twice.
    if (std::any_of(args.begin(), args.end(),
                    [](const std::string& a) { return a.rfind("--", 0) == 0; }))
        return kExitUsage;
    // Three arguments are LIB KIND OUT, for example "Lib Lyrics out.txt"; four add SUBTYPE before
    // OUT.
    if (args.size() != 3 && args.size() != 4) return kExitUsage;

    std::string kind = args[1];
    std::string subType = args.size() == 4 ? args[2] : "";
    const ReportType* type = FindReportType(kind, subType);
    // An unknown report lists every report type, by its caption without the access key and with
    // its subtype text in quotes.
    if (!type) {
        ctx.err << "No report '" << kind << (subType.empty() ? "" : "' '" + subType)
                << "'. Reports:\n";
        for (const auto& t : ReportTypes())
            ctx.err << "  " << WithoutAccessKey(t.kindCaption)
                    << (*t.subTypeText ? std::string(" \"") + t.subTypeText + "\"" : "") << "\n";
        return kExitUsage;
    }

    LibraryTable table;
    std::string first;
    // Fills table with the folder's libraries and checks that LIB exists. LIB is then put in front
    // so it is chosen first.
    if (!findLibrary(ctx, args[0], table, first)) return kExitFailure;
    std::vector<int> chosen;
    libs.insert(libs.begin(), args[0]);
    for (const auto& lib : libs)
        if (!addLibrary(ctx, lib, table, chosen)) return kExitFailure;

    RunRequest request;
    request.type = type;
    request.outPath = args.back();
    request.libraryIndexes = chosen;
    // Display names are given in the same order as the indexes.
    for (int i : chosen)
        request.libraries.push_back(table.libraries[static_cast<size_t>(i)].name);
    request.options = options;
    RunResult r = RunReport(request, table, host);
    // Refused files are checked before anything else the run reports, and they fail the command
    // whatever the outcome.
    if (!host.declined.empty()) {
        if (host.declined.size() == 1)
            ctx.err << "The file " << host.declined.front()
                    << " exists; give --overwrite to replace it, or another name.\n";
        else
            ctx.err << host.declined.size() << " files of the report exist ("
                    << host.declined.front()
                    << " ...); give --overwrite to replace them, or another folder.\n";
        return kExitFailure;
    }
    if (!host.failure.ok) {
        ctx.err << host.failure.message << "\n";
        return kExitFailure;
    }
    // The failure is printed even for a completed run, which still exits ok.
    if (r.failure) ctx.err << r.failure->message << "\n";
    if (r.outcome != RunOutcome::Completed) {
        if (!r.message.empty()) ctx.err << r.message << "\n";
        return kExitFailure;
    }
    ctx.out << r.message << "\n";
    return kExitOk;
}

Registrar report({"report",
                  "LIB KIND [SUBTYPE] OUT [--lib LIB]... [--status LIST] [--issue LIST] "
                  "[--source LIST] [--my-source LIST] [--include-excluded] [--all-titles] "
                  "[--date-list] [--recordings LIST] [--all-dates | --tours LIST] [--overwrite]",
                  reportCmd});

} // namespace
} // namespace gv::cli
