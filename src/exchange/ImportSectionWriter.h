// Inside the import: what the run knows of a section writer. The section
// table's rows and the writer's interface.
#pragma once

#include "exchange/Import.h"

namespace gv::importer {

// One row of the section table (every section but the recordings).
struct SectionRun {
    const char* heading;
    // The table whose emptiness lets records in without asking; null: none.
    const char* table;
    // Whether a stop reports the last record processed.
    bool reportsStop;
};

// The writer of one family of sections: reads a record and adds what the
// library lacks. Every section but the recordings runs through the same
// loop over its records.
class SectionWriter {
public:
    virtual ~SectionWriter() = default;
    // The first record to read (1 usually; past the count leaves them unread).
    virtual int first(Section /*s*/, int /*count*/) { return 1; }
    // Counts its items through Importer::added() and throws EndOfFile,
    // MalformedFile or DbError, which end the section.
    virtual void record(Section s, int n, SectionOutcome& out) = 0;
};

} // namespace gv::importer
