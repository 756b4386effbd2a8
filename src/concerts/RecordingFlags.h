// The Rec, Own and MP3 marks of the date list, and the recordings related
// to a date.
#pragma once

#include "store/Status.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gv {

class Database;

// Progress of long work: called after each step with the steps done and the
// total; returns false to stop.
using ProgressFn = std::function<bool(int64_t done, int64_t total)>;

struct FlagBuildResult {
    Status status;     // failure: the build could not run or ended on an error
    int64_t done = 0;  // dates processed (they keep their new marks)
    int64_t total = 0; // dates in the library
    bool stopped = false;
};

// Rebuilds Rec ("*" when a recording of the library contains the date), Own
// ("*" when such a recording has an own-media type MyType) and MP3 ("*"
// when a track of a recording linked to the date has an MP3 source) for
// every date, " " where not. The links are read once, so the work is one
// pass over the dates; progress is reported after each date.
FlagBuildResult BuildRecordingFlags(Database& db, const ProgressFn& progress = {});

// Brings the marks of these dates up to date (the dates an import or a
// recording's change touched): Rec ("*" when a recording contains the date),
// Own ("*" when such a recording has a MyType) and MP3 ("*" when a track
// linked to the date has an MP3 source), else " "; one transaction.
// Unknown dates are skipped. Returns the number of dates whose marks changed.
Result<int> UpdateRecordingFlags(Database& db, const std::vector<int64_t>& idDates);

// Where the recording links of a library stood before work that may add
// some (an import): the highest row of each link table. The dates linked
// since then are the dates whose marks may have changed.
struct RecordingLinkMarks {
    int64_t recDates = 0, recDateSong = 0, mp3 = 0;
};
Result<RecordingLinkMarks> ReadRecordingLinkMarks(Database& db);
Result<std::vector<int64_t>> DatesLinkedSince(Database& db, const RecordingLinkMarks& since);

// The question asked before a rebuild, and the message when it was stopped.
Status rebuildQuestion();
Status rebuildStoppedMessage();

// The first recording with an MP3 file of the song as performed at the
// date; -1 when there is none.
Result<int64_t> FindMp3Recording(Database& db, int64_t idDate, int64_t idSong);

// One recording containing a date, as the Related tab lists it.
struct RelatedRecording {
    std::string vol, ofVols;
    std::string mp3; // "*" or " "
    std::string title, cdNo, maker, type, myType, status, issue;
    int64_t idRec = 0;
    int64_t idDate = 0;
};

// The recordings linked to a date, ordered by title and volume. Normally a
// recording is marked when it has any MP3 source; with accurate set, only
// when a track of it linked to this date has an MP3 source.
Result<std::vector<RelatedRecording>> LoadRelatedRecordings(Database& db, int64_t idDate,
                                                            bool accurate);

} // namespace gv
