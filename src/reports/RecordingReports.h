// The recording reports: the full listing, the summary listings (sub-types
// 2, 3 and 4 of one writer), the booklet listing and the lyrics report,
// plus what their options pages show and the filter clause they share.
#pragma once

#include "reports/ReportWriter.h"
#include "store/Database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gv::reports {

WriterResult WriteFullListing(const ReportJob& job, ReportProgress& progress);
WriterResult WriteSummaryListing(const ReportJob& job, ReportProgress& progress);
WriterResult WriteBookletListing(const ReportJob& job, ReportProgress& progress);
WriterResult WriteLyricsReport(const ReportJob& job, ReportProgress& progress);

// The WHERE clause of the recording filters with its bound values, and the
// "For Status = ..." lines that describe it.
struct FilterClause {
    std::string where; // empty, or "WHERE (...) AND (...)"
    std::vector<Value> values;
    std::vector<std::string> lines;
};
enum class FilterStyle { FullListing, Summary, Booklet };
FilterClause BuildFilterClause(const RecordingFilters& filters, FilterStyle style);

// The values the recording options page offers for one library.
struct FilterChoices {
    std::vector<std::string> status, issue, type; // type feeds Source and My Source
};
Result<FilterChoices> ReadFilterChoices(const std::string& libraryPath);

// One row of the lyrics options page's recordings grid.
struct LyricsRecordingRow {
    std::string vol, ofVols, title, cdNo;
    int64_t idRec = 0;
};
Result<std::vector<LyricsRecordingRow>> ReadLyricsRecordings(const std::string& libraryPath);

// "mm:ss" + "mm:ss": the running total of track times; a text without ':'
// leaves the total unchanged.
std::string AddTrackTime(const std::string& total, const std::string& time);

} // namespace gv::reports
