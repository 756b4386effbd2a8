// One run of a report: the checks of the report file (or folder), the file
// name remembered in the library, the loop over the chosen libraries in the
// order of the sorted library list with the options page of each, and the
// closing outcome. Shared by the Reports window and gigvault-cli; the host
// answers the questions and shows the pages.
#pragma once

#include "reports/ReportTypes.h"
#include "store/Libraries.h"

#include <optional>
#include <string>
#include <vector>

namespace gv {
class Database;
}

namespace gv::reports {

inline constexpr int kRememberedFilterValues = 12;

enum class OptionsAnswer { Continue, Cancel };

// What the run asks of the window or the command line. The progress calls
// and the stop test come from ReportProgress.
class RunHost : public ReportProgress {
public:
    // "Do you want to overwrite the existing file?": true for Yes.
    virtual bool confirmOverwrite(const std::string& path) = 0;
    // Stores the report file name in the current library (DumpFile);
    // a failure ends the run before anything is written.
    virtual Status rememberFile(const std::string& path) {
        (void)path;
        return Status::success();
    }
    // Shows the options page of the report for one library and waits for
    // "Con&tinue" or "&Cancel". `job` arrives with the remembered filters
    // and leaves with the page's choices.
    virtual OptionsAnswer options(OptionsPage page, const LibraryEntry& library, ReportJob& job) {
        (void)page, (void)library, (void)job;
        return OptionsAnswer::Continue;
    }
    // Called when a run starts writing and when it has ended.
    virtual void running(bool on) { (void)on; }
    // Replacing several existing files (the tour matrix): by default each
    // is asked about as a single file is.
    bool confirmReplace(const std::vector<std::string>& existing) override {
        for (const auto& path : existing)
            if (!confirmOverwrite(path)) return false;
        return true;
    }
};

struct RunRequest {
    const ReportType* type = nullptr;
    std::string outPath;                // the file (or folder) as typed
    std::vector<std::string> libraries; // display names chosen
    // The chosen libraries by their index in the table instead, when two
    // libraries may share a display name (a library file named on the
    // command line beside the folder's own).
    std::vector<int> libraryIndexes;
    ReportJob options; // today and the options' starting values
};

// A report file is written into a work file beside it and replaces it only
// when the run completed: a run that did not complete leaves an existing
// file as it was and creates none. The tour matrix's files are each put in
// place whole as they are written.
enum class RunOutcome {
    NotStarted, // a check failed or was answered No: nothing was written
    Completed,
    Terminated, // cancelled on an options page or stopped by the user
    Failed      // a writer failed, or the report could not be put in place
};

struct RunResult {
    RunOutcome outcome = RunOutcome::NotStarted;
    std::string outPath;           // the checked name (a folder gets its '/')
    std::optional<Status> failure; // a check's or a writer's message, shown first
    bool declined = false;         // No to overwriting the file: nothing to say
    // The closing message ("Report completed successfully!"), empty when
    // the run did not start.
    std::string message;
    std::string title;
    bool beep = false; // the closing message beeps
};

// Runs the report. A request without libraries or type gives the window's
// messages ("You must select at least one library to report on!" ...).
// The report file is checked as every output file is (CheckOutputFile: never
// a database, a library name, a link, a FIFO or a device).
RunResult RunReport(const RunRequest& request, const LibraryTable& table, RunHost& host);

// The report folder: the name, which must be an existing folder, ending in
// '/'; empty otherwise (a file name or a missing folder is refused, never
// taken for the folder above it). The working directory is never changed.
std::string CheckReportFolder(std::string name);

// The first values of each filter list, as carried to the next library.
RecordingFilters RememberedFilters(const RecordingFilters& chosen);

// DumpFile of a library: the last report file name. A name longer than the
// column holds is refused with a message rather than cut.
Status RememberReportFile(Database& db, const std::string& path);
Result<std::string> ReadReportFile(Database& db);

} // namespace gv::reports
