// The text cross-reference ("Text Xref"): per concert, what was played and
// what the library's recordings hold of it.
#pragma once

#include "reports/ReportWriter.h"

namespace gv::reports {

WriterResult WriteTextXref(const ReportJob& job, ReportProgress& progress);

} // namespace gv::reports
