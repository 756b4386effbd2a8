/*
 * Runs one report from a request, in this order: it checks that libraries and a type were chosen,
 * puts the chosen libraries in sorted order, checks the report file or folder, and has the host
 * remember the name. It then loops over the libraries, showing each options page and calling the
 * type's writer. For file output, every job writes into one WorkFile whose path it receives as
 * writePath. Only a run that neither failed nor was terminated commits that work file over the
 * report file. The recording filters chosen for one library, cut to their first
 * kRememberedFilterValues entries, become the starting filters of the next library.
 */
#include "reports/ReportRun.h"

#include "store/Database.h"
#include "store/LibraryFiles.h"
#include "store/OutputFile.h"
#include "store/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace gv::reports {

namespace {

namespace fs = std::filesystem;

// The error_code overload turns a path that cannot be examined into "not a folder" instead of an
// exception.
bool isFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values, which
// would be undefined.
bool lessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The report file: checked as every output file is, asked about before an
// existing one is replaced, and given its work file (which also proves the
// folder can be written).
Status checkReportFile(const std::string& path, const std::string& programDir, RunHost& host,
                       WorkFile& work, bool xref, bool& declined) {
    // Cross-reference runs get the directory wording. Every failure below that is not a
    // write-access error reuses this title.
    const Status bad = xref ? Status::failure("Bad file/directory name", "Select directory")
                            : Status::failure("Bad file name!", "Set valid filename!");
    if (path.empty()) return bad;
    if (Status s = CheckOutputFile(path, programDir); !s) return s;
    struct stat st {};
    // lstat does not follow a link, so anything present at the path counts as existing. Only then
    // are write access and overwriting checked.
    if (::lstat(path.c_str(), &st) == 0) {
        // A file made read-only is kept from being replaced, as it was
        // from being overwritten.
        if (::access(path.c_str(), W_OK) != 0)
            return Status::failure("Cannot write " + path + ": " + std::strerror(errno), bad.title,
                                   errno);
        // declined lets RunReport tell the user's No apart from a bad name. The status still
        // fails, so nothing is written.
        if (!host.confirmOverwrite(path)) {
            // No to overwriting is the user's own choice, not a bad name.
            declined = true;
            return bad;
        }
    }
    // Creating the work file beside the report proves the folder exists and is writable before any
    // library is read. ENOENT or ENOTDIR means a folder in the path is missing.
    if (Status s = work.create(path); !s) {
        // A missing folder is a bad name; anything else is said as it is
        // ("Permission denied").
        if (s.code == ENOENT || s.code == ENOTDIR) return bad;
        // Other errors keep their own message and code but take the check's title.
        s.title = bad.title;
        return s;
    }
    return Status::success();
}

// The chosen libraries in the order of the sorted library list, each once.
std::vector<const LibraryEntry*> chosenLibraries(const RunRequest& request,
                                                 const LibraryTable& table) {
    std::vector<const LibraryEntry*> chosen;
    // Without indexes, the names are matched against sortedNames, so a requested name missing from
    // the table is left out silently. The result can therefore be empty even when
    // request.libraries is not, and RunReport checks for that.
    if (request.libraryIndexes.empty()) {
        for (const auto& name : table.sortedNames()) {
            if (std::find(request.libraries.begin(), request.libraries.end(), name) ==
                request.libraries.end())
                continue;
            int i = table.indexOfName(name);
            const LibraryEntry* entry = i >= 0 ? &table.libraries[static_cast<size_t>(i)] : nullptr;
            if (entry && std::find(chosen.begin(), chosen.end(), entry) == chosen.end())
                chosen.push_back(entry);
        }
        return chosen;
    }
    // Out-of-range indexes are skipped, and a repeated index adds its library only once.
    for (int i : request.libraryIndexes) {
        if (i < 0 || i >= table.count()) continue;
        const LibraryEntry* entry = &table.libraries[static_cast<size_t>(i)];
        if (std::find(chosen.begin(), chosen.end(), entry) == chosen.end()) chosen.push_back(entry);
    }
    // The order of sortedNames: by name regardless of case, then table order.
    auto before = [](const LibraryEntry* a, const LibraryEntry* b) {
        if (lessNoCase(a->name, b->name)) return true;
        if (lessNoCase(b->name, a->name)) return false;
        // Names equal apart from case fall back to the entries' addresses in table.libraries,
        // which is table order. For example, "abc" at index 3 stays after "ABC" at index 1.
        return a < b;
    };
    std::sort(chosen.begin(), chosen.end(), before);
    return chosen;
}

// Only types using the recordings page carry their filters from one library to the next.
bool hasRecordingFilters(const ReportType& t) {
    return t.page == OptionsPage::Recordings;
}

RunResult notStarted(std::string message, std::string title) {
    RunResult r;
    r.failure = Status::failure(std::move(message), std::move(title));
    return r;
}

} // namespace

// A name of zero or one character is refused. A valid name gains its '/', so "out" becomes "out/"
// when that folder exists.
std::string CheckReportFolder(std::string name) {
    if (utf8Length(name) <= 1) return {};
    if (name.back() != '/') name += '/';
    return isFolder(name) ? name : std::string();
}

// Each of the four lists is cut to kRememberedFilterValues (12) entries. A list of 15 statuses
// keeps its first 12, and shorter lists stay as they are.
RecordingFilters RememberedFilters(const RecordingFilters& chosen) {
    RecordingFilters out = chosen;
    for (auto* list : {&out.status, &out.issue, &out.source, &out.mySource})
        if (list->size() > static_cast<size_t>(kRememberedFilterValues))
            list->resize(kRememberedFilterValues);
    return out;
}

