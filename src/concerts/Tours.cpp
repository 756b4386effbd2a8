/*
 * Keeps the tour table and the dates typed for it: finding the tour whose start and end enclose a
 * date, turning typed text into calendar dates and back into dd-mmm-yy form, and loading,
 * checking, adding, saving and deleting tour rows. Each database step runs inside guarded or
 * guardedWith, so a DbError comes back as a failing Status or Result instead of leaving the
 * function. TourDateBox keeps the date it was filled with next to its text and reads the text back
 * only after an edit. AddTour and SaveTour write a panel's values as they stand; the length and
 * date checks live only in CheckTourPanel.
 */
#include "concerts/Tours.h"

#include "concerts/DateChecks.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Utf8.h"

namespace gv {

// Status for every failure of the tour search; TourForDate copies the database error code into it.
Status tourAutoSelectError() {
    return Status::failure("Still a problem converting dates!  Sorry.  Cannot auto-select tour!",
                           "Date format error!");
}

TourChoice TourForDate(Database& db, const CalendarDate& date) {
    TourChoice choice;
    // Runs only when the query throws a DbError: the user message replaces the status, keeping the
    // error's code, and tourId stays empty.
    auto failed = [&](const DbError& e) {
        choice.status = tourAutoSelectError();
        choice.status.code = e.code();
    };
    guardedWith(failed, [&] {
        // Start and end are stored as "YYYY-MM-DD", so text order is date
        // order; empty texts are treated like Null (no date).
        auto q =
            db.query("SELECT [ID Tour] FROM Tours"
                     " WHERE [Start date] IS NOT NULL AND [Start date] <> ''"
                     " AND [End date] IS NOT NULL AND [End date] <> ''"
                     " AND substr([Start date], 1, 10) <= ?1 AND substr([End date], 1, 10) >= ?1"
                     " ORDER BY [ID Tour] LIMIT 1",
                     date.iso());
        // LIMIT 1 after ordering by ID Tour means the lowest-numbered matching tour wins, and with
        // no row tourId stays empty. The one ?1 value serves both ends, so 1972-03-05 matches a
        // tour from 1972-03-01 to 1972-03-31 and also one that starts or ends on that day.
        if (q.step()) choice.tourId = q.getInt(0);
    });
    return choice;
}

TourChoice TourForDate(Database& db, const DateParts& parts) {
    // Parts with no calendar date, such as day 0, skip the database and give an empty choice with
    // a default status.
    if (auto date = calendarDate(parts)) return TourForDate(db, *date);
    return {};
}

} // namespace gv

// ---------------------------------------------------------------------------

namespace gv {

namespace {

// Pads to at least two characters: 5 gives 05, 12 stays 12.
std::string twoDigits(int n) {
    return padLeft(std::to_string(n), 2, '0');
}

// Lowers only A to Z; every other byte, including UTF-8 sequences, passes through unchanged.
std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Month names a user may type: the abbreviation or the full English name.
int monthFromName(std::string_view word) {
    // Accepts a full name or exactly its first three letters in any case, plus sept for September:
    // Sep and SEPTEMBER give 9, Octob gives 0. Returns 1 to 12, or 0 for no month.
    static const char* full[] = {"january",   "february", "march",    "april",
                                 "may",       "june",     "july",     "august",
                                 "september", "october",  "november", "december"};
    std::string w = lowerAscii(word);
    // Words shorter than three letters never match, so M or Ma give 0.
    if (w.size() < 3) return 0;
    for (int i = 0; i < 12; ++i) {
        std::string name = full[i];
        if (w == name || w == name.substr(0, 3) || (w == "sept" && i == 8)) return i + 1;
    }
    return 0;
}

struct Token {
    std::string text;
    bool number;
};

// Two-digit years fall in 1930..2029: 29 becomes 2029 and 30 becomes 1930. Any digit count but two
// or four is refused, a four-digit year below 100 such as 0050 fails the range test, and the day
// must exist in that month, so 29 Feb 1971 gives none.
std::optional<CalendarDate> makeDate(long year, int yearDigits, long month, long day) {
    if (yearDigits == 2)
        year += year < 30 ? 2000 : 1900;
    else if (yearDigits != 4)
        return std::nullopt;
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(int(year), int(month)))
        return std::nullopt;
    return CalendarDate{int(year), int(month), int(day)};
}

} // namespace

