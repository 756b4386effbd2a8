// Small text helpers of the recordings code: character counts, the numeric
// test the entry fields use, and stepping a medley letter.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gv {

// The number a field holds when it reads as one: blanks around it, an
// optional sign, digits with an optional decimal point and exponent.
// Nothing for the empty text or anything else.
std::optional<double> recNumber(std::string_view s);

// The character after the first one of a text ("a" -> "b"); "a" for the
// empty text.
std::string nextCharacter(std::string_view s);

// The first n characters of a UTF-8 text.
std::string firstCharacters(std::string_view s, size_t n);

} // namespace gv
