// Appending rows to the song tables (Songs, Lyrics, Sounds) exactly as
// given: the one writer of these tables, used by the update-file import and
// by the add routines of the song windows (which make their checks and hold
// their transactions themselves). Statements are prepared once per writer.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <memory>
#include <string>

namespace gv {

struct NewSongRow {
    Value title, writers, notes, lyrics;
    Value user1 = {}, user2 = {}, medley = {};
};

class SongRows {
public:
    explicit SongRows(Database& db);
    ~SongRows();
    SongRows(const SongRows&) = delete;
    SongRows& operator=(const SongRows&) = delete;

    // Each returns the new row's key.
    Result<int64_t> addSong(const NewSongRow& row);
    // A lyric set of a song for a concert (or -2, the original artist's).
    Result<int64_t> addLyrics(int64_t idDate, int64_t idSong, const Value& notes,
                              const Value& lyrics);
    // A clip goes after the song's highest-numbered one (ctr = highest + 1).
    Result<int64_t> addSound(int64_t idSong, const std::string& file);
    // A clip with the given number.
    Result<int64_t> addSoundAt(int64_t idSong, const std::string& file, int64_t ctr);

private:
    struct Cache;
    Database& db_;
    std::unique_ptr<Cache> c_;
};

} // namespace gv
