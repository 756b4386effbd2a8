/*
 * Reads and writes update files made of "[Section]" headers and CRLF lines of comma-separated
 * fields, where text is double-quoted and Null is written as kNullValue. UpdateWriter builds each
 * line in line_ and writes it to a buffered work file. It writes Windows-1252 until a text cannot
 * be encoded, then rewrites the whole file as UTF-8 with a byte-order mark. finish flushes, syncs
 * and renames the work file over the target, while abandon or the destructor deletes it.
 * UpdateReader settles the encoding once in open and refuses UTF-16. next() then returns one field
 * at a time and counts lines, so position and restore can return to an earlier field.
 */
#include "exchange/UpdateFile.h"

#include "store/OutputFile.h"
#include "store/Utf8.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace gv {

namespace {

// Indexed by the Section value; kKeys below must keep the same order, since sectionFromKey maps a
// key's index back to a Section.
const char* const kHeaders[kSectionCount] = {
    "[Dates]",  "[Songs]",  "[Lyrics]",  "[Live]",    "[Info]",   "[Stagetalks]",
    "[Sounds]", "[Covers]", "[DatePic]", "[InfoPic]", "[MP3src]", "[Recordings]"};
const char* const kKeys[kSectionCount] = {"dates",   "songs",      "lyrics", "live",
                                          "info",    "stagetalks", "sounds", "covers",
                                          "datepic", "infopic",    "mp3",    "recordings"};

// Unicode code points of the Windows-1252 bytes 0x80 to 0x9F; the five
// unassigned bytes map to the C1 control of the same number, as Windows
// itself does, so every byte reads back.
const uint16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// ASCII and 0xA0 to 0xFF map to the byte of the same value (0xE9 gives 0xE9); only the 0x80 to
// 0x9F range needs the table. -1 means the code point has no byte.
int cp1252Byte(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh1252[i] == cp) return 0x80 + i;
    return -1;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns -1 for a byte
// that starts no valid sequence (i then moves one byte on).
int32_t nextCodePoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // n is the number of continuation bytes the lead byte calls for; C0, C1, F5 and above, and a
    // stray continuation byte all give -1.
    int n = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    // The test demands i + n < size, so all n continuation bytes must be present; a truncated
    // sequence at the end is invalid.
    if (n < 0 || i + static_cast<size_t>(n) >= s.size()) {
        ++i;
        return -1;
    }
    uint32_t cp = c & (n == 1 ? 0x1F : n == 2 ? 0x0F : 0x07);
    for (int k = 1; k <= n; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((d & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    // C0 and C1 leads are already refused, so only three- and four-byte forms need a minimum here,
    // together with the 0x10FFFF cap and the surrogate range. E2 82 AC gives 0x20AC and moves i by
    // 3.
    bool overlong = (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF));
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF)) {
        // Each failure consumes one byte only, so the caller resumes at the following byte.
        ++i;
        return -1;
    }
    i += static_cast<size_t>(n) + 1;
    return static_cast<int32_t>(cp);
}

// Streaming UTF-8 check over a file's bytes: counts the valid multi-byte
// sequences and the bytes that start or break one that is not valid.
class Utf8Check {
public:
    // State carries over between calls, so a sequence split across two read chunks is still
    // checked as one.
    void feed(const unsigned char* p, size_t n) {
        for (size_t k = 0; k < n; ++k)
            step(p[k]);
    }
    // A sequence left unfinished at the end of the input also makes the input invalid.
    bool valid() const { return invalid == 0 && need == 0; }
    int64_t multi = 0, invalid = 0;

private:
    void step(unsigned char b) {
        if (need > 0) {
            if ((b & 0xC0) == 0x80) {
                cp = (cp << 6) | (b & 0x3F);
                if (--need == 0) {
                    // len is the sequence length, so the limits match those of nextCodePoint: at
                    // least 0x800 for three bytes, and 0x10000 to 0x10FFFF for four.
                    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                        (cp >= 0xD800 && cp <= 0xDFFF))
                        ++invalid;
                    else
                        ++multi;
                }
                return;
            }
            // The breaking byte is not consumed as part of the sequence; it falls through and is
            // examined as a lead byte.
            ++invalid; // a broken sequence; b starts afresh
            need = 0;
        }
        if (b < 0x80) return;
        if (b >= 0xC2 && b < 0xE0)
            need = 1, cp = b & 0x1F, len = 2;
        else if (b >= 0xE0 && b < 0xF0)
            need = 2, cp = b & 0x0F, len = 3;
        else if (b >= 0xF0 && b <= 0xF4)
            need = 3, cp = b & 0x07, len = 4;
        else
            ++invalid;
    }
    int need = 0, len = 0;
    uint32_t cp = 0;
};

