// Lyric sets: a song's lyrics and notes as sung at a concert, as the
// original artist sang them, or a default version. The song's own set lives
// in its Songs row (labelled by Songs.[ID Date]: Null "Default", -2
// "Original Artist", else a concert); further sets are Lyrics rows. A song
// has at most one set per label and only its own set can be "Default".
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gv {

// The number an entry of the "For date:" selector carries.
inline constexpr int64_t kDefaultLyricSet = -1;
inline constexpr int64_t kOriginalArtistLyricSet = -2;

struct LyricSetEntry {
    std::string text; // "Default", "Original Artist" or "15 Mar 1972  City Hall"
    int64_t number = kDefaultLyricSet;
};

// The selector of a song: its own set first, then one entry per Lyrics row
// ordered by the concert's DateID ("Original Artist" first). When the own
// set names a concert that is not there, `status` reports it and the own
// set has no entry.
struct LyricSetList {
    std::vector<LyricSetEntry> entries;
    Status status;
};
LyricSetList FillLyricSetList(Database& db, int64_t idSong);

// The selector text of a concert: "dd Mon Year  Details"; nothing when the
// concert is not there.
Result<std::optional<std::string>> LyricSetDateText(Database& db, int64_t idDate);

// True when the entry numbered `number` is the song's own set: -1, or the
// song's own label.
bool IsOwnLyricSet(int64_t number, std::optional<int64_t> songIdDate);
Result<bool> IsOwnLyricSet(Database& db, int64_t idSong, int64_t number);

// The lyrics and notes of a set. A set that is not there is a failure
// ("Find error!" titled "Programming error!").
struct LyricSetText {
    Status status;
    std::string lyrics;
    std::string notes;
};
LyricSetText ShowLyricSet(Database& db, int64_t idSong, int64_t number);

// Writes the lyrics and notes back to a set. A row locked by another
// connection is reported (code RowLocked or LockedElsewhere) so that the
// caller keeps the text.
Status SaveLyricSet(Database& db, int64_t idSong, int64_t number, const std::string& lyrics,
                    const std::string& notes);

// --- The date functions. ---

enum class NoticeIcon { None, Information, Warning, Critical, Question };

// Yes/No question, No the default; true on Yes.
using AskFn =
    std::function<bool(const std::string& message, const std::string& title, NoticeIcon icon)>;

// Outcome of a date function: a refusal (status with message and title, an
// icon) leaves the library unchanged; `changed` tells that the sets changed,
// and `select` names the entry to select in the rebuilt selector (entry 0
// when none is named or none matches).
struct LyricSetChange {
    Status status;
    NoticeIcon icon = NoticeIcon::None;
    bool changed = false;
    std::optional<int64_t> select;
};

// New blank set for a concert (nothing chosen: idDate empty).
LyricSetChange NewLyricSet(Database& db, std::optional<int64_t> idSong,
                           std::optional<int64_t> idDate);
// New blank set labelled "Original Artist"; needs a selected entry.
LyricSetChange NewArtistLyricSet(Database& db, int64_t idSong, std::optional<int64_t> selected);
// Relabels the selected set with a concert (or -2 for "Original Artist").
LyricSetChange ChangeLyricSetDate(Database& db, int64_t idSong, std::optional<int64_t> selected,
                                  std::optional<int64_t> idDate);
// Makes the own set "Default" again, after asking.
LyricSetChange ResetLyricSetToDefault(Database& db, int64_t idSong, std::optional<int64_t> selected,
                                      const AskFn& ask);
// Deletes a further set after asking (its text named in the question); the
// own set is only reset to "Default", its text kept.
LyricSetChange DeleteLyricSet(Database& db, int64_t idSong, std::optional<int64_t> selected,
                              const std::string& selectedText, const AskFn& ask);

// Every concert as the date panel's combo lists it ("15 Mar 1972  City
// Hall"), in DateID order.
struct ConcertChoice {
    std::string text;
    int64_t idDate = 0;
};
Result<std::vector<ConcertChoice>> ConcertChoices(Database& db);

// Index of the entry to select after a change: the first of entries 1 to
// the last carrying `number`, else 0 (-1 when there are no entries).
int lyricSetIndexFor(const std::vector<LyricSetEntry>& entries, std::optional<int64_t> number);

} // namespace gv
