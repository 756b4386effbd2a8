// Inside the import: the writer of the song sections of an update file.
// New songs, extra lyric sets and sound clips.
#pragma once

#include "exchange/ImportRun.h"

namespace gv::importer {

class SongSections : public SectionWriter {
public:
    explicit SongSections(Importer& imp)
        : imp_(imp), read_(imp.read), match_(imp.match), in_(imp.read.in) {}

    // Songs, Lyrics, Sounds.
    void record(Section s, int n, SectionOutcome& out) override;

private:
    void songRecord(int n, SectionOutcome& out);
    void lyricsRecord(int n, SectionOutcome& out);
    void soundRecord(int n, SectionOutcome& out);

    Importer& imp_;
    RecordReader& read_;
    LibraryMatch& match_;
    UpdateReader& in_;
};

} // namespace gv::importer
