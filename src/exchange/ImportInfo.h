// Inside the import: the writer of the information sections of an update
// file. New information items and their pictures.
#pragma once

#include "exchange/ImportRun.h"

namespace gv::importer {

class InfoSections : public SectionWriter {
public:
    explicit InfoSections(Importer& imp)
        : imp_(imp), read_(imp.read), match_(imp.match), in_(imp.read.in) {}

    // Info, InfoPic.
    int first(Section s, int count) override;
    void record(Section s, int n, SectionOutcome& out) override;

private:
    void infoRecord(int n, SectionOutcome& out);
    void infoPicRecord(int n, SectionOutcome& out);
    // Without information items no picture can match: the records stay unread.
    int firstInfoPic(int count);

    Importer& imp_;
    RecordReader& read_;
    LibraryMatch& match_;
    UpdateReader& in_;
};

} // namespace gv::importer
