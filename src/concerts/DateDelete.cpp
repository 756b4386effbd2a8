/*
 * Guards and performs the deletion of one Dates row. CheckDateDelete counts rows in five referring
 * tables and refuses at the first with any, while DeleteDateRow runs the DELETE without looking at
 * references, so the refusal only protects a date when CheckDateDelete is called before it. Both
 * wrap their database work in guardedUnknown under kDatabaseErrorTitle.
 */
#include "concerts/DateDelete.h"

#include "store/Database.h"

namespace gv {

namespace {

// The refusal of CheckDateDelete.
Status checkDateDelete(Database& db, int64_t idDate) {
    struct Reference {
        const char* sql;
        const char* text;
    };
    // Static so the table is built once; its order decides which table a refusal names when
    // several refer to the date.
    static const Reference references[] = {
        {"SELECT COUNT(*) FROM Live WHERE [ID date] = ?",
         " entries for this Date in the Live Performances table.  Remove these first before trying "
         "to delete this Date!"},
        {"SELECT COUNT(*) FROM [Rec-Dates] WHERE [ID date] = ?",
         " entries for this Date with associated Recording links.  Remove these first before "
         "trying "
         "to delete this Date!"},
        {"SELECT COUNT(*) FROM [Rec-Date-Song] WHERE [ID date] = ?",
         " entries for this Date with associated Recordings/songs.  Remove these first before "
         "trying to delete this Date!"},
        {"SELECT COUNT(*) FROM Songs WHERE [ID Date] = ?",
         " entries for this Date in Song table.  Remove these first before trying to delete this "
         "Date!"},
        {"SELECT COUNT(*) FROM Lyrics WHERE [ID Date] = ?",
         " entries for this Date in Lyrics table.  Remove these first before trying to delete this "
         "Date!"},
    };
    for (const auto& r : references) {
        int64_t n = db.scalar(r.sql, idDate).toInt();
        // The count leads the message, e.g. 3 set-list rows give "There are 3 entries for this
        // Date in the Live Performances table. ...".
        if (n > 0)
            return Status::failure("There are " + std::to_string(n) + r.text, "Cannot Delete!");
    }
    return Status::success();
}

} // namespace

Status CheckDateDelete(Database& db, int64_t idDate) {
    return guardedUnknown(kDatabaseErrorTitle, [&] { return checkDateDelete(db, idDate); });
}

Status DeleteDateRow(Database& db, int64_t idDate) {
    return guardedUnknown(kDatabaseErrorTitle, [&] {
        // Zero affected rows means the ID date was not in the table, which is reported as a
        // failure rather than a silent success.
        if (db.exec("DELETE FROM Dates WHERE [ID date] = ?", idDate) == 0)
            return Status::failure("Error - could not delete date record!", "Programming error!");
        return Status::success();
    });
}

} // namespace gv