bool validUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();)
        if (nextCodePoint(s, i) < 0) return false;
    return true;
}

} // namespace

const char* sectionHeader(Section s) {
    return kHeaders[static_cast<int>(s)];
}
const char* sectionKey(Section s) {
    return kKeys[static_cast<int>(s)];
}

// Keys compare without regard to case, so "DatePic" finds the datepic section.
std::optional<Section> sectionFromKey(std::string_view key) {
    for (int i = 0; i < kSectionCount; ++i)
        if (equalsNoCase(key, kKeys[i])) return sectionAt(i);
    return std::nullopt;
}

std::string ReplaceQuotes(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '"') c = '\'';
    return out;
}

// Each apostrophe becomes a double quote, the reverse of ReplaceQuotes.
std::string EscapeApostrophes(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\'') c = '"';
    return out;
}

// ASCII bytes are skipped one at a time; invalid UTF-8 counts as not fitting.
bool fitsWindows1252(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        int32_t cp = nextCodePoint(s, i);
        if (cp < 0 || cp1252Byte(static_cast<uint32_t>(cp)) < 0) return false;
    }
    return true;
}

std::string utf8ToWindows1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        int32_t cp = nextCodePoint(s, i);
        int b = cp < 0 ? -1 : cp1252Byte(static_cast<uint32_t>(cp));
        // One '?' is written for each code point with no byte, and one for each invalid byte.
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // The extra eighth allows for bytes at or above 0x80, which grow to two or three bytes each.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else
            appendUtf8(out, c < 0xA0 ? kHigh1252[c - 0x80] : c);
    }
    return out;
}

// Accepts an optional '-' followed by 1 to 12 digits only, with no '+' or spaces. Twelve digits
// keep v below 10^12, so it cannot overflow. "-0042" gives -42 when inside [lo, hi]; "" and "-"
// give nullopt.
std::optional<int64_t> parseInteger(std::string_view t, int64_t lo, int64_t hi) {
    size_t i = 0;
    bool neg = false;
    if (!t.empty() && t[0] == '-') {
        neg = true;
        i = 1;
    }
    if (i >= t.size() || t.size() - i > 12) return std::nullopt;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        v = v * 10 + (t[i] - '0');
    }
    if (neg) v = -v;
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

bool sameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // When both files exist, their file identity decides, so two spellings of one file match;
    // otherwise the normalised absolute paths are compared.
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    return fs::weakly_canonical(fs::absolute(a, ec), ec) ==
           fs::weakly_canonical(fs::absolute(b, ec), ec);
}

// ---------------------------------------------------------------- writer

UpdateWriter::~UpdateWriter() {
    // A writer dropped without a successful finish removes its work file.
    abandon();
}

Status UpdateWriter::open(const std::string& path) {
    path_ = path;
    // Every write goes to the work file; path_ is replaced only when finish renames the work file
    // over it.
    f_ = OpenWorkFile(path, work_);
    if (!f_)
        return Status::failure("Cannot create " + path + ": " + std::strerror(errno),
                               "Export failed!", errno);
    std::setvbuf(f_, nullptr, _IOFBF, 1 << 16);
    return Status::success();
}

void UpdateWriter::put(std::string_view s) {
    // The first write error latches: later puts do nothing, and the saved errno is reported by
    // finish.
    if (failed_ || !f_) return;
    if (std::fwrite(s.data(), 1, s.size(), f_) != s.size()) {
        failed_ = true;
        errno_ = errno;
    }
}

