/*
 * Compiles a wildcard pattern into items and set ranges, folding case on the pattern and on every
 * text, so matching is plain character comparison. A "*literal*" pattern is marked when compiled
 * and answered by a substring search, after an ASCII byte scan when both sides allow it; any other
 * pattern goes through a greedy matcher. The SQL function keeps the compiled pattern in SQLite's
 * auxiliary data for its pattern argument, so a bound pattern need not be compiled again for each
 * row.
 */
#include "store/JetMatch.h"

#include "store/Utf8.h"

#include <sqlite3.h>

namespace gv {

char32_t foldCase(char32_t c) {
    // ASCII capitals move up by 32 ('A' to 'a'); in the Latin-1 block so does every code from 0xC0
    // to 0xDE except 0xD7.
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32; // Latin-1
    if (c >= 0x100 && c <= 0x17F) {                         // Latin Extended-A
        if (c == 0x130) return 'i';
        if (c == 0x178) return 0xFF;
        // In Latin Extended-A most pairs put the capital on an even code and the small letter on
        // the next, so c | 1 folds both (0x100 and 0x101 give 0x101); in these two runs the
        // capital is odd and moves up by one.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 ? c + 1 : c;
        if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
        return c | 1;
    }
    if (c >= 0x370 && c <= 0x3FF) { // Greek
        if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
        if (c == 0x386) return 0x3AC;
        if (c >= 0x388 && c <= 0x38A) return c + 37;
        if (c == 0x38C) return 0x3CC;
        if (c == 0x38E || c == 0x38F) return c + 63;
        if (c == 0x3C2) return 0x3C3; // final sigma
        return c;
    }
    if (c >= 0x400 && c <= 0x4FF) { // Cyrillic
        // 0x400 to 0x40F fold to 0x450 to 0x45F, and 0x410 to 0x42F to 0x430 to 0x44F; the two
        // higher runs pair even and odd codes as in Latin Extended-A.
        if (c <= 0x40F) return c + 80;
        if (c <= 0x42F) return c + 32;
        if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return c | 1;
        return c;
    }
    return c;
}

namespace {

// The folded characters of a UTF-8 text, in a buffer kept per thread so that
// matching a row does not allocate.
const std::u32string& foldedText(std::string_view text) {
    // Every call returns the same buffer, so a result is good only until the next call on this
    // thread; compile copies it for that reason.
    thread_local std::u32string buf;
    buf.clear();
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            buf.push_back(b >= 'A' && b <= 'Z' ? b + 32 : b);
            ++i;
            continue;
        }
        size_t len = 1;
        buf.push_back(foldCase(decodeUtf8(text.substr(i), &len)));
        i += len;
    }
    return buf;
}

} // namespace

std::optional<JetPattern> JetPattern::compile(std::string_view pattern) {
    JetPattern p;
    // The pattern is folded like the texts, so "[A-Z]" becomes the range a to z and "ABC" matches
    // "abc".
    const std::u32string chars = foldedText(pattern);
    for (size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i];
        Item item;
        switch (c) {
        case U'*':
            // Runs of "*" mean what one does.
            if (!p.items_.empty() && p.items_.back().kind == Item::Star) continue;
            item.kind = Item::Star;
            break;
        case U'?':
            item.kind = Item::Any;
            break;
        case U'#':
            item.kind = Item::Digit;
            break;
        case U'[': {
            size_t j = i + 1;
            if (j < chars.size() && chars[j] == U'!') {
                item.negated = true;
                ++j;
            }
            item.kind = Item::Set;
            item.first = p.ranges_.size();
            while (j < chars.size() && chars[j] != U']') {
                char32_t lo = chars[j], hi = lo;
                // "a-z" is a range; a "-" first or last in the list is itself.
                if (j + 2 < chars.size() && chars[j + 1] == U'-' && chars[j + 2] != U']') {
                    hi = chars[j + 2];
                    if (hi < lo) return std::nullopt;
                    j += 2;
                }
                p.ranges_.emplace_back(lo, hi);
                ++j;
            }
            if (j >= chars.size()) return std::nullopt; // no closing "]"
            item.n = p.ranges_.size() - item.first;
            i = j;
            // "[]" stands for no character at all.
            if (item.n == 0 && !item.negated) continue;
            break;
        }
        default:
            item.ch = c;
        }
        p.items_.push_back(item);
    }
    const auto& it = p.items_;
    // "*abc*" compiles to Star, a, b, c, Star and becomes a substring search for "abc"; "*a?c*"
    // keeps the general way, as "?" is no Char item.
    if (it.size() >= 2 && it.front().kind == Item::Star && it.back().kind == Item::Star) {
        p.substring_ = true;
        for (size_t k = 1; k + 1 < it.size(); ++k) {
            if (it[k].kind != Item::Char) {
                p.substring_ = false;
                break;
            }
            p.literal_.push_back(it[k].ch);
        }
        p.ascii_ = p.substring_;
        for (char32_t c : p.literal_) {
            p.ascii_ = p.ascii_ && c < 0x80;
            p.asciiLiteral_ += static_cast<char>(c);
        }
    }
    return p;
}

