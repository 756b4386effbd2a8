/*
 * Turns the bytes of a show's text file into UTF-8 and reads the date, venue, source lines and
 * numbered track list from it. DecodeShowText chooses UTF-16 by its byte-order mark, keeps valid
 * UTF-8, and otherwise maps each byte as Windows-1252. ParseShowText then splits the decoded text
 * into trimmed lines and sorts each one into a labelled line, a disc heading, a track (through
 * ParseTrackLine) or the first date line (through FindShowDate). The disc from the last heading
 * carries over to later tracks that have none of their own. The venue is settled after the loop,
 * from a venue label or from the text around the first date.
 */
#include "showfolder/ShowText.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace gv {

namespace {

// Writes one code point as 1 to 4 UTF-8 bytes, chosen by its size. For example, U+00E9 is below
// 0x800 and becomes 0xC3 0xA9: 0xC0|(0xE9>>6) and 0x80|(0xE9&0x3F).
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = uint8_t(s[i]);
        // n is the count of continuation bytes the lead byte announces: 110xxxxx gives 1, 1110xxxx
        // gives 2 and 11110xxx gives 3. A stray continuation byte, or a byte from 0xF8 up, gives
        // -1 and the text is not UTF-8.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0) return false;
        // A sequence cut off by the read limit still counts as UTF-8.
        if (n > 0 && i + size_t(n) >= s.size()) return true;
        for (int k = 1; k <= n; ++k)
            if ((uint8_t(s[i + size_t(k)]) & 0xC0) != 0x80) return false;
        i += size_t(n) + 1;
    }
    return true;
}

// Windows-1252's characters 0x80..0x9F; 0 where the code page has none.
constexpr uint16_t kCp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Two-digit years pivot at 30, so 77 gives 1977 and 29 gives 2029. Four-digit years pass through
// unchanged.
int fullYear(int y, size_t digits) {
    if (digits == 4) return y;
    return y >= 30 ? 1900 + y : 2000 + y;
}

bool validDate(const ShowDate& d) {
    // The day table allows 29 for February in every year. Years outside 1900..2099 are refused.
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return d.year >= 1900 && d.year <= 2099 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= days[d.month - 1];
}

// Only the first three letters are compared, so "May", "march" and "Sept" all match. The result is
// 0 when no month matches, and both callers test this before they build a date.
int monthOf(std::string_view name) {
    static const char* names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    std::string l = LowerAscii(name.substr(0, 3));
    for (int i = 0; i < 12; ++i)
        if (l == names[i]) return i + 1;
    return 0;
}

} // namespace

// The UTF-16 lambda starts at offset 2 to step over the byte-order mark. Its loop needs two bytes
// per unit, so a final odd byte is dropped.
std::string DecodeShowText(std::string_view b) {
    std::string out;
    auto u16 = [&](bool le) {
        for (size_t i = 2; i + 1 < b.size(); i += 2) {
            uint32_t u = le ? uint8_t(b[i]) | uint8_t(b[i + 1]) << 8
                            : uint8_t(b[i]) << 8 | uint8_t(b[i + 1]);
            // A high surrogate followed by a low one becomes one code point. For example, D83D
            // DE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600. Any surrogate left unpaired
            // becomes U+FFFD on the next lines.
            if (u >= 0xD800 && u < 0xDC00 && i + 3 < b.size()) {
                uint32_t lo = le ? uint8_t(b[i + 2]) | uint8_t(b[i + 3]) << 8
                                 : uint8_t(b[i + 2]) << 8 | uint8_t(b[i + 3]);
                if (lo >= 0xDC00 && lo < 0xE000) {
                    appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                    i += 2;
                    continue;
                }
            }
            if (u >= 0xD800 && u < 0xE000) u = 0xFFFD;
            appendUtf8(out, u);
        }
        return out;
    };
    // The byte-order marks are tested before any UTF-8 check. This keeps a UTF-16 file's many zero
    // bytes out of the UTF-8 path, where they would be dropped.
    if (b.size() >= 2 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xFE) return u16(true);
    if (b.size() >= 2 && uint8_t(b[0]) == 0xFE && uint8_t(b[1]) == 0xFF) return u16(false);
    if (b.size() >= 3 && uint8_t(b[0]) == 0xEF && uint8_t(b[1]) == 0xBB && uint8_t(b[2]) == 0xBF)
        b.remove_prefix(3);
    std::string_view clean = b;
    // Valid UTF-8 is kept byte for byte, except NUL bytes. Those are dropped here and in the
    // fallback below.
    if (validUtf8(clean)) {
        for (char c : clean)
            if (c != '\0') out += c;
        return out;
    }
    // In the fallback every byte is read as Windows-1252. ASCII stays as it is, 0x80..0x9F go
    // through kCp1252 with U+FFFD for its gaps, and 0xA0..0xFF become the code points of the same
    // value.
    for (char ch : b) {
        auto c = uint8_t(ch);
        if (c == 0) continue;
        if (c < 0x80)
            out += char(c);
        else if (c < 0xA0)
            appendUtf8(out, kCp1252[c - 0x80] ? kCp1252[c - 0x80] : 0xFFFD);
        else
            appendUtf8(out, c);
    }
    return out;
}