void UpdateWriter::putText(std::string_view v) {
    line_ += '"';
    // start marks where the value begins, so only quotes inside the value become apostrophes, not
    // the opening quote.
    size_t start = line_.size();
    bool high = false;
    for (char c : v)
        if (static_cast<unsigned char>(c) >= 0x80) {
            high = true;
            break;
        }
    // Pure ASCII, or any text once the file is UTF-8, goes in unchanged.
    if (!high || utf8_) {
        line_.append(v);
    } else if (fitsWindows1252(v)) {
        line_ += utf8ToWindows1252(v);
    } else {
        switchToUtf8();
        // The switch converts line_ and may lengthen it, so the value's start is taken again.
        start = line_.size();
        line_.append(v);
    }
    // Fields have no escape for a double quote, so each one inside a value becomes an apostrophe.
    for (size_t i = start; i < line_.size(); ++i)
        if (line_[i] == '"') line_[i] = '\'';
    line_ += '"';
}

void UpdateWriter::switchToUtf8() {
    // Set before the rewrite, so later text stays UTF-8 even when the rewrite fails.
    utf8_ = true;
    // The part of the line built so far is still in Windows-1252.
    line_ = windows1252ToUtf8(line_);
    if (failed_ || !f_) return;
    std::string second;
    std::FILE* out = OpenWorkFile(path_, second);
    // The flush must come first so everything put so far is in the old file before it is read
    // back. The new file starts with the byte-order mark.
    bool ok = out && std::fflush(f_) == 0 && std::fwrite("\xEF\xBB\xBF", 1, 3, out) == 3;
    std::FILE* in = ok ? std::fopen(work_.c_str(), "rb") : nullptr;
    ok = ok && in;
    std::string chunk(1 << 16, '\0');
    size_t n;
    while (ok && (n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0) {
        // The conversion works byte by byte, so the chunk boundaries cannot split a character.
        std::string enc = windows1252ToUtf8(std::string_view(chunk.data(), n));
        ok = std::fwrite(enc.data(), 1, enc.size(), out) == enc.size();
    }
    // errno is saved before fclose can change it.
    int err = errno;
    if (in) {
        ok = ok && !std::ferror(in);
        std::fclose(in);
    }
    // On failure the new file is removed, the old one stays as f_, and the latched failure makes
    // finish report it.
    if (!ok) {
        failed_ = true;
        errno_ = err;
        if (out) std::fclose(out);
        if (!second.empty()) ::unlink(second.c_str());
        return;
    }
    // Only after a complete copy is the old work file closed and deleted, and the new one takes
    // its place.
    std::fclose(f_);
    ::unlink(work_.c_str());
    f_ = out;
    std::setvbuf(f_, nullptr, _IOFBF, 1 << 16);
    work_ = second;
}

// Values that are not text are written as their text form, without quotes.
void UpdateWriter::putStored(const Value& v) {
    if (v.isNull())
        line_ += kNullValue;
    else if (v.isText())
        putText(v.toText());
    else
        line_ += v.toText();
}

void UpdateWriter::header(Section s) {
    line_.clear();
    // A blank line goes before every header except the first.
    if (!firstHeader_) line_ += "\r\n";
    firstHeader_ = false;
    line_ += sectionHeader(s);
    line_ += "\r\n";
    put(line_);
}

void UpdateWriter::bare(std::string_view l) {
    line_.assign(l);
    line_ += "\r\n";
    put(line_);
}

void UpdateWriter::count(int64_t n) {
    bare(std::to_string(n));
}

void UpdateWriter::text(std::string_view v) {
    line_.clear();
    putText(v);
    line_ += "\r\n";
    put(line_);
}

void UpdateWriter::stored(const Value& v) {
    line_.clear();
    putStored(v);
    line_ += "\r\n";
    put(line_);
}

void UpdateWriter::storedLine(std::initializer_list<Value> values) {
    line_.clear();
    bool first = true;
    for (const Value& v : values) {
        if (!first) line_ += ',';
        first = false;
        putStored(v);
    }
    line_ += "\r\n";
    put(line_);
}

void UpdateWriter::dateLine(const Value& dateId, const Value& day, const Value& month,
                            const Value& year) {
    line_.clear();
    putStored(dateId);
    line_ += ',';
    putStored(day);
    line_ += ',';
    // The month is a text column: quoted, also when it is Null. A Null
    // month is written "" rather than #NULL#: the date line gives Month as a
    // quoted text, a Null text column is written as an empty text, and
    // readers in the field take the month as a text. It reads back as an
    // empty month, which every window shows and sorts like a Null one.
    putText(month.toText());
    // Day and year go through putStored, so they stay unquoted, and a Null there is written as
    // kNullValue.
    line_ += ',';
    putStored(year);
    line_ += "\r\n";
    put(line_);
}

void UpdateWriter::abandon() {
    // Can be called repeatedly: both the handle and the name are cleared once released.
    if (f_) {
        std::fclose(f_);
        f_ = nullptr;
    }
    if (!work_.empty()) {
        ::unlink(work_.c_str());
        work_.clear();
    }
}

Status UpdateWriter::finish() {
    auto failure = [&](const std::string& what, int err) {
        abandon();
        return Status::failure("Could not write " + path_ + ": " + what +
                                   (err ? std::string(": ") + std::strerror(err) : ""),
                               "Export failed!", err);
    };
    if (!f_) return failure("the file is not open", 0);
    if (!failed_ && std::fflush(f_) != 0) {
        failed_ = true;
        errno_ = errno;
    }
    // EINVAL is tolerated because it means the file cannot be synced, not that the data was lost.
    if (!failed_ && ::fsync(::fileno(f_)) != 0 && errno != EINVAL) {
        failed_ = true;
        errno_ = errno;
    }
    // The file is closed even after a failure, so failure() only has to delete the work file.
    int closeRc = std::fclose(f_);
    f_ = nullptr;
    if (failed_) return failure("write error", errno_);
    if (closeRc != 0) return failure("close error", errno);

    std::string source = work_;
    // Only this rename touches the target; every failure before it leaves the target as it was and
    // removes the work file.
    if (std::rename(source.c_str(), path_.c_str()) != 0)
        return failure("cannot replace the file", errno);
    work_.clear();
    return Status::success();
}

// ---------------------------------------------------------------- reader

UpdateReader::~UpdateReader() {
    if (f_) std::fclose(f_);
}

Status UpdateReader::open(const std::string& path) {
    f_ = std::fopen(path.c_str(), "rb");
    if (!f_)
        return Status::failure("Cannot open " + path + ": " + std::strerror(errno),
                               "File not found!", errno);
    // The byte-order mark settles it. Without one, each value that is valid
    // UTF-8 is read as UTF-8 and any other as Windows-1252: a file written
    // by a UTF-8 editor reads right even where one value was pasted in from
    // elsewhere (plain ASCII reads the same either way).
    unsigned char bom[4] = {0, 0, 0, 0};
    // Up to four bytes are read, enough for both the UTF-8 mark and the zero-byte test.
    size_t n = std::fread(bom, 1, 4, f_);
    // UTF-16 by its mark, or by the zero bytes of its first two characters
    // (an update file starts with a header, never with a zero byte).
    bool utf16 = (n >= 2 && bom[0] == 0xFF && bom[1] == 0xFE) ||
                 (n >= 2 && bom[0] == 0xFE && bom[1] == 0xFF) ||
                 (n == 4 && bom[0] != 0 && bom[1] == 0 && bom[2] != 0 && bom[3] == 0) ||
                 (n == 4 && bom[0] == 0 && bom[1] != 0 && bom[2] == 0 && bom[3] != 0);
    if (utf16) {
        std::fclose(f_);
        f_ = nullptr;
        return Status::failure(kUtf16Message, "File not readable!");
    }
    // bufStart_ starts at 3 so that positions stay offsets from the file's start, past the mark.
    if (n >= 3 && bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF) {
        utf8_ = bom_ = true;
        std::fseek(f_, 3, SEEK_SET);
        bufStart_ = 3;
        encoding_ = "UTF-8";
        return Status::success();
    }
    std::rewind(f_);
    // Without a mark the whole file is scanned once. utf8_ is set only when the file is valid and
    // has at least one multi-byte sequence; decode then decides value by value.
    Utf8Check check;
    size_t got;
    while ((got = std::fread(buf_.data(), 1, buf_.size(), f_)) > 0)
        check.feed(reinterpret_cast<const unsigned char*>(buf_.data()), got);
    utf8_ = check.valid() && check.multi > 0;
    encoding_ = check.valid()     ? (check.multi > 0 ? "UTF-8" : "ASCII")
                : check.multi > 0 ? "UTF-8 and Windows-1252"
                                  : "Windows-1252";
    std::rewind(f_);
    bufStart_ = 0;
    return Status::success();
}

bool UpdateReader::fill() {
    if (!f_) return false;
    // Advancing by the previous buffer's length keeps bufStart_ + pos_ equal to the file offset.
    bufStart_ += static_cast<int64_t>(len_);
    pos_ = 0;
    len_ = std::fread(buf_.data(), 1, buf_.size(), f_);
    return len_ > 0;
}

UpdateReader::Position UpdateReader::position() const {
    return Position{bufStart_ + static_cast<int64_t>(pos_), line_};
}

void UpdateReader::restore(const Position& p) {
    if (!f_) return;
    // The buffer is emptied so the next read refills it from the restored offset.
    std::fseek(f_, static_cast<long>(p.offset), SEEK_SET);
    bufStart_ = p.offset;
    pos_ = len_ = 0;
    line_ = p.line;
}

void UpdateReader::appendChar(std::string& out, int c, int64_t& chars, bool& control) {
    if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) control = true;
    // In UTF-8 mode continuation bytes are not counted, so the limit is in characters and not in
    // bytes.
    if (!utf8_ || (c & 0xC0) != 0x80) ++chars;
    if (chars > kMaxValueChars)
        throw MalformedFile("Malformed update file: a value on line " + std::to_string(line_) +
                            " is longer than " + std::to_string(kMaxValueChars) + " characters");
    out += static_cast<char>(c);
}

