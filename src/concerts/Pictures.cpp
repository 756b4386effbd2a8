/*
 * Manages picture files and the rows that name them in three picture tables, each described by a
 * PictureTable that gives its table, key and owner columns and an optional title column. SQL is
 * built from those descriptors with quoteIdent, and values are always bound. Each owner's rows are
 * numbered by ctr from 1, and renumber closes gaps after a delete. Adding a picture is done in two
 * steps: PlacePictureFile copies the file into the picture folder, then a caller-supplied append
 * writes the row. Deleting removes the row and renumbers in one transaction; the file is deleted
 * only if no row in this library or in another .mdb in the program folder names it. The sizing
 * functions read a file's dimensions from its header and fit the picture into a box.
 */
#include "concerts/Pictures.h"

#include "concerts/ConcertAdd.h"
#include "store/FileNames.h"
#include "store/LibraryFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace gv {

namespace {

// rowsNaming counts names in all three of these tables.
constexpr std::array<const PictureTable*, 3> kAllPictureTables = {&kDatePictures, &kInfoPictures,
                                                                  &kCoverPictures};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The statements of one picture table; the names are the program's own
// constants, never user text.
std::string selectRowsSql(const PictureTable& t) {
    // A table without a title column selects NULL there, so the title is always the fourth column;
    // ties in ctr are ordered by key.
    return std::string("SELECT ") + quoteIdent(t.key) + ", " + quoteIdent(t.owner) + ", ctr, " +
           (t.title ? quoteIdent(t.title) : std::string("NULL")) + ", Picture FROM " +
           quoteIdent(t.table) + " WHERE " + quoteIdent(t.owner) + " = ? ORDER BY ctr, " +
           quoteIdent(t.key);
}

std::vector<PictureRow> loadRows(Database& db, const PictureTable& t, int64_t owner) {
    std::vector<PictureRow> rows;
    auto q = db.query(selectRowsSql(t), owner);
    while (q.step())
        rows.push_back({q.getInt(0), q.getInt(1), q.getInt(2), q.getText(3), q.getText(4)});
    return rows;
}

void renumber(Database& db, const PictureTable& t, int64_t owner) {
    const std::string sql =
        "UPDATE " + quoteIdent(t.table) + " SET ctr = ? WHERE " + quoteIdent(t.key) + " = ?";
    // Rows are numbered in ctr order, and only changed rows are written; ctr 1, 3, 4 becomes 1, 2,
    // 3 with two updates.
    int64_t n = 1;
    for (const PictureRow& r : loadRows(db, t, owner)) {
        if (r.ctr != n) db.exec(sql, n, r.id);
        ++n;
    }
}

// Rows of the three picture tables of one library naming `name`, leaving
// out the row `exceptId` of `except`.
int64_t rowsNaming(Database& db, const std::string& name, const PictureTable* except,
                   int64_t exceptId) {
    int64_t n = 0;
    for (const PictureTable* t : kAllPictureTables) {
        // A table an older library lacks counts as zero.
        if (!db.hasTable(t->table, false)) continue;
        std::string sql = "SELECT COUNT(*) FROM " + quoteIdent(t->table) + " WHERE Picture = ?";
        // The exclusion applies only in the table of `except`, which is matched by table name.
        if (except && std::string_view(except->table) == t->table) {
            sql += " AND " + quoteIdent(t->key) + " <> ?";
            n += db.scalar(sql, name, exceptId).toInt();
        } else {
            n += db.scalar(sql, name).toInt();
        }
    }
    return n;
}

uint32_t be16(const unsigned char* p) {
    return uint32_t(p[0]) << 8 | p[1];
}
uint32_t le16(const unsigned char* p) {
    return uint32_t(p[1]) << 8 | p[0];
}
uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
// The value is signed because a BMP height can be negative.
int32_t le32(const unsigned char* p) {
    return static_cast<int32_t>(uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 |
                                p[0]);
}

// JPEG: walks the segments to the first start-of-frame marker.
std::optional<PictureSize> jpegSize(std::istream& in) {
    for (;;) {
        // Bytes up to a 0xFF are skipped, then any run of 0xFF fill bytes; the byte after that is
        // the marker.
        int c = in.get();
        while (c != EOF && c != 0xFF)
            c = in.get();
        while (c == 0xFF)
            c = in.get();
        if (c == EOF) return std::nullopt;
        const int marker = c;
        // These markers have no length field, so the scan goes straight on to the next marker.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt; // no frame before the scan
        unsigned char len[2];
        if (!in.read(reinterpret_cast<char*>(len), 2)) return std::nullopt;
        // The length counts its own two bytes, which is why the seek below skips length - 2.
        const uint32_t length = be16(len);
        if (length < 2) return std::nullopt;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            unsigned char f[5];
            if (!in.read(reinterpret_cast<char*>(f), 5)) return std::nullopt;
            // A frame header is a precision byte, then a two-byte height and a two-byte width, so
            // the width is read at f+3 and the height at f+1.
            return PictureSize{PictureKind::Jpeg, be16(f + 3), be16(f + 1)};
        }
        in.seekg(length - 2, std::ios::cur);
        if (!in) return std::nullopt;
    }
}

} // namespace

