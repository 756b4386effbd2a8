/*
 * Provides the first and last steps of a writer. StartWriter opens the library read-only, tells
 * the progress which library it is, and opens the report file for appending. FinishWriter closes
 * that file, and a close failure outranks `finished`. The header's RunWriter calls them in that
 * order around the body.
 */
#include "reports/WriterSupport.h"

namespace gv::reports {

Result<WriterStart> StartWriter(const ReportJob& job, ReportProgress& progress,
                                const std::string& badFileMessage,
                                const std::string& badFileTitle) {
    WriterStart start;
    try {
        start.db = Database::open(job.libraryPath, Database::Mode::ReadOnly);
    } catch (const DbError& e) {
        // The DbError's message is dropped here; only its code is passed on with the failure.
        return Status::failure("Cannot open database " + job.libraryPath, "Database error",
                               e.code());
    }
    progress.library(job.libraryName);
    progress.item("");
    auto file = ReportFile::append(job.outPath);
    if (!file) return Status::failure(badFileMessage + job.outPath, badFileTitle);
    start.file.emplace(std::move(*file));
    return start;
}

WriterResult FinishWriter(ReportFile& file, bool finished) {
    Status closed = file.close();
    // A failed close wins over a finished run, so a report that was only partly written counts as
    // a failure.
    if (!closed) return closed;
    return finished;
}

} // namespace gv::reports
