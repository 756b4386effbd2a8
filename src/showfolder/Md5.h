// MD5 digests of file contents, as .md5 checksum files list them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace gv {

class Md5 {
public:
    Md5();
    void add(const void* data, size_t size);
    // The digest as 32 lower-case hex digits; the object is spent afterwards.
    std::string hex();
    std::array<uint8_t, 16> digest();

private:
    void block(const uint8_t* p);
    uint32_t h_[4];
    uint8_t buf_[64];
    size_t used_ = 0;
    uint64_t length_ = 0;
};

std::string hexOf(const uint8_t* bytes, size_t n);

} // namespace gv