// Builds the two-digit year, month and day as YYMMDD, and adds 1000000 for years from 2000 so
// later dates stay larger. For example, 8 May 1977 gives 770508 and 20 Feb 2003 gives 1030220.
int64_t ShowDate::dateId() const {
    int64_t id = int64_t(year % 100) * 10000 + month * 100 + day;
    return year > 1999 ? id + 1000000 : id;
}

std::string ShowDate::text() const {
    static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // month must be 1..12 here, because it indexes names at month - 1.
    return std::to_string(day) + " " + names[month - 1] + " " + std::to_string(year);
}

// Each of the four patterns gives at most its first valid match. Of those, the one whose first
// capture starts earliest wins, and on a tie the pattern tried first wins (ymd, mdy, dMonY,
// monDY). For example, ymd reads "05/08/77" as year 2005, month 8, day 77 and refuses it, so mdy's
// 8 May 1977 is taken.
std::optional<ShowDate> FindShowDate(std::string_view textView, size_t* end) {
    const std::string text(textView);
    // Year first (4 or 2 digits), numbers not part of longer numbers.
    static const std::regex ymd(
        R"((?:^|[^0-9])((?:19|20)\d\d|\d\d)[-./_](\d\d?)[-./_](\d\d?)(?![0-9]))");
    static const std::regex mdy(R"((?:^|[^0-9])(\d\d?)/(\d\d?)/((?:19|20)\d\d|\d\d)(?![0-9]))");
    static const std::regex dMonY(
        R"((?:^|[^0-9A-Za-z])(\d\d?)(?:st|nd|rd|th)?[ -]([A-Za-z]{3,9})\.?[ ,-]+((?:19|20)\d\d)(?![0-9]))");
    static const std::regex monDY(
        R"((?:^|[^A-Za-z])([A-Za-z]{3,9})\.? (\d\d?)(?:st|nd|rd|th)?,? ((?:19|20)\d\d)(?![0-9]))");
    struct Hit {
        size_t pos, end;
        ShowDate d;
    };
    std::optional<Hit> best;
    auto consider = [&](const std::smatch& x, ShowDate d) {
        if (!validDate(d)) return;
        size_t pos = size_t(x.position(1));
        // end is just past the last character matched by the winning pattern. ParseShowText reads
        // the venue from there.
        if (!best || pos < best->pos) best = Hit{pos, size_t(x.position(0) + x.length(0)), d};
    };
    for (auto it = std::sregex_iterator(text.begin(), text.end(), ymd);
         it != std::sregex_iterator(); ++it) {
        const auto& x = *it;
        ShowDate d{fullYear(std::stoi(x[1]), size_t(x[1].length())), std::stoi(x[2]),
                   std::stoi(x[3])};
        if (validDate(d)) {
            consider(x, d);
            break;
        }
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), mdy);
         it != std::sregex_iterator(); ++it) {
        const auto& x = *it;
        ShowDate d{fullYear(std::stoi(x[3]), size_t(x[3].length())), std::stoi(x[1]),
                   std::stoi(x[2])};
        if (validDate(d)) {
            consider(x, d);
            break;
        }
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), dMonY);
         it != std::sregex_iterator(); ++it) {
        const auto& x = *it;
        ShowDate d{std::stoi(x[3]), monthOf(x[2].str()), std::stoi(x[1])};
        if (d.month && validDate(d)) {
            consider(x, d);
            break;
        }
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), monDY);
         it != std::sregex_iterator(); ++it) {
        const auto& x = *it;
        ShowDate d{std::stoi(x[3]), monthOf(x[1].str()), std::stoi(x[2])};
        if (d.month && validDate(d)) {
            consider(x, d);
            break;
        }
    }
    if (!best) return std::nullopt;
    if (end) *end = best->end;
    return best->d;
}

