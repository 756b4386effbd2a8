/*
 * Text helpers with no shared state: a strict numeric parse that checks the whole trimmed text by
 * hand before strtod converts it, a step from a text's first code point to the next one, and a
 * prefix cut that counts UTF-8 lead bytes.
 */
#include "recordings/RecText.h"

#include "store/Utf8.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace gv {

std::optional<double> recNumber(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    std::string t(s.substr(b, e - b));
    if (t.empty()) return std::nullopt;
    size_t i = 0;
    if (t[i] == '+' || t[i] == '-') ++i;
    size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i, ++digits;
    }
    // A sign or point with no digit, such as "-" or ".", is not a number.
    if (digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    // Any leftover text, as in "12abc", rejects the field, so strtod never quietly stops before
    // the end.
    if (i != t.size()) return std::nullopt;
    errno = 0;
    double v = std::strtod(t.c_str(), nullptr);
    // A value strtod reports as out of range, such as "1e999", gives nothing rather than a huge or
    // zero value.
    if (errno == ERANGE) return std::nullopt;
    return v;
}

std::string nextCharacter(std::string_view s) {
    if (s.empty()) return "a";
    size_t len = 0;
    uint32_t cp = decodeUtf8(s, &len);
    std::string out;
    appendUtf8(out, cp + 1);
    return out;
}

std::string firstCharacters(std::string_view s, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Only lead bytes count, not 10xxxxxx continuation bytes. For "héllo" with n = 2, the cut
        // falls at the lead byte of the first "l", giving "hé".
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == n) return std::string(s.substr(0, i));
            ++count;
        }
    }
    return std::string(s);
}

} // namespace gv
