// The update file: the plain-text file libraries exchange their contents
// through. Twelve sections in a fixed order, each a header line, a count
// line and its records; quoted texts, bare numbers, "#NULL#" for a missing
// stored value, CR LF line ends.
//
// Encoding: a file is written in Windows-1252 when every text fits, else in
// UTF-8 behind a byte-order mark. The reader takes both; without a mark it
// reads each value as UTF-8 when it is valid UTF-8 and as Windows-1252
// otherwise, so files from other collectors (also ones mixing the two) and
// our own read back to the same texts. UTF-16 files are refused.
#pragma once

#include "store/Database.h"
#include "store/FileNames.h"
#include "store/Status.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gv {

inline constexpr const char* kDefaultUpdateFile = "Updates.txt";
inline constexpr const char* kDefaultImportLog = "log.txt";

enum class Section {
    Dates,
    Songs,
    Lyrics,
    Live,
    Info,
    Stagetalks,
    Sounds,
    Covers,
    DatePic,
    InfoPic,
    MP3src,
    Recordings
};
inline constexpr int kSectionCount = 12;

// "[Dates]" ... "[Recordings]", in file order.
const char* sectionHeader(Section s);
// "dates", "songs", ... "recordings": the names the command line takes.
const char* sectionKey(Section s);
std::optional<Section> sectionFromKey(std::string_view key);
inline Section sectionAt(int i) {
    return static_cast<Section>(i);
}

inline constexpr const char* kMarkDate = "<d>";
inline constexpr const char* kMarkRecording = "<r>";
inline constexpr const char* kMarkConcert = "<c>";
inline constexpr const char* kMarkTrack = "<t>";
inline constexpr const char* kNullValue = "#NULL#";

// Longest value a file may hold: the longest text a library column takes.
inline constexpr int kMaxValueChars = 64000;

// Every double quote of the text becomes an apostrophe (the writer's rule).
std::string ReplaceQuotes(std::string_view text);
// Every apostrophe becomes a double quote: the text a library held before
// the writer turned its double quotes into apostrophes (second look-up).
std::string EscapeApostrophes(std::string_view text);

// Windows-1252 <-> UTF-8.
bool fitsWindows1252(std::string_view utf8);
std::string utf8ToWindows1252(std::string_view utf8); // characters that do not fit become '?'
std::string windows1252ToUtf8(std::string_view bytes);

// Strict integer: optional '-', digits only, within [lo, hi].
std::optional<int64_t> parseInteger(std::string_view text, int64_t lo, int64_t hi);

// Whether two paths name the same file (also when one does not exist yet
// and the two are spelled differently).
bool sameFile(const std::string& a, const std::string& b);

// ---------------------------------------------------------------- writer

// Writes an update file. The text goes to a work file beside the target;
// finish() puts it in place only when every write succeeded, so a failed
// export never leaves a half file over a good one. Texts are written in
// Windows-1252 until one does not fit; the work file is then recoded to
// UTF-8 behind a byte-order mark and the rest follows in UTF-8.
class UpdateWriter {
public:
    UpdateWriter() = default;
    ~UpdateWriter();
    UpdateWriter(const UpdateWriter&) = delete;
    UpdateWriter& operator=(const UpdateWriter&) = delete;

    Status open(const std::string& path);

    // The empty line (but before the first) and the header.
    void header(Section s);
    void bare(std::string_view line);  // a bare line: markers, counts
    void count(int64_t n);             // a bare number line
    void text(std::string_view value); // one quoted text line
    void stored(const Value& v);       // one line: the value as stored
    // Several values on one line, each as stored (`Vol`, `of vols`).
    void storedLine(std::initializer_list<Value> values);
    // The date line of [Dates]: DateID, Day, Month, Year.
    void dateLine(const Value& dateId, const Value& day, const Value& month, const Value& year);

    bool failed() const { return failed_; }
    // Closes the work file and moves the result over the target.
    Status finish();
    // Removes the work file; the target stays as it was.
    void abandon();

private:
    void put(std::string_view s);
    void putStored(const Value& v);
    void putText(std::string_view v);
    void switchToUtf8();

    std::FILE* f_ = nullptr;
    std::string path_, work_;
    std::string line_;
    bool failed_ = false;
    int errno_ = 0;
    bool utf8_ = false;
    bool firstHeader_ = true;
};

// ---------------------------------------------------------------- reader

// Input past the end of the file (also inside an unterminated quote).
struct EndOfFile : std::runtime_error {
    EndOfFile() : std::runtime_error("Input past end of file") {}
};
// A file that cannot be read as an update file (a value past the limit).
struct MalformedFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Error numbers reported with these failures.
inline constexpr int kErrInputPastEnd = 62;
inline constexpr int kErrMalformedFile = 1004;

struct Field {
    bool null = false;    // "#NULL#"
    bool quoted = false;  // was written in double quotes
    bool control = false; // holds a control character other than tab, CR and LF
    std::string text;     // UTF-8, without its quotes

    // The value as it goes into a text column: Null stays Null.
    Value asStored() const { return null ? Value() : Value(text); }
};

class UpdateReader {
public:
    struct Position {
        int64_t offset = 0;
        int64_t line = 1;
    };

    UpdateReader() = default;
    ~UpdateReader();
    UpdateReader(const UpdateReader&) = delete;
    UpdateReader& operator=(const UpdateReader&) = delete;

    // Opens the file and settles its encoding. UTF-16 files are refused.
    Status open(const std::string& path);

    // The next value. Throws EndOfFile or MalformedFile.
    Field next();
    std::string nextText() { return next().text; }
    // Reads values until one equals `wanted` (quoted or bare alike).
    void seek(std::string_view wanted);

    // True when every text is read as UTF-8 (a byte-order mark, or a file
    // that is valid UTF-8 throughout).
    bool utf8() const { return utf8_; }
    // The encoding the file is read as, for the log: "UTF-8", "Windows-1252",
    // "ASCII", or "UTF-8 and Windows-1252" for a file mixing the two.
    const std::string& encoding() const { return encoding_; }
    int64_t line() const { return line_; }
    Position position() const;
    void restore(const Position& p);

private:
    int peek() {
        if (pos_ < len_) return static_cast<unsigned char>(buf_[pos_]);
        return fill() ? static_cast<unsigned char>(buf_[pos_]) : -1;
    }
    int get() {
        int c = peek();
        if (c >= 0) ++pos_;
        return c;
    }
    bool fill();
    void appendChar(std::string& out, int c, int64_t& chars, bool& control);
    void skipSeparator();
    std::string decode(std::string&& raw) const;

    std::FILE* f_ = nullptr;
    std::array<char, 65536> buf_{};
    size_t pos_ = 0, len_ = 0;
    int64_t bufStart_ = 0; // file offset of buf_[0]
    int64_t line_ = 1;
    bool utf8_ = false;
    bool bom_ = false;
    std::string encoding_;
};

inline constexpr const char* kUtf16Message = "UTF-16 files are not supported";

} // namespace gv
