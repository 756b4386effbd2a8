// Show folders made in a test: real FLAC files encoded by the flac tool from
// a generated tone and tagged with metaflac, text and checksum files
// written by hand.
#pragma once

#include "showfolder/Md5.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace gv::test {

inline std::string toolPath(const char* name) {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
        std::string p = std::string(dir) + name;
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

// A mono 8 kHz 16-bit WAV file of a sine tone.
inline std::string toneWav(double seconds, double freq) {
    const uint32_t rate = 8000;
    const uint32_t n = uint32_t(seconds * rate);
    std::string d;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d += char(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
        d += char(v);
        d += char(v >> 8);
    };
    d += "RIFF";
    u32(36 + n * 2);
    d += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    d += "data";
    u32(n * 2);
    for (uint32_t i = 0; i < n; ++i)
        u16(uint16_t(int16_t(8000 * std::sin(2 * M_PI * freq * i / rate))));
    return d;
}

// Encodes a tone into path with flac; tags as "NAME=value". False when
// the tool is missing or failed.
inline bool makeFlac(const std::string& path, double seconds, double freq,
                     const std::vector<std::string>& tags = {}) {
    static const std::string flac = toolPath("flac"), metaflac = toolPath("metaflac");
    if (flac.empty() || metaflac.empty()) return false;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string wav = path + ".tmp.wav";
    writeFile(wav, toneWav(seconds, freq));
    auto r = runProgram(flac, {"-s", "-f", "--no-padding", "-o", path, wav});
    std::filesystem::remove(wav);
    if (r.exitCode != 0) return false;
    for (const std::string& t : tags)
        if (runProgram(metaflac, {"--set-tag=" + t, path}).exitCode != 0) return false;
    return true;
}

inline std::string md5Of(const std::string& content) {
    Md5 m;
    m.add(content.data(), content.size());
    return m.hex();
}

// The MD5 metaflac reports for a FLAC file's audio.
inline std::string flacAudioMd5(const std::string& path) {
    auto r = runProgram(toolPath("metaflac"), {"--show-md5sum", path});
    std::string s = r.out;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// Flips one byte well inside a file (in the audio, past the headers).
inline void flipByte(const std::string& path) {
    std::string c = readFile(path);
    c[c.size() * 2 / 3] ^= 0x5A;
    writeFile(path, c);
}

} // namespace gv::test