void UpdateReader::skipSeparator() {
    // Consumes a single comma or a single line end (CRLF, a lone CR or LF), counting a line for a
    // line end.
    int c = peek();
    if (c == ',') {
        get();
    } else if (c == '\r') {
        get();
        if (peek() == '\n') get();
        ++line_;
    } else if (c == '\n') {
        get();
        ++line_;
    }
}

std::string UpdateReader::decode(std::string&& raw) const {
    bool high = false;
    for (char c : raw)
        if (static_cast<unsigned char>(c) >= 0x80) {
            high = true;
            break;
        }
    // ASCII is returned as it is, with no check.
    if (!high) return std::move(raw);
    if (!bom_) return validUtf8(raw) ? std::move(raw) : windows1252ToUtf8(raw);
    // Behind a byte-order mark the text is UTF-8: keep what reaches the
    // library valid UTF-8.
    std::string out;
    out.reserve(raw.size());
    std::string_view s(raw);
    // Each invalid byte becomes a fixed three-byte replacement sequence, and valid sequences are
    // copied unchanged.
    for (size_t i = 0; i < s.size();) {
        size_t at = i;
        if (nextCodePoint(s, i) < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(s.substr(at, i - at));
    }
    return out;
}

Field UpdateReader::next() {
    Field f;
    int c;
    while ((c = peek()) == ' ' || c == '\t')
        get();
    // Running out of input before a field ends the reading with EndOfFile, not with an empty
    // field.
    if (c < 0) throw EndOfFile();
    int64_t chars = 0;
    std::string raw;
    if (c == '"') {
        get();
        f.quoted = true;
        for (;;) {
            c = get();
            if (c < 0) throw EndOfFile(); // unterminated quote
            // There is no escape: the first double quote after the opening one ends the value.
            if (c == '"') break;
            if (c == '\n') ++line_;
            appendChar(raw, c, chars, f.control);
        }
        // Anything between the closing quote and the separator is dropped.
        while ((c = peek()) >= 0 && c != ',' && c != '\r' && c != '\n') {
            get();
            // These dropped bytes count toward the same limit as the value itself.
            if (++chars > kMaxValueChars)
                throw MalformedFile(
                    "Malformed update file: unreadable text after a value on line " +
                    std::to_string(line_));
        }
        skipSeparator();
        f.text = decode(std::move(raw));
        return f;
    }
    while ((c = peek()) >= 0 && c != ',' && c != '\r' && c != '\n') {
        get();
        appendChar(raw, c, chars, f.control);
    }
    skipSeparator();
    // Trailing blanks are trimmed from unquoted fields only; quoted text keeps its spaces.
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t'))
        raw.pop_back();
    // kNullValue counts as Null only when unquoted, so the same text in quotes stays text.
    if (raw == kNullValue) {
        f.null = true;
        return f;
    }
    f.text = decode(std::move(raw));
    return f;
}

void UpdateReader::seek(std::string_view wanted) {
    for (;;) {
        // Fields are skipped until one equals wanted; if none does, next() throws EndOfFile.
        // Reading then continues after that field's separator.
        Field f = next();
        if (!f.null && f.text == wanted) return;
    }
}

} // namespace gv
