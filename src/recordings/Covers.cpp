#include "recordings/Covers.h"

#include "recordings/RecordingAdd.h"

namespace gv {

Result<std::vector<PictureRow>> FillCoverPictures(Database& db, int64_t idRec) {
    return FillPictures(db, kCoverPictures, idRec);
}

Result<PictureAdd> AddCoverPicture(Database& db, PictureAddRequest request) {
    request.copyFailTitle = "Bad copy Covers!";
    std::string name;
    PictureAdd out = PlacePictureFile(request, name);
    if (!out.refusal.ok) return out;
    RecordingRows rows(db);
    auto id = rows.addCover(request.owner, name,
                            Value(request.title + " #" + std::to_string(request.count + 1)));
    if (!id) return id.status();
    out.id = *id;
    return out;
}

Result<PictureDelete> DeleteCoverPicture(Database& db, int64_t idCover, bool deleteFile,
                                         const std::string& pictureDir,
                                         const std::string& programDir) {
    return DeletePicture(db, kCoverPictures, idCover, deleteFile, pictureDir, programDir);
}

} // namespace gv
