// Hand-made picture files for the picture tests: just the header bytes the
// size reader looks at, written from the formats' descriptions.
#pragma once

#include <cstdint>
#include <string>

namespace gv::test {

inline std::string le16(uint32_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}
inline std::string le32(uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}
inline std::string be16(uint32_t v) {
    return {char((v >> 8) & 0xFF), char(v & 0xFF)};
}
inline std::string be32(uint32_t v) {
    return be16(v >> 16) + be16(v & 0xFFFF);
}

// BITMAPFILEHEADER + the start of BITMAPINFOHEADER.
inline std::string bmpHeader(uint32_t w, uint32_t h) {
    return "BM" + le32(54) + le32(0) + le32(54) + le32(40) + le32(w) + le32(h) + le16(1) + le16(24);
}
// Signature and IHDR chunk.
inline std::string pngHeader(uint32_t w, uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x02\x00\x00\x00", 5);
}
inline std::string gifHeader(uint32_t w, uint32_t h, const char* version = "GIF89a") {
    return std::string(version) + le16(w) + le16(h) + std::string("\x00\x00\x00", 3);
}
// SOI, a JFIF APP0 segment, a comment segment holding a stray 0xFF 0xC0
// (a reader must skip segments, not scan bytes), then a baseline frame.
inline std::string jpegHeader(uint32_t w, uint32_t h, uint8_t frame = 0xC0) {
    std::string s("\xFF\xD8", 2);
    s +=
        std::string("\xFF\xE0", 2) + be16(16) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    s += std::string("\xFF\xFE", 2) + be16(8) + std::string("\xFF\xC0\x00\x01\x00\x01", 6);
    s += std::string("\xFF", 1) + char(frame) + be16(17) + char(8) + be16(h) + be16(w) + char(3);
    return s + std::string(15, '\0');
}
// Placeable metafile header: key, handle, left, top, right, bottom.
inline std::string wmfHeader(uint32_t right, uint32_t bottom) {
    return std::string("\xD7\xCD\xC6\x9A", 4) + le16(0) + le16(0) + le16(0) + le16(right) +
           le16(bottom) + le16(1440) + le32(0) + le16(0);
}

} // namespace gv::test
