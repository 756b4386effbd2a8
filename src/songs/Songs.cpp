/*
 * Implements the data side of the song window: checking and adding songs, refusing or carrying out
 * deletes, reading the song list, saving a song's fields, and listing a song's live dates,
 * recordings and recording dates, plus building the plain text copies of these. Reads go through
 * `readOr`, which turns an engine failure into a failed result titled with `kDatabaseErrorTitle`.
 * Writes use `guardedUnknown` or `guardedWith`. `AddSong` checks for a duplicate title, then runs
 * `ValidateSongFields`, then inserts through `SongRows`. `SongListKeys` and `ReadSongRows` pair
 * up: the first gives the keys in list order, the second fetches the rows for a run of those keys.
 */
#include "songs/Songs.h"

#include "store/GridOrder.h"

#include "concerts/ConcertDate.h"
#include "songs/SongAdd.h"
#include "songs/TextUtil.h"
#include "store/Schema.h"
#include "store/Unguarded.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace gv {

namespace {

std::string count(int64_t n) {
    return std::to_string(n);
}

// Runs a read; an engine failure comes back as the failure the user sees.
template <typename T, typename F> Result<T> readOr(F&& f) {
    // The value `f` returns is wrapped as a successful `Result<T>`. An engine failure thrown
    // inside `f` becomes the failure.
    return guardedUnknown(kDatabaseErrorTitle, [&]() -> Result<T> { return Result<T>(f()); });
}

} // namespace

// An empty setting leaves that caption as `SongCaptions` sets it.
SongCaptions songCaptions(const std::string& songsUser1, const std::string& songsUser2) {
    SongCaptions c;
    if (!songsUser1.empty()) c.user1 = songsUser1;
    if (!songsUser2.empty()) c.user2 = songsUser2;
    return c;
}

// The checks run in a fixed order and the first failure is returned. The column lengths come from
// the database, then User1 and User2, then lyrics, then notes.
Status ValidateSongFields(Database& db, const SongFields& f, const SongCaptions& captions) {
    Status columns = guardedUnknown(kDatabaseErrorTitle, [&]() -> Status {
        auto tooLong = [&](const std::string& text, const char* column) {
            // A size of 0 or less means no limit is known, so the check passes. With a size of 50,
            // a 51-character title fails and a 50-character title passes.
            int size = db.columnSize("Songs", column);
            return size > 0 && utf8Length(text) > static_cast<size_t>(size);
        };
        if (tooLong(f.title, "Song Title"))
            return Status::failure("Song Title too long, please truncate!", kSongCheckTitle);
        if (tooLong(f.writers, "Writers"))
            return Status::failure("Writers field too long, please truncate!", kSongCheckTitle);
        return Status::success();
    });
    // Both an engine failure and a column that is too long stop here, before the field checks.
    if (!columns) return columns;
    // `>= 6` lets at most 5 characters through. The message names the field by the caption the
    // user sees.
    if (utf8Length(f.user1) >= 6)
        return Status::failure(captions.user1 + " field too long, please truncate to 5 characters!",
                               kSongCheckTitle);
    if (utf8Length(f.user2) >= 6)
        return Status::failure(captions.user2 + " field too long, please truncate to 5 characters!",
                               kSongCheckTitle);
    if (utf8Length(f.lyrics) > static_cast<size_t>(kMemoLimit))
        return Status::failure("Lyrics field too long, please truncate!", kSongCheckTitle);
    if (utf8Length(f.notes) > static_cast<size_t>(kMemoLimit))
        return Status::failure("Notes field too long, please truncate!", kSongCheckTitle);
    return Status::success();
}

namespace {

// Only existence matters, so LIMIT 1 stops at the first match. This helper is unguarded so that
// `AddSong` can call it inside its own guard.
bool titleExists(Database& db, const std::string& title) {
    return !db.scalar("SELECT [ID song] FROM Songs WHERE [Song Title] = ? LIMIT 1", title).isNull();
}

} // namespace

