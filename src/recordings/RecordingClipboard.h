// The texts the Recordings window's Edit menu puts on the clipboard: the
// details of a recording with its concerts and tracks, the list of all
// recordings, a lookup list and the recordings related to one.
#pragma once

#include "concerts/DateClipboard.h"
#include "recordings/LookupLists.h"
#include "recordings/Recordings.h"
#include "recordings/Related.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gv {

// One concert of a recording as its date list shows it ("Day Month Year
// Details").
struct RecordingConcert {
    int64_t idDate = 0;
    std::string text;
};

// The concerts a recording contains, in date order.
Result<std::vector<RecordingConcert>> FillRecordingDates(Database& db, int64_t idRec);

// A track line: number right-aligned in two, medley letter (or a space), two
// spaces, the title padded to 28 and, with a time, two spaces and "(time)".
std::string RecordingTrackLine(int64_t track, std::string_view medley, std::string_view title,
                               std::string_view tt);

// The eleven detail lines of the fields shown, then the recording's tracks:
// all of them when it has no concert, else each concert followed by the
// tracks linked to it.
Result<std::string> CopyRecordingDetails(Database& db, int64_t idRec,
                                         const RecordingFields& fields);

// Every recording in list order with the header line and, unless cancelled,
// the count ("12 records"). status receives the progress texts; keepGoing
// is asked after each recording.
ListCopy CopyRecordingList(const std::vector<RecordingRow>& rows, const StatusTextFn& status = {},
                           const std::function<bool()>& keepGoing = {},
                           std::size_t limit = kClipboardTextLimit);

// The entries of a lookup list under its caption; empty for an empty list.
std::string CopyLookupList(LookupList list, const std::vector<std::string>& entries);

// The recordings related to the one titled `title`; empty without rows.
std::string CopyRelatedList(std::string_view title, const std::vector<RelatedRow>& rows);

} // namespace gv
