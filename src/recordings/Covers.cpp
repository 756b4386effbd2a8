/*
 * Applies the shared picture functions of concerts/Pictures.h to the Covers table, passing
 * kCoverPictures as the table.
 */
#include "recordings/Covers.h"

#include "recordings/RecordingAdd.h"

namespace gv {

Result<std::vector<PictureRow>> FillCoverPictures(Database& db, int64_t idRec) {
    return FillPictures(db, kCoverPictures, idRec);
}

Result<PictureAdd> AddCoverPicture(Database& db, PictureAddRequest request) {
    return AddPictureRow(request, "Bad copy Covers!",
                         [&](const std::string& name, const std::string& title) {
                             // AddPictureRow chooses the picture's file name and title, and this
                             // callback inserts the Covers row for request.owner with them.
                             return RecordingRows(db).addCover(request.owner, name, Value(title));
                         });
}

Result<PictureDelete> DeleteCoverPicture(Database& db, int64_t idCover, bool deleteFile,
                                         const std::string& pictureDir,
                                         const std::string& programDir) {
    return DeletePicture(db, kCoverPictures, idCover, deleteFile, pictureDir, programDir);
}

} // namespace gv
