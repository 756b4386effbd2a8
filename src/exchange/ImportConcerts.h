// Inside the import: the writer of the concert sections of an update file.
// New concert dates (with the tour their date falls in), the set lists of
// concerts that have none, stage announcements and concert pictures.
#pragma once

#include "exchange/ImportRun.h"

#include <cstdint>
#include <string>

namespace gv::importer {

class ConcertSections : public SectionWriter {
public:
    explicit ConcertSections(Importer& imp)
        : imp_(imp), read_(imp.read), match_(imp.match), in_(imp.read.in) {}

    // Dates, Live, Stagetalks, DatePic.
    int first(Section s, int count) override;
    void record(Section s, int n, SectionOutcome& out) override;

private:
    void dateRecord(int n, SectionOutcome& out);
    // The tour of a concert date: by the calendar date of Day, Month, Year.
    Value tourFor(const std::string& day, const std::string& month, const std::string& year);
    void stagetalkRecord(int n, SectionOutcome& out);
    void datePicRecord(int n, SectionOutcome& out);

    // Live: per concert "<d>", DateID, Details, the number of rows, and
    // four values per row.
    int firstLive(int count);
    void liveRecord(int n, SectionOutcome& out);
    // Reads "<d>" or, after a malformed record, searches for it.
    void liveMarker();
    // Steps over a record's set-list rows by their count; false when a row
    // is malformed (the reader then stands after the next "<d>", or at the
    // end of the section for the last record).
    bool skipLiveRows(int n, int64_t rows, int count);
    // After a malformed Live record: on to the next "<d>" (not past the last).
    void resyncLive(int n, int count);

    Importer& imp_;
    RecordReader& read_;
    LibraryMatch& match_;
    UpdateReader& in_;
    bool liveMarkRead_ = false;
    int liveCount_ = 0;
};

} // namespace gv::importer
