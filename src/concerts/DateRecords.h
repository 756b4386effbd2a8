// Reading and writing concert date rows: the Dates window's list, the
// current date, new dates, and the standard date list other windows offer.
#pragma once

#include "concerts/ConcertDate.h"
#include "concerts/DateChecks.h"
#include "store/Status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gv {

class Database;

// One row of the Dates window's list, in DateID order.
struct DateListRow {
    DateParts parts;
    std::string details;
    std::string mp3, rec, own, wanted;
    std::optional<int64_t> dateId;
    int64_t idDate = 0;
};
Result<std::vector<DateListRow>> LoadDateListRows(Database& db);
// The ID dates of the date list, in its order.
Result<std::vector<int64_t>> LoadDateListKeys(Database& db);
// The rows of these ID dates, one per key and in their order; a date no
// longer there gives a row with only its key.
Result<std::vector<DateListRow>> LoadDateListRows(Database& db, const std::vector<int64_t>& keys);

// Every field of one date, as the Details tab shows and edits it.
struct DateRecord {
    int64_t idDate = 0;
    DatePanel panel;
    std::optional<int64_t> dateId;
    std::optional<int64_t> tourId;
    std::string tourName;
    std::string wanted; // "*", " " or empty
    bool studio = false;
    bool interview = false;
    std::string rec, own, mp3;
};
// None when the date is gone.
Result<std::optional<DateRecord>> LoadDate(Database& db, int64_t idDate);

// Writes the editable fields of a date (parts, key, tour, details, notes,
// flags chosen by the user, user fields) back to its row. A failure reads
// "Unknown error:  <code> <text>".
Status SaveDate(Database& db, const DateRecord& date);

// Stores the Wanted mark of a date ("*" or " ") on its own.
Status SetDateWanted(Database& db, int64_t idDate, const std::string& wanted);

// A date entered on the new-date panel.
struct NewDate {
    DatePanel panel;
    std::optional<int64_t> dateId;
    std::optional<int64_t> tourId;
    bool studio = false;
    bool interview = false;
    bool wanted = false;
};
// Appends a Dates row and returns its ID date. Wanted is "*" when ticked,
// else an empty text; the user fields are written only when not empty. A
// failure reads as SaveDate's.
Result<int64_t> AddDate(Database& db, const NewDate& date);

// The standard date list: list text, DateID and ID date, in DateID order.
struct DateListEntry {
    std::string text;
    std::optional<int64_t> dateId;
    int64_t idDate = 0;
};
Result<std::vector<DateListEntry>> LoadStandardDateList(Database& db);

} // namespace gv
