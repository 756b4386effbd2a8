// The one rule for a file name that arrives from a library or an update
// file and must stay inside the folder it is meant for (pictures, sounds,
// MP3 files): a bare name, with no folder, drive or control character in it.
#pragma once

#include <cctype>
#include <string_view>

namespace gv {

// Not empty, not "." or "..", no slash or backslash, no control character,
// and no drive prefix ("C:name" names a file relative to a drive's folder).
inline bool IsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    }
    return !(name.size() >= 2 && name[1] == ':' &&
             std::isalpha(static_cast<unsigned char>(name[0])));
}

} // namespace gv
