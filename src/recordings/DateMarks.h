// The Rec, Own and MP3 marks of the concerts a recording touches, set again
// after the recording or its concert links changed, without rebuilding the
// marks of every date.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <vector>

namespace gv {

// Every concert a recording touches: those it contains and those its tracks
// are linked to, each once, in key order.
Result<std::vector<int64_t>> RecordingConcertIds(Database& db, int64_t idRec);

// Sets Rec ("*" when a recording contains the date), Own ("*" when such a
// recording has a MyType) and MP3 ("*" when a track linked to the date has
// an MP3 source), else " ", for the given dates; one transaction. Returns
// the number of dates whose marks changed.
Result<int> RefreshDateMarks(Database& db, const std::vector<int64_t>& idDates);

} // namespace gv
