// The safety net of an import: before an import writes anything, the whole
// library is copied beside it ("NAME.MDB.before-import"), and the last import
// can be undone by putting that copy back.
//
// The copy carries its own record in two tables of its own (the time, the
// update file, every table's row count before the import, and every table's
// row count and content fingerprint at the end of the import). They are
// dropped from the work copy that replaces the library, so the restored
// library holds exactly the tables and rows it held before the import.
//
// "Changed after the import" compares every table's row count and content
// fingerprint now with those recorded when the import ended; the window
// positions of the Defaults table are not counted as work.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gv {

// Neither name ends in ".mdb": a scan never takes them for a library.
inline constexpr const char* kSnapshotSuffix = ".before-import";
inline constexpr const char* kUndoTitle = "Undo last import";
inline constexpr const char* kNothingToUndoMessage = "There is no import to undo for this library.";

// Where the snapshot of the library at `libraryPath` lies.
std::string ImportSnapshotPath(const std::string& libraryPath);

// Copies the library of `library` to its snapshot, replacing the previous
// one, and records the time, `updateFile` and the row counts in it. The
// previous snapshot stays when the copy cannot be completed (a full disk).
Status TakeImportSnapshot(Database& library, const std::string& updateFile);

// Records the library's state at the end of the import in its snapshot.
Status RecordImportEnd(Database& library);

struct TableRows {
    std::string table;
    int64_t before = 0; // in the snapshot
    int64_t after = 0;  // at the end of the import (now, when it was not recorded)
};

struct UndoPlan {
    std::string libraryPath;
    std::string snapshotPath;
    std::string updateFile;
    std::string time;                      // "YYYY-MM-DD HH:MM:SS", local time
    bool importEnded = false;              // the import recorded its end
    std::vector<TableRows> added;          // the tables whose row count the import changed
    std::vector<std::string> changedSince; // tables changed after the import
};

// What undoing the last import of the library would do; a failure titled
// kUndoTitle with kNothingToUndoMessage when there is no snapshot.
Result<UndoPlan> PlanUndoImport(const std::string& libraryPath);

// The confirmation: the file, the time, the rows added per table, and a
// plain warning when later work is undone too.
std::string UndoQuestion(const UndoPlan& plan);

// Puts the snapshot back over the library (a work copy renamed over it),
// then removes the snapshot. The caller holds the folder's write lock and
// no connection of its own to the library.
Status UndoImport(const UndoPlan& plan);

// "The import of 'FILE' was undone."
std::string UndoneMessage(const UndoPlan& plan);
inline constexpr const char* kUndoneTitle = "Import undone!";

// Row count and content fingerprint of every table of a database (the
// snapshot's own record left out), by table name.
struct TableState {
    std::string table;
    int64_t rows = 0;
    uint64_t fingerprint = 0;
};
std::vector<TableState> ReadTableStates(Database& db);

} // namespace gv
