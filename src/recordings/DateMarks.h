// The concerts a recording touches, whose Rec, Own and MP3 marks are set
// again after the recording or its concert links changed.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <vector>

namespace gv {

// Every concert a recording touches: those it contains and those its tracks
// are linked to, each once, in key order.
Result<std::vector<int64_t>> RecordingConcertIds(Database& db, int64_t idRec);
// Their marks are set again with UpdateRecordingFlags (concerts/RecordingFlags.h).

} // namespace gv
