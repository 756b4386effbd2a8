// Set lists: the songs performed at a concert, one Live row each, in the
// order of their running number and medley letter. Inserting, renumbering,
// deleting and copying performances keep each list gap-free.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gv {

inline constexpr const char* kLiveCheckTitle = "Operation cancelled!";
inline constexpr const char* kLiveNumberMessage =
    "Live No. field must be a number 1 - 255, please truncate!";
inline constexpr const char* kLiveMedleyMessage =
    "Medley must be a single character, please correct!";
inline constexpr const char* kLiveNotesMessage = "Notes fields is too long, please truncate!";
inline constexpr const char* kLiveAddMessage =
    "Please ensure Concert # entered, and Song Title is correctly selected.";
inline constexpr const char* kLiveAddTitle = "Cannot Add!";
inline constexpr const char* kLiveEntryStatus = "Entering New Live data ...";

// One performance as the set-list grid shows it.
struct LiveRow {
    int64_t idLive = 0;
    int64_t idDate = 0;
    std::optional<int> concertNo;      // Null when no number was given
    std::optional<std::string> medley; // Null kept apart from ""
    int64_t idSong = 0;
    std::string songTitle;
    std::string notes;

    // The medley text as a grid cell shows it (Null as empty).
    std::string medleyText() const { return medley.value_or(std::string()); }
    std::string numberText() const {
        return concertNo ? std::to_string(*concertNo) : std::string();
    }
};

// The set list of a concert, ordered by number then medley letter (ties by
// the order the rows were added). Performances of songs that are no longer
// in the library are not listed.
Result<std::vector<LiveRow>> ReadSetList(Database& db, int64_t idDate);

// The boxes of a performance panel (number, medley letter, notes).
struct LivePanel {
    std::string number;
    std::string medley;
    std::string notes;
};

// Checks a panel before its performance is written; failure carries the
// message with the title "Operation cancelled!". An empty number passes.
Status CheckLivePanel(const LivePanel& panel);

// Number and medley proposed for a new performance when the set list's
// current row is `currentRow` (0-based; -1 when the list is empty), so that
// by default the new song goes just before that row or continues the medley
// above it.
struct LiveProposal {
    std::string number;
    std::string medley;
};
LiveProposal ProposeNewLive(const std::vector<LiveRow>& rows, int currentRow);

// The boxes after a performance was added: a plain song moves the number
// on, a medley part moves the letter on (and stays at z).
LiveProposal NextLiveEntry(const LiveProposal& added);

// Ctrl+Z in new-performance mode: from a medley to the next song.
LiveProposal EndMedleyEntry(const LiveProposal& current);

// Appends a performance from the new-performance panel and moves the later
// ones out of its way; returns its ID live. Refuses without a number or a
// song, and when the panel fails CheckLivePanel.
struct AddLiveResult {
    Status status;
    int64_t idLive = 0;
};
AddLiveResult AddLive(Database& db, int64_t idDate, const LivePanel& panel,
                      std::optional<int64_t> idSong);

// Writes the current performance's panel back to its row (after the panel
// passed CheckLivePanel). An empty number or medley is stored as Null.
Status SaveLive(Database& db, int64_t idLive, const LivePanel& panel, int64_t idSong);

// The song choices of a set list: every title with its ID song, by title.
struct SongChoice {
    std::string title;
    int64_t idSong = 0;
};
Result<std::vector<SongChoice>> ReadSongChoices(Database& db);

// Moves the performances after the new one (given by ID live) down by one
// number, or, inside a medley, on by one letter. One transaction.
Status MakeRoomForLive(Database& db, int64_t idLive);

// Renumbers a concert's set list 1, 2, 3 ..., each medley group sharing one
// number with the letters a, b, c ... in list order. One transaction.
Status LiveRenumber(Database& db, int64_t idDate);

// Deletes the given performances of a concert and renumbers what is left.
// One transaction.
Status LiveDelete(Database& db, int64_t idDate, const std::vector<int64_t>& idLives);

// Copies the set list of one concert into another: number, medley letter
// and song of each performance, notes left behind. Returns the number of
// rows added. One transaction.
struct CopySetListResult {
    Status status;
    int added = 0;
};
CopySetListResult CopySetList(Database& db, int64_t fromDate, int64_t toDate);

// Clipboard texts of the Performances tab: one performance ("3a  Title",
// CR LF, its notes), and the whole set list under "Songs performed at:  "
// and the concert's copy text.
std::string CopyLiveDetailsText(const std::string& number, const std::string& medley,
                                const std::string& songTitle, const std::string& notes);
std::string CopyLiveListText(const std::string& dateCopyText, const std::vector<LiveRow>& rows);

} // namespace gv
