// The frame the concert and listing writers share: open the report library
// read-only, open the report file for appending, run the body, close both,
// and turn every failure into the message and title the user must see.
#pragma once

#include "reports/ReportWriter.h"
#include "reports/WriterSupport.h"
#include "store/Database.h"

#include <functional>
#include <string>

namespace gv::reports {

// How a writer words its failures.
struct WriterTexts {
    // "Cannot open database:  {path}.  Error: {code}", title "Database not
    // available" (the cross-references) instead of "Cannot open database
    // {path}", title "Database error".
    bool crossReferenceDbText = false;
    std::string badFileText = "Bad File Name - "; // followed by the file name
    std::string badFileTitle;                     // empty: no title
};

// The body writes the report; it returns false when the user stopped it.
using WriterBody = std::function<bool(Database& db, ReportFile& out)>;
using LibraryBody = std::function<WriterResult(Database& db)>;

// Opens the library read-only, shows it in the progress and runs the body;
// a database failure while opening or running becomes the writer's failure.
WriterResult WithLibrary(const ReportJob& job, ReportProgress& progress, const WriterTexts& texts,
                         const LibraryBody& body);

// WithLibrary plus the report file opened for appending and closed (and its
// writes checked) afterwards.
WriterResult RunWriter(const ReportJob& job, ReportProgress& progress, const WriterTexts& texts,
                       const WriterBody& body);

// The failure of a file that could not be opened or written.
Status BadFile(const WriterTexts& texts, const std::string& path);

// Counts the rows a statement gives (the progress maximum), at least 1.
int64_t ProgressMaximum(Database& db, std::string_view countSql, int64_t id = -1);

// A listing date from a row's Day, Month and Year values.
std::string ListingDate(const Value& day, const Value& month, const Value& year);

// A multi-line text with every line break written as CR LF.
std::string WithCrLf(std::string_view text);

// Recordings marked not to report (NoRept) are left out: the "Exclude
// recordings check box" is ticked and the run does not ask to include them.
inline bool ExcludeMarked(const ReportJob& job) {
    return job.filters.excludeMarked && !job.includeExcluded;
}

} // namespace gv::reports
