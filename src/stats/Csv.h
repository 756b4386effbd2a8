// Tables as text for other programs: CSV after RFC 4180 (CRLF line ends;
// a field holding a comma, quote, CR or LF in quotes with its quotes
// doubled; UTF-8 as the texts are) and tab-separated lines for a terminal
// or a spreadsheet's paste.
#pragma once

#include "stats/StatsTables.h"
#include "store/Status.h"

#include <string>
#include <string_view>
#include <vector>

namespace gv::stats {

std::string csvField(std::string_view text);
std::string csvLine(const std::vector<std::string>& fields);
// The header line and every row.
std::string CsvText(const Table& table);

// Header and rows, fields separated by TAB, lines by LF; a TAB, CR or LF
// inside a field becomes a blank so every row stays one line.
std::string TabText(const Table& table);

// Writes CsvText(table) to a file, replacing it; failure "Could not write
// 'path'." titled "Export failed".
Status WriteCsvFile(const std::string& path, const Table& table);

} // namespace gv::stats
