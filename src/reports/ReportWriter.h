// The contract every report writer keeps. A writer reads one library and
// appends to one report file (the tour matrix writes its own files into a
// folder); it reports progress and tests the stop request after each unit
// of work. It returns true when it finished, false when the user stopped
// it, or a failure carrying the message and title the user must see. The
// writers read only: they open the library read-only and never change a
// file's permissions.
#pragma once

#include "reports/ReportText.h"
#include "store/Status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gv::reports {

// What the window's status panels and progress bar show; the window's
// implementation also processes events so Stop works. Every call may be
// ignored (the command line shows nothing).
class ReportProgress {
public:
    virtual ~ReportProgress() = default;
    virtual void library(const std::string& displayName) { (void)displayName; } // panel 2
    virtual void item(const std::string& text) { (void)text; }                  // panel 4
    virtual void setMaximum(int64_t rows) { (void)rows; }
    virtual void advance() {}
    // True once the user asked to stop; tested after every row or item.
    virtual bool stopRequested() { return false; }
    // A writer of several files (the tour matrix) asks once before replacing
    // the existing ones among them; true for Yes. Without a host nothing is
    // replaced.
    virtual bool confirmReplace(const std::vector<std::string>& existing) {
        (void)existing;
        return false;
    }
};

// The recording options page (status, issue, source and my-source filters).
struct RecordingFilters {
    std::vector<std::string> status;
    std::vector<std::string> issue;
    std::vector<std::string> source;   // Recordings.Type
    std::vector<std::string> mySource; // Recordings.MyType
    bool excludeMarked = true; // "Exclude recordings check box": leave out NoRept recordings
};

// The lyrics options page.
struct LyricsOptions {
    bool allTitles = true;           // "&All Titles": every song of the library
    bool includeDateList = false;    // "&Include date list" (with all titles)
    std::vector<int64_t> recordings; // ID rec of the chosen recordings, in grid order
};

// The set-list options page.
struct SetListOptions {
    bool allDates = false;      // "&All dates": one pass over every date
    std::vector<int64_t> tours; // ID tour of the chosen tours, in list order
};

// Everything a writer is given for one library of a run.
struct ReportJob {
    std::string libraryPath; // the report library's file
    std::string libraryName; // its display name (Variables.Artist)
    int libraryIndex = 0;    // its index in the folder's library list (tour matrix file names)
    std::string outPath;     // report file, or the folder of the tour matrix
    // The file the writer appends to when it is not outPath itself: the run
    // writes into a work file that replaces the report file once complete.
    std::string writePath;
    CalendarDay today = Today(); // the "Printed on" date
    int subType = 0;             // the sub-type number of the kind
    RecordingFilters filters;
    LyricsOptions lyrics;
    SetListOptions setLists;
    bool includeExcluded = false; // "Concerts Wanted": also concerts marked not to report
};

using WriterResult = Result<bool>; // true finished, false stopped by the user

using ReportWriterFn = WriterResult (*)(const ReportJob& job, ReportProgress& progress);

} // namespace gv::reports
