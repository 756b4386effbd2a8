/*
 * Holds the library schema as one list of table definitions, built once, with lookups by name that
 * ignore case. createTables creates any list of definitions in order, and WriteModelDatabase uses
 * it with the full list to build the model database in a work file, fill it with lookup rows and
 * publish it under the model's name. baseTables derives the schema a library had before any
 * upgrade step by subtracting what the upgrade ladder adds. dropLateIndexes removes indexes whose
 * keys arrive out of order during a bulk load, and restoreIndexes recreates a table's missing
 * indexes afterwards.
 */
#include "store/Schema.h"

#include "store/LibraryFiles.h"
#include "store/Upgrade.h"
#include "store/WorkFile.h"
#include "store/WriteLock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace gv {

namespace {

using T = ColType;

// A size of 0 is the default for types written without a length.
ColumnDef C(const char* n, ColType t, int size = 0) {
    return ColumnDef{n, t, size};
}
// Every index made here covers a single column, and its name can differ from the column's case:
// DatePic's "ID Date" indexes "ID date".
IndexDef I(const char* n, const char* col, bool unique = false) {
    return IndexDef{n, {col}, unique};
}

// Each entry gives a name, its columns in order, and its indexes. Tables are created in this
// order. Type and Issue carry a unique PrimaryKey index, while Status has no index at all.
std::vector<TableDef> makeTables() {
    return {
        {"Dates",
         {C("ID date", T::Counter), C("Day", T::Integer), C("Month", T::Text, 3),
          C("Year", T::Integer), C("Details", T::Text, 100), C("Notes", T::Memo),
          C("DateID", T::Long), C("Tour id", T::Long), C("Wanted", T::Text, 1),
          C("Studio", T::Boolean), C("Interview", T::Boolean), C("User1", T::Text, 5),
          C("User2", T::Text, 5), C("Rec", T::Text, 1), C("Own", T::Text, 1), C("MP3", T::Text, 1)},
         {I("DateID", "DateID"), I("Tour id", "Tour id")}},
        {"Tours",
         {C("ID Tour", T::Counter), C("Tour name", T::Text, 50), C("Start date", T::Date),
          C("End date", T::Date), C("Notes", T::Memo)},
         {}},
        {"Live",
         {C("ID live", T::Counter), C("ID date", T::Long), C("ID song", T::Long),
          C("Concert no", T::Byte), C("Medley no", T::Text, 1), C("Notes", T::Memo)},
         {I("ID date", "ID date"), I("ID song", "ID song")}},
        {"Songs",
         {C("ID song", T::Counter), C("Song Title", T::Text, 100), C("Writers", T::Text, 100),
          C("Notes", T::Memo), C("Lyrics", T::Memo), C("ID Date", T::Long), C("Medley", T::Boolean),
          C("User1", T::Text, 5), C("User2", T::Text, 5)},
         {I("ID Date", "ID Date"), I("Song Title", "Song Title")}},
        {"Recordings",
         {C("ID rec", T::Counter), C("Title", T::Text, 100), C("CD no", T::Text, 30),
          C("Maker", T::Text, 50), C("Vol", T::Byte), C("of vols", T::Byte), C("TDT", T::Text, 10),
          C("Type", T::Text, 15), C("MyType", T::Text, 15), C("Issue", T::Text, 15),
          C("Status", T::Text, 15), C("Notes", T::Memo), C("Quality", T::Text, 10),
          C("GenNo", T::Text, 5), C("NoRept", T::Boolean)},
         {I("Title", "Title")}},
        {"Rec-Song",
         {C("ID rs", T::Counter), C("ID rec", T::Long), C("ID song", T::Long), C("Track", T::Byte),
          C("Medley", T::Text, 1), C("TT", T::Text, 10), C("Notes", T::Memo), C("ID mp3", T::Long),
          C("MP3name", T::Text, 120)},
         {I("ID rec", "ID rec"), I("ID song", "ID song"), I("ID mp3", "ID mp3")}},
        {"Rec-Dates",
         {C("ID rec", T::Long), C("ID date", T::Long)},
         {I("ID rec", "ID rec"), I("ID date", "ID date")}},
        {"Rec-Date-Song",
         {C("ID rds", T::Long), C("ID date", T::Long)},
         {I("ID rds", "ID rds"), I("ID date", "ID date")}},
        {"Type", {C("Type", T::Text, 15)}, {I("PrimaryKey", "Type", true)}},
        {"Issue", {C("Issue", T::Text, 15)}, {I("PrimaryKey", "Issue", true)}},
        {"Status", {C("Status", T::Text, 15)}, {}},
        {"Variables",
         {C("Artist", T::Text, 50), C("Db version", T::Text, 6), C("Db updates", T::Text, 6),
          C("DumpFile", T::Text, 50), C("AboutDB", T::Memo), C("PicturePath", T::Text, 120),
          C("SoundPath", T::Text, 120), C("RAProgramEXE", T::Text, 120),
          C("MP3ProgramEXE", T::Text, 120), C("CDPlayerEXE", T::Text, 120), C("CDext", T::Boolean),
          C("MP3Base", T::Text, 120), C("DatesUser1", T::Text, 20), C("DatesUser2", T::Text, 20),
          C("SongsUser1", T::Text, 20), C("SongsUser2", T::Text, 20)},
         {}},
        {"Lyrics",
         {C("ID lds", T::Counter), C("ID Date", T::Long), C("ID Song", T::Long),
          C("Lyrics", T::Memo), C("Notes", T::Memo)},
         {I("ID Date", "ID Date"), I("ID Song", "ID Song")}},
        {"Info", {C("ID info", T::Counter), C("Title", T::Text, 60), C("Notes", T::Memo)}, {}},
        {"Stagetalk",
         {C("ID tlk", T::Counter), C("ID Date", T::Long), C("Stagetalk", T::Memo)},
         {I("ID Date", "ID Date")}},
        {"DatePic",
         {C("ID datpic", T::Counter), C("Details", T::Text, 70), C("Picture", T::Text, 75),
          C("ctr", T::Integer), C("ID date", T::Long)},
         {I("ID Date", "ID date")}},
        {"Covers",
         {C("ID cover", T::Counter), C("Title", T::Text, 70), C("Picture", T::Text, 75),
          C("ctr", T::Integer), C("ID rec", T::Long)},
         {I("ID rec", "ID rec")}},
        {"Sounds",
         {C("ID sound", T::Counter), C("SoundFile", T::Text, 75), C("ctr", T::Integer),
          C("ID song", T::Long)},
         {I("ID song", "ID song")}},
        {"InfoPic",
         {C("ID infopic", T::Counter), C("Picture", T::Text, 75), C("ctr", T::Integer),
          C("ID info", T::Long)},
         {I("ID info", "ID info")}},
        {"MP3 src",
         {C("ID mp3", T::Counter), C("ID rec", T::Long), C("Source", T::Text, 20),
          C("Sample", T::Text, 20), C("CDVol", T::Text, 32), C("CDFlag", T::Boolean),
          C("Path", T::Text, 120), C("Notes", T::Memo)},
         {I("ID rec", "ID rec")}},
        {"Defaults",
         {C("TableName", T::Text, 25), C("Top", T::Integer), C("Left", T::Integer),
          C("Height", T::Integer), C("Width", T::Integer)},
         {}},
    };
}

// Rows come in the order of their own table (a concert's set list after the
// concert before): these keys jump about.
struct LateIndex {
    // Table name as written in the definitions.
    const char* table;
    // The index's name in the definition; storedIndexName maps it to the name kept in the
    // database.
    const char* index;
};
const LateIndex kLateIndexes[] = {{"Live", "ID song"},
                                  {"Rec-Song", "ID song"},
                                  {"Rec-Date-Song", "ID date"},
                                  {"Rec-Dates", "ID date"}};

} // namespace

