#include "concerts/DateRecords.h"

#include "concerts/ConcertAdd.h"
#include "store/Database.h"
#include "store/Unguarded.h"

#include <algorithm>

namespace gv {

namespace {

// Day and Year are number columns: a text that is a number is stored as
// one, an empty box as Null.
Value numberOrNull(const std::string& text) {
    if (auto n = partNumber(text)) return Value(*n);
    if (text.empty()) return Value();
    return Value(text);
}

Value textOrNull(const std::string& text) {
    return text.empty() ? Value() : Value(text);
}

// Day, Month, Year, Details, MP3, Rec, Own, Wanted and DateID, the first
// nine columns of a list query, into `r`.
template <typename Query> void readListColumns(Query& q, DateListRow& r) {
    r.parts = dateParts(q.value(0), q.value(1), q.value(2));
    r.details = q.getText(3);
    r.mp3 = q.getText(4);
    r.rec = q.getText(5);
    r.own = q.getText(6);
    r.wanted = q.getText(7);
    r.dateId = q.value(8).toOptInt();
}

} // namespace

Result<std::vector<DateListRow>> LoadDateListRows(Database& db) {
    return guarded("Database error", [&]() -> Result<std::vector<DateListRow>> {
        std::vector<DateListRow> rows;
        // Sized once: growing by doubling holds the list up to three times over.
        rows.reserve(size_t(std::max<int64_t>(0, db.scalar("SELECT COUNT(*) FROM Dates").toInt())));
        // "+DateID" reads the table in one pass and sorts it, rather than
        // walking the DateID index with a seek into the table per row; the
        // order is the same (ID date breaks every tie).
        auto q =
            db.query("SELECT Day, Month, Year, Details, MP3, Rec, Own, Wanted, DateID, [ID date]"
                     " FROM Dates ORDER BY +DateID, [ID date]");
        while (q.step()) {
            DateListRow r;
            readListColumns(q, r);
            r.idDate = q.getInt(9);
            rows.push_back(std::move(r));
        }
        return rows;
    });
}

Result<std::vector<int64_t>> LoadDateListKeys(Database& db) {
    return guarded("Database error", [&]() -> Result<std::vector<int64_t>> {
        std::vector<int64_t> keys;
        keys.reserve(size_t(std::max<int64_t>(0, db.scalar("SELECT COUNT(*) FROM Dates").toInt())));
        // The DateID index holds the ID date beside each DateID, so the keys
        // come from the index alone, already in list order.
        auto q = db.query("SELECT [ID date] FROM Dates ORDER BY DateID, [ID date]");
        while (q.step())
            keys.push_back(q.getInt(0));
        return keys;
    });
}

Result<std::vector<DateListRow>> LoadDateListRows(Database& db, const std::vector<int64_t>& keys) {
    return guarded("Database error", [&]() -> Result<std::vector<DateListRow>> {
        std::vector<DateListRow> rows(keys.size());
        auto q = db.prepare("SELECT Day, Month, Year, Details, MP3, Rec, Own, Wanted, DateID"
                            " FROM Dates WHERE [ID date] = ?");
        for (size_t i = 0; i < keys.size(); ++i) {
            DateListRow& r = rows[i];
            r.idDate = keys[i];
            q.reset();
            q.bind(1, Value(keys[i]));
            if (!q.step()) continue;
            readListColumns(q, r);
        }
        return rows;
    });
}

Result<std::optional<DateRecord>> LoadDate(Database& db, int64_t idDate) {
    return guarded("Database error", [&]() -> Result<std::optional<DateRecord>> {
        auto q =
            db.query("SELECT d.Day, d.Month, d.Year, d.DateID, d.[ID date], d.[Tour id], d.Details,"
                     " d.Notes, d.Wanted, d.Studio, d.Interview, d.User1, d.User2, t.[Tour name],"
                     " d.Rec, d.Own, d.MP3"
                     " FROM Dates d LEFT JOIN Tours t ON d.[Tour id] = t.[ID Tour]"
                     " WHERE d.[ID date] = ?",
                     idDate);
        if (!q.step()) return std::optional<DateRecord>();
        DateRecord r;
        r.panel.parts = dateParts(q.value(0), q.value(1), q.value(2));
        r.dateId = q.value(3).toOptInt();
        r.idDate = q.getInt(4);
        r.tourId = q.value(5).toOptInt();
        r.panel.details = q.getText(6);
        r.panel.notes = q.getText(7);
        r.wanted = q.getText(8);
        r.studio = q.getBool(9);
        r.interview = q.getBool(10);
        r.panel.user1 = q.getText(11);
        r.panel.user2 = q.getText(12);
        r.tourName = q.getText(13);
        r.rec = q.getText(14);
        r.own = q.getText(15);
        r.mp3 = q.getText(16);
        return std::optional<DateRecord>(std::move(r));
    });
}

Status SaveDate(Database& db, const DateRecord& d) {
    return guardedUnknown(kDatabaseErrorTitle, [&] {
        db.exec(
            "UPDATE Dates SET Day = ?, Month = ?, Year = ?, DateID = ?, [Tour id] = ?, Details = ?,"
            " Notes = ?, Wanted = ?, Studio = ?, Interview = ?, User1 = ?, User2 = ?"
            " WHERE [ID date] = ?",
            numberOrNull(d.panel.parts.day), textOrNull(d.panel.parts.month),
            numberOrNull(d.panel.parts.year), d.dateId, d.tourId, textOrNull(d.panel.details),
            textOrNull(d.panel.notes), d.wanted, d.studio, d.interview, textOrNull(d.panel.user1),
            textOrNull(d.panel.user2), d.idDate);
        return Status::success();
    });
}

Status SetDateWanted(Database& db, int64_t idDate, const std::string& wanted) {
    return guarded("Database error", [&] {
        db.exec("UPDATE Dates SET Wanted = ? WHERE [ID date] = ?", wanted, idDate);
        return Status::success();
    });
}

Result<int64_t> AddDate(Database& db, const NewDate& d) {
    return guardedUnknown(kDatabaseErrorTitle, [&]() -> Result<int64_t> {
        return unguarded(ConcertRows(db).addDate(
            {d.dateId, numberOrNull(d.panel.parts.day), textOrNull(d.panel.parts.month),
             numberOrNull(d.panel.parts.year), textOrNull(d.panel.details),
             textOrNull(d.panel.notes), d.tourId, d.studio, d.interview, d.wanted ? "*" : "",
             textOrNull(d.panel.user1), textOrNull(d.panel.user2)}));
    });
}

Result<std::vector<DateListEntry>> LoadStandardDateList(Database& db) {
    return guarded("Database error", [&]() -> Result<std::vector<DateListEntry>> {
        std::vector<DateListEntry> list;
        list.reserve(size_t(std::max<int64_t>(0, db.scalar("SELECT COUNT(*) FROM Dates").toInt())));
        // One pass over the table and a sort, as LoadDateListRows.
        auto q = db.query("SELECT Day, Month, Year, Details, DateID, [ID date] FROM Dates ORDER BY "
                          "+DateID, [ID date]");
        while (q.step()) {
            DateListEntry e;
            e.text = ListText(dateParts(q.value(0), q.value(1), q.value(2)), q.getText(3));
            e.dateId = q.value(4).toOptInt();
            e.idDate = q.getInt(5);
            list.push_back(std::move(e));
        }
        return list;
    });
}

} // namespace gv