// Repeats while the trimmed title ends in '>'. Each round removes that '>' and any run of '-', '='
// or '>' before it, so "Scarlet Begonias ->" and "Help >>" both set segue. A title ending in a
// bare '-' is left alone.
std::string StripSegue(std::string_view titleView, bool& segue) {
    std::string t = TrimText(titleView);
    segue = false;
    for (;;) {
        if (t.size() >= 1 && t.back() == '>') {
            segue = true;
            t.pop_back();
            while (!t.empty() && (t.back() == '-' || t.back() == '=' || t.back() == '>'))
                t.pop_back();
            t = TrimText(t);
            continue;
        }
        break;
    }
    return t;
}

std::optional<TextTrack> ParseTrackLine(std::string_view lineView) {
    const std::string line = TrimText(lineView);
    static const std::regex re(
        R"(^(?:[dD](\d{1,2})\s*[tT](\d{1,3})|(\d)-(\d{1,3})|[tT]?(\d{1,3}))\s*[.):\-]?\s+(.+)$)");
    std::smatch m;
    if (!std::regex_match(line, m, re)) return std::nullopt;
    TextTrack t;
    if (m[1].matched) {
        t.disc = std::stoi(m[1]);
        t.track = std::stoi(m[2]);
    } else if (m[3].matched) {
        t.disc = std::stoi(m[3]);
        t.track = std::stoi(m[4]);
    } else {
        t.track = std::stoi(m[5]);
    }
    std::string rest = TrimText(m[6].str());
    // Removes a dash that is still left, as in "01. - Song", where the separator pattern already
    // took the '.'.
    if (!rest.empty() && rest[0] == '-') rest = TrimText(rest.substr(1));
    // A time at the end: [7:12], (7:12), {7:12} or 7:12, before or after a
    // segue mark.
    static const std::regex timeRe(
        R"(^(.*?)\s*[\[({]?\s*(\d{1,3}):([0-5]\d)(?::([0-5]\d))?\s*[\])}]?\s*(-*>)?\s*$)");
    std::smatch tm;
    // A time is taken only when text remains before it; otherwise the line stays a title and fails
    // the letter test. With three parts the first is hours, so 1:02:03 gives 3723 seconds. A segue
    // mark after the time is put back as " >" so StripSegue still sees it.
    if (std::regex_match(rest, tm, timeRe) && !tm[1].str().empty()) {
        int a = std::stoi(tm[2]), b = std::stoi(tm[3]);
        t.seconds = tm[4].matched ? (a * 3600 + b * 60 + std::stoi(tm[4])) : a * 60 + b;
        rest = tm[1].str() + (tm[5].matched ? " >" : "");
    }
    t.title = StripSegue(rest, t.segue);
    if (t.title.empty()) return std::nullopt;
    // A title without letters (a number, a date, "16/44") is not a track.
    bool letters = std::any_of(t.title.begin(), t.title.end(), [](char c) {
        return std::isalpha(uint8_t(c)) || uint8_t(c) >= 0x80;
    });
    // A line that holds a date anywhere is never a track, so a numbered date heading falls through
    // to the date search in ParseShowText.
    if (!letters || FindShowDate(line)) return std::nullopt;
    std::string l = LowerAscii(t.title);
    // Whole words such as "24 bit" or "96 kHz" mark a technical line. The search runs on the
    // lower-cased title.
    static const std::regex techRe(R"(\b(bit|khz|hz|kbps)\b)");
    if (std::regex_search(l, techRe)) return std::nullopt;
    return t;
}

