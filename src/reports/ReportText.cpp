/*
 * Implements the shared report text helpers, counting widths in UTF-8 code points through
 * utf8Length: print-zone layout, alignment, cutting, upper-casing, date texts and the stamp.
 * ReportFile is an appending writer that sends every write through raw(). raw() stops writing
 * after the first failure and keeps that failure's errno, so close() can say the report was
 * incomplete and why.
 */
#include "reports/ReportText.h"

#include "store/Utf8.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace gv::reports {

namespace {

int chars(std::string_view s) {
    return static_cast<int>(utf8Length(s));
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The magnitude is padded to two digits and the sign put back in front: 5 gives "05", -5 gives
// "-05", 123 stays "123".
std::string twoDigits(int64_t v) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

} // namespace

std::string ZoneLine(const std::vector<std::string>& items) {
    std::string out;
    int column = 0; // characters written so far
    int start = 0;  // where the last item started
    bool first = true;
    for (const auto& item : items) {
        if (!first) {
            // Finds the first zone start past the previous item's start, then moves on until it is
            // not inside that item. For example, an item started at 0 with 20 characters gives
            // next 14, then 28, so 8 blanks follow. An item exactly 14 characters long ends at 14,
            // and the next item follows with no blank.
            int next = (start / kPrintZone + 1) * kPrintZone;
            while (next < column)
                next += kPrintZone;
            out.append(static_cast<size_t>(next - column), ' ');
            column = next;
        }
        first = false;
        start = column;
        out += item;
        column += chars(item);
    }
    return out;
}

std::string AlignRight(std::string_view text, int width) {
    int n = chars(text);
    std::string out;
    if (n < width) out.append(static_cast<size_t>(width - n), ' ');
    out += text;
    return out;
}

std::string AlignLeft(std::string_view text, int width) {
    std::string out(text);
    int n = chars(text);
    if (n < width) out.append(static_cast<size_t>(width - n), ' ');
    return out;
}

std::string FirstChars(std::string_view text, int count) {
    size_t i = 0;
    int seen = 0;
    for (; i < text.size(); ++i) {
        // Only lead bytes (not 10xxxxxx) are counted, and the scan stops at the (count+1)th one,
        // so no multi-byte character is split. For count 2, "héllo" gives "hé" (3 bytes). A count
        // of 0 gives empty text, and a negative or too large count gives the whole text.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count) break;
    }
    return std::string(text.substr(0, i));
}

std::string Upper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t len = 1;
        uint32_t cp = decodeUtf8(text.substr(i), &len);
        // A byte of 0x80 or above that decodes to fewer than 2 bytes is not valid UTF-8 and is
        // copied unchanged.
        if (static_cast<unsigned char>(text[i]) >= 0x80 && len < 2) {
            out += text[i++]; // a stray byte stays as it is
            continue;
        }
        // Latin-1 à..þ move down 32 to À..Þ (é U+00E9 becomes É U+00C9). 0xF7 (÷) is not a letter
        // and is skipped, and ÿ (0xFF) lies outside the range.
        if ((cp >= 'a' && cp <= 'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) cp -= 32;
        appendUtf8(out, cp);
        i += len;
    }
    return out;
}

std::string DateText(int64_t day, std::string_view month, int64_t year) {
    return twoDigits(day) + " " + AlignRight(month, 3) + " " + AlignRight(std::to_string(year), 4);
}

CalendarDay Today() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // localtime_r is the reentrant POSIX form. tm_year counts from 1900 and tm_mon from 0, hence
    // the two corrections.
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string StampText(const CalendarDay& d) {
    const char* month = MonthAbbrev(d.month);
    std::string year = std::to_string(d.year);
    // The year is padded to four digits: 999 gives "0999".
    if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
    return twoDigits(d.day) + "-" + month + "-" + year;
}

Result<ReportFile> ReportFile::append(const std::string& path, const std::string& shownAs) {
    ReportFile f;
    f.path_ = shownAs.empty() ? path : shownAs;
    // Binary mode writes "\r\n" as given, with no newline translation. Append mode adds to what
    // earlier libraries wrote.
    f.out_.open(path, std::ios::binary | std::ios::app);
    if (!f.out_) return Status::failure("Bad File name - " + f.path_);
    return f;
}

Status ReportFile::truncate(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Status::failure("Bad file name - please correct!", "Invalid filename!");
    return Status::success();
}

void ReportFile::raw(std::string_view text) {
    if (failed_) return;
    // errno is cleared first, so the value fail() keeps belongs to this write. It stays 0 if the
    // stream sets none.
    errno = 0;
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out_) fail();
}

void ReportFile::fail() {
    // Only the first failure's reason is kept. Later failures only keep failed_ set.
    if (!failed_) errno_ = errno;
    failed_ = true;
}

void ReportFile::line(std::string_view text) {
    raw(text);
    raw("\r\n");
}

void ReportFile::blank(int count) {
    for (int i = 0; i < count; ++i)
        raw("\r\n");
}

Status ReportFile::close() {
    if (out_.is_open()) {
        errno = 0;
        // Flushing separately catches a failure of buffered data before close, and close is then
        // checked again on its own.
        out_.flush();
        if (!out_) fail();
        errno = 0;
        out_.close();
        if (out_.fail()) fail();
    }
    // When errno_ is 0, the message carries no reason.
    if (failed_)
        return Status::failure("Could not write the report file " + path_ + " completely" +
                                   (errno_ ? std::string(": ") + std::strerror(errno_) : "") + ".",
                               "Report not written!", errno_);
    return Status::success();
}

const char* MonthAbbrev(int month) {
    return month >= 1 && month <= 12 ? kMonths[month - 1] : "???";
}

} // namespace gv::reports