bool JetPattern::setHolds(const Item& item, char32_t c) const {
    bool in = false;
    // Stops at the first range that holds c; a negated set flips the answer, so "[!]" with no
    // ranges matches any one character.
    for (size_t k = item.first; k < item.first + item.n && !in; ++k)
        in = ranges_[k].first <= c && c <= ranges_[k].second;
    return in != item.negated;
}

namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Whether an ASCII text holds `literal` (folded), without decoding it: 1 or
// 0, or -1 when the text has other characters (one of them may fold to an
// ASCII letter, so the text must take the general way).
int asciiFind(std::string_view text, const std::string& literal) {
    const size_t n = text.size(), m = literal.size();
    for (size_t i = 0; i < n; ++i) {
        // Any byte of 0x80 or more ends the fast way, since a character such as 0x130 folds to 'i'
        // and could complete a match the byte scan cannot see.
        if (static_cast<unsigned char>(text[i]) >= 0x80) return -1;
        if (i + m > n || lowerAscii(text[i]) != literal[0]) continue;
        size_t k = 1;
        while (k < m && lowerAscii(text[i + k]) == literal[k])
            ++k;
        if (k == m) return 1;
    }
    return 0;
}

} // namespace

bool JetPattern::matches(std::string_view utf8) const {
    if (ascii_ && !asciiLiteral_.empty()) {
        const int found = asciiFind(utf8, asciiLiteral_);
        if (found >= 0) return found == 1;
    }
    const std::u32string& text = foldedText(utf8);
    if (substring_) return literal_.empty() || text.find(literal_) != std::u32string::npos;
    // Greedy matching with one back-tracking point: the last "*" seen.
    const size_t n = text.size(), m = items_.size(), none = size_t(-1);
    size_t p = 0, t = 0, starP = none, starT = 0;
    // Example, "a*c" on "abcbc": "a" matches, the Star records position 1, "c" matches at 2 but
    // text is left over at the pattern's end, so the Star takes one more character at a time until
    // "c" matches the final character.
    while (t < n) {
        if (p < m && items_[p].kind == Item::Star) {
            starP = ++p;
            starT = t;
            continue;
        }
        if (p < m) {
            const Item& item = items_[p];
            const char32_t c = text[t];
            bool one = false;
            switch (item.kind) {
            case Item::Char:
                one = c == item.ch;
                break;
            case Item::Any:
                one = true;
                break;
            case Item::Digit:
                one = c >= U'0' && c <= U'9';
                break;
            case Item::Set:
                one = setHolds(item, c);
                break;
            case Item::Star:
                break;
            }
            if (one) {
                ++p;
                ++t;
                continue;
            }
        }
        // On a mismatch with no Star seen the text fails; otherwise the last Star swallows one
        // more character and matching restarts just after it.
        if (starP == none) return false;
        p = starP;
        t = ++starT;
    }
    // With the text used up, only trailing Stars may remain, as they match nothing: "abc*" matches
    // "abc".
    while (p < m && items_[p].kind == Item::Star)
        ++p;
    return p == m;
}

namespace {

void freePattern(void* p) {
    delete static_cast<JetPattern*>(p);
}

// jetmatch(pattern, value). The compiled pattern is kept with the statement
// for as long as its argument stays the same (a bound parameter does).
void jetMatchFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Null in either argument answers 0, not Null, so a row without a value simply does not match.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    auto text = [](sqlite3_value* v) {
        // The byte count is read after sqlite3_value_text, so it is the length of the UTF-8 form
        // just obtained.
        auto p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return std::string_view(p, size_t(sqlite3_value_bytes(v)));
    };
    // Slot 0 belongs to argument 0, the pattern; SQLite returns it only while that argument keeps
    // the same value.
    if (auto* kept = static_cast<JetPattern*>(sqlite3_get_auxdata(ctx, 0))) {
        sqlite3_result_int(ctx, kept->matches(text(argv[1])));
        return;
    }
    auto compiled = JetPattern::compile(text(argv[0]));
    if (!compiled) {
        sqlite3_result_error(ctx, kInvalidPatternMessage, -1);
        return;
    }
    sqlite3_result_int(ctx, compiled->matches(text(argv[1])));
    // SQLite may drop the copy at any time; the next row then compiles again.
    sqlite3_set_auxdata(ctx, 0, new JetPattern(std::move(*compiled)), freePattern);
}

} // namespace

void registerJetMatch(sqlite3* db) {
    sqlite3_create_function_v2(db, "jetmatch", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               jetMatchFunction, nullptr, nullptr, nullptr);
}

} // namespace gv