const std::vector<std::string>& lateIndexTables() {
    // Built once, with duplicates dropped and first-seen order kept. With the current list each
    // table appears once, giving Live, Rec-Song, Rec-Date-Song and Rec-Dates.
    static const std::vector<std::string> tables = [] {
        std::vector<std::string> t;
        for (const auto& l : kLateIndexes)
            if (std::find(t.begin(), t.end(), l.table) == t.end()) t.push_back(l.table);
        return t;
    }();
    return tables;
}

// Drops a late index only when its table is in `tables` and the database has the index. Each
// affected table is returned once, in kLateIndexes order, naming the tables whose indexes
// restoreIndexes can bring back.
std::vector<std::string> dropLateIndexes(Database& db, const std::vector<std::string>& tables) {
    std::vector<std::string> dropped;
    for (const auto& l : kLateIndexes) {
        if (std::find(tables.begin(), tables.end(), l.table) == tables.end()) continue;
        auto have = db.indexNames(l.table);
        if (std::find(have.begin(), have.end(), l.index) == have.end()) continue;
        // The stored name is quoted because index names contain spaces, such as "ID song".
        db.execScript("DROP INDEX " + quoteIdent(storedIndexName(l.table, l.index)));
        if (std::find(dropped.begin(), dropped.end(), l.table) == dropped.end())
            dropped.push_back(l.table);
    }
    return dropped;
}

// Recreates every index of the definition that the table lacks, not only the late ones. It skips
// an index when any of its columns is missing from the table, and does nothing for an unknown
// table or one the database lacks.
void restoreIndexes(Database& db, const std::string& table) {
    const TableDef* def = findTableDef(table);
    if (!def || !db.hasTable(table, false)) return;
    auto have = db.indexNames(def->name);
    for (const auto& ix : def->indexes) {
        if (std::find(have.begin(), have.end(), ix.name) != have.end()) continue;
        bool columns = std::all_of(ix.columns.begin(), ix.columns.end(), [&](const auto& c) {
            return db.hasColumn(def->name, c, false);
        });
        if (columns) db.createIndex(def->name, ix);
    }
}

