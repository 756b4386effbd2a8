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

} // namespace gv::reports
