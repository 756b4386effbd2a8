// Inside the import: what the update-file import and the setlist.fm import
// share. The run with its parts (reading, matching, the statements), and
// the opening of the library and the log. Not for use elsewhere.
#pragma once

#include "exchange/ImportRun.h"

#include <cstdio>
#include <memory>
#include <string>

namespace gv::importer {

// Refuses a log file that is the library.
Status checkLogIsNotLibrary(const ImportOptions& options, const std::string& libraryPath);
// Opens the library to import into and creates the log (written anew).
// Nothing is open when it fails.
Status openForImport(const std::string& libraryPath, const ImportOptions& options,
                     std::unique_ptr<Database>& db, std::FILE*& log);
// Records the end of the import in its undo copy, when it took one.
void recordEnd(Importer& imp, Database& db);
// The message that closes an import: the items added, and how it ended.
ImportMessage closingMessage(const ImportResult& r);

} // namespace gv::importer
