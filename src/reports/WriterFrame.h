// The frame every report writer runs in: open the report library read-only,
// show it in the progress, open the report file for appending, run the body
// in one read transaction, close the file so that an incomplete write is a
// failure, and turn every failure into the message and title the user must
// see.
#pragma once

#include "reports/ReportWriter.h"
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
    // A database failure while writing reads "Unknown error:  {code}
    // {message}"; otherwise the database's message as it stands. The title
    // is "Database error" either way.
    bool unknownErrorText = true;
    // A report file that could not be written completely fails with the
    // bad-file text; otherwise with the file's own "Could not write ..."
    // failure.
    bool incompleteFileIsBadFile = true;
};

// The wording of the recording and lyrics writers: the bad-file text and
// title, the database's own message, the file's own write failure.
inline WriterTexts PlainFailureTexts(std::string badFileText, std::string badFileTitle) {
    WriterTexts t;
    t.badFileText = std::move(badFileText);
    t.badFileTitle = std::move(badFileTitle);
    t.unknownErrorText = false;
    t.incompleteFileIsBadFile = false;
    return t;
}

// The body writes the report; it returns false when the user stopped it.
using WriterBody = std::function<WriterResult(Database& db, ReportFile& out)>;
using LibraryBody = std::function<WriterResult(Database& db)>;

// Opens the library read-only, shows it in the progress and runs the body
// in one read transaction; a database failure while opening or running
// becomes the writer's failure.
WriterResult WithLibrary(const ReportJob& job, ReportProgress& progress, const WriterTexts& texts,
                         const LibraryBody& body);

// WithLibrary plus the report file opened for appending and closed (and its
// writes checked) after the body finished or was stopped.
WriterResult RunWriter(const ReportJob& job, ReportProgress& progress, const WriterTexts& texts,
                       const WriterBody& body);

// The failure of a file that could not be opened or written, with the
// reason when known ("Permission denied").
Status BadFile(const WriterTexts& texts, const std::string& path, const std::string& reason = {});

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

// A value as text with Null and the empty text counting as absent.
inline bool present(const Value& v) {
    return !v.isNull() && !v.toText().empty();
}

} // namespace gv::reports
