// Inside the import: the writer of the Covers and MP3 sections of an
// update file. New covers of recordings, and the MP3 source of a recording
// that has none, with the MP3 file names of its tracks. The file comes
// before its recordings: a record whose recording the library lacks is put
// aside until the Recordings section has run, when it is taken again.
#pragma once

#include "exchange/ImportRun.h"

#include <vector>

namespace gv::importer {

class CoverAndMp3Sections : public SectionWriter {
public:
    explicit CoverAndMp3Sections(Importer& imp)
        : imp_(imp), read_(imp.read), match_(imp.match), in_(imp.read.in) {}

    // Covers, MP3src.
    int first(Section s, int count) override;
    void record(Section s, int n, SectionOutcome& out) override;

    // Takes the records put aside, once the recordings are in.
    void takeDeferred(SectionOutcome& covers, SectionOutcome& mp3);
    // After the Recordings section failed: adds the records put aside whose
    // recording came in before the failure; the others stay put aside.
    void retryDeferred(SectionOutcome& covers, SectionOutcome& mp3);
    // Logs the records still put aside, each as not added `why`, and
    // forgets them.
    void dropDeferred(const char* why);

private:
    // A record put aside: its number and where it starts in the file.
    struct Deferred {
        int n = 0;
        UpdateReader::Position at;
    };
    // One record; false when it was put aside.
    using RecordFn = bool (CoverAndMp3Sections::*)(int n, SectionOutcome& out, bool mayDefer);
    bool coverRecord(int n, SectionOutcome& out, bool mayDefer);
    bool mp3Record(int n, SectionOutcome& out, bool mayDefer);
    int firstCover(int count);

    bool deferToRecordings() const {
        return imp_.opt.sections[static_cast<size_t>(Section::Recordings)];
    }
    void takeWaiting(std::vector<Deferred>& list, Section s, RecordFn record, SectionOutcome& out);
    void retry(std::vector<Deferred>& list, RecordFn record, SectionOutcome& out);

    Importer& imp_;
    RecordReader& read_;
    LibraryMatch& match_;
    UpdateReader& in_;
    std::vector<Deferred> deferredCovers_, deferredMP3_;
};

} // namespace gv::importer