// --- File rules -------------------------------------------------------------------

PictureKind pictureKind(std::string_view fileName) {
    // The extension is matched case-insensitively: "Photo.JPEG" is Jpeg.
    const std::string l = lower(fileName);
    if (endsWith(l, ".jpg") || endsWith(l, ".jpeg")) return PictureKind::Jpeg;
    if (endsWith(l, ".png")) return PictureKind::Png;
    if (endsWith(l, ".bmp")) return PictureKind::Bmp;
    if (endsWith(l, ".gif")) return PictureKind::Gif;
    if (endsWith(l, ".wmf")) return PictureKind::Wmf;
    return PictureKind::None;
}

bool IsBarePictureName(std::string_view name) {
    return IsBareFileName(name) && pictureKind(name) != PictureKind::None;
}

std::optional<std::string> PictureFilePath(const std::string& pictureDir, std::string_view name) {
    // Only a bare name with a picture extension is joined to the folder, so the path stays inside
    // pictureDir.
    if (pictureDir.empty() || !IsBarePictureName(name)) return std::nullopt;
    return withSlash(pictureDir) + std::string(name);
}

std::string SplitPath(const std::string& path, std::string& folder) {
    // "C:\pics\a.jpg" sets folder to "C:\pics" and returns "a.jpg"; a trailing separator returns
    // "*.*"; with no separator, folder is left as it was.
    const auto cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return path;
    if (cut + 1 == path.size()) return "*.*";
    folder = path.substr(0, cut);
    return path.substr(cut + 1);
}

std::string withSlash(std::string folder) {
    // Only a trailing '/' counts as already present.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// --- Sizing rule ----------------------------------------------------------------------

BoxSize FitPictureBox(PictureKind kind, double width, double height, double boxWidth,
                      double boxHeight) {
    BoxSize box{boxWidth, boxHeight};
    // The negated tests also reject NaN; the box comes back unchanged for an unknown kind or
    // unusable sizes.
    if (kind == PictureKind::None || !(width > 0) || !(height > 0) || !(boxHeight > 0)) return box;
    const double r = width / height;
    // A ratio beyond 50:1 either way leaves the box unchanged.
    if (r < 0.02 || r > 50) return box;
    // JPEG and PNG are compared with the box's own ratio, other kinds with 1. Example: 400x200 in
    // a 300x300 box gives r = 2 > 1, so the box becomes 300x150.
    const double against =
        (kind == PictureKind::Jpeg || kind == PictureKind::Png) ? boxWidth / boxHeight : 1.0;
    if (r > against)
        box.height = box.width / r;
    else
        box.width = r * box.height;
    return box;
}

std::optional<PictureSize> ReadPictureSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // 26 bytes cover the longest header read here, the BMP height at bytes 22 to 25.
    unsigned char h[26] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    const std::streamsize got = in.gcount();
    // clear() resets the end-of-file state a short file leaves, so seekg still works.
    in.clear();
    auto has = [&](std::streamsize n) { return got >= n; };
    if (has(3) && h[0] == 0xFF && h[1] == 0xD8) {
        // The scan starts after the two-byte start-of-image marker.
        in.seekg(2);
        return jpegSize(in);
    }
    // PNG: an 8-byte signature, then the IHDR chunk, with big-endian width at 16 and height at 20.
    if (has(24) && std::string_view(reinterpret_cast<char*>(h), 8) == "\x89PNG\r\n\x1a\n" &&
        std::string_view(reinterpret_cast<char*>(h + 12), 4) == "IHDR")
        return PictureSize{PictureKind::Png, be32(h + 16), be32(h + 20)};
    // BMP: little-endian width at 18 and height at 22, taken as absolute values because a top-down
    // bitmap stores a negative height.
    if (has(26) && h[0] == 'B' && h[1] == 'M')
        return PictureSize{PictureKind::Bmp, std::abs(int64_t(le32(h + 18))),
                           std::abs(int64_t(le32(h + 22)))};
    // GIF: the logical screen width and height, little-endian, at bytes 6 and 8.
    if (has(10) && (std::string_view(reinterpret_cast<char*>(h), 6) == "GIF89a" ||
                    std::string_view(reinterpret_cast<char*>(h), 6) == "GIF87a"))
        return PictureSize{PictureKind::Gif, le16(h + 6), le16(h + 8)};
    // After this four-byte signature come left, top, right and bottom as signed 16-bit values; the
    // size is their differences.
    if (has(14) && h[0] == 0xD7 && h[1] == 0xCD && h[2] == 0xC6 && h[3] == 0x9A) {
        const auto left = int16_t(le16(h + 6)), top = int16_t(le16(h + 8));
        const auto right = int16_t(le16(h + 10)), bottom = int16_t(le16(h + 12));
        return PictureSize{PictureKind::Wmf, std::abs(right - left), std::abs(bottom - top)};
    }
    return std::nullopt;
}

