/*
 * Reads and writes the Information window's data: information items, stage announcements joined to
 * their concert dates, and the library fields kept in Variables. Most functions run their SQL
 * inside guarded(kDatabaseErrorTitle, ...), so a database error comes back as a failed Status or
 * Result with that title rather than an exception. New rows are added through ConcertRows.
 * ClearUserFields handles each library file in turn: it opens the file, copies it with vacuumInto
 * to a backup name chosen by BackupFileName, then clears the collector's columns in one
 * transaction, stopping at the first library that fails.
 */
#include "concerts/Information.h"

#include "concerts/ConcertAdd.h"
#include "concerts/ConcertDate.h"
#include "store/Settings.h"

#include <filesystem>

namespace gv {

namespace {

// A limit in characters, not bytes; CheckStagetalk measures text against it with characters().
constexpr std::size_t kMaxStagetalk = 64000;

// Characters of a UTF-8 text (continuation bytes not counted).
std::size_t characters(const std::string& s) {
    // Each byte that is not a UTF-8 continuation byte (10xxxxxx) starts a character; "aé" is three
    // bytes, 'a' 0xC3 0xA9, and counts as 2.
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

Result<std::vector<InfoItem>> FillInfoList(Database& db) {
    return guarded(kDatabaseErrorTitle, [&]() -> Result<std::vector<InfoItem>> {
        std::vector<InfoItem> items;
        // ID info as the second sort key gives items with the same title a fixed order.
        auto q = db.query("SELECT [ID info], Title, Notes FROM Info ORDER BY Title, [ID info]");
        while (q.step())
            items.push_back({q.getInt(0), q.getText(1), q.getText(2)});
        return items;
    });
}

Result<int64_t> AddInfo(Database& db, const std::string& title, const std::string& notes) {
    ConcertRows rows(db);
    return rows.addInfo(Value(title), Value(notes));
}

Status SaveInfo(Database& db, const InfoItem& item) {
    return guarded(kDatabaseErrorTitle, [&]() -> Status {
        // The values bind in placeholder order: title, notes, then the id that picks the row.
        db.exec("UPDATE Info SET Title = ?, Notes = ? WHERE [ID info] = ?", item.title, item.notes,
                item.id);
        return Status::success();
    });
}

Status DeleteInfo(Database& db, int64_t idInfo) {
    return guarded(kDatabaseErrorTitle, [&]() -> Status {
        db.exec("DELETE FROM Info WHERE [ID info] = ?", idInfo);
        return Status::success();
    });
}

Result<std::vector<StagetalkRow>> FillStagetalkList(Database& db) {
    return guarded(kDatabaseErrorTitle, [&]() -> Result<std::vector<StagetalkRow>> {
        std::vector<StagetalkRow> rows;
        // The inner join lists only announcements whose ID Date matches a date; within one
        // concert, announcements keep ID tlk order.
        auto q = db.query("SELECT Dates.Day, Dates.Month, Dates.Year, Dates.Details, "
                          "Stagetalk.Stagetalk, Dates.DateID, Stagetalk.[ID Date], "
                          "Stagetalk.[ID tlk] FROM Stagetalk INNER JOIN Dates ON "
                          "Stagetalk.[ID Date] = Dates.[ID date] "
                          "ORDER BY Dates.DateID, Stagetalk.[ID tlk]");
        while (q.step())
            rows.push_back({ShortText(dateParts(q.value(0), q.value(1), q.value(2))), q.getText(3),
                            q.getText(4), q.getInt(5), q.getInt(6), q.getInt(7)});
        return rows;
    });
}

Status CheckStagetalk(const std::string& text) {
    // Counting characters rather than bytes lets 64000 two-byte characters (128000 bytes) pass,
    // while 64001 characters fail.
    if (characters(text) > kMaxStagetalk)
        return Status::failure("Stagetalk is too long, please truncate!", "Operation cancelled!");
    return Status::success();
}

Result<int64_t> AddStagetalk(Database& db, int64_t idDate, const std::string& text) {
    // The length check runs before ConcertRows is created, so a text that is too long writes
    // nothing.
    if (Status s = CheckStagetalk(text); !s) return s;
    ConcertRows rows(db);
    return rows.addStagetalk(idDate, Value(text));
}

Status SaveStagetalk(Database& db, int64_t idTlk, const std::string& text) {
    if (Status s = CheckStagetalk(text); !s) return s;
    return guarded(kDatabaseErrorTitle, [&]() -> Status {
        db.exec("UPDATE Stagetalk SET Stagetalk = ? WHERE [ID tlk] = ?", text, idTlk);
        return Status::success();
    });
}

Status DeleteStagetalk(Database& db, int64_t idTlk) {
    return guarded(kDatabaseErrorTitle, [&]() -> Status {
        db.exec("DELETE FROM Stagetalk WHERE [ID tlk] = ?", idTlk);
        return Status::success();
    });
}

Result<AboutFields> FillLibraryFields(Database& db) {
    // A failure from ReadLibraryVariables is passed on with its own status.
    auto v = ReadLibraryVariables(db);
    if (!v) return v.status();
    return AboutFields{v->artist, v->dbVersion, v->dbUpdates, v->aboutDb};
}

bool IsValidLibraryName(const std::string& name) {
    // The same character count applies, so a name of 50 accented characters is valid even though
    // it is more than 50 bytes.
    return !name.empty() && characters(name) <= kMaxLibraryName;
}

Result<bool> SaveLibraryName(Database& db, const std::string& name) {
    // An invalid name is a successful result of false, not a failure, so callers must check the
    // value as well.
    if (!IsValidLibraryName(name)) return false;
    return guarded(kDatabaseErrorTitle, [&]() -> Result<bool> {
        // The update has no WHERE clause, so every Variables row gets the name.
        db.exec("UPDATE Variables SET Artist = ?", name);
        return true;
    });
}

Status SaveAboutComment(Database& db, const std::string& text) {
    return guarded(kDatabaseErrorTitle, [&]() -> Status {
        db.exec("UPDATE Variables SET AboutDB = ?", text);
        return Status::success();
    });
}

Status SaveVersionFields(Database& db, const std::string& version, const std::string& updates) {
    return guarded(kDatabaseErrorTitle, [&]() -> Status {
        // Each column is written only if it exists, so a library without these columns saves
        // without error.
        if (db.hasColumn("Variables", "Db version", false))
            db.exec("UPDATE Variables SET [Db version] = ?", version);
        if (db.hasColumn("Variables", "Db updates", false))
            db.exec("UPDATE Variables SET [Db updates] = ?", updates);
        return Status::success();
    });
}

std::string BackupFileName(const std::string& libraryFile, const std::string& dateStamp) {
    // For "lib.mdb" the first choice is "lib.mdb.<date>.bak", then "-2", "-3" and so on until a
    // name is free.
    const std::string base = libraryFile + "." + dateStamp;
    std::string name = base + ".bak";
    std::error_code ec;
    // The error_code overload of exists returns false on error, so a name whose existence cannot
    // be checked ends the loop and is used.
    for (int n = 2; std::filesystem::exists(name, ec); ++n)
        name = base + "-" + std::to_string(n) + ".bak";
    return name;
}

namespace {

// Sets the columns a library has (older libraries may lack some).
void clearColumns(Database& db, const char* table,
                  std::initializer_list<std::pair<const char*, Value>> columns,
                  const char* where = nullptr) {
    // A table the library lacks is skipped without error.
    if (!db.hasTable(table, false)) return;
    std::string sets;
    std::vector<Value> values;
    for (const auto& [column, value] : columns) {
        // A column and its value are added together or not at all, so the placeholders and values
        // stay in step.
        if (!db.hasColumn(table, column, false)) continue;
        sets += (sets.empty() ? "" : ", ") + quoteIdent(column) + " = ?";
        values.push_back(value);
    }
    // If none of the columns exist, no statement runs.
    if (sets.empty()) return;
    std::string sql = "UPDATE " + quoteIdent(table) + " SET " + sets;
    if (where) sql += std::string(" WHERE ") + where;
    Statement s = db.prepare(sql);
    for (size_t i = 0; i < values.size(); ++i)
        s.bind(int(i) + 1, values[i]);
    s.run();
}

void clearLibrary(Database& db, bool clearMp3) {
    // commit is reached only after every clearing step has run.
    Transaction tx(db);
    clearColumns(db, "Recordings", {{"Status", Value()}, {"GenNo", Value()}, {"MyType", Value()}});
    if (clearMp3)
        clearColumns(db, "Dates",
                     {{"Rec", Value()},
                      {"Own", Value()},
                      {"MP3", Value()},
                      {"Wanted", Value()},
                      {"User1", Value()},
                      {"User2", Value()}});
    else
        clearColumns(db, "Dates",
                     {{"Rec", Value()},
                      {"Own", Value()},
                      {"Wanted", Value()},
                      {"User1", Value()},
                      {"User2", Value()}});
    if (db.hasTable("Defaults", false)) db.exec("DELETE FROM Defaults");
    if (clearMp3) {
        if (db.hasTable("MP3 src", false)) db.exec("DELETE FROM [MP3 src]");
        // Only track rows where both the MP3 id and the name are set are touched.
        clearColumns(db, "Rec-Song", {{"ID mp3", Value()}, {"MP3name", Value()}},
                     "[ID mp3] IS NOT NULL AND MP3name IS NOT NULL");
    }
    // Program paths and MP3Base become empty text and CDext false, while PicturePath and SoundPath
    // become Null.
    clearColumns(db, "Variables",
                 {{"RAProgramEXE", Value("")},
                  {"MP3ProgramEXE", Value("")},
                  {"CDPlayerEXE", Value("")},
                  {"CDext", Value(false)},
                  {"MP3Base", Value("")},
                  {"PicturePath", Value()},
                  {"SoundPath", Value()}});
    tx.commit();
}

} // namespace

Result<std::vector<std::string>> ClearUserFields(const std::vector<std::string>& libraryFiles,
                                                 bool clearMp3, const std::string& dateStamp) {
    std::vector<std::string> backups;
    for (const std::string& file : libraryFiles) {
        Status s = guarded("Not cleared!", [&]() -> Status {
            auto db = Database::open(file);
            const std::string backup = BackupFileName(file, dateStamp);
            // The backup is taken before clearLibrary; if vacuumInto throws, this library is
            // neither listed nor cleared.
            db->vacuumInto(backup);
            backups.push_back(backup);
            clearLibrary(*db, clearMp3);
            return Status::success();
        });
        // Libraries handled earlier stay cleared, and the failure does not return the list of
        // backups already written.
        if (!s) {
            s.message = file + ": " + s.message;
            return s;
        }
    }
    return backups;
}

} // namespace gv
