// Playing time and title of an audio file, read with TagLib (MP3 with or
// without ID3 tags, and the other formats TagLib knows: Ogg Vorbis, FLAC,
// MP4/M4A, WAV, AIFF, WMA ...).
#pragma once

#include <optional>
#include <string>

namespace gv {

struct Mp3FileTags {
    std::optional<int> seconds; // rounded to the nearest second; nothing when unknown
    std::string title;          // the title tag; empty when there is none
};

Mp3FileTags ReadMp3Tags(const std::string& path);
std::optional<int> ReadMp3Duration(const std::string& path);

} // namespace gv
