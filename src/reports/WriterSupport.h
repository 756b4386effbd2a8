// What every writer does first and last: open the report library
// read-only, announce it to the progress panels, open the report file for
// appending, and close the file so that an incomplete write is a failure.
#pragma once

#include "reports/ReportWriter.h"
#include "store/Database.h"

#include <memory>
#include <optional>
#include <string>

namespace gv::reports {

struct WriterStart {
    std::unique_ptr<Database> db;
    std::optional<ReportFile> file;
};

// Opens the library (failure "Cannot open database " + path, "Database
// error") and the report file (failure `badFileMessage` + path with
// `badFileTitle`).
Result<WriterStart> StartWriter(const ReportJob& job, ReportProgress& progress,
                                const std::string& badFileMessage, const std::string& badFileTitle);

// Closes the report file: `finished` when everything was written, else the
// file's failure.
WriterResult FinishWriter(ReportFile& file, bool finished);

// The frame of a writer: StartWriter, then `body(db, file)` with database
// failures turned into "Database error", then FinishWriter.
template <typename Body>
WriterResult RunWriter(const ReportJob& job, ReportProgress& progress,
                       const std::string& badFileMessage, const std::string& badFileTitle,
                       Body body) {
    auto start = StartWriter(job, progress, badFileMessage, badFileTitle);
    if (!start) return start.status();
    WriterResult result =
        guarded("Database error", [&]() -> WriterResult { return body(*start->db, *start->file); });
    if (!result) return result;
    return FinishWriter(*start->file, *result);
}

// A value as text with Null and the empty text counting as absent.
inline bool present(const Value& v) {
    return !v.isNull() && !v.toText().empty();
}

} // namespace gv::reports
