/*
 * Keeps a song's lyric sets. The own set lives in the song's own Lyrics and Notes and is labelled
 * by the song's [ID Date]; further sets are Lyrics rows, one per song and concert, or one for the
 * original-artist number. Each public function runs its queries through guardedWith or
 * guardedUnknown, together with a handler that turns a DbError into its result. IsOwnLyricSet
 * decides whether a set number goes to the Songs row or to the Lyrics row keyed by that number.
 * FillLyricSetList puts the own set first, and lyricSetIndexFor relies on that.
 */
#include "songs/LyricSets.h"

#include "concerts/ConcertDate.h"
#include "songs/SongAdd.h"
#include "store/Unguarded.h"

namespace gv {

namespace {

LyricSetChange refusal(const char* message, const char* title, NoticeIcon icon = NoticeIcon::None) {
    // A refusal carries a message and a title, and sets neither changed nor select.
    LyricSetChange c;
    c.status = Status::failure(message, title);
    c.icon = icon;
    return c;
}

LyricSetChange failed(const DbError& e) {
    LyricSetChange c;
    c.status = unknownDbFailure(e);
    return c;
}

// Marks the change as made. select holds the set number the caller should select next, or nothing.
LyricSetChange done(std::optional<int64_t> select) {
    LyricSetChange c;
    c.changed = true;
    c.select = select;
    return c;
}

// The song's own label; nothing when the song is not there.
std::optional<std::optional<int64_t>> ownLabel(Database& db, int64_t idSong) {
    // The outer optional tells whether the song row exists. The inner one is the label, and it is
    // empty when [ID Date] is Null.
    auto s = db.query("SELECT [ID Date] FROM Songs WHERE [ID song] = ?", idSong);
    if (!s.step()) return std::nullopt;
    return s.value(0).toOptInt();
}

bool hasLyricsRow(Database& db, int64_t idSong, int64_t idDate) {
    // A Null from the one-row lookup means the song has no Lyrics row for that date.
    return !db.scalar("SELECT [ID lds] FROM Lyrics WHERE [ID Date] = ? AND [ID Song] = ? LIMIT 1",
                      idDate, idSong)
                .isNull();
}

std::string dateText(const Statement& s, int first) {
    // Reads four columns from first on: day, month, year, then Details after two spaces.
    return ColumnText(dateParts(s.value(first), s.value(first + 1), s.value(first + 2))) + "  " +
           s.getText(first + 3);
}

// Only these two lock codes count. SaveLyricSet uses this to tell a lock apart from other
// failures.
bool isLockError(int code) {
    return code == dberr::RowLocked || code == dberr::LockedElsewhere;
}

// The selector text of a concert; nothing when it is not there.
std::optional<std::string> concertText(Database& db, int64_t idDate) {
    auto s = db.query("SELECT Day, Month, Year, Details FROM Dates WHERE [ID date] = ?", idDate);
    if (!s.step()) return std::nullopt;
    return dateText(s, 0);
}

bool isOwnSet(Database& db, int64_t idSong, int64_t number) {
    // A missing song counts as having a Null label, so then only kDefaultLyricSet is its own set.
    auto label = ownLabel(db, idSong);
    return IsOwnLyricSet(number, label ? *label : std::nullopt);
}

} // namespace

Result<std::optional<std::string>> LyricSetDateText(Database& db, int64_t idDate) {
    return guardedUnknown(kDatabaseErrorTitle, [&]() -> Result<std::optional<std::string>> {
        return concertText(db, idDate);
    });
}

bool IsOwnLyricSet(int64_t number, std::optional<int64_t> songIdDate) {
    // The own set can be reached by two numbers. For a song labelled with concert 42, both
    // kDefaultLyricSet and 42 lead to the Songs row.
    return number == kDefaultLyricSet || (songIdDate && *songIdDate == number);
}

Result<bool> IsOwnLyricSet(Database& db, int64_t idSong, int64_t number) {
    return guardedUnknown(kDatabaseErrorTitle,
                          [&]() -> Result<bool> { return isOwnSet(db, idSong, number); });
}

// Entry 0 is the own set: "Default" for a Null or another negative label, the concert text for a
// label of 0 or more, and "Original Artist" for that number. After it come all of the song's
// Lyrics rows in concert DateID order. A missing song lists nothing.
LyricSetList FillLyricSetList(Database& db, int64_t idSong) {
    LyricSetList out;
    guardedWith(
        [&](const DbError& e) { out.status = unknownDbFailure(e); },
        [&] {
            auto label = ownLabel(db, idSong);
            if (!label) return;
            if (!*label) {
                out.entries.push_back({"Default", kDefaultLyricSet});
            } else if (**label >= 0) {
                if (auto text = concertText(db, **label))
                    out.entries.push_back({*text, **label});
                else
                    out.status =
                        Status::failure("Combo box default seek error", "Programming error!");
            } else if (**label == kOriginalArtistLyricSet) {
                out.entries.push_back({"Original Artist", kOriginalArtistLyricSet});
            } else {
                out.entries.push_back({"Default", kDefaultLyricSet});
            }
            auto s = db.query(
                "SELECT Lyrics.[ID Date], Dates.Day, Dates.Month, Dates.Year, Dates.Details "
                "FROM Lyrics LEFT JOIN Dates ON Lyrics.[ID Date] = Dates.[ID date] "
                "WHERE Lyrics.[ID Song] = ? ORDER BY Dates.DateID, Lyrics.[ID lds]",
                idSong);
            while (s.step()) {
                int64_t number = s.getInt(0);
                out.entries.push_back({number == kOriginalArtistLyricSet
                                           ? std::string("Original Artist")
                                           : dateText(s, 1),
                                       number});
            }
        });
    return out;
}

LyricSetText ShowLyricSet(Database& db, int64_t idSong, int64_t number) {
    LyricSetText out;
    guardedWith([&](const DbError& e) { out.status = unknownDbFailure(e); },
                [&] {
                    auto label = ownLabel(db, idSong);
                    // The own set is read from Songs. Any other number needs a Lyrics row for that
                    // date, and a missing row is reported as a failure.
                    if (label && IsOwnLyricSet(number, *label)) {
                        auto s =
                            db.query("SELECT Lyrics, Notes FROM Songs WHERE [ID song] = ?", idSong);
                        if (s.step()) {
                            out.lyrics = s.getText(0);
                            out.notes = s.getText(1);
                        }
                        return;
                    }
                    auto s = db.query(
                        "SELECT Lyrics, Notes FROM Lyrics WHERE [ID Date] = ? AND [ID Song] = ?",
                        number, idSong);
                    if (!s.step()) {
                        out.status = Status::failure("Find error!", "Programming error!");
                        return;
                    }
                    out.lyrics = s.getText(0);
                    out.notes = s.getText(1);
                });
    return out;
}

Status SaveLyricSet(Database& db, int64_t idSong, int64_t number, const std::string& lyrics,
                    const std::string& notes) {
    // A lock error gets a message saying the text is kept. Any other error carries its code and
    // message.
    auto failure = [](const DbError& e) {
        if (isLockError(e.code()))
            return Status::failure(
                "The lyrics and notes could not be saved: the song is locked by another "
                "program. Your text is kept; try again later.",
                "Lyrics not saved!", e.code());
        return Status::failure("Unnown error: " + std::to_string(e.code()) + " " + e.what(),
                               "LyricSaveLyrics Problem!", e.code());
    };
    return guardedWith(failure, [&] {
        auto label = ownLabel(db, idSong);
        if (!label) return Status::failure("Programming error seek ID song", "Error validate!");
        if (IsOwnLyricSet(number, *label)) {
            db.exec("UPDATE Songs SET Lyrics = ?, Notes = ? WHERE [ID song] = ?", lyrics, notes,
                    idSong);
            return Status::success();
        }
        // An update that matches no Lyrics row is reported as a failure. The Songs update above is
        // not counted this way.
        if (db.exec("UPDATE Lyrics SET Lyrics = ?, Notes = ? WHERE [ID Date] = ? AND [ID Song] = ?",
                    lyrics, notes, number, idSong) == 0)
            return Status::failure("Programming error on find!", "Not found!");
        return Status::success();
    });
}

LyricSetChange NewLyricSet(Database& db, std::optional<int64_t> idSong,
                           std::optional<int64_t> idDate) {
    if (!idSong || !idDate) return refusal("Select a date first!", "No date selected!");
    return guardedWith(failed, [&]() -> LyricSetChange {
        auto label = ownLabel(db, *idSong);
        if (!label) return refusal("Select a date first!", "No date selected!");
        // A date already used as the own label, or already present in a Lyrics row, is refused.
        // This keeps each date to one set per song.
        if ((*label && **label == *idDate) || hasLyricsRow(db, *idSong, *idDate))
            return refusal("Lyrics already exist for this date!", "Lyrics exist!");
        // The new row starts with empty Value()s for lyrics and notes. done selects its date.
        unguarded(SongRows(db).addLyrics(*idDate, *idSong, Value(), Value()));
        return done(*idDate);
    });
}

LyricSetChange NewArtistLyricSet(Database& db, int64_t idSong, std::optional<int64_t> selected) {
    if (!selected) return refusal("Not set!", "Bad set");
    return guardedWith(failed, [&]() -> LyricSetChange {
        auto label = ownLabel(db, idSong);
        // The original-artist number may be the own label or one Lyrics row, but only one of the
        // two.
        if (label && *label && **label == kOriginalArtistLyricSet)
            return refusal("Original artist is already set.  Cannot set twice!", "Already exists!");
        if (hasLyricsRow(db, idSong, kOriginalArtistLyricSet))
            return refusal("Original artist already set. Cannot set twice!", "Already exists!");
        unguarded(SongRows(db).addLyrics(kOriginalArtistLyricSet, idSong, Value(), Value()));
        return done(kOriginalArtistLyricSet);
    });
}

LyricSetChange ChangeLyricSetDate(Database& db, int64_t idSong, std::optional<int64_t> selected,
                                  std::optional<int64_t> idDate) {
    if (!idDate) return refusal("Select a date first!", "No date selected!");
    if (!selected) return refusal("Not set!", "Bad set");
    const int64_t d = *idDate;
    return guardedWith(failed, [&]() -> LyricSetChange {
        // The checks and the single write run in one transaction, and the commit comes only after
        // the write succeeds.
        Transaction tx(db);
        auto label = ownLabel(db, idSong);
        // The target date must not already be in use, whether as the own label or in a Lyrics row.
        if ((label && *label && **label == d) || hasLyricsRow(db, idSong, d))
            return refusal("Lyrics already set for this date!", "Lyrics exist!");
        // When the selected set is the own set, the song's label is moved. Otherwise the Lyrics
        // row keyed by selected gets the new date.
        if (label && IsOwnLyricSet(*selected, *label)) {
            db.exec("UPDATE Songs SET [ID Date] = ? WHERE [ID song] = ?", d, idSong);
        } else if (!label) {
            return refusal("Programming error!", "Bad seek!");
        } else if (db.exec("UPDATE Lyrics SET [ID Date] = ? WHERE [ID Date] = ? AND [ID Song] = ?",
                           d, *selected, idSong) == 0) {
            return refusal("dy Programming error!", "Bad find!");
        }
        tx.commit();
        return done(d);
    });
}

namespace {

constexpr const char* kResetQuestion = "Do you wish to reset the date entry to 'default'?";
constexpr const char* kResetTitle = "Remove date?";

// Sets the own set's label back to Null after asking.
LyricSetChange resetOwn(Database& db, int64_t idSong, const AskFn& ask) {
    // Answering no returns an empty change. A yes sets the label to Null, so the own set becomes
    // Default again.
    if (!ask(kResetQuestion, kResetTitle, NoticeIcon::Warning)) return {};
    if (db.exec("UPDATE Songs SET [ID Date] = NULL WHERE [ID song] = ?", idSong) == 0)
        return refusal("Programming error on seek!", "Error!");
    return done(std::nullopt);
}

} // namespace

LyricSetChange ResetLyricSetToDefault(Database& db, int64_t idSong, std::optional<int64_t> selected,
                                      const AskFn& ask) {
    if (!selected) return {};
    if (*selected == kDefaultLyricSet)
        return refusal("Selected date is already set to default - no change!", "No action!");
    return guardedWith(failed, [&]() -> LyricSetChange {
        // Only the own set can be reset. A Lyrics row is refused with the warning instead.
        if (isOwnSet(db, idSong, *selected)) return resetOwn(db, idSong, ask);
        return refusal("There may be only one default, and that must be the first entry!",
                       "No change!", NoticeIcon::Warning);
    });
}

LyricSetChange DeleteLyricSet(Database& db, int64_t idSong, std::optional<int64_t> selected,
                              const std::string& selectedText, const AskFn& ask) {
    if (!selected) return refusal("Select a date first!", "No date selected!");
    if (*selected == kDefaultLyricSet)
        return refusal("Selected date is the only one (set default) - will not delete it!",
                       "No action!");
    return guardedWith(failed, [&]() -> LyricSetChange {
        // For the own set, "delete" only resets its label; the Songs text stays. A Lyrics row is
        // deleted after the user confirms with selectedText.
        if (isOwnSet(db, idSong, *selected)) return resetOwn(db, idSong, ask);
        if (!ask("Do you wish to delete the lyrics and notes for " + selectedText + "?",
                 "Delete lyrics/notes and date?", NoticeIcon::Warning))
            return {};
        if (db.exec("DELETE FROM Lyrics WHERE [ID Date] = ? AND [ID Song] = ?", *selected,
                    idSong) == 0)
            return refusal("dy Programming error!", "Bad find!");
        return done(std::nullopt);
    });
}

Result<std::vector<ConcertChoice>> ConcertChoices(Database& db) {
    std::vector<ConcertChoice> out;
    return guardedUnknown(kDatabaseErrorTitle, [&]() -> Result<std::vector<ConcertChoice>> {
        // Lists every concert by DateID, with ties ordered by key.
        auto s = db.query(
            "SELECT Day, Month, Year, Details, [ID date] FROM Dates ORDER BY DateID, [ID date]");
        while (s.step())
            out.push_back({ListText(dateParts(s.value(0), s.value(1), s.value(2)), s.getText(3)),
                           s.getInt(4)});
        return out;
    });
}

int lyricSetIndexFor(const std::vector<LyricSetEntry>& entries, std::optional<int64_t> number) {
    // An empty list gives -1. The search starts at 1 because entry 0 is the own set, and a number
    // that is not found, or no number at all, falls back to 0.
    if (entries.empty()) return -1;
    if (number)
        for (size_t i = 1; i < entries.size(); ++i)
            if (entries[i].number == *number) return static_cast<int>(i);
    return 0;
}

} // namespace gv
