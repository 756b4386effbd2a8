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

// A value as text with Null and the empty text counting as absent.
inline bool present(const Value& v) {
    return !v.isNull() && !v.toText().empty();
}

} // namespace gv::reports