Result<bool> SongTitleExists(Database& db, const std::string& title) {
    return readOr<bool>([&] { return titleExists(db, title); });
}

AddSongResult AddSong(Database& db, const SongFields& f, const SongCaptions& captions) {
    AddSongResult out;
    // Any database error lands in `out.status` as an unknown database failure, and `idSong` stays
    // unset.
    guardedWith([&](const DbError& e) { out.status = unknownDbFailure(e); },
                [&] {
                    // The duplicate test runs before validation, so a repeated title always
                    // reports "Add cancelled!". `duplicate` lets the caller tell this refusal from
                    // the others.
                    if (titleExists(db, f.title)) {
                        out.status =
                            Status::failure("This song title already exists!", "Add cancelled!");
                        out.duplicate = true;
                        return;
                    }
                    out.status = ValidateSongFields(db, f, captions);
                    if (!out.status) return;
                    // A fresh `SongRows` is made for this one insert, so its prepared statement
                    // lives only for this call.
                    out.idSong = unguarded(SongRows(db).addSong(
                        {f.title, f.writers, f.notes, f.lyrics, f.user1, f.user2, f.medley}));
                });
    return out;
}

// Live rows are counted before Rec-Song rows, and the first nonzero count refuses the delete with
// that count in the message. For example, 3 Live rows give "There are 3 entries for this song in
// Live Performances…". Lyrics rows do not block a delete, because `DeleteSong` removes them.
Status CheckSongDelete(Database& db, int64_t idSong) {
    return guardedUnknown(kDatabaseErrorTitle, [&]() -> Status {
        int64_t live = db.scalar("SELECT COUNT(*) FROM Live WHERE [ID song] = ?", idSong).toInt();
        if (live > 0)
            return Status::failure(
                "There are " + count(live) +
                    " entries for this song in Live Performances.  Remove these first before "
                    "trying to delete this Song entry!",
                "Cannot Delete!");
        int64_t tracks =
            db.scalar("SELECT COUNT(*) FROM [Rec-Song] WHERE [ID song] = ?", idSong).toInt();
        if (tracks > 0)
            return Status::failure(
                "There are " + count(tracks) +
                    " entries for this song associated with Recording entries.  Remove these "
                    "first before trying to delete this Song entry!",
                "Cannot Delete!");
        return Status::success();
    });
}

Status DeleteSong(Database& db, int64_t idSong) {
    return guardedUnknown(kDatabaseErrorTitle, [&]() -> Status {
        // Both deletes sit in one transaction. Returning before `commit` when the Songs row is not
        // there leaves the Lyrics deletion uncommitted.
        Transaction tx(db);
        db.exec("DELETE FROM Lyrics WHERE [ID Song] = ?", idSong);
        if (db.exec("DELETE FROM Songs WHERE [ID song] = ?", idSong) == 0)
            return Status::failure("Error - could not delete song record!", "Programming error!");
        tx.commit();
        return Status::success();
    });
}

namespace {

// The column order matches the indexes 0–8 read by `songRow`. The trailing space lets a WHERE or
// ORDER BY clause be appended directly.
constexpr const char* kSongColumns =
    "SELECT [Song Title], Writers, Notes, Lyrics, [ID Date], Medley, User1, User2, "
    "[ID song] FROM Songs ";

SongListRow songRow(const Statement& s) {
    SongListRow r;
    r.title = s.getText(0);
    r.writers = s.getText(1);
    r.notes = s.getText(2);
    r.lyrics = s.getText(3);
    // A NULL [ID Date] (the "Default" label) comes back as an empty optional.
    r.idDate = s.value(4).toOptInt();
    r.medley = s.getBool(5);
    r.user1 = s.getText(6);
    r.user2 = s.getText(7);
    r.idSong = s.getInt(8);
    return r;
}

} // namespace

Result<std::vector<SongListRow>> FillSongs(Database& db) {
    return readOr<std::vector<SongListRow>>([&] {
        std::vector<SongListRow> rows;
        // Ties on the title are broken by ID song, so the order is fixed and matches
        // `SongListKeys`.
        auto s = db.query(std::string(kSongColumns) + "ORDER BY [Song Title], [ID song]");
        while (s.step())
            rows.push_back(songRow(s));
        return rows;
    });
}

