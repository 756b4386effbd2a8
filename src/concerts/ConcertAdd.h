// Appending rows to the concert tables (Dates, Live, Info, Stagetalk,
// DatePic, InfoPic) exactly as given: the one writer of these tables, used
// by the update-file import and by the add routines of the concert windows
// (which make their checks and hold their transactions themselves). Each
// statement is prepared once per writer, so one writer can append many
// thousand rows quickly.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <memory>
#include <string>

namespace gv {

// The ranges a stored concert date takes: DateID up to 31 Dec 2099
// (1991231), Day 0 (not known) to 31, Year 1900 to 2099.
inline constexpr int64_t kMaxStoredDateID = 1991231;
inline constexpr int64_t kMinStoredDay = 0, kMaxStoredDay = 31;
inline constexpr int64_t kMinStoredYear = 1900, kMaxStoredYear = 2099;

struct NewDateRow {
    Value dateId, day, month, year, details, notes, tourId;
    Value studio = {}, interview = {}, wanted = {}, user1 = {}, user2 = {};
};

struct NewLiveRow {
    int64_t idDate = 0;
    Value idSong;
    Value concertNo, medley, notes;
};

class ConcertRows {
public:
    explicit ConcertRows(Database& db);
    ~ConcertRows();
    ConcertRows(const ConcertRows&) = delete;
    ConcertRows& operator=(const ConcertRows&) = delete;

    // Each returns the new row's key.
    Result<int64_t> addDate(const NewDateRow& row);
    Result<int64_t> addLive(const NewLiveRow& row);
    Result<int64_t> addInfo(const Value& title, const Value& notes);
    Result<int64_t> addStagetalk(int64_t idDate, const Value& text);
    // Pictures go after the concert's or item's last one (ctr = count + 1).
    Result<int64_t> addDatePicture(int64_t idDate, const std::string& picture,
                                   const Value& details);
    Result<int64_t> addInfoPicture(int64_t idInfo, const std::string& picture);

private:
    struct Cache;
    Database& db_;
    std::unique_ptr<Cache> c_;
};

} // namespace gv
