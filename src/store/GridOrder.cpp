/*
 * Ranks each grid cell as empty, number or text and compares only within a rank; gridNumber
 * decides which cells count as numbers.
 */
#include "store/GridOrder.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace gv {

std::optional<double> gridNumber(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    s = s.substr(b, e - b);
    // Takes an optional sign, digits and one optional fractional part, with at least one digit in
    // all: "5.", ".5" and "-2" pass, while "-", "1e3" and "1,5" give nothing.
    size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    if (digits == 0 || i != s.size()) return std::nullopt;
    return std::strtod(std::string(s).c_str(), nullptr);
}

int CompareGridCells(std::string_view a, std::string_view b) {
    auto rank = [](std::string_view s, std::optional<double>& n) {
        if (s.empty()) return 0;
        n = gridNumber(s);
        return n ? 1 : 2;
    };
    std::optional<double> x, y;
    const int ra = rank(a, x), rb = rank(b, y);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    // Numbers compare by value, so "9" sorts before "10", which as texts would come after it.
    if (ra == 1) return *x < *y ? -1 : (*x > *y ? 1 : 0);
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int p = std::tolower(static_cast<unsigned char>(a[i]));
        const int q = std::tolower(static_cast<unsigned char>(b[i]));
        if (p != q) return p < q ? -1 : 1;
    }
    // Equal ignoring case up to the shorter length: the shorter sorts first, "ab" before "Abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace gv
