/*
 * Checks, reads, writes and deletes Recordings rows and builds the Recordings list. badFields is
 * the single check that CheckRecordingPanel, AddRecording and SaveRecording share; it tests the
 * volumes through volumeValue and the texts against their column sizes, and volumeValue then gives
 * the integers stored. kListColumns fixes the column positions that readFields reads by index. The
 * list order Title, Vol, ID rec comes either from one query in FillRecordingList or as keys from
 * RecordingListKeys, which ReadRecordingRows then fills; precedingRecording walks the same order
 * to pick the row to select after a delete.
 */
#include "recordings/Recordings.h"

#include "recordings/RecText.h"
#include "recordings/RecordingAdd.h"
#include "store/Unguarded.h"
#include "store/Utf8.h"

#include <algorithm>
#include <cmath>

namespace gv {

namespace {

// A volume field holds a number from 0 to 255; the Byte column cannot hold
// a negative one either.
std::optional<int> volumeValue(const std::string& text) {
    auto v = recNumber(text);
    // The range is checked before rounding, and recNumber rejects the empty text, so an empty
    // volume fails. "255.4" passes and rounds to 255; "-0.4" is refused as negative.
    if (!v || *v > 255 || *v < 0) return std::nullopt;
    long r = std::lround(*v);
    // "255.6" passes the first test but rounds to 256, which is caught here.
    if (r > 255) return std::nullopt;
    return static_cast<int>(r);
}

bool tooLong(Database& db, const char* column, const std::string& text) {
    // The length is counted in characters, not bytes, against the size the database reports for
    // the column.
    return utf8Length(text) > static_cast<size_t>(db.columnSize("Recordings", column));
}

RecordingFields readFields(const Statement& s) {
    RecordingFields f;
    // A null volume reads as empty text, which badFields would then refuse when the row is saved.
    f.vol = s.isNull(0) ? "" : std::to_string(s.getInt(0));
    f.ofVols = s.isNull(1) ? "" : std::to_string(s.getInt(1));
    f.title = s.getText(2);
    f.cdNo = s.getText(3);
    f.maker = s.getText(4);
    f.type = s.getText(5);
    f.myType = s.getText(6);
    f.issue = s.getText(7);
    f.status = s.getText(8);
    f.tdt = s.getText(9);
    f.notes = s.getText(10);
    f.quality = s.getText(11);
    f.genNo = s.getText(12);
    f.noRept = s.getBool(13);
    return f;
}

// The trailing space lets a WHERE or ORDER BY be appended. readFields reads indexes 0 to 13 in
// this order, and ID rec is at 14.
constexpr const char* kListColumns =
    "SELECT Vol, [of vols], Title, [CD no], Maker, Type, MyType, Issue, Status, TDT, Notes, "
    "Quality, GenNo, NoRept, [ID rec] FROM Recordings ";

std::string badFields(Database& db, const RecordingFields& f) {
    std::string bad;
    // Each failing field adds its name with a leading blank and a trailing comma.
    if (!volumeValue(f.vol)) bad += " Vol,";
    if (!volumeValue(f.ofVols)) bad += " of Vols,";
    const struct {
        const char* column;
        const std::string* text;
        const char* name;
    } texts[] = {{"Title", &f.title, " Title,"},       {"CD no", &f.cdNo, " CD no,"},
                 {"Maker", &f.maker, " Maker,"},       {"TDT", &f.tdt, " TDT,"},
                 {"Quality", &f.quality, " Quality,"}, {"GenNo", &f.genNo, " GenNo,"}};
    for (const auto& t : texts)
        if (tooLong(db, t.column, *t.text)) bad += t.name;
    // Notes are measured against kMaxNotesChars rather than a column size.
    if (utf8Length(f.notes) > kMaxNotesChars) bad += " Notes,";
    // Drops the final comma: " Vol, Title," becomes " Vol, Title". The result is empty when all
    // fields pass.
    if (!bad.empty()) bad.pop_back();
    return bad;
}

int64_t precedingRecording(Database& db, int64_t idRec) {
    // The result stays -1 when idRec comes first in the order or is not in the table.
    int64_t previous = -1;
    // Uses the list's order, so the id found is the row just above idRec in the list.
    auto s = db.query("SELECT [ID rec] FROM Recordings ORDER BY Title, Vol, [ID rec]");
    while (s.step()) {
        int64_t id = s.getInt(0);
        if (id == idRec) return previous;
        previous = id;
    }
    return -1;
}

int64_t countRecordings(Database& db) {
    return db.scalar("SELECT COUNT([ID rec]) FROM Recordings").toInt();
}

// The list row of a recording read with kListColumns.
RecordingRow listRow(RecordingFields f, int64_t idRec) {
    // The fields must follow RecordingRow's member order.
    return {std::move(f.vol),
            std::move(f.ofVols),
            std::move(f.title),
            std::move(f.cdNo),
            std::move(f.maker),
            std::move(f.type),
            std::move(f.myType),
            std::move(f.issue),
            std::move(f.status),
            std::move(f.tdt),
            std::move(f.notes),
            std::move(f.quality),
            std::move(f.genNo),
            f.noRept,
            idRec};
}

} // namespace

Result<std::string> CheckRecordingPanel(Database& db, const RecordingFields& f) {
    return guarded("Database error", [&]() -> Result<std::string> { return badFields(db, f); });
}

AddRecordingResult AddRecording(Database& db, const RecordingFields& f) {
    AddRecordingResult r;
    // A database error is stored in r.status, and r.idRec keeps its default.
    guardedWith([&](const DbError& e) { r.status = dbFailure(e); },
                [&] {
                    std::string bad = badFields(db, f);
                    if (!bad.empty()) {
                        r.status =
                            Status::failure(kAddRecordingRefused + bad, kAddRecordingRefusedTitle);
                        return;
                    }
                    // Both volume dereferences rely on badFields having accepted the volumes just
                    // above. joinLists is false, so Type and Issue are not added to their lists.
                    r.idRec = unguarded(RecordingRows(db).addRecording(
                        {f.cdNo, f.title, f.maker, *volumeValue(f.vol), *volumeValue(f.ofVols),
                         f.tdt, f.notes, f.quality, f.type, f.issue, f.genNo, f.noRept, f.status,
                         f.myType, false}));
                });
    return r;
}

Status SaveRecording(Database& db, int64_t idRec, const RecordingFields& f) {
    return guarded(kDatabaseErrorTitle, [&]() -> Status {
        std::string bad = badFields(db, f);
        if (!bad.empty())
            return Status::failure(kSaveRecordingRefused + bad, kSaveRecordingRefusedTitle);
        // exec returns the number of changed rows, which is 0 when no recording has idRec.
        int n = db.exec("UPDATE Recordings SET [CD no] = ?, Title = ?, Maker = ?, Vol = ?, "
                        "[of vols] = ?, TDT = ?, Notes = ?, Quality = ?, GenNo = ?, NoRept = ?, "
                        "Type = ?, Issue = ?, Status = ?, MyType = ? WHERE [ID rec] = ?",
                        f.cdNo, f.title, f.maker, *volumeValue(f.vol), *volumeValue(f.ofVols),
                        f.tdt, f.notes, f.quality, f.genNo, f.noRept, f.type, f.issue, f.status,
                        f.myType, idRec);
        if (n == 0)
            return Status::failure("This recording is no longer in the library.", "Database error",
                                   dberr::NoCurrentRecord);
        return Status::success();
    });
}

Result<std::optional<RecordingFields>> ReadRecording(Database& db, int64_t idRec) {
    return guarded("Database error", [&]() -> Result<std::optional<RecordingFields>> {
        auto s = db.query(std::string(kListColumns) + "WHERE [ID rec] = ?", idRec);
        // An id that is not found gives an empty optional, not a failure.
        if (s.step()) return std::optional<RecordingFields>(readFields(s));
        return std::optional<RecordingFields>();
    });
}

Result<int64_t> PrecedingRecording(Database& db, int64_t idRec) {
    return guarded("Database error",
                   [&]() -> Result<int64_t> { return precedingRecording(db, idRec); });
}

DeleteRecordingResult DeleteRecording(Database& db, int64_t idRec) {
    DeleteRecordingResult r;
    auto failed = [&](const DbError& e) {
        r.status = dbFailure(e);
        r.deleted = 0;
    };
    guardedWith(failed, [&] {
        // Taken before the delete, because afterwards idRec is no longer in the order.
        r.selectAfter = precedingRecording(db, idRec);
        // The dependent rows and the recording go together; if a statement throws, commit is not
        // reached.
        Transaction tx(db);
        // Rec-Date-Song goes first, because its subquery finds the rows through Rec-Song, which is
        // deleted next.
        db.exec("DELETE FROM [Rec-Date-Song] WHERE [ID rds] IN "
                "(SELECT [ID rs] FROM [Rec-Song] WHERE [ID rec] = ?)",
                idRec);
        db.exec("DELETE FROM [Rec-Song] WHERE [ID rec] = ?", idRec);
        db.exec("DELETE FROM [Rec-Dates] WHERE [ID rec] = ?", idRec);
        // Covers and MP3 src are touched only when the database has those tables.
        if (db.hasTable("Covers", false)) db.exec("DELETE FROM Covers WHERE [ID rec] = ?", idRec);
        if (db.hasTable("MP3 src", false))
            db.exec("DELETE FROM [MP3 src] WHERE [ID rec] = ?", idRec);
        // deleted is the number of Recordings rows removed, 0 when the id was already gone.
        r.deleted = db.exec("DELETE FROM Recordings WHERE [ID rec] = ?", idRec);
        tx.commit();
    });
    return r;
}

// Column numbers follow kListColumns; any other number gives the empty text.
std::string RecordingRow::cell(int column) const {
    switch (column) {
    case 0:
        return vol;
    case 1:
        return ofVols;
    case 2:
        return title;
    case 3:
        return cdNo;
    case 4:
        return maker;
    case 5:
        return type;
    case 6:
        return myType;
    case 7:
        return issue;
    case 8:
        return status;
    case 9:
        return tdt;
    case 10:
        return notes;
    case 11:
        return quality;
    case 12:
        return genNo;
    case 13:
        return noRept ? "True" : "False";
    case 14:
        return std::to_string(idRec);
    default:
        return {};
    }
}

Result<std::vector<RecordingRow>> FillRecordingList(Database& db) {
    return guarded("Database error", [&]() -> Result<std::vector<RecordingRow>> {
        std::vector<RecordingRow> rows;
        // Sized once: growing by doubling holds the list up to three times over.
        rows.reserve(size_t(std::max<int64_t>(0, countRecordings(db))));
        // "+Title" reads the table in one pass and sorts it, rather than
        // walking the Title index with a seek into the table per row; the
        // order is the same (ID rec breaks every tie).
        auto s = db.query(std::string(kListColumns) + "ORDER BY +Title, Vol, [ID rec]");
        while (s.step()) {
            // Column 14 holds ID rec.
            rows.push_back(listRow(readFields(s), s.getInt(14)));
        }
        return rows;
    });
}

namespace {

// Equal under SQLite's NOCASE: the same bytes once ASCII letters are folded.
bool sameNoCase(const std::string& a, const std::string& b) {
    // ASCII folding keeps the byte count, so texts of different sizes can never match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + ('a' - 'A'));
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + ('a' - 'A'));
        if (x != y) return false;
    }
    return true;
}

