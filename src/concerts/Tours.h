// Tours: a name and a calendar start and end date grouping concert dates.
// The rule by which a new date finds its tour, shared by the Dates window
// and the update-file import.
#pragma once

#include "concerts/ConcertDate.h"
#include "store/Status.h"

#include <cstdint>
#include <optional>

namespace gv {

class Database;

// The tour a new date belongs to: the tour whose Start date <= date <= End
// date, both ends inclusive and compared as full dates (four-digit years).
// A tour missing either date never matches. When several tours contain the
// date, the one entered first (lowest ID Tour) is taken.
struct TourChoice {
    std::optional<int64_t> tourId; // none: no tour contains the date
    Status status;                 // a failure when the tours could not be read
};

TourChoice TourForDate(Database& db, const CalendarDate& date);
// The same for a date's parts; no tour when the date has no calendar date
// (day 0, blank month, a day the month does not have).
TourChoice TourForDate(Database& db, const DateParts& parts);

// Shown when the tours cannot be searched.
Status tourAutoSelectError();

} // namespace gv
