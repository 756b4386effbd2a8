// Inside the import: the writer of the Recordings section of an update
// file, each recording with its concert links and tracks. A missing
// recording is offered whole; one already present has its empty fields,
// concert links and track details offered for filling.
#pragma once

#include "exchange/ImportRun.h"

namespace gv::importer {

// Reads the section from its header; counts its items in `out` and throws
// EndOfFile, MalformedFile or DbError, which end it.
void importRecordings(Importer& imp, SectionOutcome& out);

} // namespace gv::importer
