// Tours: a name and a calendar start and end date grouping concert dates.
// The rule by which a new date finds its tour, shared by the Dates window
// and the update-file import.
#pragma once

#include "concerts/ConcertDate.h"
#include "store/Status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// --- Tour dates as the user sees and types them. ---------------------------

// "05-Mar-72": the form tour date boxes and the tour list show.
std::string formatShortDate(const CalendarDate& date);
// "05-Mar-1972": the form the tour list copy writes.
std::string formatLongDate(const CalendarDate& date);
// Reads a date as a user types it: "5-Mar-72", "05 March 1972",
// "Mar 5, 1972", "5/3/1972" (day first; month first when the first number
// cannot be a month), "1972-03-05". A two-digit year means 1930..2029.
// None for anything that is not a date.
std::optional<CalendarDate> parseUserDate(std::string_view text);

// What VerifyDate refuses with.
Status badTourDateMessage();

// A tour date box: the date it holds, the text it shows and whether the user
// changed the text since the program last filled it. Only a changed text is
// read back, so a date outside the two-digit year window never moves by a
// century when the tour is saved.
struct TourDateBox {
    std::optional<CalendarDate> date;
    std::string text;
    bool edited = false;

    static TourDateBox of(std::optional<CalendarDate> d);
    // Empty: no date. Otherwise the date the text reads as (when edited) or
    // the date it was filled with.
    bool empty() const;
    // The date to store; none when empty or when an edited text is no date.
    std::optional<CalendarDate> value() const;
    bool valid() const; // empty, or holds a date
    // VerifyDate: an empty box or a date is accepted, and a date is rewritten
    // as "dd-mmm-yy" and kept; false for anything else.
    bool verify();
};

// --- Tour rows. --------------------------------------------------------------

struct TourRecord {
    int64_t idTour = 0;
    std::string name;
    std::optional<CalendarDate> start, end;
    std::string notes;
};

// Every tour, ordered by start date then name (tours without a start first).
Result<std::vector<TourRecord>> LoadTours(Database& db);
Result<std::optional<TourRecord>> LoadTour(Database& db, int64_t idTour);

// The tour list the two tour combos of the Dates window offer: start and end
// as "dd-mmm-yy" joined by " - ", two blanks and the name, ordered by start.
struct TourListEntry {
    std::string text;
    int64_t idTour = 0;
};
std::string TourListText(const TourRecord& tour);
Result<std::vector<TourListEntry>> LoadTourList(Database& db);

// The boxes of a tour panel (panel 0: the current tour; panel 1: a new one).
struct TourPanel {
    std::string name;
    TourDateBox start, end;
    std::string notes;
};

// Checks, in this order, stopping at the first failure: name length against
// nameSize, start date, end date, notes length. Title "Operation cancelled!".
Status CheckTourPanel(const TourPanel& panel, int nameSize);
Status CheckTourPanel(Database& db, const TourPanel& panel);

// "Please enter Tour name!": Add with an empty name.
Status tourNameMissingMessage();

// Appends a tour from a checked panel (dates only when not empty); returns
// its ID Tour.
Result<int64_t> AddTour(Database& db, const TourPanel& panel);
// Writes a checked panel back to the tour's row.
Status SaveTour(Database& db, int64_t idTour, const TourPanel& panel);

// Refuses while dates belong to the tour.
Status CheckTourDelete(Database& db, int64_t idTour);
Status tourDeleteQuestion();
Status DeleteTourRow(Database& db, int64_t idTour);

} // namespace gv
