#include "recordings/DateMarks.h"

#include <algorithm>
#include <string>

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

Result<int> RefreshDateMarks(Database& db, const std::vector<int64_t>& idDates) {
    return guarded("Database error", [&]() -> Result<int> {
        std::vector<int64_t> ids = idDates;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        auto owned = db.prepare(
            "SELECT COUNT(*), MAX(CASE WHEN r.MyType IS NOT NULL AND r.MyType <> '' THEN 1 ELSE 0 "
            "END) FROM [Rec-Dates] rd JOIN Recordings r ON rd.[ID rec] = r.[ID rec] "
            "WHERE rd.[ID date] = ?");
        auto mp3 = db.prepare("SELECT EXISTS (SELECT 1 FROM [Rec-Date-Song] rds JOIN [Rec-Song] rs "
                              "ON rds.[ID rds] = rs.[ID rs] JOIN [MP3 src] m ON rs.[ID mp3] = "
                              "m.[ID mp3] WHERE rds.[ID date] = ?)");
        auto current = db.prepare("SELECT Rec, Own, MP3 FROM Dates WHERE [ID date] = ?");
        auto update = db.prepare("UPDATE Dates SET Rec = ?, Own = ?, MP3 = ? WHERE [ID date] = ?");
        auto mark = [](bool on) { return std::string(on ? "*" : " "); };
        Transaction tx(db);
        int changed = 0;
        for (int64_t id : ids) {
            current.reset();
            current.bindAll(id);
            if (!current.step()) continue; // not a concert of this library
            const std::string was[3] = {current.getText(0), current.getText(1), current.getText(2)};
            owned.reset();
            owned.bindAll(id);
            owned.step();
            const bool rec = owned.getInt(0) > 0;
            const bool own = owned.getInt(1) != 0;
            mp3.reset();
            mp3.bindAll(id);
            mp3.step();
            const std::string now[3] = {mark(rec), mark(own), mark(mp3.getInt(0) != 0)};
            if (std::equal(now, now + 3, was)) continue;
            update.reset();
            update.bindAll(now[0], now[1], now[2], id);
            update.run();
            ++changed;
        }
        tx.commit();
        return changed;
    });
}

} // namespace gv
