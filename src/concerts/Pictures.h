// Picture rows and picture files, shared by concert pictures (DatePic),
// information pictures (InfoPic) and covers (Covers): the folder rules
// (a row names a bare image file inside the picture folder), adding a file
// without ever overwriting one, deleting with the shared-file rule across
// the libraries of the library folder, renumbering, and the sizing rule of
// the picture box.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gv {

// Where a kind of picture row lives: its table, key, owner and title
// columns (no title column: nullptr).
struct PictureTable {
    const char* table;
    const char* key;
    const char* owner;
    const char* title;
};
inline constexpr PictureTable kDatePictures{"DatePic", "ID datpic", "ID date", "Details"};
inline constexpr PictureTable kInfoPictures{"InfoPic", "ID infopic", "ID info", nullptr};
inline constexpr PictureTable kCoverPictures{"Covers", "ID cover", "ID rec", "Title"};

struct PictureRow {
    int64_t id = 0;
    int64_t owner = 0;
    int64_t ctr = 0;
    std::string title; // empty for InfoPic
    std::string picture;
};

// --- File rules ---------------------------------------------------------------

// The picture kinds the box knows, by file ending.
enum class PictureKind { None, Jpeg, Png, Bmp, Gif, Wmf };
// The kind of a file name by its ending (case ignored); None for others.
PictureKind pictureKind(std::string_view fileName);
// True for a file name that may name a picture row's file: no folder part,
// a bare file name (store/FileNames.h) with an image ending.
bool IsBarePictureName(std::string_view name);
// PictureDir + name when the name is a bare picture name, else nothing:
// every use of a row's file (show, view, copy, delete) goes through here.
std::optional<std::string> PictureFilePath(const std::string& pictureDir, std::string_view name);
// The file name after the last '/' or '\' of `path`; `folder` becomes what
// comes before it. A path ending in a separator gives "*.*" and leaves the
// folder alone.
std::string SplitPath(const std::string& path, std::string& folder);
// Ends a folder path with '/' (an empty path stays empty).
std::string withSlash(std::string folder);

// --- Sizing rule ---------------------------------------------------------------

struct BoxSize {
    double width = 0;
    double height = 0;
};
// The box (nominal W x H, twips) given the picture's proportions:
// ratios below 0.02 or above 50, and unknown or zero sizes, keep the
// nominal box. JPEG and PNG compare the ratio with the box's own
// proportions; BMP, GIF and WMF compare it with 1.
BoxSize FitPictureBox(PictureKind kind, double width, double height, double boxWidth,
                      double boxHeight);

struct PictureSize {
    PictureKind kind = PictureKind::None;
    int64_t width = 0;
    int64_t height = 0;
};
// The picture's size read from the file header (JPEG start-of-frame, PNG
// IHDR, BMP, GIF and placeable WMF headers) without decoding the image;
// nothing when the file cannot be read or the header is not understood.
std::optional<PictureSize> ReadPictureSize(const std::string& path);
// ReadPictureSize then FitPictureBox; the nominal box when the size is unknown.
BoxSize FitPictureFile(const std::string& path, double boxWidth, double boxHeight);

// --- Rows ------------------------------------------------------------------------

// An owner's pictures in ctr order.
Result<std::vector<PictureRow>> FillPictures(Database& db, const PictureTable& t, int64_t owner);
// Writes the title of one row (tables with a title column).
Status SavePictureTitle(Database& db, const PictureTable& t, int64_t id, const std::string& title);
// Numbers an owner's pictures 1..n in their ctr order (one transaction).
Status RenumberPictures(Database& db, const PictureTable& t, int64_t owner);

// Messages of the picture commands.
Status pictureExistsRefusal(); // "This filename already exists ..." / "Not added!"
Status notAnImageRefusal();    // "Not a valid image file!" / "Image not loaded!"
Status imageLoadError();       // "Error loading image!" / "Image not loaded!"

struct PictureAdd {
    int64_t id = -1;    // the new row; -1 when refused
    Status refusal;     // why it was refused (a warning)
    Status copyFailure; // the copy failed; the row was added all the same
};

struct PictureAddRequest {
    int64_t owner = 0;
    int64_t count = 0;
    std::string sourcePath;
    std::string title; // tables with a title column
    std::string pictureDir;
    std::string programDir;
    std::string copyFailTitle;
};

// True when a DatePic, InfoPic or Covers row of the open library or of any
// other library file of `programDir` names `name` (case ignored), not
// counting the row `exceptId` of table `t` in the open library.
Result<bool> PictureFileInUse(Database& db, const std::string& programDir, const std::string& name,
                              const PictureTable& t, int64_t exceptId);

struct PictureDelete {
    bool fileDeleted = false;
    bool fileKept = false;   // another row names the file
    bool fileFailed = false; // deleting it failed (ignored, the row is gone)
};
// Deletes one picture row and renumbers its owner's rows (one transaction);
// with `deleteFile` the file goes too, only when it is a bare picture name
// and no other picture row of the folder's libraries names it.
Result<PictureDelete> DeletePicture(Database& db, const PictureTable& t, int64_t id,
                                    bool deleteFile, const std::string& pictureDir,
                                    const std::string& programDir);
// What the user is told when the file was kept.
Status pictureFileKeptNotice();

// Adding a picture file to an owner that has `count` pictures: a file from
// outside the picture folder is copied into it under its own name (never
// over an existing file: that is refused); a file already in the folder is
// not copied. Then the row is appended (ctr = count + 1, the title when the
// table has one). A failed copy is reported with `copyFailTitle`, the row
// added all the same. The database failure is the Result's.
//
// The file step of adding a picture: refuses or copies as above and gives
// the row's file name; the callers append the row through their table's
// writer.
PictureAdd PlacePictureFile(const PictureAddRequest& request, std::string& name);
// The file step, then the row through `append` (the table's writer, given
// the file name and the title `request.title` + " #" + (count + 1)); copy
// failures carry `copyFailTitle`.
using PictureAppend =
    std::function<Result<int64_t>(const std::string& name, const std::string& title)>;
Result<PictureAdd> AddPictureRow(PictureAddRequest request, const char* copyFailTitle,
                                 const PictureAppend& append);
// The date's picture: title = `request.title` + " #" + (count + 1).
Result<PictureAdd> AddDatePicture(Database& db, PictureAddRequest request);
Result<PictureAdd> AddInfoPicture(Database& db, PictureAddRequest request);
} // namespace gv
