// The Information window's data: information items, stage announcements
// (Stagetalk), the library's name, version and comment fields, and the
// maintainer's clearing of the collector's own data from every library.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gv {

// --- Information items --------------------------------------------------------

struct InfoItem {
    int64_t id = 0;
    std::string title;
    std::string notes;
};
// Every item in title order.
Result<std::vector<InfoItem>> FillInfoList(Database& db);
// Appends an item as given (an empty title is stored empty); its ID info.
Result<int64_t> AddInfo(Database& db, const std::string& title, const std::string& notes);
Status SaveInfo(Database& db, const InfoItem& item);
// Deletes the item; its pictures' rows and files stay.
Status DeleteInfo(Database& db, int64_t idInfo);

// --- Announcements -----------------------------------------------------------------

struct StagetalkRow {
    std::string dateText; // "15 Mar 1972"
    std::string details;
    std::string text;
    int64_t dateId = 0;
    int64_t idDate = 0;
    int64_t idTlk = 0;
};
// Every announcement with its concert, in DateID order.
Result<std::vector<StagetalkRow>> FillStagetalkList(Database& db);
// A failure ("Stagetalk is too long, please truncate!") for a text longer
// than 64000 characters.
Status CheckStagetalk(const std::string& text);
Result<int64_t> AddStagetalk(Database& db, int64_t idDate, const std::string& text);
Status SaveStagetalk(Database& db, int64_t idTlk, const std::string& text);
Status DeleteStagetalk(Database& db, int64_t idTlk);

// --- About ---------------------------------------------------------------------------

struct AboutFields {
    std::string artist;
    std::string dbVersion;
    std::string dbUpdates;
    std::string aboutDb;
};
Result<AboutFields> FillLibraryFields(Database& db);
inline constexpr std::size_t kMaxLibraryName = 50;
// Not empty and at most 50 characters.
bool IsValidLibraryName(const std::string& name);
// Writes Artist; a name that is not valid is ignored (false, nothing written).
Result<bool> SaveLibraryName(Database& db, const std::string& name);
Status SaveAboutComment(Database& db, const std::string& text);
Status SaveVersionFields(Database& db, const std::string& version, const std::string& updates);

// --- Maintainer clearing ----------------------------------------------------------

// Where the backup of `libraryFile` taken on `dateStamp` (YYYY-MM-DD) goes:
// beside it, "<file>.<date>.bak", with a number added when that exists.
std::string BackupFileName(const std::string& libraryFile, const std::string& dateStamp);

// Clears the collector's own data from each library: recording Status,
// GenNo and MyType; the dates' Rec, Own, Wanted, User1, User2 (and MP3 with
// `clearMp3`); every saved window position; with `clearMp3` the MP3 sources
// and the tracks' MP3 links; the program paths and MP3 base emptied, CDext
// off, the picture and sound folders back to the library folder's own
// (Null). Each library is first copied to its backup; a library whose
// backup fails is left untouched and ends the work with a failure. The
// backups written, in order.
Result<std::vector<std::string>> ClearUserFields(const std::vector<std::string>& libraryFiles,
                                                 bool clearMp3, const std::string& dateStamp);

} // namespace gv