Status RememberReportFile(Database& db, const std::string& path) {
    return guarded("Database error", [&]() -> Status {
        // A size of 0 or less is taken as no known limit, so the name is stored whole. Length
        // counts characters: a 40-character name is refused by a 30-character column.
        int size = db.columnSize("Variables", "DumpFile");
        if (size > 0 && utf8Length(path) > static_cast<size_t>(size))
            return Status::failure("The report file name is longer than the library can "
                                   "remember (" +
                                       std::to_string(size) +
                                       " characters). Please choose a shorter name!",
                                   "Set valid filename!");
        // The UPDATE has no WHERE, so every row of Variables gets the name.
        db.exec("UPDATE Variables SET DumpFile = ?", path);
        return Status::success();
    });
}

Result<std::string> ReadReportFile(Database& db) {
    return guarded("Database error", [&]() -> Result<std::string> {
        // A library without the column gives an empty name instead of an error.
        if (!db.hasColumn("Variables", "DumpFile", false)) return std::string();
        return db.scalar("SELECT DumpFile FROM Variables").toText();
    });
}

// Requests are checked in this order (libraries, type, writer) before any file is touched, so each
// of these failures returns with outcome NotStarted and nothing written.
RunResult RunReport(const RunRequest& request, const LibraryTable& table, RunHost& host) {
    if (request.libraries.empty())
        return notStarted("You must select at least one library to report on!",
                          "No Library selected!");
    if (!request.type) return notStarted("No report type selected!", "Select report type!");
    const ReportType& type = *request.type;
    if (!type.writer) return notStarted("This report is not available yet.", "Select report type!");

    std::vector<const LibraryEntry*> chosen = chosenLibraries(request, table);
    if (chosen.empty())
        return notStarted("You must select at least one library to report on!",
                          "No Library selected!");

    RunResult result;
    result.outPath = request.outPath;
    WorkFile work; // the report file's text until the run completed
    bool declined = false;
    // On failure, outPath is set back to the name as typed, so the caller can show what the user
    // entered.
    if (type.output == Output::Folder) {
        result.outPath = CheckReportFolder(request.outPath);
        if (result.outPath.empty()) {
            result.outPath = request.outPath;
            result.failure = Status::failure("Bad file/directory name", "Select directory");
            return result;
        }
    } else if (Status s = checkReportFile(request.outPath, table.programDir, host, work,
                                          type.kind == ReportKind::CrossReference, declined);
               !s) {
        // A declined overwrite returns with no failure and no message: outcome stays NotStarted.
        if (declined) {
            result.declined = true;
            return result;
        }
        result.failure = s;
        return result;
    }

    // The name is remembered before running(true), so a failure here ends the run before anything
    // is written.
    if (Status s = host.rememberFile(result.outPath); !s) {
        result.failure = s;
        return result;
    }

    host.running(true);
    bool terminated = false;
    RecordingFilters remembered = RememberedFilters(request.options.filters);
    for (const LibraryEntry* library : chosen) {
        ReportJob job = request.options;
        job.libraryPath = library->file;
        job.libraryName = library->name;
        // The library's index comes from its position in table.libraries, as the pointer
        // difference from data().
        job.libraryIndex = static_cast<int>(library - table.libraries.data());
        job.outPath = result.outPath;
        job.writePath = work.path();
        job.subType = type.subType;
        // Other types keep whatever filters request.options carried, unchanged.
        if (hasRecordingFilters(type)) job.filters = remembered;
        // Cancel on any page ends the whole run as terminated. The libraries already written stay
        // in the work file, which is then not committed.
        if (type.page != OptionsPage::None &&
            host.options(type.page, *library, job) == OptionsAnswer::Cancel) {
            terminated = true;
            break;
        }
        // A writer that is not ok is a failure. A writer that is ok but yields false means the
        // user stopped it, which counts as terminated.
        WriterResult written = type.writer(job, host);
        if (!written.ok()) {
            result.failure = written.status();
            break;
        }
        if (!*written) {
            terminated = true;
            break;
        }
        // The page's choices, possibly changed by the user, seed the next library after the same
        // cut to 12 values.
        if (hasRecordingFilters(type)) remembered = RememberedFilters(job.filters);
    }
    // Only file output is committed, and only when every library finished. Folder output writes
    // its files in place.
    if (!terminated && !result.failure && type.output == Output::File) {
        if (Status s = work.commit(); !s) result.failure = s;
    }
    // discard runs on every path after the loop, whether or not commit ran.
    work.discard();
    host.running(false);

    // A failure, including a failed commit, outranks termination in the closing message.
    if (result.failure) {
        result.outcome = RunOutcome::Failed;
        result.message = type.output == Output::File
                             ? "Report not written - " + result.outPath + " was left as it was."
                             : "Report not completed!";
        result.title = "Run failed!";
        result.beep = true;
    } else if (terminated) {
        result.outcome = RunOutcome::Terminated;
        result.message = "Report terminated by user!";
        result.title = "Run terminated!";
        result.beep = true;
    } else {
        result.outcome = RunOutcome::Completed;
        result.message = "Report completed successfully!";
        result.title = "Run finished!";
        // A completed run beeps except for the Lyrics and SetLists pages.
        result.beep = type.page != OptionsPage::Lyrics && type.page != OptionsPage::SetLists;
    }
    return result;
}

} // namespace gv::reports
