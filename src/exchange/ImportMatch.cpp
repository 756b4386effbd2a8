#include "exchange/ImportMatch.h"

#include "exchange/UpdateFile.h"

#include <algorithm>

namespace gv::importer {

int64_t LibraryMatch::findSong(const std::string& title) {
    // A title comes again and again (a song on many recordings): the keys
    // found are kept while no other connection writes. The import adds
    // songs but never renames or deletes one, and a song added later has a
    // higher key, so a key found stays the first of its title.
    Value version = sql_.dataVersion();
    if (version != songIdsVersion_) {
        songIds_.clear();
        songIdsVersion_ = version;
    }
    if (auto it = songIds_.find(title); it != songIds_.end()) return it->second;
    Statement& s = sql_.cached(
        songQ_, "SELECT [ID song] FROM Songs WHERE [Song Title] = ? ORDER BY [ID song] LIMIT 1");
    s.bind(1, title);
    int64_t id = LibraryStatements::firstId(s);
    if (id < 0 && title.find('\'') != std::string::npos) {
        s.reset();
        s.bind(1, EscapeApostrophes(title));
        id = LibraryStatements::firstId(s);
    }
    if (id >= 0) songIds_.emplace(title, id);
    return id;
}

int64_t LibraryMatch::findConcert(const Value& dateId, const std::string& details) {
    // The writer turns a Null text into an empty one, so an empty text
    // also finds a Null one.
    Statement& s = sql_.cached(
        concertQ_, "SELECT [ID date] FROM Dates WHERE DateID IS ?1 AND (Details = ?2 OR "
                   "(?2 = '' AND Details IS NULL)) ORDER BY [ID date] LIMIT 1");
    s.bind(1, dateId);
    s.bind(2, details);
    int64_t id = LibraryStatements::firstId(s);
    if (id < 0 && details.find('\'') != std::string::npos) {
        s.reset();
        s.bind(1, dateId);
        s.bind(2, EscapeApostrophes(details));
        id = LibraryStatements::firstId(s);
    }
    return id;
}

int64_t LibraryMatch::findInfo(const std::string& title) {
    Statement& s = sql_.cached(
        infoQ_, "SELECT [ID info] FROM Info WHERE Title = ? ORDER BY [ID info] LIMIT 1");
    s.bind(1, title);
    return LibraryStatements::firstId(s);
}

// The library indexes recordings by title alone, and titles are shared by
// the thousand ("Live in ..."): a look-up in the library reads every
// recording of the title. The import therefore keeps its own key of the
// recordings (title, Vol, CD no, Type) in a temporary table with a proper
// index, filled once and kept up to date with what it adds. A hit is
// checked against the library row; a miss is believed only while nobody
// else has added a recording since, else the library is asked.
void LibraryMatch::ensureRecordingKeys() {
    if (recKeys_) return;
    sql_.exec("CREATE TEMP TABLE IF NOT EXISTS gv_reckey (id INTEGER PRIMARY KEY, t TEXT COLLATE "
              "NOCASE, v INTEGER, c TEXT COLLATE NOCASE, ty TEXT COLLATE NOCASE)");
    sql_.exec("DELETE FROM temp.gv_reckey");
    sql_.exec("INSERT INTO temp.gv_reckey SELECT [ID rec], Title, Vol, IFNULL([CD no], ''), "
              "IFNULL(Type, '') FROM Recordings");
    sql_.exec("CREATE INDEX IF NOT EXISTS temp.gv_reckey_k ON gv_reckey (t, v, c)");
    recKeysMax_ = sql_.scalar("SELECT MAX(rowid) FROM Recordings").toInt(0);
    recKeys_ = true;
}

void LibraryMatch::noteRecording(int64_t id, const Value& title, const Value& vol,
                                 const Value& cdNo, const Value& type) {
    if (!recKeys_) return;
    sql_.exec("INSERT INTO temp.gv_reckey (id, t, v, c, ty) VALUES (?,?,?,?,?)", id, title, vol,
              cdNo.isNull() ? Value("") : cdNo, type.isNull() ? Value("") : type);
    recKeysMax_ = std::max(recKeysMax_, id);
}

int64_t LibraryMatch::findRecording(const std::string& title, const Value& vol,
                                    const std::string& cdNo, const std::string* type) {
    ensureRecordingKeys();
    const char* keyed = "SELECT id FROM temp.gv_reckey WHERE t = ?1 AND v IS ?2 AND c = ?3 "
                        "ORDER BY id LIMIT 1";
    const char* keyedTyped = "SELECT id FROM temp.gv_reckey WHERE t = ?1 AND v IS ?2 AND c = ?3 "
                             "AND ty = ?4 ORDER BY id LIMIT 1";
    // The library's conditions; ?5 names the row to check, or is Null.
    const std::string match =
        "Title = ?1 AND Vol IS ?2 AND (CASE WHEN ?3 = '' THEN "
        "IFNULL([CD no], '') = '' ELSE [CD no] = ?3 END)" +
        std::string(type ? " AND (Type = ?4 OR (?4 = '' AND Type IS NULL))" : " AND ?4 IS NULL");
    const std::string check = "SELECT [ID rec] FROM Recordings WHERE [ID rec] = ?5 AND " + match;
    const std::string search = "SELECT [ID rec] FROM Recordings WHERE " + match +
                               " AND ?5 IS NULL ORDER BY [ID rec] LIMIT 1";
    bool othersAdded = sql_.scalar("SELECT MAX(rowid) FROM Recordings").toInt(0) != recKeysMax_;
    Value typeV = type ? Value(*type) : Value();
    auto find = [&](const std::string& t) -> int64_t {
        Value hit;
        {
            Statement& k =
                type ? sql_.prep(keyedTyped, t, vol, cdNo, *type) : sql_.prep(keyed, t, vol, cdNo);
            if (k.step()) hit = k.value(0);
            k.reset();
        }
        if (!hit.isNull()) {
            Statement& c = sql_.prep(check, t, vol, cdNo, typeV, hit);
            int64_t id = LibraryStatements::firstId(c);
            if (id >= 0) return id;
        } else if (!othersAdded) {
            return -1;
        }
        // The library itself: the keyed row was changed, or others added.
        return LibraryStatements::firstId(sql_.prep(search, t, vol, cdNo, typeV, Value()));
    };
    int64_t id = find(title);
    if (id < 0 && title.find('\'') != std::string::npos) id = find(EscapeApostrophes(title));
    return id;
}

} // namespace gv::importer
