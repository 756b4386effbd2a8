// Deleting a concert date: never while anything refers to it, and nothing
// is deleted along with it.
#pragma once

#include "store/Status.h"

#include <cstdint>

namespace gv {

class Database;

// Looks, in a fixed order, at the set lists, the recording links, the
// track links, the songs and the lyric sets for rows referring to the date;
// at the first table that has any, a "Cannot Delete!" refusal with their
// number. Success when nothing refers to it. Pictures and stage
// announcements of the date are not looked at.
Status CheckDateDelete(Database& db, int64_t idDate);

// Deletes the row; a failure when it is not there.
Status DeleteDateRow(Database& db, int64_t idDate);

} // namespace gv
