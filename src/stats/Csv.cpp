/*
 * Turns a Table, made of column titles and rows of strings, into CSV or tab-separated text, each
 * with a header line of titles, and writes the CSV form to a file.
 */
#include "stats/Csv.h"

#include <fstream>

namespace gv::stats {

namespace {

std::vector<std::string> headerOf(const Table& table) {
    std::vector<std::string> h;
    for (const auto& c : table.columns)
        h.push_back(c.title);
    return h;
}

} // namespace

std::string csvField(std::string_view text) {
    // Only fields holding a comma, quote, CR or LF are quoted; a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string csvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        line += csvField(fields[i]);
    }
    // Every line, the last included, ends with CRLF.
    return line + "\r\n";
}

std::string CsvText(const Table& table) {
    std::string out = csvLine(headerOf(table));
    for (const auto& r : table.rows)
        out += csvLine(r);
    return out;
}

std::string TabText(const Table& table) {
    auto line = [](const std::vector<std::string>& fields) {
        std::string l;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i) l += '\t';
            // Tabs and line breaks become blanks instead of being quoted, since this format has no
            // quoting.
            for (char c : fields[i])
                l += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
        }
        return l + '\n';
    };
    std::string out = line(headerOf(table));
    for (const auto& r : table.rows)
        out += line(r);
    return out;
}

Status WriteCsvFile(const std::string& path, const Table& table) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    const std::string text = CsvText(table);
    // Opening, writing and closing failures all end in the same failure status; checking after
    // close also catches an error while flushing.
    if (f) f.write(text.data(), std::streamsize(text.size()));
    if (f) f.close();
    if (!f) return Status::failure("Could not write '" + path + "'.", "Export failed");
    return Status::success();
}

} // namespace gv::stats