Result<std::vector<int64_t>> SongListKeys(Database& db) {
    return readOr<std::vector<int64_t>>([&] {
        std::vector<int64_t> keys;
        // The Song Title index holds the ID song beside each title: the
        // keys come from the index alone, in the order of FillSongs.
        auto s = db.query("SELECT [ID song] FROM Songs ORDER BY [Song Title], [ID song]");
        while (s.step())
            keys.push_back(s.getInt(0));
        return keys;
    });
}

// One prepared statement is reset and rebound for each key. A key with no row gives a blank row
// carrying only that key, so the result always has one row per key, in the same positions.
Result<std::vector<SongListRow>> ReadSongRows(Database& db, const std::vector<int64_t>& keys) {
    return readOr<std::vector<SongListRow>>([&] {
        std::vector<SongListRow> rows;
        rows.reserve(keys.size());
        auto s = db.prepare(std::string(kSongColumns) + "WHERE [ID song] = ?");
        for (int64_t key : keys) {
            s.reset();
            s.bind(1, Value(key));
            if (s.step()) {
                rows.push_back(songRow(s));
            } else {
                rows.emplace_back();
                rows.back().idSong = key;
            }
        }
        return rows;
    });
}

Result<std::optional<SongListRow>> ReadSong(Database& db, int64_t idSong) {
    return readOr<std::optional<SongListRow>>([&]() -> std::optional<SongListRow> {
        auto s = db.query(std::string(kSongColumns) + "WHERE [ID song] = ?", idSong);
        // A song that is not there gives an empty optional rather than a failure.
        if (!s.step()) return std::nullopt;
        return songRow(s);
    });
}

// Only title, writers, medley and the two user fields are written; notes and lyrics are left as
// they are. An `idSong` with no row updates nothing and still returns success.
Status SaveSongFields(Database& db, int64_t idSong, const SongFields& f) {
    return guardedUnknown(kDatabaseErrorTitle, [&]() -> Status {
        db.exec("UPDATE Songs SET [Song Title] = ?, Writers = ?, Medley = ?, User1 = ?, User2 = ? "
                "WHERE [ID song] = ?",
                f.title, f.writers, f.medley, f.user1, f.user2, idSong);
        return Status::success();
    });
}

Result<std::vector<LiveLinkRow>> FillLiveLinks(Database& db, int64_t idSong) {
    return readOr<std::vector<LiveLinkRow>>([&] {
        std::vector<LiveLinkRow> rows;
        // DISTINCT folds several Live rows for the same concert into one line. Ordering by DateID,
        // then ID date, keeps concerts that share a DateID in a fixed order.
        auto s = db.query(
            "SELECT DISTINCT Dates.Day, Dates.Month, Dates.Year, Dates.Details, Dates.DateID, "
            "Dates.[ID date] FROM Live INNER JOIN Dates ON Live.[ID date] = Dates.[ID date] "
            "WHERE Live.[ID song] = ? ORDER BY Dates.DateID, Dates.[ID date]",
            idSong);
        while (s.step()) {
            LiveLinkRow r;
            r.liveList = ShortText(dateParts(s.value(0), s.value(1), s.value(2)));
            r.details = s.getText(3);
            r.idSong = idSong;
            r.dateId = s.getInt(4);
            r.idDate = s.getInt(5);
            rows.push_back(std::move(r));
        }
        return rows;
    });
}

std::vector<std::string> SongRecordingRow::cells() const {
    // There are 13 fixed cells, then the date key only when it is set, then the song title. So a
    // row has 15 cells with a date and 14 without, and the title's index moves.
    std::vector<std::string> c = {vol,
                                  ofVols,
                                  mp3,
                                  title,
                                  tt,
                                  cdNo,
                                  maker,
                                  type,
                                  myType,
                                  issue,
                                  status,
                                  std::to_string(idRec),
                                  std::to_string(idSong)};
    if (idDate) c.push_back(std::to_string(*idDate));
    c.push_back(songTitle);
    return c;
}

