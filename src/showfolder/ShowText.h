// Reading the text file collectors keep beside a show's audio files: its
// encoding, the concert date in the forms collectors write, the venue,
// source and lineage lines and the track list with times and segue marks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gv {

// At most this much of a text file is read; the rest is ignored.
inline constexpr size_t kShowTextLimit = 256 * 1024;

// A text file's bytes as UTF-8: UTF-8 (with or without a byte-order mark),
// UTF-16 with a byte-order mark, else Windows-1252.
std::string DecodeShowText(std::string_view bytes);

// A concert date as found: year (four digits), month 1..12, day 1..31.
struct ShowDate {
    int year = 0, month = 0, day = 0;
    // The house's DateID of the date.
    int64_t dateId() const;
    std::string text() const; // "8 May 1977"
    bool operator==(const ShowDate&) const = default;
};

// The first date in a line or a folder name: 1977-05-08, 1977.05.08,
// 05/08/77, 05/08/1977 (month first), 8 May 1977, May 8, 1977, 77-05-08,
// gd1977-05-08..., mv88-02-20. Two-digit years from 30 are 19xx, below 30
// 20xx. Impossible dates are not taken.
// When end is given it receives the offset just past the date.
std::optional<ShowDate> FindShowDate(std::string_view text, size_t* end = nullptr);

// One line of a track list.
struct TextTrack {
    int disc = 0; // 0: not given
    int track = 0;
    std::string title; // without the segue mark and the time
    int seconds = -1;  // -1: no time given
    bool segue = false;
};

// Reads a track-list line: "d1t01 - Song", "01. Song [7:12]", "1-01 Song ->",
// "t03 Song (4:05)", "Song > 6:40" after a number. Nothing for other lines.
std::optional<TextTrack> ParseTrackLine(std::string_view line);

// A title with its segue mark removed; segue tells whether it had one.
std::string StripSegue(std::string_view title, bool& segue);

// What a show's text file says.
struct ShowText {
    std::optional<ShowDate> date;
    std::string dateLine;
    std::string venue;
    std::vector<std::string> sourceLines; // source, lineage, taper, transfer
    std::vector<TextTrack> tracks;
};

// Reads a decoded text. A "Disc 2" / "CD 2" / "d2" heading gives the
// disc of the numbered lines that follow it.
ShowText ParseShowText(std::string_view text);

// "m:ss" of a time in seconds.
std::string TrackTimeText(int seconds);

// `s` without the white space at either end.
std::string TrimText(std::string_view s);

// `s` with its ASCII letters in lower case.
std::string LowerAscii(std::string_view s);

} // namespace gv
