// Concert dates: the day, month and year parts as collectors write them,
// their checks, the DateID sort key, the calendar date of a concert and the
// texts every list, report and file shows a date in.
#pragma once

#include "store/Status.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gv {

class Value;

// "Jan" ... "Dec", in month order.
extern const std::array<const char*, 12> kMonthAbbrevs;

// The day, month and year of a date as texts: the boxes of a date panel as
// typed, or a stored row's values (Null reads as an empty text).
struct DateParts {
    std::string day;
    std::string month;
    std::string year;
};

// A day or year text read as a whole number (blanks around it allowed);
// none for empty texts, fractions, signs or letters.
std::optional<long> partNumber(std::string_view text);

// A stored row's Day, Month and Year as texts.
DateParts dateParts(const Value& day, const Value& month, const Value& year);

// --- The part checks: true when the text is acceptable. -------------------

// Empty, or a whole number from 0 to 31.
bool CheckDay(std::string_view text);
// Empty, or three letters naming a month in any case. A three-character
// text is rewritten to the usual form (first letter capital, the other two
// small) whether or not it then names a month, as the month box shows it.
bool CheckMonth(std::string& text);
// Empty, or four characters holding a number from 1900 to 2099.
bool CheckYear(std::string_view text);

// The messages shown when a day, month or year box is left with a refused
// text.
Status dayEntryError();
Status monthEntryError();
Status yearEntryError();

// Month number 1 to 12 for "Jan" to "Dec" (exact case); otherwise a
// failure "Could not convert month ...".
Result<int> ConvtMonth(std::string_view text);

// The DateID key of a panel's parts: (last two digits of the year) * 10000 +
// month * 100 + day, plus 1000000 for years after 1999. No key (nullopt)
// when the day or the year text is empty: the panel's key box then keeps
// what it had. A month that cannot be converted counts as 0 (see
// DateIDMonthWarning).
std::optional<int64_t> MakeDateID(const DateParts& parts);
// What the user is told when MakeDateID makes a key without the month:
// ConvtMonth's failure; success when the key has its month, has no month
// or is not made.
Status DateIDMonthWarning(const DateParts& parts);

// --- Calendar dates. -------------------------------------------------------

struct CalendarDate {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31

    // "YYYY-MM-DD", the form calendar dates are stored and compared in.
    std::string iso() const;
    auto operator<=>(const CalendarDate&) const = default;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// The calendar date of a concert date: only when the day is at least 1,
// the month is known, the year has four digits and the day exists in that
// month. Day 0, a blank month or 31 Feb give none.
std::optional<CalendarDate> calendarDate(const DateParts& parts);

// A stored calendar date "YYYY-MM-DD" (a time part after it is ignored);
// none for Null, empty or malformed texts.
std::optional<CalendarDate> parseIsoDate(std::string_view text);

// --- Display texts. ---------------------------------------------------------

// "15 Mar 1972  City Hall": every date combo and list.
std::string ListText(const DateParts& parts, std::string_view details);
// "15 Mar 1972": lists that show the details in a column of their own.
std::string ShortText(const DateParts& parts);
// "15-Mar-1972  City Hall": the clipboard copies.
std::string CopyText(const DateParts& parts, std::string_view details);
// "15 Mar" + yearSeparator + "1972": day with at least two digits, month
// right-aligned in three characters, year right-aligned in four. The
// listings put a blank between month and year, the date-list copy a TAB.
std::string ColumnText(const DateParts& parts, std::string_view yearSeparator = " ");

// Right-aligns text in width characters (longer texts are not cut).
std::string padLeft(std::string_view text, std::size_t width, char fill = ' ');

} // namespace gv
