#include "concerts/ConcertAdd.h"

#include <optional>

namespace gv {

namespace {

constexpr const char* kTitle = "Database error";

// A statement prepared on first use and reused after.
struct Cached {
    std::optional<Statement> s;
    template <typename... A> Statement& with(Database& db, const char* sql, A&&... args) {
        if (!s) s.emplace(db.prepare(sql));
        s->reset();
        s->bindAll(std::forward<A>(args)...);
        return *s;
    }
};

template <typename... A> int64_t insert(Database& db, Cached& c, const char* sql, A&&... args) {
    Statement& s = c.with(db, sql, std::forward<A>(args)...);
    s.run();
    s.reset();
    return db.lastInsertId();
}

template <typename... A> int64_t count(Database& db, Cached& c, const char* sql, A&&... args) {
    Statement& s = c.with(db, sql, std::forward<A>(args)...);
    int64_t n = s.step() ? s.getInt(0) : 0;
    s.reset();
    return n;
}

} // namespace

struct ConcertRows::Cache {
    Cached date, live, info, talk, datePic, datePicCount, infoPic, infoPicCount;
};

ConcertRows::ConcertRows(Database& db) : db_(db), c_(std::make_unique<Cache>()) {}
ConcertRows::~ConcertRows() = default;

Result<int64_t> ConcertRows::addDate(const NewDateRow& r) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        return insert(db_, c_->date,
                      "INSERT INTO Dates (DateID, Year, Month, Day, Details, Notes, [Tour id], "
                      "Studio, Interview, Wanted, User1, User2) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                      r.dateId, r.year, r.month, r.day, r.details, r.notes, r.tourId, r.studio,
                      r.interview, r.wanted, r.user1, r.user2);
    });
}

Result<int64_t> ConcertRows::addLive(const NewLiveRow& r) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        return insert(db_, c_->live,
                      "INSERT INTO Live ([Concert no], [Medley no], [ID date], [ID song], Notes) "
                      "VALUES (?,?,?,?,?)",
                      r.concertNo, r.medley, r.idDate, r.idSong, r.notes);
    });
}

Result<int64_t> ConcertRows::addInfo(const Value& title, const Value& notes) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        return insert(db_, c_->info, "INSERT INTO Info (Title, Notes) VALUES (?,?)", title, notes);
    });
}

Result<int64_t> ConcertRows::addStagetalk(int64_t idDate, const Value& text) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        return insert(db_, c_->talk, "INSERT INTO Stagetalk ([ID Date], Stagetalk) VALUES (?,?)",
                      idDate, text);
    });
}

Result<int64_t> ConcertRows::addDatePicture(int64_t idDate, const std::string& picture,
                                            const Value& details) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        int64_t ctr = count(db_, c_->datePicCount,
                            "SELECT COUNT(*) FROM DatePic WHERE [ID date] = ?", idDate) +
                      1;
        return insert(db_, c_->datePic,
                      "INSERT INTO DatePic ([ID date], Picture, ctr, Details) VALUES (?,?,?,?)",
                      idDate, picture, ctr, details);
    });
}

Result<int64_t> ConcertRows::addInfoPicture(int64_t idInfo, const std::string& picture) {
    return guarded(kTitle, [&]() -> Result<int64_t> {
        int64_t ctr = count(db_, c_->infoPicCount,
                            "SELECT COUNT(*) FROM InfoPic WHERE [ID info] = ?", idInfo) +
                      1;
        return insert(db_, c_->infoPic,
                      "INSERT INTO InfoPic ([ID info], Picture, ctr) VALUES (?,?,?)", idInfo,
                      picture, ctr);
    });
}

} // namespace gv
