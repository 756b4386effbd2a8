// The cover pictures of a recording (Covers rows): the picture rules of
// concerts/Pictures.h applied to the Covers table.
#pragma once

#include "concerts/Pictures.h"

namespace gv {

// A recording's covers in ctr order.
Result<std::vector<PictureRow>> FillCoverPictures(Database& db, int64_t idRec);
// Adds a cover to the recording `request.owner` that has `request.count`
// covers; its title is `request.title` (the recording's title) + " #" +
// (count + 1). Copy failures carry "Bad copy Covers!".
Result<PictureAdd> AddCoverPicture(Database& db, PictureAddRequest request);
// Deletes a cover (and with `deleteFile` its file, by the shared-file rule)
// and renumbers the recording's covers.
Result<PictureDelete> DeleteCoverPicture(Database& db, int64_t idCover, bool deleteFile,
                                         const std::string& pictureDir,
                                         const std::string& programDir);

} // namespace gv