BoxSize FitPictureFile(const std::string& path, double boxWidth, double boxHeight) {
    auto size = ReadPictureSize(path);
    // A file whose size cannot be read fills the whole box.
    if (!size) return {boxWidth, boxHeight};
    return FitPictureBox(size->kind, double(size->width), double(size->height), boxWidth,
                         boxHeight);
}

// --- Rows ---------------------------------------------------------------------------------

Result<std::vector<PictureRow>> FillPictures(Database& db, const PictureTable& t, int64_t owner) {
    return guarded(kDatabaseErrorTitle,
                   [&]() -> Result<std::vector<PictureRow>> { return loadRows(db, t, owner); });
}

Status SavePictureTitle(Database& db, const PictureTable& t, int64_t id, const std::string& title) {
    // A table without a title column has nowhere to store a title, so saving one succeeds without
    // writing.
    if (!t.title) return Status::success();
    return guarded(kDatabaseErrorTitle, [&]() -> Status {
        db.exec("UPDATE " + quoteIdent(t.table) + " SET " + quoteIdent(t.title) + " = ? WHERE " +
                    quoteIdent(t.key) + " = ?",
                title, id);
        return Status::success();
    });
}

Status RenumberPictures(Database& db, const PictureTable& t, int64_t owner) {
    return guarded(kDatabaseErrorTitle, [&]() -> Status {
        Transaction tx(db);
        renumber(db, t, owner);
        tx.commit();
        return Status::success();
    });
}

Status pictureExistsRefusal() {
    return Status::failure("This filename already exists in \\Pictures directory.  Please rename "
                           "this file before adding!",
                           "Not added!");
}

Status notAnImageRefusal() {
    return Status::failure("Not a valid image file!", "Image not loaded!");
}

Status imageLoadError() {
    return Status::failure("Error loading image!", "Image not loaded!");
}

Status pictureFileKeptNotice() {
    return Status::failure("The picture file is kept because another entry uses it.", "File kept!");
}

// `name` is set even when the file is refused, to the part after the last separator.
PictureAdd PlacePictureFile(const PictureAddRequest& r, std::string& name) {
    PictureAdd out;
    std::string folder;
    name = SplitPath(r.sourcePath, folder);
    if (!IsBarePictureName(name)) {
        out.refusal = notAnImageRefusal();
        return out;
    }
    std::error_code ec;
    // A source already in the picture folder (an empty folder means the current one) needs no copy
    // and no refusal; on error, equivalent gives false.
    if (fs::equivalent(folder.empty() ? "." : folder, r.pictureDir, ec) && !ec) return out;
    const std::string target = withSlash(r.pictureDir) + name;
    // symlink_status makes even a dangling link at the target count as taken.
    if (fs::exists(fs::symlink_status(target, ec))) {
        out.refusal = pictureExistsRefusal();
        return out;
    }
    ec.clear();
    // An error here is ignored; if the folder is missing, copy_file reports it.
    fs::create_directories(r.pictureDir, ec);
    ec.clear();
    // copy_options::none fails rather than replace a file that appeared meanwhile.
    if (!fs::copy_file(r.sourcePath, target, fs::copy_options::none, ec) || ec) {
        // The code is 0 when copy_file returned false without setting an error.
        const int code = ec ? ec.value() : 0;
        out.copyFailure = Status::failure("Error " + std::to_string(code) + " - " +
                                              (ec ? ec.message() : std::string("copy failed")) +
                                              " p$=" + folder + " ,App=" + r.programDir,
                                          r.copyFailTitle, code);
    }
    return out;
}

