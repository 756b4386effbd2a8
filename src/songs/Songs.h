// Songs: the song list, the checks on a song's fields, adding and deleting
// songs, and what the Songs window shows about a song (the concerts it was
// played at, the recordings it is on) with the clipboard texts of those lists.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gv {

inline constexpr const char* kSongCheckTitle = "Operation cancelled!";
inline constexpr const char* kNoLyricsText = "(No lyrics available)";
inline constexpr const char* kSongEntryStatus = "Entering New Song data ...";

// The fields of a song as the window holds them: the current song (set 0,
// with the lyrics and notes of the lyric set shown) or a new song (set 1).
struct SongFields {
    std::string title = {};
    std::string writers = {};
    std::string notes = {};
    std::string lyrics = {};
    std::string user1 = {};
    std::string user2 = {};
    bool medley = false;
};

// Captions of the two user fields ("User &1" unless the library names them).
struct SongCaptions {
    std::string user1 = "User &1";
    std::string user2 = "User &2";
};

// Captions from the library settings: SongsUser1/2 when neither Null nor empty.
SongCaptions songCaptions(const std::string& songsUser1, const std::string& songsUser2);

// Checks a song's fields in the usual order; the first failure comes back
// with its message and the title "Operation cancelled!". Title and writers
// are measured against the sizes the library's own table gives them.
Status ValidateSongFields(Database& db, const SongFields& fields, const SongCaptions& captions);

// True when a song with this title exists (case ignored, as every look-up of
// a title does).
Result<bool> SongTitleExists(Database& db, const std::string& title);

// Adds a song: an existing title is refused ("This song title already
// exists!"), then the fields are checked. The lyrics become the song's
// "Default" lyric set.
struct AddSongResult {
    Status status;
    int64_t idSong = 0;
    bool duplicate = false; // refused because the title exists (warning icon)
};
AddSongResult AddSong(Database& db, const SongFields& fields, const SongCaptions& captions);

// The delete refusals: a song still in a set list or on a recording cannot
// be deleted ("There are 2 entries for this song in Live Performances. ...").
Status CheckSongDelete(Database& db, int64_t idSong);

// Deletes a song with its further lyric sets (one transaction). Its sound
// clips are left. A song that is not there is reported as a programming error.
Status DeleteSong(Database& db, int64_t idSong);

inline constexpr const char* kDeleteSongQuestion =
    "Do you wish to delete this Song, along with all associated Lyrics?";
inline constexpr const char* kDeleteSongQuestionTitle = "Delete Song?";
inline constexpr const char* kDeleteSongConfirm =
    "Please confirm you wish to remove this Song and Lyrics?";
inline constexpr const char* kDeleteSongConfirmTitle = "Confirm deletion?";

// One row of the song list; the grid shows the title, the rest are its
// hidden columns 1 to 8 (column 8 = ID song).
struct SongListRow {
    std::string title;
    std::string writers;
    std::string notes;
    std::string lyrics;
    std::optional<int64_t> idDate;
    bool medley = false;
    std::string user1;
    std::string user2;
    int64_t idSong = 0;
};
inline constexpr int kSongListKeyColumn = 8;

// Every song ordered by title.
Result<std::vector<SongListRow>> FillSongs(Database& db);
// The ID songs of the song list, in its order.
Result<std::vector<int64_t>> SongListKeys(Database& db);
// The list rows of these songs, one per key and in their order; a song no
// longer there gives a row with only its key.
Result<std::vector<SongListRow>> ReadSongRows(Database& db, const std::vector<int64_t>& keys);
// One song by its key; nothing when it is not there.
Result<std::optional<SongListRow>> ReadSong(Database& db, int64_t idSong);

// Writes the bound fields of the current song (title, writers, medley, user
// fields). The lyrics and notes go through the lyric sets.
Status SaveSongFields(Database& db, int64_t idSong, const SongFields& fields);

// --- The Dates tab: concerts at which the song was played, one row each. ---

struct LiveLinkRow {
    std::string liveList; // "15 Mar 1972"
    std::string details;
    int64_t idSong = 0;
    int64_t dateId = 0;
    int64_t idDate = 0;
};
Result<std::vector<LiveLinkRow>> FillLiveLinks(Database& db, int64_t idSong);

// --- The Recordings tab. ---

// One recording (per track) carrying the song. cells() gives the grid's
// columns: Vol, of vols, MP3 ("*" or " "), Title, TT, CD no, Maker, Type,
// MyType, Issue, Status, ID rec, ID song, then [ID date,] Song Title.
struct SongRecordingRow {
    std::string vol, ofVols, mp3, title, tt, cdNo, maker, type, myType, issue, status;
    int64_t idRec = 0;
    int64_t idSong = 0;
    std::optional<int64_t> idDate; // only when filtered by a concert
    std::string songTitle;

    std::vector<std::string> cells() const;
    // Text of one of the columns 0 to 10.
    const std::string& cell(int column) const;
};
inline constexpr int kSongRecordingIdRecColumn = 11;
inline constexpr int kSongRecordingIdSongColumn = 12;
inline constexpr int kSongRecordingSortColumns = 11; // 0 to 10 can be sorted on

// Recordings with the song, ordered by title and volume; idDate -1 for all
// concerts, else only the tracks linked to that concert.
Result<std::vector<SongRecordingRow>> FillSongRecordings(Database& db, int64_t idSong,
                                                         int64_t idDate);

// Sorts the recordings grid on a column (clamped to 0..10): descending for
// MP3 (2) and TT (4), ascending otherwise. Numbers compare as numbers, other
// texts ignoring case. Returns the column used.
int SortSongRecordings(std::vector<SongRecordingRow>& rows, int column);

// The concerts a recorded track of the song comes from (the date filter).
struct SongRecordingDate {
    std::string dateList; // "15 Mar 1972  City Hall"
    int64_t idSong = 0;
    int64_t dateId = 0;
    int64_t idDate = 0;
};
Result<std::vector<SongRecordingDate>> FillSongRecordingDates(Database& db, int64_t idSong);

// The concerts to which a recording's tracks of the song are linked, one
// line each ("05 Mar 1972   City Hall"), in DateID order.
Result<std::vector<std::string>> SongDateListing(Database& db, int64_t idRec, int64_t idSong);

// --- Clipboard texts. ---

std::string CopySongDetailsText(const SongFields& song);
std::string CopySongListText(const std::vector<std::string>& titles);
std::string CopyLiveListText(const std::string& title, const std::vector<LiveLinkRow>& rows);
std::string CopySongRecordingsText(const std::string& title,
                                   const std::vector<SongRecordingRow>& rows);

} // namespace gv
