// The text conventions every report writer follows: lines ending in CR LF,
// print zones of 14 characters, the date text of a concert, the
// "Printed on" stamp and the alignment masks. Widths count characters
// (UTF-8 code points), not bytes.
#pragma once

#include "store/Status.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace gv::reports {

inline constexpr int kPrintZone = 14;

// One line of items in print zones: each item after the first starts at the
// next zone start (columns 1, 15, 29, ... counted from 1) after the start of
// the item before and not inside it, so an item that reaches into a zone
// pushes the next one to the zone after it.
std::string ZoneLine(const std::vector<std::string>& items);

// "@@@": the text right-aligned in `width` characters (written whole when longer).
std::string AlignRight(std::string_view text, int width);
// "!@@@": the text left-aligned in `width` characters (written whole when longer).
std::string AlignLeft(std::string_view text, int width);
// The first `count` characters of the text.
std::string FirstChars(std::string_view text, int count);
// The text in upper case (ASCII and Latin-1 letters).
std::string Upper(std::string_view text);

// A concert's date text: day "00", month right-aligned in 3, year
// right-aligned in 4, single blanks between: "05 Jan 1972"; day 0 and no
// month give "00     1972".
std::string DateText(int64_t day, std::string_view month, int64_t year);

// A day of the calendar, for the "Printed on" stamp.
struct CalendarDay {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;
};
CalendarDay Today();
// "dd-mmm-yyyy": "05-Jan-1972".
std::string StampText(const CalendarDay& day);

// "Jan" .. "Dec"; "???" for a month outside 1..12.
const char* MonthAbbrev(int month);

// A report file opened for appending. Lines end with CR LF. Every write is
// checked; close() says whether everything reached the file, so a report is
// never announced as complete when it was not written completely.
class ReportFile {
public:
    // Opens `path` for appending (creating it when missing). Messages name
    // the file `shownAs` when given (the report file whose work file is
    // written).
    static Result<ReportFile> append(const std::string& path, const std::string& shownAs = {});
    // Creates `path` empty, truncating an existing file.
    static Status truncate(const std::string& path);

    ReportFile(ReportFile&&) = default;
    ReportFile& operator=(ReportFile&&) = default;

    void line(std::string_view text = {});
    void blank(int count = 1);
    void zones(const std::vector<std::string>& items) { line(ZoneLine(items)); }
    // Writes text as it stands (no line end).
    void raw(std::string_view text);

    bool failed() const { return failed_; }
    // Flushes and closes; a failure says so with the file name and the
    // reason ("No space left on device").
    Status close();
    const std::string& path() const { return path_; }

private:
    ReportFile() = default;
    void fail();
    std::string path_;
    std::ofstream out_;
    bool failed_ = false;
    int errno_ = 0; // the reason of the first failed write, when known
};

} // namespace gv::reports
