/*
 * Implements the appends of SongRows. Each method runs one INSERT through a statement kept in the
 * Cache behind `c_`, inside `guarded` with the "Database error" title, and returns the new row's
 * key. `addSound` first reads the song's highest clip number with its own cached query, then hands
 * off to `addSoundAt`, so both clip paths share one cached insert.
 */
#include "songs/SongAdd.h"

#include "store/CachedStatement.h"

#include <optional>

namespace gv {

namespace {

constexpr const char* kTitle = "Database error";

} // namespace

// Defined here, so the header only forward-declares it. It holds one cached statement per insert
// plus the MAX(ctr) lookup that `addSound` uses.
struct SongRows::Cache {
    CachedStatement song, lyrics, sound, soundMax;
};

SongRows::SongRows(Database& db) : db_(db), c_(std::make_unique<Cache>()) {}
SongRows::~SongRows() = default;

Result<int64_t> SongRows::addSong(const NewSongRow& r) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        return c_->song.insert(
            db_,
            "INSERT INTO Songs ([Song Title], Writers, Notes, Lyrics, User1, User2, "
            "Medley) VALUES (?,?,?,?,?,?,?)",
            r.title, r.writers, r.notes, r.lyrics, r.user1, r.user2, r.medley);
    });
}

Result<int64_t> SongRows::addLyrics(int64_t idDate, int64_t idSong, const Value& notes,
                                    const Value& lyrics) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        return c_->lyrics.insert(
            db_, "INSERT INTO Lyrics ([ID Date], [ID Song], Notes, Lyrics) VALUES (?,?,?,?)",
            idDate, idSong, notes, lyrics);
    });
}

Result<int64_t> SongRows::addSound(int64_t idSong, const std::string& file) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        Statement& m =
            c_->soundMax.with(db_, "SELECT MAX(ctr) FROM Sounds WHERE [ID song] = ?", idSong);
        // MAX over a song with no clips yields NULL, read through the fallback 0, so its first
        // clip gets ctr 1; a song whose clips reach 3 gets ctr 4.
        int64_t ctr = (m.step() ? m.getInt(0, 0) : 0) + 1;
        // The cached lookup is reset before the insert runs so that the next `addSound` can bind
        // and step it again.
        m.reset();
        return addSoundAt(idSong, file, ctr);
    });
}

Result<int64_t> SongRows::addSoundAt(int64_t idSong, const std::string& file, int64_t ctr) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        return c_->sound.insert(db_,
                                "INSERT INTO Sounds ([ID song], SoundFile, ctr) VALUES (?,?,?)",
                                idSong, file, ctr);
    });
}

} // namespace gv
