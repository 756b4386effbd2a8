/*
 * Reads the day, month and year texts of a concert date and turns them into checks, the DateID
 * key, a CalendarDate and display texts. All number reading goes through wholeNumber, which takes
 * only digits with blanks or tabs around them. Month names are matched against kMonthAbbrevs:
 * exactly by ConvtMonth and so by MakeDateID, ignoring case in calendarDate. The Check functions
 * accept an empty part, while calendarDate and parseIsoDate give none unless the day exists in
 * that month.
 */
#include "concerts/ConcertDate.h"

#include "store/Database.h"

#include <cctype>

namespace gv {

const std::array<const char*, 12> kMonthAbbrevs = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A whole number written in digits, blanks around it allowed; none for
// anything else (fractions, signs, letters, an empty text).
std::optional<long> wholeNumber(std::string_view text) {
    std::string_view s = trimBlanks(text);
    // More than nine digits are refused, so the sum fits a long even where it has 32 bits:
    // 999999999 is below 2^31.
    if (s.empty() || s.size() > 9) return std::nullopt;
    long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Only a three-letter text can match: "January" gives 0, as does any text naming no month.
int monthIndexNoCase(std::string_view text) {
    if (text.size() != 3) return 0;
    for (int i = 0; i < 12; ++i)
        if (equalsNoCase(text, kMonthAbbrevs[i])) return i + 1;
    return 0;
}

} // namespace

std::optional<long> partNumber(std::string_view text) {
    return wholeNumber(text);
}

DateParts dateParts(const Value& day, const Value& month, const Value& year) {
    return DateParts{day.toText(), month.toText(), year.toText()};
}

bool CheckDay(std::string_view text) {
    if (text.empty()) return true;
    auto n = wholeNumber(text);
    // Zero is accepted for a day not known, and " 7 " passes because wholeNumber trims blanks.
    return n && *n >= 0 && *n < 32;
}

bool CheckMonth(std::string& text) {
    if (text.empty()) return true;
    if (text.size() != 3) return false;
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    text[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])));
    text[2] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[2])));
    for (const char* m : kMonthAbbrevs)
        if (text == m) return true;
    return false;
}

bool CheckYear(std::string_view text) {
    if (text.empty()) return true;
    // The length is tested before trimming, so a year with a blank around it, such as "1972 ", is
    // refused.
    if (text.size() != 4) return false;
    auto n = wholeNumber(text);
    return n && *n >= 1900 && *n < 2100;
}

Status dayEntryError() {
    return Status::failure(
        "Day value must be a number between 1 and 31, or left blank (or 0) if day not known",
        "Day entry error!");
}

Status monthEntryError() {
    return Status::failure("Month must be in form Jan, Feb, Mar, ..., or blank if not known.",
                           "Month entry error!");
}

Status yearEntryError() {
    return Status::failure("Year must be in form, eg 1972, valid range 1900 - 2099",
                           "Year entry error!");
}

// Unlike monthIndexNoCase the match is exact: "mar" or "MAR" give the failure.
Result<int> ConvtMonth(std::string_view text) {
    for (int i = 0; i < 12; ++i)
        if (text == kMonthAbbrevs[i]) return i + 1;
    return Status::failure("Could not convert month " + std::string(text), "ConvtMonth");
}

Status DateIDMonthWarning(const DateParts& parts) {
    if (parts.day.empty() || parts.year.empty() || parts.month.empty()) return Status::success();
    return ConvtMonth(parts.month).status();
}

std::optional<int64_t> MakeDateID(const DateParts& parts) {
    if (parts.day.empty() || parts.year.empty()) return std::nullopt;
    // A month ConvtMonth cannot read counts as 0 here; DateIDMonthWarning reports that case.
    int month = parts.month.empty() ? 0 : ConvtMonth(parts.month).valueOr(0);
    std::string_view year = parts.year;
    // Only the last two characters of the year give yy; the full year only decides the 1000000
    // step. Parts "15", "Mar", "1972" give 72*10000 + 3*100 + 15 = 720315; year "2005" gives 50315
    // + 1000000 = 1050315.
    auto yy = wholeNumber(year.size() > 2 ? year.substr(year.size() - 2) : year);
    auto fullYear = wholeNumber(year);
    auto day = wholeNumber(parts.day);
    // A day or year that is not a number counts as 0 instead of stopping the key.
    int64_t id = int64_t(yy.value_or(0)) * 10000 + month * 100 + day.value_or(0);
    if (fullYear.value_or(0) > 1999) id += 1000000;
    return id;
}

std::string CalendarDate::iso() const {
    return padLeft(std::to_string(year), 4, '0') + "-" + padLeft(std::to_string(month), 2, '0') +
           "-" + padLeft(std::to_string(day), 2, '0');
}

bool isLeapYear(int year) {
    // 1900 is not a leap year, 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

std::optional<CalendarDate> calendarDate(const DateParts& parts) {
    auto day = wholeNumber(parts.day);
    int month = monthIndexNoCase(trimBlanks(parts.month));
    std::string_view yearText = trimBlanks(parts.year);
    auto year = yearText.size() == 4 ? wholeNumber(yearText) : std::nullopt;
    if (!day || !year || month == 0 || *day < 1) return std::nullopt;
    // A four-digit year below 100, such as "0099", is refused, as is a day past the month's end,
    // such as 31 for February.
    if (*year < 100 || *day > daysInMonth(int(*year), month)) return std::nullopt;
    return CalendarDate{int(*year), month, int(*day)};
}

std::optional<CalendarDate> parseIsoDate(std::string_view text) {
    text = trimBlanks(text);
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // After ten characters only a blank or 'T' may follow, so a time part is ignored but an
    // eleventh digit is refused.
    if (text.size() > 10 && text[10] != ' ' && text[10] != 'T') return std::nullopt;
    auto year = wholeNumber(text.substr(0, 4));
    auto month = wholeNumber(text.substr(5, 2));
    auto day = wholeNumber(text.substr(8, 2));
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 ||
        *day > daysInMonth(int(*year), int(*month)))
        return std::nullopt;
    return CalendarDate{int(*year), int(*month), int(*day)};
}

std::string ShortText(const DateParts& parts) {
    return parts.day + " " + parts.month + " " + parts.year;
}

std::string ListText(const DateParts& parts, std::string_view details) {
    return ShortText(parts) + "  " + std::string(details);
}

std::string CopyText(const DateParts& parts, std::string_view details) {
    return parts.day + "-" + parts.month + "-" + parts.year + "  " + std::string(details);
}

std::string ColumnText(const DateParts& parts, std::string_view yearSeparator) {
    // The day is padded with '0', month and year with blanks: parts "5", "Mar", "72" give "05 Mar"
    // + separator + "  72".
    return padLeft(parts.day, 2, '0') + " " + padLeft(parts.month, 3) + std::string(yearSeparator) +
           padLeft(parts.year, 4);
}

std::string padLeft(std::string_view text, std::size_t width, char fill) {
    std::string out(text);
    if (out.size() < width) out.insert(0, width - out.size(), fill);
    return out;
}

} // namespace gv