// SQLite's order of two column values: Null, then numbers by value, then
// text by its bytes.
int compareValues(const Value& a, const Value& b) {
    // Null ranks 0, numbers 1 and text 2, so for example every Null volume sorts before any
    // number.
    auto rank = [](const Value& v) { return v.isNull() ? 0 : v.isText() ? 2 : 1; };
    if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
    if (a.isNull()) return 0;
    if (a.isText()) return a.toText().compare(b.toText());
    // Two integers are compared as integers, which keeps exact values that a double could not
    // hold; a mix of integer and real is compared as reals.
    if (a.isInt() && b.isInt()) return a.toInt() < b.toInt() ? -1 : a.toInt() > b.toInt();
    return a.toReal() < b.toReal() ? -1 : a.toReal() > b.toReal();
}

} // namespace

Result<std::vector<int64_t>> RecordingListKeys(Database& db) {
    return guarded("Database error", [&]() -> Result<std::vector<int64_t>> {
        // The order of FillRecordingList (Title, Vol, ID rec) without sorting
        // the titles: the Title index gives the keys in title order (and ID
        // rec within a title) by itself; only runs of one title are put in
        // volume order, with the volumes of one pass over the table.
        std::vector<int64_t> keys;
        std::vector<size_t> runStarts; // first row of each run of one title
        keys.reserve(size_t(std::max<int64_t>(0, countRecordings(db))));
        {
            auto s = db.query("SELECT [ID rec], Title FROM Recordings ORDER BY Title, [ID rec]");
            // The title and null flag of the previous row, used to detect where a run of one title
            // ends.
            std::string previous;
            bool previousNull = false;
            while (s.step()) {
                const bool isNull = s.isNull(1);
                std::string title = isNull ? std::string() : s.getText(1);
                // Rows join a run when both titles are null or when the two are equal by
                // sameNoCase.
                const bool same = !keys.empty() && isNull == previousNull &&
                                  (isNull || sameNoCase(title, previous));
                // Titles A, A, B give run starts 0 and 2.
                if (!same) runStarts.push_back(keys.size());
                keys.push_back(s.getInt(0));
                previous = std::move(title);
                previousNull = isNull;
            }
        }
        // Every run holds one row, so title order alone is already the final order.
        if (runStarts.size() == keys.size()) return keys; // no title twice
        // An end marker, so run r covers the keys from runStarts[r] up to runStarts[r + 1].
        runStarts.push_back(keys.size());

        // Filled in ID rec order by the query, which is what lets lower_bound search it.
        std::vector<std::pair<int64_t, Value>> volumes; // by ID rec
        volumes.reserve(keys.size());
        auto v = db.query("SELECT [ID rec], Vol FROM Recordings ORDER BY [ID rec]");
        while (v.step())
            volumes.emplace_back(v.getInt(0), v.value(1));
        auto volumeOf = [&](int64_t id) -> const Value& {
            // An id with no entry in the volume pass gets this default Value.
            static const Value none;
            auto it = std::lower_bound(volumes.begin(), volumes.end(), id,
                                       [](const auto& e, int64_t k) { return e.first < k; });
            return it != volumes.end() && it->first == id ? it->second : none;
        };
        std::vector<std::pair<const Value*, int64_t>> run;
        for (size_t r = 0; r + 1 < runStarts.size(); ++r) {
            const size_t first = runStarts[r], end = runStarts[r + 1];
            // A run of one row keeps its place.
            if (end - first < 2) continue;
            run.clear();
            for (size_t k = first; k < end; ++k)
                run.emplace_back(&volumeOf(keys[k]), keys[k]);
            // Within a title the index gives ID rec order, which breaks ties.
            std::stable_sort(run.begin(), run.end(), [](const auto& a, const auto& b) {
                return compareValues(*a.first, *b.first) < 0;
            });
            // The sorted ids are written back into the same slots of keys.
            for (size_t k = first; k < end; ++k)
                keys[k] = run[k - first].second;
        }
        return keys;
    });
}