std::string formatShortDate(const CalendarDate& d) {
    // Only the last two year digits show, so 2005 gives 05; month must be 1..12 to index
    // kMonthAbbrevs. 5 Mar 1972 gives 05-Mar-72.
    return twoDigits(d.day) + "-" + kMonthAbbrevs[d.month - 1] + "-" + twoDigits(d.year % 100);
}

std::string formatLongDate(const CalendarDate& d) {
    return twoDigits(d.day) + "-" + kMonthAbbrevs[d.month - 1] + "-" +
           padLeft(std::to_string(d.year), 4, '0');
}

std::optional<CalendarDate> parseUserDate(std::string_view text) {
    // Split into runs of digits and runs of letters; blanks, '-', '/', '.'
    // and ',' separate them. Anything else is no date.
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '-' || c == '/' || c == '.' || c == ',') {
            ++i;
            continue;
        }
        bool digit = c >= '0' && c <= '9';
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!digit && !letter) return std::nullopt;
        // A digit run stops at the first letter and a letter run at the first digit, so 5Mar72
        // splits into 5, Mar and 72 just like 5-Mar-72.
        std::size_t j = i;
        while (j < text.size() && ((digit && text[j] >= '0' && text[j] <= '9') ||
                                   (letter && ((text[j] >= 'a' && text[j] <= 'z') ||
                                               (text[j] >= 'A' && text[j] <= 'Z')))))
            ++j;
        tokens.push_back({std::string(text.substr(i, j - i)), digit});
        i = j;
    }
    // Exactly three parts are needed: 5 Mar, or 5 Mar 1972 10, is no date.
    if (tokens.size() != 3) return std::nullopt;
    auto num = [](const Token& t) {
        // Number runs longer than four digits are refused before partNumber sees them.
        return t.number && t.text.size() <= 4 ? partNumber(t.text) : std::nullopt;
    };
    auto digits = [](const Token& t) { return int(t.text.size()); };

    int named = -1; // position of the month name, if any
    // At most one word may appear; Mar March gives none.
    for (int i = 0; i < 3; ++i)
        if (!tokens[i].number) {
            if (named >= 0) return std::nullopt;
            named = i;
        }
    if (named >= 0) {
        int month = monthFromName(tokens[named].text);
        if (month == 0) return std::nullopt;
        if (named == 1) { // 5 Mar 1972
            auto day = num(tokens[0]), year = num(tokens[2]);
            if (!day || !year || digits(tokens[0]) > 2) return std::nullopt;
            return makeDate(*year, digits(tokens[2]), month, *day);
        }
        if (named == 0) { // Mar 5, 1972
            auto day = num(tokens[1]), year = num(tokens[2]);
            if (!day || !year || digits(tokens[1]) > 2) return std::nullopt;
            return makeDate(*year, digits(tokens[2]), month, *day);
        }
        // A month name in last place, as in 1972 5 Mar, is not accepted.
        return std::nullopt;
    }
    auto a = num(tokens[0]), b = num(tokens[1]), c = num(tokens[2]);
    if (!a || !b || !c) return std::nullopt;
    // A four-digit first number reads as year, month, day, and the other two may then have at most
    // two digits each.
    if (digits(tokens[0]) == 4) // 1972-03-05
        return digits(tokens[1]) <= 2 && digits(tokens[2]) <= 2 ? makeDate(*a, 4, *b, *c)
                                                                : std::nullopt;
    // Otherwise day and month take at most two digits; the year's digit count goes on to makeDate,
    // which accepts two or four.
    if (digits(tokens[0]) > 2 || digits(tokens[1]) > 2) return std::nullopt;
    // Month comes first only when the second number cannot be a month and the first can: 3/15/1972
    // gives 15 Mar 1972, 5/3/1972 gives 5 Mar 1972, and 13/15/72 fails in makeDate.
    if (*b > 12 && *a <= 12) return makeDate(*c, digits(tokens[2]), *a, *b); // 3/15/1972
    return makeDate(*c, digits(tokens[2]), *b, *a);
}

