/*
 * Lists the concert IDs a recording touches: the UNION joins those linked to the recording
 * directly with those linked through its tracks, drops duplicates and NULLs, and ORDER BY 1 sorts
 * them.
 */
#include "recordings/DateMarks.h"

namespace gv {

Result<std::vector<int64_t>> RecordingConcertIds(Database& db, int64_t idRec) {
    return guarded("Database error", [&]() -> Result<std::vector<int64_t>> {
        std::vector<int64_t> ids;
        auto q = db.query("SELECT [ID date] FROM [Rec-Dates] WHERE [ID rec] = ? UNION "
                          "SELECT rds.[ID date] FROM [Rec-Date-Song] rds JOIN [Rec-Song] rs ON "
                          "rds.[ID rds] = rs.[ID rs] WHERE rs.[ID rec] = ? ORDER BY 1",
                          idRec, idRec);
        while (q.step())
            if (!q.isNull(0)) ids.push_back(q.getInt(0));
        return ids;
    });
}

} // namespace gv
