// Small text helpers of the songs code.
#pragma once

#include "store/Utf8.h"

#include <cctype>
#include <string>
#include <string_view>

namespace gv {

// <0, 0, >0 comparing two texts with ASCII case ignored.
inline int compareNoCase(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace gv
