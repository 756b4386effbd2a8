#include "reports/ReportRun.h"

#include "store/Database.h"
#include "store/Utf8.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace gv::reports {

namespace {

namespace fs = std::filesystem;

bool isFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

enum class FileCheck { Passed, Declined, Bad };

// The report file: asks before overwriting, creates a missing one.
FileCheck checkReportFile(const std::string& path, RunHost& host) {
    if (path.empty()) return FileCheck::Bad;
    std::error_code ec;
    if (fs::exists(path, ec)) {
        if (isFolder(path)) return FileCheck::Bad;
        return host.confirmOverwrite(path) ? FileCheck::Passed : FileCheck::Declined;
    }
    std::ofstream created(path, std::ios::binary | std::ios::app);
    return created ? FileCheck::Passed : FileCheck::Bad;
}

bool hasRecordingFilters(const ReportType& t) {
    return t.page == OptionsPage::Recordings;
}

RunResult notStarted(std::string message, std::string title) {
    RunResult r;
    r.failure = Status::failure(std::move(message), std::move(title));
    return r;
}

} // namespace

std::string CheckReportFolder(std::string name) {
    if (utf8Length(name) <= 1) return {};
    if (name.back() != '/') name += '/';
    if (isFolder(name)) return name;
    std::string trimmed = name.substr(0, name.size() - 1);
    size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos || slash < 1) return {};
    std::string folder = trimmed.substr(0, slash + 1);
    return isFolder(folder) ? folder : std::string();
}

RecordingFilters RememberedFilters(const RecordingFilters& chosen) {
    RecordingFilters out = chosen;
    for (auto* list : {&out.status, &out.issue, &out.source, &out.mySource})
        if (list->size() > static_cast<size_t>(kRememberedFilterValues))
            list->resize(kRememberedFilterValues);
    return out;
}

Status RememberReportFile(Database& db, const std::string& path) {
    return guarded("Database error", [&]() -> Status {
        int size = db.columnSize("Variables", "DumpFile");
        if (size > 0 && utf8Length(path) > static_cast<size_t>(size))
            return Status::failure("The report file name is longer than the library can "
                                   "remember (" +
                                       std::to_string(size) +
                                       " characters). Please choose a shorter name!",
                                   "Set valid filename!");
        db.exec("UPDATE Variables SET DumpFile = ?", path);
        return Status::success();
    });
}

Result<std::string> ReadReportFile(Database& db) {
    return guarded("Database error", [&]() -> Result<std::string> {
        if (!db.hasColumn("Variables", "DumpFile", false)) return std::string();
        return db.scalar("SELECT DumpFile FROM Variables").toText();
    });
}

RunResult RunReport(const RunRequest& request, const LibraryTable& table, RunHost& host) {
    if (request.libraries.empty())
        return notStarted("You must select at least one library to report on!",
                          "No Library selected!");
    if (!request.type) return notStarted("No report type selected!", "Select report type!");
    const ReportType& type = *request.type;
    if (!type.writer) return notStarted("This report is not available yet.", "Select report type!");

    // The chosen libraries in the order of the sorted library list.
    std::vector<const LibraryEntry*> chosen;
    for (const auto& name : table.sortedNames()) {
        if (std::find(request.libraries.begin(), request.libraries.end(), name) ==
            request.libraries.end())
            continue;
        int i = table.indexOfName(name);
        if (i >= 0) chosen.push_back(&table.libraries[static_cast<size_t>(i)]);
    }
    if (chosen.empty())
        return notStarted("You must select at least one library to report on!",
                          "No Library selected!");

    RunResult result;
    result.outPath = request.outPath;
    if (type.output == Output::Folder) {
        result.outPath = CheckReportFolder(request.outPath);
        if (result.outPath.empty()) {
            result.outPath = request.outPath;
            result.failure = Status::failure("Bad file/directory name", "Select directory");
            return result;
        }
    } else if (FileCheck check = checkReportFile(request.outPath, host);
               check == FileCheck::Declined) {
        // No to overwriting is the user's own choice, not a bad name.
        result.declined = true;
        return result;
    } else if (check == FileCheck::Bad) {
        bool xref = type.kind == ReportKind::CrossReference;
        result.failure = Status::failure(xref ? "Bad file/directory name" : "Bad file name!",
                                         xref ? "Select directory" : "Set valid filename!");
        return result;
    }

    if (Status s = host.rememberFile(result.outPath); !s) {
        result.failure = s;
        return result;
    }
    if (type.output == Output::File) {
        if (Status s = ReportFile::truncate(result.outPath); !s) {
            result.failure = s;
            return result;
        }
    }

    host.running(true);
    bool terminated = false;
    RecordingFilters remembered = RememberedFilters(request.options.filters);
    for (const LibraryEntry* library : chosen) {
        ReportJob job = request.options;
        job.libraryPath = library->file;
        job.libraryName = library->name;
        job.libraryIndex = static_cast<int>(library - table.libraries.data());
        job.outPath = result.outPath;
        job.subType = type.subType;
        if (hasRecordingFilters(type)) job.filters = remembered;
        if (type.page != OptionsPage::None &&
            host.options(type.page, *library, job) == OptionsAnswer::Cancel) {
            terminated = true;
            break;
        }
        WriterResult written = type.writer(job, host);
        if (!written.ok()) {
            result.failure = written.status();
            terminated = true;
            break;
        }
        if (!*written) {
            terminated = true;
            break;
        }
        if (hasRecordingFilters(type)) remembered = RememberedFilters(job.filters);
    }
    host.running(false);

    if (terminated) {
        result.outcome = RunOutcome::Terminated;
        result.message = "Report terminated by user!";
        result.title = "Run terminated!";
        result.beep = true;
    } else {
        result.outcome = RunOutcome::Completed;
        result.message = "Report completed successfully!";
        result.title = "Run finished!";
        result.beep = type.page != OptionsPage::Lyrics && type.page != OptionsPage::SetLists;
    }
    return result;
}

} // namespace gv::reports
