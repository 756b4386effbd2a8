/*
 * Reads and writes the settings a library keeps in its single Variables row and in its Defaults
 * table, and works out the picture and sound folders from them. Each database routine runs its
 * body inside guarded(), so a DbError from the engine comes back as a failed Status or Result
 * titled "Database error", carrying the engine's code. Columns are looked up by name, so libraries
 * of older structures are read without error.
 */
#include "store/Settings.h"

#include "store/Database.h"

namespace gv {

std::string NormalisePath(std::string path) {
    for (auto& c : path)
        if (c == '\\') c = '/';
    return path;
}

Result<LibraryVariables> ReadLibraryVariables(Database& db) {
    return guarded("Database error", [&]() -> Result<LibraryVariables> {
        // SELECT * returns whichever columns this library has, so the lookups below can tell a
        // missing column (index below 0) from one that is present.
        auto s = db.prepare("SELECT * FROM Variables LIMIT 1");
        // A Variables table with no rows is a failure carrying dberr::NoCurrentRecord, not a set
        // of empty settings.
        if (!s.step())
            return Status::failure("Could not read the library settings: No current record",
                                   "Database error", dberr::NoCurrentRecord);
        auto text = [&](const char* col) {
            int i = s.columnIndex(col);
            return i < 0 ? std::string() : s.getText(i);
        };
        // Kept apart from text() so that a Null path yields nullopt, which LoadLibrarySettings
        // reads as the signal to use its fall-back folder.
        auto optText = [&](const char* col) -> std::optional<std::string> {
            int i = s.columnIndex(col);
            if (i < 0 || s.isNull(i)) return std::nullopt;
            return s.getText(i);
        };
        LibraryVariables v;
        v.artist = text("Artist");
        v.hasVersion = s.columnIndex("Db version") >= 0;
        v.dbVersion = text("Db version");
        v.dbUpdates = text("Db updates");
        v.dumpFile = text("DumpFile");
        v.aboutDb = text("AboutDB");
        v.picturePath = optText("PicturePath");
        v.soundPath = optText("SoundPath");
        v.raProgram = text("RAProgramEXE");
        v.mp3Program = text("MP3ProgramEXE");
        v.cdPlayer = text("CDPlayerEXE");
        int cd = s.columnIndex("CDext");
        v.cdExt = cd >= 0 && s.getBool(cd);
        v.mp3Base = text("MP3Base");
        v.datesUser1 = text("DatesUser1");
        v.datesUser2 = text("DatesUser2");
        v.songsUser1 = text("SongsUser1");
        v.songsUser2 = text("SongsUser2");
        return v;
    });
}

Result<LibraryVariables> ReadLibraryVariables(const std::string& libraryFile) {
    return guarded("Database error", [&]() -> Result<LibraryVariables> {
        // The open is inside guarded(), so a file that cannot be opened also becomes a failed
        // Result rather than an exception.
        auto db = Database::open(libraryFile, Database::Mode::ReadOnly);
        return ReadLibraryVariables(*db);
    });
}

Status SaveProgramSettings(Database& db, const ProgramSettingsEdit& e) {
    return guarded("Database error", [&]() -> Status {
        Transaction tx(db);
        // None of these UPDATEs has a WHERE; they rely on Variables holding its one row, and all
        // of them run in one transaction committed after the last.
        if (!e.picturePath.empty()) db.exec("UPDATE Variables SET PicturePath = ?", e.picturePath);
        if (!e.soundPath.empty()) db.exec("UPDATE Variables SET SoundPath = ?", e.soundPath);
        if (!e.raProgram.empty()) db.exec("UPDATE Variables SET RAProgramEXE = ?", e.raProgram);
        if (!e.mp3Program.empty()) db.exec("UPDATE Variables SET MP3ProgramEXE = ?", e.mp3Program);
        // Written even when empty, so that clearing MP3Base in the Options window takes effect.
        db.exec("UPDATE Variables SET MP3Base = ?", e.mp3Base);
        db.exec("UPDATE Variables SET CDext = ?", e.cdExt);
        if (!e.cdPlayer.empty()) db.exec("UPDATE Variables SET CDPlayerEXE = ?", e.cdPlayer);
        tx.commit();
        return Status::success();
    });
}

Result<std::optional<WindowPlacement>> ReadWindowPlacement(Database& db, const std::string& key) {
    return guarded("Database error", [&]() -> Result<std::optional<WindowPlacement>> {
        auto q =
            db.query("SELECT Top, [Left], Height, Width FROM Defaults WHERE TableName = ?", key);
        if (!q.step()) return std::optional<WindowPlacement>();
        WindowPlacement r;
        r.top = static_cast<int>(q.getInt(0));
        r.left = static_cast<int>(q.getInt(1));
        r.height = static_cast<int>(q.getInt(2));
        r.width = static_cast<int>(q.getInt(3));
        return std::optional<WindowPlacement>(r);
    });
}

Status WriteWindowPlacement(Database& db, const std::string& key, const WindowPlacement& r) {
    return guarded("Database error", [&]() -> Status {
        Transaction tx(db);
        int changed = db.exec("UPDATE Defaults SET Top = ?, [Left] = ?, Height = ?, Width = ? "
                              "WHERE TableName = ?",
                              r.top, r.left, r.height, r.width, key);
        // exec returns the number of rows changed; 0 means this window has no row yet (for example
        // the first save of "Songs"), so the same values are inserted.
        if (changed == 0)
            db.exec("INSERT INTO Defaults (TableName, Top, [Left], Height, Width) "
                    "VALUES (?, ?, ?, ?, ?)",
                    key, r.top, r.left, r.height, r.width);
        tx.commit();
        return Status::success();
    });
}

LibrarySettings DefaultLibraryFolders(const std::string& programDir) {
    std::string dir = programDir;
    // Trailing '/' are removed, but a lone "/" is kept: "/opt/gv/" gives "/opt/gv/Pictures/" and
    // "/opt/gv/Sounds/".
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return {dir + "/Pictures/", dir + "/Sounds/"};
}

LibrarySettings LoadLibrarySettings(const std::string& libraryFile, const std::string& programDir) {
    LibrarySettings s = DefaultLibraryFolders(programDir);
    // A library that cannot be read leaves both fall-backs in place; the failure is not reported.
    if (auto v = ReadLibraryVariables(libraryFile)) {
        if (v->picturePath) s.pictureDir = NormalisePath(*v->picturePath);
        if (v->soundPath) s.soundDir = NormalisePath(*v->soundPath);
    }
    return s;
}

} // namespace gv
