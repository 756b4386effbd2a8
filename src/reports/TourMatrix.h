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

// job.outPath names the folder.
WriterResult WriteTourMatrix(const ReportJob& job, ReportProgress& progress);

} // namespace gv::reports
