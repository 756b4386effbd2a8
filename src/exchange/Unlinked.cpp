/*
 * Finds picture or sound files in the libraries' folders that no library row names, lists the
 * records such a file can be linked to, and adds the linking row. FindUnlinkedFiles opens each
 * library read-only twice. The first pass resolves and deduplicates its folder. After listFiles
 * has gathered the candidate files, the second pass collects every referenced name, ASCII-folded,
 * into one set; files whose folded name is missing from it are kept. Database failures become a
 * Status naming the library held in `current`, and SearchFailure carries the search's own
 * failures. LinkUnlinkedFile checks the file lies in the library's own folder, then in one
 * transaction checks the target record, numbers the new row from its existing count and commits
 * only after the add succeeds.
 */
#include "exchange/Unlinked.h"

#include "concerts/ConcertAdd.h"
#include "exchange/UpdateFile.h"
#include "recordings/RecordingAdd.h"
#include "songs/SongAdd.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "store/WriteLock.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace gv {

namespace fs = std::filesystem;

namespace {

// Only ASCII capitals change; bytes of multi-byte UTF-8 characters are at or above 0x80 and stay
// as they are, so "Cover.JPG" and "cover.jpg" fold alike but accented capitals do not.
std::string folded(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// An empty string stays empty, so no bare "/" is made from it.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// A failure in one library, in the words the search reports it with.
struct SearchFailure {
    // Put in front of the message and passed as the status code, as the database failures do with
    // their own code.
    int code;
    std::string text;
};

// The folder a library keeps its pictures or sounds in, as it names it: a
// Null folder is the library folder's Pictures/ (Sounds/), as everywhere
// else. A library without the column fails the search.
std::string folderOf(Database& db, const LibraryEntry& library, UnlinkedKind kind) {
    const bool pictures = kind == UnlinkedKind::Pictures;
    // Only the first row of Variables is read; any further rows are ignored.
    auto q = db.query(pictures ? "SELECT PicturePath FROM Variables"
                               : "SELECT SoundPath FROM Variables");
    if (!q.step()) throw SearchFailure{dberr::NoCurrentRecord, library.name + ": no settings row"};
    // A Null column takes the default folders derived from the library file's own folder.
    if (q.isNull(0)) {
        LibrarySettings fallback = DefaultLibraryFolders(FolderOfFile(library.file));
        return pictures ? fallback.pictureDir : fallback.soundDir;
    }
    // Normalised and slash-ended, so names given by different libraries compare and concatenate
    // alike.
    return withSlash(NormalisePath(q.getText(0)));
}

// Each query yields one column of file names: pictures are named in three tables, sounds in one.
// The vectors are static so the returned reference outlives the call.
const std::vector<const char*>& referenceQueries(UnlinkedKind kind) {
    static const std::vector<const char*> pictures = {
        "SELECT Picture FROM Covers", "SELECT Picture FROM DatePic", "SELECT Picture FROM InfoPic"};
    static const std::vector<const char*> sounds = {"SELECT SoundFile FROM Sounds"};
    return kind == UnlinkedKind::Pictures ? pictures : sounds;
}

// FindUnlinkedFiles sets either canonical or problem for each folder, never both.
struct Folder {
    std::string named;     // as the library names it
    std::string canonical; // the real folder; empty when it does not exist
    std::string problem;   // why it cannot be read, when it cannot
};

// The path must be strictly below a readable folder: the prefix must be followed by '/', so
// /a/pics2/x is not inside /a/pics, and /a/pics itself is not inside either.
bool inside(const fs::path& p, const std::vector<Folder>& folders) {
    const std::string s = p.string();
    for (const Folder& f : folders)
        if (!f.canonical.empty() && s.size() > f.canonical.size() &&
            s.compare(0, f.canonical.size(), f.canonical) == 0 && s[f.canonical.size()] == '/')
            return true;
    return false;
}

// The files of the folders, in folder order: regular files, and links to
// regular files that stay inside the listed folders. A folder that could
// not be read (missing, not a folder, no permission) goes to `unreadable`.
std::vector<UnlinkedFile> listFiles(const std::vector<Folder>& folders,
                                    std::vector<UnreadableFolder>& unreadable) {
    std::vector<UnlinkedFile> out;
    for (const Folder& f : folders) {
        if (!f.problem.empty()) {
            unreadable.push_back({f.named, f.problem});
            continue;
        }
        std::error_code ec;
        // The error_code forms keep a bad folder from throwing; an error ends this folder's loop
        // and is reported after it.
        fs::directory_iterator it(f.canonical, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (!IsBareFileName(name)) continue;
            std::error_code e2;
            // A link is kept only when its resolved target is a regular file inside a listed
            // folder; a dangling link fails canonical and is dropped.
            if (it->is_symlink(e2)) {
                fs::path target = fs::canonical(it->path(), e2);
                if (e2 || !fs::is_regular_file(target, e2) || !inside(target, folders)) continue;
            } else if (!it->is_regular_file(e2)) {
                continue;
            }
            // The link's own name is recorded, not its target's, together with the folder as the
            // library names it.
            out.push_back({name, f.named});
        }
        // A folder that failed partway keeps the files listed before the error and is also named
        // as unreadable.
        if (ec) unreadable.push_back({f.named, ec.message()});
    }
    return out;
}

} // namespace

UnlinkedResult FindUnlinkedFiles(const std::vector<LibraryEntry>& libraries, UnlinkedKind kind,
                                 const UnlinkedHost& host) {
    UnlinkedResult r;
    // Holds the library being read, so a database failure can name it; it is cleared once both
    // reading passes are over.
    std::string current;
    auto dbFailed = [&](const DbError& e) {
        r.status = Status::failure(std::to_string(e.code()) + " " + current + ": " + e.what() +
                                       kUnlinkedFailureSuffix,
                                   kUnlinkedFailureTitle, e.code());
    };
    try {
        guardedWith(dbFailed, [&] {
            // 1. The distinct folders, in library order.
            std::vector<Folder> folders;
            for (const LibraryEntry& lib : libraries) {
                current = lib.name;
                auto db = Database::open(lib.file, Database::Mode::ReadOnly);
                // A library without a settings row ends the whole search with a SearchFailure.
                Folder f{folderOf(*db, lib, kind), {}, {}};
                std::error_code ec;
                // Canonical resolves links and relative parts, so two libraries naming one folder
                // differently search it only once.
                fs::path real = fs::canonical(f.named, ec);
                if (ec)
                    f.problem = ec.message();
                else if (!fs::is_directory(real, ec))
                    f.problem = ec ? ec.message() : "not a folder";
                else
                    f.canonical = real.string();
                // Readable folders compare by their real path, unreadable ones by their given
                // name, so each problem folder is reported once.
                auto same = [&](const Folder& o) {
                    return f.canonical.empty() ? o.named == f.named : o.canonical == f.canonical;
                };
                if (std::any_of(folders.begin(), folders.end(), same)) continue;
                // Only new folders count toward the limit: with a limit of 12, a 13th distinct
                // folder fails the search, while repeats never do.
                if (static_cast<int>(folders.size()) == kMaxUnlinkedFolders)
                    throw SearchFailure{9, lib.name + ": more than " +
                                               std::to_string(kMaxUnlinkedFolders) +
                                               " different folders"};
                folders.push_back(std::move(f));
            }
            // 2. The files.
            std::vector<UnlinkedFile> files = listFiles(folders, r.unreadable);
            r.folders = static_cast<int>(folders.size());
            // With nothing listed, the libraries are not opened a second time and the status stays
            // a success.
            if (files.empty()) return;
            // 3. Every name any library holds, in one set.
            std::unordered_set<std::string> names;
            for (const LibraryEntry& lib : libraries) {
                current = lib.name;
                auto db = Database::open(lib.file, Database::Mode::ReadOnly);
                // All libraries feed one set, so a file named by any library counts as linked,
                // even when it lies in another library's folder.
                for (const char* sql : referenceQueries(kind)) {
                    auto q = db->query(sql);
                    while (q.step())
                        if (!q.isNull(0)) names.insert(folded(q.getText(0)));
                }
            }
            current.clear();
            // 4. The files no name stands for.
            const int max = static_cast<int>(files.size());
            for (UnlinkedFile& f : files) {
                // A stop keeps the files already found; the rest are neither examined nor
                // reported.
                if (host.stopRequested && host.stopRequested()) break;
                ++r.examined;
                if (host.progress) host.progress(r.examined, max);
                if (!names.count(folded(f.name))) r.files.push_back(std::move(f));
            }
        });
    } catch (const SearchFailure& e) {
        r.status = Status::failure(std::to_string(e.code) + " " + e.text + kUnlinkedFailureSuffix,
                                   kUnlinkedFailureTitle, e.code);
    }
    // This also runs after a failure or a stop, over whatever was collected. It is stable, so
    // files with equal folded names keep their folder order.
    std::stable_sort(r.files.begin(), r.files.end(),
                     [](const UnlinkedFile& a, const UnlinkedFile& b) {
                         return folded(a.name) < folded(b.name);
                     });
    return r;
}

Result<std::vector<LinkTarget>> ListLinkTargets(const std::string& libraryFile, LinkKind kind) {
    return guarded("Database error", [&]() -> Result<std::vector<LinkTarget>> {
        auto db = Database::open(libraryFile, Database::Mode::ReadOnly);
        std::vector<LinkTarget> out;
        switch (kind) {
        case LinkKind::Sound: {
            auto q = db->query("SELECT [Song Title], [ID song] FROM Songs ORDER BY [Song Title]");
            while (q.step())
                out.push_back({q.getText(0), q.getInt(1), {}});
            break;
        }
        case LinkKind::Cover: {
            auto q = db->query("SELECT Vol, [of vols], Title, [CD no], [ID rec] FROM Recordings "
                               "ORDER BY Title, Vol");
            // For Vol "1", of vols "2", Title "Live", CD no "A1" the text is "1/2 Live (A1)", and
            // the title alone becomes the base.
            while (q.step())
                out.push_back({q.getText(0) + "/" + q.getText(1) + " " + q.getText(2) + " (" +
                                   q.getText(3) + ")",
                               q.getInt(4), q.getText(2)});
            break;
        }
        case LinkKind::DatePicture: {
            auto q =
                db->query("SELECT Day, Month, Year, Details, [ID date] FROM Dates ORDER BY DateID");
            // Day, month and year are joined by single spaces, with two spaces before Details,
            // which also serves as the base.
            while (q.step())
                out.push_back(
                    {q.getText(0) + " " + q.getText(1) + " " + q.getText(2) + "  " + q.getText(3),
                     q.getInt(4), q.getText(3)});
            break;
        }
        case LinkKind::InfoPicture: {
            auto q = db->query("SELECT Title, [ID info] FROM Info ORDER BY Title");
            while (q.step())
                out.push_back({q.getText(0), q.getInt(1), {}});
            break;
        }
        }
        return out;
    });
}

namespace {

struct LinkTable {
    const char* owner; // the table of the record linked to, and its key
    const char* ownerKey;
    const char* count; // the record's rows of the kind
};

// InfoPicture, and any value outside the listed cases, falls through to the Info entry after the
// switch.
LinkTable linkTable(LinkKind kind) {
    switch (kind) {
    case LinkKind::Sound:
        return {"Songs", "[ID song]", "SELECT COUNT(*) FROM Sounds WHERE [ID song] = ?"};
    case LinkKind::Cover:
        return {"Recordings", "[ID rec]", "SELECT COUNT(*) FROM Covers WHERE [ID rec] = ?"};
    case LinkKind::DatePicture:
        return {"Dates", "[ID date]", "SELECT COUNT(*) FROM DatePic WHERE [ID date] = ?"};
    case LinkKind::InfoPicture:
        break;
    }
    return {"Info", "[ID info]", "SELECT COUNT(*) FROM InfoPic WHERE [ID info] = ?"};
}

} // namespace

Status LinkUnlinkedFile(const std::string& libraryFile, const std::string& programDir,
                        LinkKind kind, const LinkTarget& target, const UnlinkedFile& file) {
    const char* kTitle = "Cannot link!";
    // Rejected before any file or database is touched.
    if (!IsBareFileName(file.name))
        return Status::failure(file.name + " is not a plain file name - it cannot be linked!",
                               kTitle);
    // The row names the file by its bare name inside the library's own
    // folder: a file from another folder would not be found there.
    LibrarySettings settings = LoadLibrarySettings(libraryFile, programDir);
    const std::string own = kind == LinkKind::Sound ? settings.soundDir : settings.pictureDir;
    std::error_code ec;
    // equivalent yields false when either path is missing, so a missing own folder also refuses
    // the link; the file must still exist there as a regular file.
    if (!fs::equivalent(fs::path(own), fs::path(file.folder), ec) ||
        !fs::is_regular_file(fs::path(withSlash(own) + file.name), ec))
        return Status::failure(file.name + " is not in this library's " +
                                   (kind == LinkKind::Sound ? "sound" : "picture") + " folder (" +
                                   own + ") - it cannot be linked here!",
                               kTitle);
    return guarded("Database error", [&]() -> Status {
        auto db = Database::open(libraryFile);
        // commit is reached only after the record exists and the add succeeded; each earlier
        // return skips it.
        Transaction t(*db);
        LinkTable lt = linkTable(kind);
        // The owner table goes through quoteIdent, while ownerKey is already bracketed and is
        // inserted as it stands.
        if (db->scalar("SELECT COUNT(*) FROM " + quoteIdent(lt.owner) + " WHERE " + lt.ownerKey +
                           " = ?",
                       target.id)
                .toInt() == 0)
            return Status::failure("The record to link to is no longer in the library!", kTitle);
        // The next number follows the record's current row count: a recording with 2 covers gets n
        // = 3 and the title "<base> #3". Sounds take n as their position, and info pictures do not
        // use the title.
        const int64_t n = db->scalar(lt.count, target.id).toInt() + 1;
        const std::string numbered = target.base + " #" + std::to_string(n);
        // Starts as a failure; each case of the switch replaces it with the add's result.
        Result<int64_t> added = Status::failure("");
        switch (kind) {
        case LinkKind::Sound:
            added = SongRows(*db).addSoundAt(target.id, file.name, n);
            break;
        case LinkKind::Cover:
            added = RecordingRows(*db).addCover(target.id, file.name, Value(numbered));
            break;
        case LinkKind::DatePicture:
            added = ConcertRows(*db).addDatePicture(target.id, file.name, Value(numbered));
            break;
        case LinkKind::InfoPicture:
            added = ConcertRows(*db).addInfoPicture(target.id, file.name);
            break;
        }
        if (!added) return added.status();
        t.commit();
        return Status::success();
    });
}

} // namespace gv
