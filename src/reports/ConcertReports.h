// The concert listings: every date under its tour ("&Dates") and the set
// lists of all dates or of the chosen tours ("Set&Lists").
#pragma once

#include "reports/ReportWriter.h"
#include "store/Database.h"

#include <string>
#include <vector>

namespace gv::reports {

WriterResult WriteDateListing(const ReportJob& job, ReportProgress& progress);

// All dates in one pass when job.setLists.allDates is set or the library
// has no tours; otherwise one pass per chosen tour, in the given order.
WriterResult WriteSetListings(const ReportJob& job, ReportProgress& progress);

// A row of the set-list options page's tour grid.
struct SetListTour {
    std::string name;
    std::string start; // "05-Mar-72", empty when unknown
    std::string end;
    int64_t idTour = 0;
};

// The library's tours by start date, as the tour grid shows them.
Result<std::vector<SetListTour>> ReadSetListTours(const std::string& libraryPath);

// The ID Tour of each named tour (names without regard to case), in the
// order named; a name no tour carries is a failure saying so.
Result<std::vector<int64_t>> ToursNamed(const std::vector<SetListTour>& tours,
                                        const std::vector<std::string>& names);

// A tour date as the concert reports print it: "05-Mar-72"; empty for Null
// or a text that is no date.
std::string TourDateText(const Value& isoDate);

} // namespace gv::reports
