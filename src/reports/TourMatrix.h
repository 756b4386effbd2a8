// The tour matrix ("XLS Xref"): one tab-separated file per tour for a
// spreadsheet, a column per concert and a row per song, each cell holding
// the song's set-list positions with "*" (on an owned recording) or "!" (on
// another recording) in front, and a last row naming the recordings.
#pragma once

#include "reports/ReportWriter.h"

#include <string>

namespace gv::reports {

// The file of tour n (1, 2, ... by start date) of a library: folder +
// the library's number "00" + n "000" + ".TXT". Libraries are numbered from
// 1 in the order of the folder's library list (job.libraryIndex + 1).
std::string TourMatrixFileName(const std::string& folder, int libraryNumber, int tourNumber);

// The longest recordings note a cell takes; a longer one is cut after its
// last comma within the limit (or at the limit) and goes on in a further
// column for the same concert.
inline constexpr int kMatrixNoteLimit = 255;

// Splits a note at the limit: the part that stays and the rest, which is
// empty when the note fits.
std::pair<std::string, std::string> SplitMatrixNote(const std::string& note);

// Checks the files of a library's `tours` tours in the folder before any is
// written: each must be a name an output may take (CheckOutputFile: no link,
// no database, no FIFO or device) and, when it exists, writable; existing
// ones are replaced only when the host says Yes (false when it says No).
WriterResult ClaimTourMatrixFiles(const std::string& folder, int libraryNumber, int tours,
                                  ReportProgress& progress);

// job.outPath names the folder, which must exist. Files that exist are
// replaced only after the question; each file is written whole.
WriterResult WriteTourMatrix(const ReportJob& job, ReportProgress& progress);

} // namespace gv::reports
