// The wildcard matcher of the Find facility: "*" any run of characters, "?"
// any one character, "#" any one digit, "[list]" one character of the list
// (ranges such as "a-z" allowed) and "[!list]" one character not in it; every
// other character stands for itself, and case is ignored (accented Latin,
// Greek and Cyrillic letters included). The whole text must match the
// pattern, so a search for a part of a text wraps it in "*".
//
// Every connection the store opens has it as the SQL function
// jetmatch(pattern, value): 1 when the value matches, 0 when it does not or
// is Null; an invalid pattern (an unclosed "[", a range running backwards)
// fails the statement with kInvalidPatternMessage, which the engine maps to
// dberr::InvalidPattern.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace gv {

inline constexpr const char* kInvalidPatternMessage = "Invalid pattern string";
namespace dberr {
// The engine's code for a pattern jetmatch() cannot read.
constexpr int InvalidPattern = 93;
} // namespace dberr

// One character in the form case-insensitive comparisons use.
char32_t foldCase(char32_t c);

class JetPattern {
public:
    // The compiled pattern; none when it is invalid.
    static std::optional<JetPattern> compile(std::string_view pattern);
    // Whether the whole UTF-8 text matches.
    bool matches(std::string_view text) const;

private:
    struct Item {
        enum Kind { Char, Any, Digit, Set, Star } kind = Char;
        char32_t ch = 0;         // Char: the folded character
        bool negated = false;    // Set: "[!...]"
        size_t first = 0, n = 0; // Set: its ranges in ranges_
    };
    bool setHolds(const Item& item, char32_t c) const;
    std::vector<Item> items_;
    std::vector<std::pair<char32_t, char32_t>> ranges_;
    // The pattern is "*literal*": a plain substring search does.
    bool substring_ = false;
    std::u32string literal_;
    // The literal as bytes when it is plain ASCII, for texts that are too.
    std::string asciiLiteral_;
    bool ascii_ = false;
};

// Registers jetmatch() on a connection.
void registerJetMatch(sqlite3* db);

} // namespace gv