// Minutes are not capped, so 3723 gives "62:03". A negative time means unknown and gives an empty
// string.
std::string TrackTimeText(int seconds) {
    if (seconds < 0) return {};
    std::string s = std::to_string(seconds % 60);
    if (s.size() < 2) s = "0" + s;
    return std::to_string(seconds / 60) + ":" + s;
}

ShowText ParseShowText(std::string_view text) {
    ShowText st;
    std::vector<std::string> lines;
    size_t start = 0;
    // A last line without a newline is still read. A CR before each LF is removed, so CRLF files
    // split the same way.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view l =
            text.substr(start, nl == std::string_view::npos ? text.npos : nl - start);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(TrimText(l));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    static const std::regex discHead(
        R"(^(?:cd|disc|disk|d)\s*[-#:]?\s*(\d{1,2})\s*[:.\-]?\s*(?:\(.*\))?$)", std::regex::icase);
    static const std::regex label(
        R"(^(source|src|lineage|transfer|taper|taped by|recorded by|equipment|mics?|location|venue)\s*[:=-]\s*(.*)$)",
        std::regex::icase);
    int disc = 0;
    int dateLine = -1;
    std::string labelledVenue;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.empty()) continue;
        std::smatch m;
        // Labels are tested before disc headings and tracks. Only the first venue or location
        // label is kept; every other label line goes whole into sourceLines.
        if (std::regex_match(l, m, label)) {
            std::string key = LowerAscii(m[1].str());
            if (key == "venue" || key == "location") {
                if (labelledVenue.empty()) labelledVenue = TrimText(m[2].str());
            } else {
                st.sourceLines.push_back(l);
            }
            continue;
        }
        // A heading sets the disc for every later track line that carries no disc. Before any
        // heading that disc stays 0.
        if (std::regex_match(l, m, discHead)) {
            disc = std::stoi(m[1]);
            continue;
        }
        if (auto t = ParseTrackLine(l)) {
            if (t->disc == 0) t->disc = disc;
            st.tracks.push_back(*t);
            continue;
        }
        // Only the first line with a date sets date, dateLine and the index the venue search
        // starts from.
        if (!st.date) {
            if (auto d = FindShowDate(l)) {
                st.date = d;
                st.dateLine = l;
                dateLine = int(i);
            }
        }
    }
    if (!labelledVenue.empty()) {
        st.venue = labelledVenue;
    } else if (dateLine >= 0) {
        // The venue is what follows the date on its line, else the next one
        // or two lines (venue, then town) before anything else.
        const std::string& dl = lines[size_t(dateLine)];
        // Takes the text after the date, without leading separators. For example, "1977-05-08 -
        // Barton Hall, Ithaca" gives the venue "Barton Hall, Ithaca".
        size_t end = 0;
        FindShowDate(dl, &end);
        std::string after = TrimText(dl.substr(std::min(end, dl.size())));
        while (!after.empty() && std::string("-,:;|/").find(after[0]) != std::string::npos)
            after = TrimText(after.substr(1));
        if (!after.empty()) {
            st.venue = after;
        } else {
            std::vector<std::string> parts;
            // Takes at most two lines. Blank lines are skipped until the first one is found; after
            // that a blank line, a track, a label or a disc heading ends the search. For example,
            // "Barton Hall" then "Ithaca, NY" give "Barton Hall, Ithaca, NY".
            for (size_t i = size_t(dateLine) + 1; i < lines.size() && parts.size() < 2; ++i) {
                const std::string& l = lines[i];
                if (l.empty()) {
                    if (!parts.empty()) break;
                    continue;
                }
                std::smatch lm;
                if (ParseTrackLine(l) || std::regex_match(l, lm, label) ||
                    std::regex_match(l, lm, discHead))
                    break;
                parts.push_back(l);
            }
            for (size_t k = 0; k < parts.size(); ++k)
                st.venue += (k ? ", " : "") + parts[k];
        }
    }
    return st;
}

std::string LowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = char(std::tolower(uint8_t(c)));
    return r;
}

std::string TrimText(std::string_view s) {
    size_t b = 0, e = s.size();
    // The same cast guards isspace against UTF-8 bytes. The result is a new string holding the
    // trimmed part.
    while (b < e && std::isspace(uint8_t(s[b])))
        ++b;
    while (e > b && std::isspace(uint8_t(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

} // namespace gv