Status badTourDateMessage() {
    return Status::failure("Invalid Date format - please correct!", "Bad date!");
}

TourDateBox TourDateBox::of(std::optional<CalendarDate> d) {
    TourDateBox box;
    box.date = d;
    // edited stays false, so value returns d itself and the two-digit text is never parsed back: a
    // date in 1885 shows as ..-85 yet stays 1885.
    box.text = d ? formatShortDate(*d) : std::string();
    return box;
}

bool TourDateBox::empty() const {
    // Only blanks and tabs count as empty; any other character makes the box non-empty.
    for (char c : text)
        if (c != ' ' && c != '\t') return false;
    return true;
}

std::optional<CalendarDate> TourDateBox::value() const {
    if (empty()) return std::nullopt;
    // An unedited box hands back its stored date whatever the text would parse as.
    return edited ? parseUserDate(text) : date;
}

bool TourDateBox::valid() const {
    // The only invalid case is an edited, non-empty text that does not parse.
    return empty() || value().has_value();
}

bool TourDateBox::verify() {
    if (empty()) {
        date.reset();
        text.clear();
        edited = false;
        return true;
    }
    auto d = value();
    if (!d) return false;
    *this = of(d);
    return true;
}

namespace {

std::optional<CalendarDate> storedDate(const Value& v) {
    // Null gives no date; a non-null text goes to parseIsoDate, so text it cannot read also gives
    // none.
    return v.isNull() ? std::nullopt : parseIsoDate(v.toText());
}

Value dateValue(const std::optional<CalendarDate>& d) {
    return d ? Value(d->iso()) : Value();
}

const char* const kDbError = "Database error";

Status cancelled(const char* message) {
    return Status::failure(message, "Operation cancelled!");
}

TourRecord readTour(Statement& q) {
    TourRecord t;
    // Column indexes follow the select lists of LoadTours, LoadTour and LoadTourList, which name
    // the same five columns in the same order.
    t.idTour = q.getInt(0);
    t.name = q.getText(1);
    t.start = storedDate(q.value(2));
    t.end = storedDate(q.value(3));
    t.notes = q.getText(4);
    return t;
}

} // namespace

Result<std::vector<TourRecord>> LoadTours(Database& db) {
    return guarded(kDbError, [&]() -> Result<std::vector<TourRecord>> {
        std::vector<TourRecord> tours;
        auto q =
            db.query("SELECT [ID Tour], [Tour name], [Start date], [End date], Notes FROM Tours"
                     " ORDER BY [Start date], [Tour name], [ID Tour]");
        while (q.step())
            tours.push_back(readTour(q));
        return tours;
    });
}

Result<std::optional<TourRecord>> LoadTour(Database& db, int64_t idTour) {
    return guarded(kDbError, [&]() -> Result<std::optional<TourRecord>> {
        auto q =
            db.query("SELECT [ID Tour], [Tour name], [Start date], [End date], Notes FROM Tours"
                     " WHERE [ID Tour] = ?",
                     idTour);
        // A missing row is a success holding no tour, not a failure.
        if (!q.step()) return std::optional<TourRecord>();
        return std::optional<TourRecord>(readTour(q));
    });
}