const std::vector<TableDef>& libraryTables() {
    static const std::vector<TableDef> tables = makeTables();
    return tables;
}

const TableDef* findTableDef(std::string_view name) {
    for (const auto& t : libraryTables())
        if (equalsNoCase(t.name, name)) return &t;
    return nullptr;
}

// An unknown table or column throws out_of_range rather than giving a default definition.
const ColumnDef& columnDef(std::string_view table, std::string_view column) {
    if (const TableDef* t = findTableDef(table))
        for (const auto& c : t->columns)
            if (equalsNoCase(c.name, column)) return c;
    throw std::out_of_range("no column " + std::string(table) + "." + std::string(column));
}

// The schema before any upgrade: a table created by any ladder step is left out, and so is each
// column added by a step (plus Variables' two version columns), together with each index whose
// first column was added. For example, Variables keeps Artist but loses "Db version" and "Db
// updates".
std::vector<TableDef> baseTables() {
    std::vector<std::pair<std::string, std::string>> added = {{"Variables", "Db version"},
                                                              {"Variables", "Db updates"}};
    std::vector<std::string> created;
    for (const auto& step : upgradeLadder()) {
        added.insert(added.end(), step.addColumns.begin(), step.addColumns.end());
        created.insert(created.end(), step.createTables.begin(), step.createTables.end());
    }
    auto isAdded = [&](const std::string& table, const std::string& col) {
        return std::any_of(added.begin(), added.end(), [&](const auto& p) {
            return equalsNoCase(p.first, table) && equalsNoCase(p.second, col);
        });
    };
    std::vector<TableDef> out;
    for (const auto& t : libraryTables()) {
        if (std::find(created.begin(), created.end(), t.name) != created.end()) continue;
        TableDef b{t.name, {}, {}};
        for (const auto& c : t.columns)
            if (!isAdded(t.name, c.name)) b.columns.push_back(c);
        for (const auto& ix : t.indexes)
            if (!isAdded(t.name, ix.columns.front())) b.indexes.push_back(ix);
        out.push_back(std::move(b));
    }
    return out;
}

void createTables(Database& db, const std::vector<TableDef>& tables) {
    for (const auto& t : tables)
        db.createTable(t);
}

Status WriteModelDatabase(const std::string& path) {
    auto exists = [&] {
        return Status::failure("'" + path + "' already exists.", "Not created!", dberr::Other);
    };
    struct stat st {};
    // lstat also finds a dangling link at the path, which counts as existing.
    if (::lstat(path.c_str(), &st) == 0) return exists();
    // Written under a hidden name of its own and renamed when complete: a
    // run cut off leaves no half-made model under the model's name.
    std::string work;
    int fd = CreateWorkFile(path, work, true, 0644);
    if (fd < 0)
        return Status::failure("Could not write the model database " + path + ": " +
                                   std::strerror(errno),
                               "Not created!", dberr::Other);
    ::close(fd);
    // Removes the work file and its journal, so a failure leaves nothing under either name and the
    // model's path untouched.
    auto failed = [&](const std::string& why, int code) {
        ::unlink(work.c_str());
        ::unlink((work + "-journal").c_str());
        return Status::failure("Could not write the model database " + path + ": " + why,
                               "Not created!", code);
    };
    // Any DbError from opening through commit ends in failed, and the work file is removed.
    try {
        auto db = Database::open(work, Database::Mode::Create);
        Transaction tx(*db);
        createTables(*db, libraryTables());
        // Artist is left Null, so the model passes LibraryNameOf's first three checks and fails
        // only on the missing name, with code kNullTitle.
        db->exec(
            "INSERT INTO Variables (Artist, [Db version], [Db updates]) VALUES (NULL, ?, '1.00')",
            kCurrentDbVersion);
        for (const char* t : {"CD", "CD-R", "DAT", "DVD", "LP", "MD", "MP3", "Tape", "Video"})
            db->exec("INSERT INTO Type (Type) VALUES (?)", t);
        for (const char* t : {"Bootleg", "Official", "Promo", "Private"})
            db->exec("INSERT INTO Issue (Issue) VALUES (?)", t);
        for (const char* t : {"Have", "Want", "Ordered"})
            db->exec("INSERT INTO Status (Status) VALUES (?)", t);
        tx.commit();
    } catch (const DbError& e) {
        return failed(e.what(), e.code());
    }
    // Flushed before it is published, so the model's name never points at data not yet on disk.
    if (!FlushToDisk(work)) return failed(std::strerror(errno), dberr::Other);
    if (!PublishNewFile(work, path)) {
        // EEXIST means the path appeared after the lstat above: the work file is removed and the
        // answer is the same "already exists".
        if (errno == EEXIST) {
            ::unlink(work.c_str());
            return exists();
        }
        return failed(std::strerror(errno), dberr::Other);
    }
    // Flushes the folder entry made by publishing. Its result is not checked; the model is in
    // place either way.
    FlushToDisk(FolderOfFile(path), true);
    return Status::success();
}

} // namespace gv