const std::string& SongRecordingRow::cell(int column) const {
    const std::string* texts[] = {&vol,   &ofVols, &mp3,    &title, &tt,    &cdNo,
                                  &maker, &type,   &myType, &issue, &status};
    // Columns outside 0–10 are clamped: -1 reads `vol` and 12 reads `status`.
    return *texts[std::clamp(column, 0, 10)];
}

Result<std::vector<SongRecordingRow>> FillSongRecordings(Database& db, int64_t idSong,
                                                         int64_t idDate) {
    return readOr<std::vector<SongRecordingRow>>([&] {
        // An `idDate` of -1 means every date. Any other value joins Rec-Date-Song and keeps only
        // that concert's rows, and column 13 is NULL when no date is chosen.
        const bool oneDate = idDate != -1;
        // The third column is "*" when the recording has any MP3 src row, and a space otherwise.
        std::string sql = "SELECT Recordings.Vol, Recordings.[of vols], "
                          "CASE WHEN EXISTS (SELECT 1 FROM [MP3 src] WHERE [MP3 src].[ID rec] = "
                          "Recordings.[ID rec]) "
                          "THEN '*' ELSE ' ' END, "
                          "Recordings.Title, [Rec-Song].TT, Recordings.[CD no], Recordings.Maker, "
                          "Recordings.Type, "
                          "Recordings.MyType, Recordings.Issue, Recordings.Status, Recordings.[ID "
                          "rec], Songs.[ID song], ";
        sql += oneDate ? "[Rec-Date-Song].[ID date], " : "NULL, ";
        sql += "Songs.[Song Title] FROM Songs INNER JOIN [Rec-Song] ON Songs.[ID song] = "
               "[Rec-Song].[ID song] "
               "INNER JOIN Recordings ON [Rec-Song].[ID rec] = Recordings.[ID rec] ";
        if (oneDate)
            sql += "INNER JOIN [Rec-Date-Song] ON [Rec-Song].[ID rs] = [Rec-Date-Song].[ID rds] ";
        // Numbered parameters let ?2 be bound only when the date filter is present in the text.
        sql += "WHERE Songs.[ID song] = ?1 ";
        if (oneDate) sql += "AND [Rec-Date-Song].[ID date] = ?2 ";
        sql += "ORDER BY Recordings.Title, Recordings.Vol, [Rec-Song].[ID rs]";
        auto s = db.prepare(sql);
        s.bind(1, idSong);
        if (oneDate) s.bind(2, idDate);
        std::vector<SongRecordingRow> rows;
        while (s.step()) {
            SongRecordingRow r;
            r.vol = s.getText(0);
            r.ofVols = s.getText(1);
            r.mp3 = s.getText(2);
            r.title = s.getText(3);
            r.tt = s.getText(4);
            r.cdNo = s.getText(5);
            r.maker = s.getText(6);
            r.type = s.getText(7);
            r.myType = s.getText(8);
            r.issue = s.getText(9);
            r.status = s.getText(10);
            r.idRec = s.getInt(11);
            r.idSong = s.getInt(12);
            if (oneDate) r.idDate = s.getInt(13);
            r.songTitle = s.getText(14);
            rows.push_back(std::move(r));
        }
        return rows;
    });
}

int SortSongRecordings(std::vector<SongRecordingRow>& rows, int column) {
    // The column is clamped to the sortable range and the one actually used is returned. Columns 2
    // and 4 sort descending and the rest ascending. `stable_sort` keeps the earlier order among
    // equal cells.
    column = std::clamp(column, 0, kSongRecordingSortColumns - 1);
    const bool descending = column == 2 || column == 4;
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const SongRecordingRow& x, const SongRecordingRow& y) {
                         int c = CompareGridCells(x.cell(column), y.cell(column));
                         return descending ? c > 0 : c < 0;
                     });
    return column;
}

