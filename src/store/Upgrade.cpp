/*
 * Brings a library up to the current structure by walking an ordered ladder of steps, each naming
 * its start and end versions, the columns it adds and the tables it creates. UpgradeLibrary first
 * gives an unversioned library the two version columns at "1.00", then makes a single pass over
 * the ladder; because the tracked version advances after each committed step, that one pass climbs
 * every later step. Columns and tables are checked without regard to case, so a step that finds
 * part of its work already present adds only what is missing.
 */
#include "store/Upgrade.h"

#include "store/Schema.h"

namespace gv {

// Order matters: UpgradeLibrary visits the steps once, in this order, so each step must come after
// the step whose end version it starts from.
const std::vector<UpgradeStep>& upgradeLadder() {
    static const std::vector<UpgradeStep> ladder = {
        {"1.00", "1.01", {{"Variables", "DumpFile"}, {"Recordings", "Quality"}}, {}},
        {"1.01", "1.02", {{"Variables", "AboutDB"}, {"Songs", "ID Date"}}, {"Lyrics"}},
        {"1.02", "1.1", {{"Recordings", "MyType"}}, {}},
        {"1.1", "1.11", {{"Recordings", "GenNo"}}, {}},
        {"1.11", "1.12", {}, {}},
        {"1.12", "1.13", {{"Recordings", "NoRept"}, {"Dates", "Rec"}, {"Dates", "Own"}}, {}},
        {"1.13",
         "1.14",
         {{"Dates", "Wanted"},
          {"Dates", "Studio"},
          {"Dates", "Interview"},
          {"Dates", "User1"},
          {"Dates", "User2"},
          {"Songs", "Medley"},
          {"Songs", "User1"},
          {"Songs", "User2"}},
         {}},
        {"1.14", "2.0", {}, {"Info", "Stagetalk", "DatePic", "Covers", "Sounds", "InfoPic"}},
        {"2.0",
         "2.1",
         {{"Variables", "PicturePath"},
          {"Variables", "SoundPath"},
          {"Variables", "RAProgramEXE"},
          {"Variables", "MP3ProgramEXE"},
          {"Variables", "CDPlayerEXE"},
          {"Variables", "CDext"}},
         {"Defaults"}},
        // The step has always created this column spelled with a lower-case b.
        {"2.1",
         "2.2",
         {{"Variables", "MP3base"},
          {"Dates", "MP3"},
          {"Rec-Song", "ID mp3"},
          {"Rec-Song", "MP3name"}},
         {"MP3 src"}},
        {"2.2",
         "2.4",
         {{"Variables", "DatesUser1"},
          {"Variables", "DatesUser2"},
          {"Variables", "SongsUser1"},
          {"Variables", "SongsUser2"}},
         {}},
    };
    return ladder;
}

namespace {

// Adds a column (under the exact name given, with the type of the current
// structure) and the indexes that cover it. A column already present,
// whatever the case of its name, is kept as it is: the engine treats names
// without regard to case, so it is the same column.
// True when the column was added.
bool addColumnIfMissing(Database& db, const std::string& table, const std::string& column) {
    // Returning false keeps the column out of the `added` list, so writeStepValues leaves an
    // existing value alone.
    if (db.hasColumn(table, column, /*caseSensitive=*/false)) return false;
    ColumnDef def = columnDef(table, column);
    // The step's spelling replaces the one from the current structure, so "MP3base" is created
    // exactly as the ladder spells it.
    def.name = column;
    db.addColumn(table, def);
    if (const TableDef* t = findTableDef(table))
        for (const auto& ix : t->indexes)
            if (equalsNoCase(ix.columns.front(), column)) db.createIndex(table, ix);
    return true;
}

void createTableIfMissing(Database& db, const std::string& table) {
    if (db.hasTable(table, /*caseSensitive=*/false)) return;
    db.createTable(*findTableDef(table));
}

std::string withoutTrailingSlash(std::string dir) {
    // Both separators are stripped and at least one character is kept: "/opt/gv/" becomes
    // "/opt/gv", which then gives "/opt/gv/Pictures/".
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    return dir;
}

// Values a step writes into the Variables columns it has just added
// (`added`); a column the library already had keeps its value. The last
// step empties MP3Base whether or not it was there before.
void writeStepValues(Database& db, const UpgradeStep& step, const std::string& programDir,
                     const std::vector<std::string>& added) {
    auto set = [&](const std::string& column, const std::string& value) {
        // The match ignores case, so set("MP3Base") reaches the column added as "MP3base"; the
        // UPDATE then uses the added spelling.
        for (const auto& a : added)
            if (equalsNoCase(a, column))
                db.exec("UPDATE Variables SET " + quoteIdent(a) + " = ?", value);
    };
    if (step.to == "2.1") {
        std::string dir = withoutTrailingSlash(programDir);
        set("PicturePath", dir + "/Pictures/");
        set("SoundPath", dir + "/Sounds/");
        set("RAProgramEXE", "");
        set("MP3ProgramEXE", "");
    } else if (step.to == "2.2") {
        set("MP3Base", "");
    } else if (step.to == "2.4") {
        // Unlike the set() calls, this empties MP3Base whether the column was added just now or
        // was already there.
        db.exec("UPDATE Variables SET MP3Base = ''");
    }
}

bool stepStartsAt(const UpgradeStep& step, const std::string& version) {
    // A library at "2.3" takes the "2.2" step, so it ends at "2.4" like a library at "2.2".
    return version == step.from || (step.from == "2.2" && version == "2.3");
}

} // namespace

UpgradeResult UpgradeLibrary(const std::string& path, const std::string& programDir,
                             const StatusTextFn& status, const std::string& stopAt) {
    auto say = [&](const std::string& t) {
        if (status) status(t);
    };
    UpgradeResult r;
    say("Checking database version ...");
    try {
        auto db = Database::open(path);
        if (db->scalar("SELECT count(*) FROM Variables").toInt() == 0)
            throw DbError(dberr::NoCurrentRecord, "the library has no row in its Variables table");

        // A library made before versions were kept gets both columns at "1.00" in a transaction of
        // its own; startVersion stays empty to show this.
        if (!db->hasColumn("Variables", "Db version", false)) {
            say("Updating database structure ...");
            Transaction tx(*db);
            addColumnIfMissing(*db, "Variables", "Db version");
            addColumnIfMissing(*db, "Variables", "Db updates");
            db->exec("UPDATE Variables SET [Db version] = '1.00', [Db updates] = '1.00'");
            tx.commit();
            r.changed = true;
            r.version = "1.00";
        } else {
            r.version = db->scalar("SELECT [Db version] FROM Variables LIMIT 1").toText();
            r.startVersion = r.version;
        }

        for (const auto& step : upgradeLadder()) {
            // Checked before each step, so with stopAt "1.1" the climb ends right after the "1.02"
            // to "1.1" step commits.
            if (!stopAt.empty() && r.version == stopAt) break;
            // A version that no step starts from, such as "2.4" or an unknown text, leaves the
            // library untouched, with changed left false.
            if (!stepStartsAt(step, r.version)) continue;
            say("Updating database structure ...");
            Transaction tx(*db);
            std::vector<std::string> added; // Variables columns new to this library
            for (const auto& [table, column] : step.addColumns)
                if (addColumnIfMissing(*db, table, column) && table == "Variables")
                    added.push_back(column);
            for (const auto& table : step.createTables)
                createTableIfMissing(*db, table);
            writeStepValues(*db, step, programDir, added);
            // The version is written inside the step's transaction, so the stored version names
            // the last step whose structure was committed with it.
            db->exec("UPDATE Variables SET [Db version] = ?", step.to);
            tx.commit();
            r.version = step.to;
            r.changed = true;
        }
    } catch (const DbError& e) {
        say("");
        // r.version is empty only when the failure came before any version was read or written,
        // for example when the Variables row is missing.
        std::string at =
            r.version.empty() ? std::string("its old structure") : "version " + r.version;
        r.status = Status::failure("The library " + path + " could not be upgraded: " + e.what() +
                                       ".\r\nIt stays at " + at + ".",
                                   "Upgrade failed!", e.code());
        return r;
    }
    say("");
    return r;
}

} // namespace gv