Result<std::vector<RecordingRow>> ReadRecordingRows(Database& db,
                                                    const std::vector<int64_t>& keys) {
    return guarded("Database error", [&]() -> Result<std::vector<RecordingRow>> {
        // A key with no row keeps a default row that has only idRec set.
        std::vector<RecordingRow> rows(keys.size());
        auto s = db.prepare(std::string(kListColumns) + "WHERE [ID rec] = ?");
        for (size_t i = 0; i < keys.size(); ++i) {
            RecordingRow& r = rows[i];
            r.idRec = keys[i];
            // The statement is reset before each key is bound and stepped.
            s.reset();
            s.bind(1, Value(keys[i]));
            if (!s.step()) continue;
            r = listRow(readFields(s), keys[i]);
        }
        return rows;
    });
}

int FindRecordingRow(const std::vector<RecordingRow>& rows, int64_t idRec) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].idRec == idRec) return static_cast<int>(i) + 1;
    return 0;
}

Result<int64_t> CountRecordings(Database& db) {
    return guarded("Database error", [&]() -> Result<int64_t> { return countRecordings(db); });
}

Result<int64_t> ResolveListTarget(Database& db, int64_t target, int64_t currentIdRec) {
    return guarded("Database error", [&]() -> Result<int64_t> {
        // -2 means no target: asked for directly, or the table is empty. -1 stands for the current
        // recording, and a target that no longer exists also gives -2.
        if (target == -2 || countRecordings(db) == 0) return int64_t{-2};
        int64_t id = target == -1 ? currentIdRec : target;
        if (db.scalar("SELECT COUNT(*) FROM Recordings WHERE [ID rec] = ?", id).toInt() == 0)
            return int64_t{-2};
        return id;
    });
}

std::string RecordsTip(size_t count) {
    return std::to_string(count) + " records";
}

std::string NextEntryVolume(const std::string& vol) {
    auto v = recNumber(vol);
    if (!v) return vol;
    double next = *v + 1;
    // A whole result below 1e15 is printed with no decimals: "3" gives "4".
    if (next == std::floor(next) && std::fabs(next) < 1e15)
        return std::to_string(static_cast<long long>(next));
    // Any other result is printed by to_string with six decimals: "2.5" gives "3.500000", which is
    // trimmed to "3.5".
    std::string s = std::to_string(next);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    return s;
}

} // namespace gv