std::string TourListText(const TourRecord& t) {
    // A missing date leaves its side blank: start 5 Mar 1972, no end and name Spring give
    // "05-Mar-72 -   Spring".
    return (t.start ? formatShortDate(*t.start) : "") + " - " +
           (t.end ? formatShortDate(*t.end) : "") + "  " + t.name;
}

Result<std::vector<TourListEntry>> LoadTourList(Database& db) {
    return guarded(kDbError, [&]() -> Result<std::vector<TourListEntry>> {
        std::vector<TourListEntry> list;
        auto q =
            db.query("SELECT [ID Tour], [Tour name], [Start date], [End date], Notes FROM Tours"
                     " ORDER BY [Start date], [ID Tour]");
        while (q.step()) {
            TourRecord t = readTour(q);
            list.push_back({TourListText(t), t.idTour});
        }
        return list;
    });
}

Status CheckTourPanel(const TourPanel& p, int nameSize) {
    // The name length comes from utf8Length and is compared with nameSize, which the database
    // overload reads as the Tour name column size.
    if (utf8Length(p.name) > std::size_t(nameSize))
        return cancelled("Tour name too long, please truncate!");
    // Empty dates pass; only an edited text that does not parse fails here.
    if (!p.start.valid()) return cancelled("Start date invalid - please correct!");
    if (!p.end.valid()) return cancelled("End date invalid - please correct!");
    if (utf8Length(p.notes) > std::size_t(kMemoLimit))
        return cancelled("Notes fields is too long, please truncate!");
    return Status::success();
}

Status CheckTourPanel(Database& db, const TourPanel& p) {
    return guarded(kDbError,
                   [&] { return CheckTourPanel(p, db.columnSize("Tours", "Tour name")); });
}

Status tourNameMissingMessage() {
    return Status::failure("Please enter Tour name!", "Cannot add tour!");
}

Result<int64_t> AddTour(Database& db, const TourPanel& p) {
    return guarded(kDbError, [&]() -> Result<int64_t> {
        // The name is written even when empty, while empty notes and absent dates become Null; the
        // new key comes from lastInsertId.
        db.exec(
            "INSERT INTO Tours ([Tour name], [Start date], [End date], Notes) VALUES (?, ?, ?, ?)",
            p.name, dateValue(p.start.value()), dateValue(p.end.value()),
            p.notes.empty() ? Value() : Value(p.notes));
        return db.lastInsertId();
    });
}

Status SaveTour(Database& db, int64_t idTour, const TourPanel& p) {
    return guarded(kDbError, [&] {
        // Unlike AddTour, this writes an empty name as Null.
        db.exec("UPDATE Tours SET [Tour name] = ?, [Start date] = ?, [End date] = ?, Notes = ?"
                " WHERE [ID Tour] = ?",
                p.name.empty() ? Value() : Value(p.name), dateValue(p.start.value()),
                dateValue(p.end.value()), p.notes.empty() ? Value() : Value(p.notes), idTour);
        return Status::success();
    });
}

Status CheckTourDelete(Database& db, int64_t idTour) {
    return guarded(kDbError, [&] {
        // Any Dates row naming the tour blocks the delete; the count is the only test.
        if (db.scalar("SELECT COUNT(*) FROM Dates WHERE [Tour id] = ?", idTour).toInt() > 0)
            return Status::failure(
                "There are Date entries for this Tour entry.  These must be changed to "
                "another Tour before this Tour entry can be deleted!",
                "Cannot delete!");
        return Status::success();
    });
}

Status tourDeleteQuestion() {
    return Status::failure("Are you sure you want to delete the current Tour entry?",
                           "Delete Tour Entry?");
}

Status DeleteTourRow(Database& db, int64_t idTour) {
    return guarded(kDbError, [&] {
        // Deletes without repeating the CheckTourDelete test.
        db.exec("DELETE FROM Tours WHERE [ID Tour] = ?", idTour);
        return Status::success();
    });
}

} // namespace gv
