/*
 * Implements the RecordReader checks: section counts, range-checked numbers, and texts fitted to
 * their declared column sizes, with each size asked of the database once. It also builds the log
 * lines for records that are refused.
 */
#include "exchange/ImportReader.h"

#include "store/Utf8.h"

namespace gv::importer {

int RecordReader::readCount() {
    Field f = in.next();
    // The upper bound keeps the count within int, so the cast on return cannot overflow. A Null or
    // non-numeric count makes the whole file malformed.
    auto v = parseInteger(f.text, 0, 2147483647);
    if (f.null || !v)
        throw MalformedFile("Malformed update file: the count on line " +
                            std::to_string(in.line() - 1) + " is not a number of records ('" +
                            f.text.substr(0, 40) + "')");
    return static_cast<int>(*v);
}

std::optional<Value> RecordReader::number(const Field& f, int64_t lo, int64_t hi, bool allowNull) {
    // A Null field is never parsed: it becomes an empty Value when allowed, and a failure
    // otherwise.
    if (f.null) return allowNull ? std::optional<Value>(Value()) : std::nullopt;
    auto v = parseInteger(f.text, lo, hi);
    if (!v) return std::nullopt;
    return Value(static_cast<long long>(*v));
}

void RecordReader::logBadNumber(int n, const std::string& what, const Field& f) {
    std::string shown = f.null ? std::string(kNullValue) : f.text.substr(0, 40);
    log_(std::to_string(n) + "  " + what + " is not a valid number: '" + shown +
         "' - record skipped!");
}

size_t RecordReader::columnChars(const char* table, const char* column) {
    const std::string key = std::string(table) + "." + column;
    auto it = columnChars_.find(key);
    if (it != columnChars_.end()) return it->second;
    const int size = db_.columnSize(table, column);
    // The size is cached under "table.column", including a 0 for a column with no size, so each
    // column is asked of the database at most once.
    return columnChars_[key] = size > 0 ? static_cast<size_t>(size) : 0;
}

void RecordReader::fitKey(Field& f, const char* table, const char* column) {
    const size_t size = columnChars(table, column);
    // No log line here, because keys are shortened quietly to match rows that were stored
    // shortened.
    if (size > 0 && !f.null && utf8Length(f.text) > size) f.text = shortenTo(f.text, size);
}

void RecordReader::fit(int64_t n, Field& f, const char* table, const char* column) {
    const size_t size = columnChars(table, column);
    // Example: with size 5, "Concerts" (8 characters) is logged in full and stored as "Conce".
    if (size == 0 || f.null || utf8Length(f.text) <= size) return;
    log_(std::to_string(n) + "  " + column + " is longer than " + std::to_string(size) +
         (size == 1 ? " character" : " characters") + " - shortened; in full: " + f.text);
    f.text = shortenTo(f.text, size);
}

bool RecordReader::fileNameTooLong(int64_t n, const Field& f, const char* table, const char* column,
                                   const char* skipped) {
    const size_t size = columnChars(table, column);
    // Returns false, and the record goes on, when the column has no size, the field is Null, or
    // the name fits.
    if (size == 0 || f.null || utf8Length(f.text) <= size) return false;
    log_(std::to_string(n) + "  " + f.text + ": the file name is longer than " +
         std::to_string(size) + " characters - " + skipped);
    return true;
}

std::string RecordReader::refusedName(int n, const Field& f) {
    return std::to_string(n) + "  " + f.text + ": not a plain file name - record skipped!";
}

std::string RecordReader::controlLine(int64_t n, const Field& f) {
    std::string shown;
    // At most the first 40 bytes are shown. Control characters other than tab, CR and LF, and DEL
    // too, are shown as '?'.
    for (char c : f.text.substr(0, 40)) {
        auto u = static_cast<unsigned char>(c);
        shown += (u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F ? '?' : c;
    }
    return std::to_string(n) + "  A text holds a control character: '" + shown +
           "' - record skipped!";
}

bool RecordReader::refuseControl(int n, std::initializer_list<const Field*> fields) {
    // Only the first offending field is logged, and the caller skips the whole record.
    for (const Field* f : fields)
        if (f->control) {
            log_(controlLine(n, *f));
            return true;
        }
    return false;
}

} // namespace gv::importer
