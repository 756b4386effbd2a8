/*
 * Opens a file with TagLib, reads its average-accuracy length rounded to whole seconds and its
 * title as UTF-8, and returns empty fields when the file cannot be read.
 */
#include "recordings/ui/Mp3TagReader.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace gv {

Mp3FileTags ReadMp3Tags(const std::string& path) {
    Mp3FileTags tags;
    TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Average);
    if (file.isNull()) return tags;
    if (const TagLib::AudioProperties* audio = file.audioProperties()) {
        const int ms = audio->lengthInMilliseconds();
        // Adding 500 before dividing rounds to the nearest second: 1499 ms gives 1 and 1500 gives
        // 2. A zero or negative length leaves seconds empty.
        if (ms > 0) tags.seconds = (ms + 500) / 1000;
    }
    if (const TagLib::Tag* tag = file.tag()) tags.title = tag->title().to8Bit(true);
    return tags;
}

std::optional<int> ReadMp3Duration(const std::string& path) {
    return ReadMp3Tags(path).seconds;
}

} // namespace gv
