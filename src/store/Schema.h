// The tables of a library: the current structure (version "2.4"), the
// structure libraries had before they carried a version, and the model
// database GVMODEL.MDB that new libraries are copied from.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <string>
#include <vector>

namespace gv {

inline constexpr const char* kCurrentDbVersion = "2.4";
inline constexpr const char* kModelFileName = "GVMODEL.MDB";
inline constexpr int kMemoLimit = 64000; // notes, lyrics and similar texts

// Every table of a current library, in the model's column order.
const std::vector<TableDef>& libraryTables();
// One table of the current structure; nullptr when there is none.
const TableDef* findTableDef(std::string_view name);
// One column of the current structure; throws std::out_of_range when absent.
const ColumnDef& columnDef(std::string_view table, std::string_view column);

// The structure of a library made before versions were kept: the current
// structure less every table and column that the upgrade adds.
std::vector<TableDef> baseTables();

// Creates every table of `tables` in an empty database.
void createTables(Database& db, const std::vector<TableDef>& tables);

// A bulk load into `table` may leave out the indexes whose keys its rows
// bring in no useful order (the song of a set-list row or a track, the
// concert of a recording's link) and build them once at the end: one sort
// instead of inserts all over a tree that outgrows the cache. Drops them;
// the names of the tables whose indexes it dropped.
std::vector<std::string> dropLateIndexes(Database& db, const std::vector<std::string>& tables);
// Creates the indexes of the current structure that `table` lacks, for the
// columns it has (after a bulk load, or one that was interrupted).
void restoreIndexes(Database& db, const std::string& table);
// The tables whose indexes dropLateIndexes may drop.
const std::vector<std::string>& lateIndexTables();

// Writes the model database: the current structure at version "2.4", with
// one Variables row whose Artist is Null (so the scan passes over it), the
// data-set version "1.00" and a few common entries in the lookup lists.
// Refuses to overwrite an existing file.
Status WriteModelDatabase(const std::string& path);

} // namespace gv