Result<PictureAdd> AddPictureRow(PictureAddRequest r, const char* copyFailTitle,
                                 const PictureAppend& append) {
    r.copyFailTitle = copyFailTitle;
    std::string name;
    PictureAdd out = PlacePictureFile(r, name);
    // Only a refusal stops the add; after a copy failure the row is still appended, and
    // copyFailure goes back with the id.
    if (!out.refusal.ok) return out;
    // The title is numbered after the existing count: "Tour" with count 2 gives "Tour #3".
    auto id = append(name, r.title + " #" + std::to_string(r.count + 1));
    if (!id) return id.status();
    out.id = *id;
    return out;
}

Result<PictureAdd> AddDatePicture(Database& db, PictureAddRequest r) {
    return AddPictureRow(r, "Bad copy DatPic!",
                         [&](const std::string& name, const std::string& title) {
                             return ConcertRows(db).addDatePicture(r.owner, name, Value(title));
                         });
}

Result<PictureAdd> AddInfoPicture(Database& db, PictureAddRequest r) {
    // Info pictures store no title, so the numbered title is ignored.
    return AddPictureRow(r, "Bad copy InfoPic!", [&](const std::string& name, const std::string&) {
        return ConcertRows(db).addInfoPicture(r.owner, name);
    });
}

Result<bool> PictureFileInUse(Database& db, const std::string& programDir, const std::string& name,
                              const PictureTable& t, int64_t exceptId) {
    return guarded(kDatabaseErrorTitle, [&]() -> Result<bool> {
        // Rows in this library are counted first, leaving out row exceptId of table t.
        if (rowsNaming(db, name, &t, exceptId) > 0) return true;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(programDir, ec)) {
            const std::string file = entry.path().filename().string();
            // Only .mdb files are searched, skipping compaction work files and the open library
            // itself.
            if (!endsWith(lower(file), ".mdb") || IsCompactionWorkFile(file)) continue;
            std::error_code same;
            if (fs::equivalent(entry.path(), db.path(), same)) continue;
            // A file that is no library names nothing; one that cannot be
            // read now might, so the file is kept.
            auto unreadable = [](const DbError& e) {
                return e.code() != dberr::UnrecognisedFormat;
            };
            if (guardedWith(unreadable, [&] {
                    // The other library is opened read-only, and all three of its picture tables
                    // are counted, with nothing excluded.
                    auto other = Database::open(entry.path().string(), Database::Mode::ReadOnly);
                    return rowsNaming(*other, name, nullptr, 0) > 0;
                }))
                return true;
        }
        return false;
    });
}

Result<PictureDelete> DeletePicture(Database& db, const PictureTable& t, int64_t id,
                                    bool deleteFile, const std::string& pictureDir,
                                    const std::string& programDir) {
    return guarded(kDatabaseErrorTitle, [&]() -> Result<PictureDelete> {
        PictureDelete out;
        std::string picture;
        {
            Transaction tx(db);
            auto q = db.query("SELECT " + quoteIdent(t.owner) + ", Picture FROM " +
                                  quoteIdent(t.table) + " WHERE " + quoteIdent(t.key) + " = ?",
                              id);
            // An unknown id returns an empty result and changes nothing.
            if (!q.step()) return out;
            const int64_t owner = q.getInt(0);
            picture = q.getText(1);
            db.exec("DELETE FROM " + quoteIdent(t.table) + " WHERE " + quoteIdent(t.key) + " = ?",
                    id);
            // Renumbering in the same transaction closes the gap in ctr together with the delete.
            renumber(db, t, owner);
            tx.commit();
        }
        // The file step runs after the commit, so the row stays deleted even if checking or
        // removing the file fails.
        if (!deleteFile) return out;
        const auto path = PictureFilePath(pictureDir, picture);
        if (!path) return out; // never a file outside the picture folder
        // The row is already gone, so only other rows can keep the file.
        auto inUse = PictureFileInUse(db, programDir, picture, t, 0);
        if (!inUse) return inUse.status();
        if (*inUse) {
            out.fileKept = true;
            return out;
        }
        std::error_code ec;
        // remove returns false for a file that is already missing, so that case is reported as
        // fileFailed.
        out.fileDeleted = fs::remove(*path, ec) && !ec;
        out.fileFailed = !out.fileDeleted;
        return out;
    });
}

} // namespace gv
