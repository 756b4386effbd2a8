// The full check a date panel passes before its date is saved or added.
#pragma once

#include "concerts/ConcertDate.h"
#include "store/Status.h"
#include "store/Utf8.h"

#include <string>
#include <string_view>

namespace gv {

class Database;

// The boxes of a date panel (panel 0: the current date; panel 1: a new one).
struct DatePanel {
    DateParts parts;
    std::string details;
    std::string notes;
    std::string user1;
    std::string user2;
};

// The box a refused panel sends the focus back to.
enum class DateBox { None, Day, Month, Year, Details, User1, User2, Notes };

struct DatePanelCheck {
    Status status; // failure: message with the title "Operation cancelled!"
    DateBox box = DateBox::None;
    bool refused() const { return !status.ok; }
};

inline constexpr int kUserFieldLimit = 5;

// Checks, in this order, stopping at the first failure: day, month (which
// is normalised in the panel), year, details against detailsSize, the two
// user fields against 5 characters (the message begins with the caption of
// that field's label), the notes against the memo limit.
DatePanelCheck CheckDatePanel(DatePanel& panel, int detailsSize, std::string_view user1Caption,
                              std::string_view user2Caption);
// The same with the declared size of Dates.Details read from the library.
DatePanelCheck CheckDatePanel(Database& db, DatePanel& panel, std::string_view user1Caption,
                              std::string_view user2Caption);

} // namespace gv
