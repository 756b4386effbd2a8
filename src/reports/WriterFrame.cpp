/*
 * Runs every report writer inside one frame. WithLibrary opens the library read-only and tells the
 * progress which library it is. It then runs the body between BEGIN and COMMIT, and each stage is
 * wrapped in guardedWith so that a DbError becomes a failure worded by WriterTexts. RunWriter
 * builds on WithLibrary: it opens the report file for appending, runs the writer body, then closes
 * the file and turns a failed close into the writer's failure. BadFile, ProgressMaximum,
 * ListingDate and WithCrLf are small helpers the writers share.
 */
#include "reports/WriterFrame.h"

#include <cerrno>
#include <cstring>

namespace gv::reports {

namespace {

// Picks one of two wordings by crossReferenceDbText. For path "a.db" and code 5 the first reads
// "Cannot open database:  a.db.  Error: 5 (message)" with title "Database not available". Both
// wordings keep the error code.
Status openFailure(const WriterTexts& texts, const std::string& path, const DbError& e) {
    if (texts.crossReferenceDbText)
        return Status::failure("Cannot open database:  " + path +
                                   ".  Error: " + std::to_string(e.code()) + " (" + e.what() + ")",
                               "Database not available", e.code());
    return Status::failure("Cannot open database " + path + " (" + e.what() + ")", "Database error",
                           e.code());
}

} // namespace

// An empty reason adds no parentheses: "Bad File Name - out.txt" as against "Bad File Name -
// out.txt (Permission denied)".
Status BadFile(const WriterTexts& texts, const std::string& path, const std::string& reason) {
    return Status::failure(texts.badFileText + path + (reason.empty() ? "" : " (" + reason + ")"),
                           texts.badFileTitle);
}

WriterResult WithLibrary(const ReportJob& job, ReportProgress& progress, const WriterTexts& texts,
                         const LibraryBody& body) {
    // Declared outside the guarded lambda so the body below can use the handle that the lambda
    // assigns.
    std::unique_ptr<Database> db;
    Status opened =
        guardedWith([&](const DbError& e) { return openFailure(texts, job.libraryPath, e); },
                    [&] {
                        db = Database::open(job.libraryPath, Database::Mode::ReadOnly);
                        return Status::success();
                    });
    // A failed open returns before the progress is touched, so panels from an earlier library stay
    // as they were.
    if (!opened) return opened;
    progress.library(job.libraryName);
    progress.item({});
    // The wording of a failure is the report's choice.
    auto failed = [&](const DbError& e) -> WriterResult {
        if (!texts.unknownErrorText) return dbFailure(e);
        return unknownDbFailure(e);
    };
    return guardedWith(failed, [&] {
        // One read transaction for the whole report: the rows read together,
        // and no lock taken and given back for every small statement.
        // A report visits the same pages again and again (songs, recordings):
        // a larger page cache keeps them in memory.
        db->execScript("PRAGMA cache_size = -32768");
        db->exec("BEGIN");
        WriterResult result = body(*db);
        db->exec("COMMIT");
        return result;
    });
}

WriterResult RunWriter(const ReportJob& job, ReportProgress& progress, const WriterTexts& texts,
                       const WriterBody& body) {
    return WithLibrary(job, progress, texts, [&](Database& db) -> WriterResult {
        // With no writePath the file is opened by outPath alone; otherwise the two-path form of
        // append is used.
        auto out = job.writePath.empty() ? ReportFile::append(job.outPath)
                                         : ReportFile::append(job.writePath, job.outPath);
        // errno is read straight after the failed open so that the reason belongs to that call.
        if (!out) return BadFile(texts, job.outPath, std::strerror(errno));
        WriterResult finished = body(db, *out);
        // A failure returns as it stands. A body stopped by the user returns a result without
        // failure, so it still reaches the close below.
        if (!finished) return finished;
        // Takes closed.code as the reason when it is nonzero; a zero code gives BadFile with no
        // parentheses.
        if (Status closed = out->close(); !closed)
            return texts.incompleteFileIsBadFile
                       ? BadFile(texts, job.outPath,
                                 closed.code ? std::strerror(closed.code) : std::string())
                       : closed;
        return finished;
    });
}

// A negative id means the count statement takes no parameter. The floor of 1 keeps the maximum
// nonzero: a count of 0 gives 1.
int64_t ProgressMaximum(Database& db, std::string_view countSql, int64_t id) {
    Value n = id < 0 ? db.scalar(countSql) : db.scalar(countSql, id);
    return std::max<int64_t>(1, n.toInt());
}

std::string ListingDate(const Value& day, const Value& month, const Value& year) {
    return DateText(day.toInt(), month.toText(), year.toInt());
}

// Turns a lone CR, a lone LF and a CR LF pair each into a single CR LF. For example "a\nb\r\nc\rd"
// becomes "a\r\nb\r\nc\r\nd".
std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // Skips the LF of a CR LF pair so that the pair does not become two line breaks.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace gv::reports
