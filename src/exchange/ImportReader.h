// Inside the import: reading the records of an update file. The count of a
// section, numbers held to their range, texts fitted to their columns, and
// the refusal of a record whose texts hold control characters or whose file
// name is no plain name or too long; each with its line in the import log.
#pragma once

#include "exchange/UpdateFile.h"
#include "store/Database.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace gv::importer {

class RecordReader {
public:
    using LogFn = std::function<void(const std::string& line)>;
    RecordReader(UpdateReader& reader, Database& db, LogFn log)
        : in(reader), db_(db), log_(std::move(log)) {}

    UpdateReader& in;

    // Reads the section's count: a whole number from 0 up, else the file is malformed.
    int readCount();
    // A number of a record, strictly an integer in [lo, hi]; Null when allowNull.
    static std::optional<Value> number(const Field& f, int64_t lo, int64_t hi, bool allowNull);
    void logBadNumber(int n, const std::string& what, const Field& f);
    static bool isMark(const Field& f, const char* mark) { return !f.null && f.text == mark; }

    // Texts longer than their column (the size the library declares) are
    // shortened to it at a character boundary, with a log line giving the
    // full text. A reference to a row stored so (a concert's details, a
    // song's title) is shortened the same way, without a line, so that it
    // finds that row.
    void fit(int64_t n, Field& f, const char* table, const char* column);
    void fitKey(Field& f, const char* table, const char* column);
    // A file name longer than its column is not shortened (it would name
    // another file): logged, and true, so the record or track is skipped.
    bool fileNameTooLong(int64_t n, const Field& f, const char* table, const char* column,
                         const char* skipped = "record skipped!");
    // The line for a file name that is not a bare name.
    static std::string refusedName(int n, const Field& f);
    // The declared size of a text column; 0 for none (a memo).
    size_t columnChars(const char* table, const char* column);

    // A record whose texts hold control characters (other than tab, CR and
    // LF) is refused with a log line; true when refused.
    bool refuseControl(int n, std::initializer_list<const Field*> fields);
    static std::string controlLine(int64_t n, const Field& f);

private:
    Database& db_;
    LogFn log_;
    std::unordered_map<std::string, size_t> columnChars_;
};

// The first `chars` characters of a UTF-8 text, counted as utf8Length
// counts them (code points): never cut inside a character.
inline std::string shortenTo(const std::string& s, size_t chars) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (n == chars) return s.substr(0, i);
        ++n;
    }
    return s;
}

} // namespace gv::importer