Result<std::vector<SongRecordingDate>> FillSongRecordingDates(Database& db, int64_t idSong) {
    return readOr<std::vector<SongRecordingDate>>([&] {
        std::vector<SongRecordingDate> rows;
        // Only dates linked to one of this song's recordings through Rec-Date-Song are listed,
        // each once, in DateID order.
        auto s = db.query(
            "SELECT DISTINCT Dates.Day, Dates.Month, Dates.Year, Dates.Details, Dates.DateID, "
            "Dates.[ID date] FROM [Rec-Song] "
            "INNER JOIN [Rec-Date-Song] ON [Rec-Song].[ID rs] = [Rec-Date-Song].[ID rds] "
            "INNER JOIN Dates ON [Rec-Date-Song].[ID date] = Dates.[ID date] "
            "WHERE [Rec-Song].[ID song] = ? ORDER BY Dates.DateID, Dates.[ID date]",
            idSong);
        while (s.step()) {
            SongRecordingDate r;
            r.dateList = ListText(dateParts(s.value(0), s.value(1), s.value(2)), s.getText(3));
            r.idSong = idSong;
            r.dateId = s.getInt(4);
            r.idDate = s.getInt(5);
            rows.push_back(std::move(r));
        }
        return rows;
    });
}

Result<std::vector<std::string>> SongDateListing(Database& db, int64_t idRec, int64_t idSong) {
    return readOr<std::vector<std::string>>([&] {
        std::vector<std::string> lines;
        // Both the recording and the song must match. Each line is the columnar date, three
        // spaces, then the concert details.
        auto s = db.query(
            "SELECT DISTINCT Dates.DateID, Dates.Day, Dates.Month, Dates.Year, Dates.Details, "
            "Dates.[ID date] FROM [Rec-Song] "
            "INNER JOIN [Rec-Date-Song] ON [Rec-Song].[ID rs] = [Rec-Date-Song].[ID rds] "
            "INNER JOIN Dates ON [Rec-Date-Song].[ID date] = Dates.[ID date] "
            "WHERE [Rec-Song].[ID rec] = ? AND [Rec-Song].[ID song] = ? "
            "ORDER BY Dates.DateID, Dates.[ID date]",
            idRec, idSong);
        while (s.step())
            lines.push_back(ColumnText(dateParts(s.value(1), s.value(2), s.value(3))) + "   " +
                            s.getText(4));
        return lines;
    });
}

std::string CopySongDetailsText(const SongFields& song) {
    // Title, writers and notes each end with "\r\n". A further "\n" sets the lyrics apart.
    return song.title + "\r\n" + song.writers + "\r\n" + song.notes + "\r\n\n" + song.lyrics;
}

std::string CopySongListText(const std::vector<std::string>& titles) {
    // An empty list gives only the heading line.
    std::string out = "Songs List\r\n";
    for (const auto& t : titles)
        out += "\r\n" + t;
    return out;
}

std::string CopyLiveListText(const std::string& title, const std::vector<LiveLinkRow>& rows) {
    std::string out = "Dates on which " + title + " appeared:\r\n\n";
    for (const auto& r : rows)
        out += r.liveList + "\t" + r.details + "\r\n";
    return out;
}

std::string CopySongRecordingsText(const std::string& title,
                                   const std::vector<SongRecordingRow>& rows) {
    // The header labels follow the cell order written per row: "vol/ofVols" under Vol, `myType`
    // under "My Source" and `type` under "Source".
    std::string out = "Recordings for song " + title + ":\r\n\n";
    out += "Vol\tTitle\tCD #\tLabel\tTT\tMy Source\tSource\tIssue\tStatus\r\n";
    for (const auto& r : rows)
        out += r.vol + "/" + r.ofVols + "\t" + r.title + "\t" + r.cdNo + "\t" + r.maker + "\t" +
               r.tt + "\t" + r.myType + "\t" + r.type + "\t" + r.issue + "\t" + r.status + "\r\n";
    return out;
}

} // namespace gv
