// The inquiries: the concerts the collector still wants ("Concerts
// Wanted"), the information items ("Information table") and the stage
// announcements ("Announcements").
#pragma once

#include "reports/ReportWriter.h"

namespace gv::reports {

// Concerts with a recording in the library of which the collector owns none
// (no recording with My Source), and concerts marked wanted ("*").
WriterResult WriteConcertsWanted(const ReportJob& job, ReportProgress& progress);
WriterResult WriteInformationTable(const ReportJob& job, ReportProgress& progress);
WriterResult WriteAnnouncements(const ReportJob& job, ReportProgress& progress);

} // namespace gv::reports
