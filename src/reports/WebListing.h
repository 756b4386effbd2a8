// The two listings meant to be shared: a web page of the toured concerts
// with the collector's own recordings of each ("Web listing"), and one line
// per concert and MP3 source ("MP3 listing").
#pragma once

#include "reports/ReportWriter.h"

#include <string>
#include <string_view>

namespace gv::reports {

WriterResult WriteWebListing(const ReportJob& job, ReportProgress& progress);
WriterResult WriteMp3Listing(const ReportJob& job, ReportProgress& progress);

// Text from the library made safe inside HTML: & < > " ' as entities.
std::string HtmlEscape(std::string_view text);

// Adds a track time "m:ss" to a total "mm:ss"; a text without ":" leaves
// the total as it is. Seconds carry into one minute; minutes keep at least
// two digits ("00:00" + "3:30" + "4:45" = "08:15").
std::string AddTime(const std::string& total, const std::string& time);

} // namespace gv::reports
