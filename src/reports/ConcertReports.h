// The concert listings: every date under its tour ("&Dates") and the set
// lists of all dates or of the chosen tours ("Set&Lists").
#pragma once

#include "reports/ReportWriter.h"
#include "store/Database.h"

#include <string>

namespace gv::reports {

WriterResult WriteDateListing(const ReportJob& job, ReportProgress& progress);

// All dates in one pass when job.setLists.allDates is set or the library
// has no tours; otherwise one pass per chosen tour, in the given order.
WriterResult WriteSetListings(const ReportJob& job, ReportProgress& progress);

// A tour date as the concert reports print it: "05-Mar-72"; empty for Null
// or a text that is no date.
std::string TourDateText(const Value& isoDate);

} // namespace gv::reports
