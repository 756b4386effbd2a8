#include "concerts/Tours.h"

#include "store/Database.h"

namespace gv {

Status tourAutoSelectError() {
    return Status::failure("Still a problem converting dates!  Sorry.  Cannot auto-select tour!",
                           "Date format error!");
}

TourChoice TourForDate(Database& db, const CalendarDate& date) {
    TourChoice choice;
    try {
        // Start and end are stored as "YYYY-MM-DD", so text order is date
        // order; empty texts are treated like Null (no date).
        auto q =
            db.query("SELECT [ID Tour] FROM Tours"
                     " WHERE [Start date] IS NOT NULL AND [Start date] <> ''"
                     " AND [End date] IS NOT NULL AND [End date] <> ''"
                     " AND substr([Start date], 1, 10) <= ?1 AND substr([End date], 1, 10) >= ?1"
                     " ORDER BY [ID Tour] LIMIT 1",
                     date.iso());
        if (q.step()) choice.tourId = q.getInt(0);
    } catch (const DbError& e) {
        choice.status = tourAutoSelectError();
        choice.status.code = e.code();
    }
    return choice;
}

TourChoice TourForDate(Database& db, const DateParts& parts) {
    if (auto date = calendarDate(parts)) return TourForDate(db, *date);
    return {};
}

} // namespace gv
