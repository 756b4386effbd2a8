/*
 * Appends rows to the six concert tables, each method running one insert inside guarded with the
 * same error title. Each ConcertRows owns a Cache holding one CachedStatement per SQL text, so
 * repeated calls on one writer reuse their statements. The two picture methods first count the
 * pictures already stored for their concert or item, through a separate cached count statement,
 * then insert with that number plus one.
 */
#include "concerts/ConcertAdd.h"

#include "store/CachedStatement.h"

#include <optional>

namespace gv {

namespace {

constexpr const char* kTitle = "Database error";

} // namespace

// Each insert field serves exactly one method; each count field serves only the picture insert
// that follows it.
struct ConcertRows::Cache {
    CachedStatement date, live, info, talk, datePic, datePicCount, infoPic, infoPicCount;
};

ConcertRows::ConcertRows(Database& db) : db_(db), c_(std::make_unique<Cache>()) {}
ConcertRows::~ConcertRows() = default;

// Values are bound in the order of the column list, which differs from NewDateRow's field order
// (year before month and day), so both lists must change together.
Result<int64_t> ConcertRows::addDate(const NewDateRow& r) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        return c_->date.insert(
            db_,
            "INSERT INTO Dates (DateID, Year, Month, Day, Details, Notes, [Tour id], "
            "Studio, Interview, Wanted, User1, User2) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
            r.dateId, r.year, r.month, r.day, r.details, r.notes, r.tourId, r.studio, r.interview,
            r.wanted, r.user1, r.user2);
    });
}

Result<int64_t> ConcertRows::addLive(const NewLiveRow& r) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        return c_->live.insert(
            db_,
            "INSERT INTO Live ([Concert no], [Medley no], [ID date], [ID song], Notes) "
            "VALUES (?,?,?,?,?)",
            r.concertNo, r.medley, r.idDate, r.idSong, r.notes);
    });
}

Result<int64_t> ConcertRows::addInfo(const Value& title, const Value& notes) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        return c_->info.insert(db_, "INSERT INTO Info (Title, Notes) VALUES (?,?)", title, notes);
    });
}

Result<int64_t> ConcertRows::addStagetalk(int64_t idDate, const Value& text) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        return c_->talk.insert(db_, "INSERT INTO Stagetalk ([ID Date], Stagetalk) VALUES (?,?)",
                               idDate, text);
    });
}

Result<int64_t> ConcertRows::addDatePicture(int64_t idDate, const std::string& picture,
                                            const Value& details) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        // With two pictures already stored for this concert, the count gives 2 and the new picture
        // gets ctr 3.
        int64_t ctr = c_->datePicCount.count(
                          db_, "SELECT COUNT(*) FROM DatePic WHERE [ID date] = ?", idDate) +
                      1;
        return c_->datePic.insert(
            db_, "INSERT INTO DatePic ([ID date], Picture, ctr, Details) VALUES (?,?,?,?)", idDate,
            picture, ctr, details);
    });
}

Result<int64_t> ConcertRows::addInfoPicture(int64_t idInfo, const std::string& picture) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        // Same numbering as addDatePicture, counted per info item, with no Details column.
        int64_t ctr = c_->infoPicCount.count(
                          db_, "SELECT COUNT(*) FROM InfoPic WHERE [ID info] = ?", idInfo) +
                      1;
        return c_->infoPic.insert(db_,
                                  "INSERT INTO InfoPic ([ID info], Picture, ctr) VALUES (?,?,?)",
                                  idInfo, picture, ctr);
    });
}

} // namespace gv
