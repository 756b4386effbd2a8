#include "store/Settings.h"

#include "store/Database.h"

namespace gv {

std::string NormalisePath(std::string path) {
    for (auto& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::optional<LibraryVariables> ReadLibraryVariables(const std::string& libraryFile, Status* error) {
    try {
        auto db = Database::open(libraryFile, Database::Mode::ReadOnly);
        auto s = db->prepare("SELECT * FROM Variables LIMIT 1");
        if (!s.step()) throw DbError(dberr::NoCurrentRecord, "No current record");
        auto text = [&](const char* col) {
            int i = s.columnIndex(col);
            return i < 0 ? std::string() : s.getText(i);
        };
        auto optText = [&](const char* col) -> std::optional<std::string> {
            int i = s.columnIndex(col);
            if (i < 0 || s.isNull(i)) return std::nullopt;
            return s.getText(i);
        };
        LibraryVariables v;
        v.artist = text("Artist");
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
    } catch (const DbError& e) {
        if (error) *error = Status::failure(std::string("Could not read the library settings: ") + e.what(),
                                            "Database error", e.code());
        return std::nullopt;
    }
}

LibrarySettings LoadLibrarySettings(const std::string& libraryFile, const std::string& programDir,
                                    Status* error) {
    std::string dir = programDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    LibrarySettings s{dir + "/Pictures/", dir + "/Sounds/"};
    if (auto v = ReadLibraryVariables(libraryFile, error)) {
        if (v->picturePath) s.pictureDir = NormalisePath(*v->picturePath);
        if (v->soundPath) s.soundDir = NormalisePath(*v->soundPath);
    }
    return s;
}

} // namespace gv
