// Damaged copies of the Jet test files (tests/data/jet): cut off at or
// inside a page, and with the rows of the catalogue hidden.
#pragma once

#include <cstdint>
#include <string>

namespace gv::test {

// Jet 3 files (nwind.mdb) keep 2 KB pages, Jet 4 files (DateTest.mdb) 4 KB.
inline size_t jetPageSize(const std::string& bytes) {
    return bytes.size() > 0x14 && bytes[0x14] == 0 ? 2048 : 4096;
}

// The first `pages` whole pages of a Jet file and `extra` bytes of the next.
inline std::string cutJet(const std::string& bytes, size_t pages, size_t extra = 0) {
    return bytes.substr(0, pages * jetPageSize(bytes) + extra);
}

// The file with every data page of its catalogue (MSysObjects, defined on
// page 2) holding no rows: the catalogue then lists no table at all.
inline std::string hideCatalogue(std::string bytes) {
    const size_t page = jetPageSize(bytes);
    const size_t rowCount = page == 2048 ? 8 : 12;
    for (size_t p = 0; p + page <= bytes.size(); p += page) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + p);
        const uint32_t owner = b[4] | b[5] << 8 | b[6] << 16 | static_cast<uint32_t>(b[7]) << 24;
        if (b[0] == 1 && owner == 2) bytes[p + rowCount] = bytes[p + rowCount + 1] = 0;
    }
    return bytes;
}

} // namespace gv::test
