// A small library for the songs tests, with helpers to add concerts, songs,
// lyric sets, set-list rows and recordings.
#pragma once

#include "store/Database.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gv::test {

class SongsFixture : public ::testing::Test {
protected:
    // Each test gets a fresh library named Songs in its own temporary directory, and db is opened
    // on it before any helper runs.
    void SetUp() override {
        lib = makeLibrary(dir.path(), "Songs");
        db = Database::open(lib);
    }

    // Returns the new row id, not the key. The key packs yy, month and day and adds 1000000 for
    // the 2000s, so 5 Mar 1972 gives 720305 and 1 Jan 2001 gives 1000000 + 10000 + 100 + 1 =
    // 1010101. monthNo must agree with the month text, since nothing checks it.
    int64_t addDate(int day, const char* month, int year, const char* details, int monthNo) {
        int64_t key = (year % 100) * 10000 + monthNo * 100 + day + (year > 1999 ? 1000000 : 0);
        db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (?, ?, ?, ?, ?)", day, month, year,
                 details, key);
        return db->lastInsertId();
    }
    // ownLabel goes into Songs.[ID Date], the label of the song's own lyric set; the default empty
    // Value leaves it unset.
    int64_t addSong(const std::string& title, Value ownLabel = Value(), const std::string& lyrics = "",
                    const std::string& notes = "") {
        db->exec("INSERT INTO Songs ([Song Title], [ID Date], Lyrics, Notes) VALUES (?, ?, ?, ?)", title, ownLabel,
                 lyrics, notes);
        return db->lastInsertId();
    }
    int64_t addLyrics(int64_t song, int64_t label, const std::string& lyrics = "", const std::string& notes = "") {
        db->exec("INSERT INTO Lyrics ([ID Song], [ID Date], Lyrics, Notes) VALUES (?, ?, ?, ?)", song, label, lyrics,
                 notes);
        return db->lastInsertId();
    }
    int64_t addLive(int64_t date, int64_t song, int number) {
        db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no]) VALUES (?, ?, ?)", date, song, number);
        return db->lastInsertId();
    }
    // The fixed catalogue number, label, type, own type, issue and status are what the copied
    // recording texts later show.
    int64_t addRecording(const std::string& title, int vol = 1, int ofVols = 1) {
        db->exec("INSERT INTO Recordings (Title, Vol, [of vols], [CD no], Maker, Type, MyType, Issue, Status) "
                 "VALUES (?, ?, ?, 'C1', 'Lbl', 'CD', 'CD-R', 'Bootleg', 'Have')",
                 title, vol, ofVols);
        return db->lastInsertId();
    }
    // With linkedDate, the new Rec-Song row is also tied to that concert through Rec-Date-Song,
    // keyed by the Rec-Song row id. The Rec-Song id is returned either way.
    int64_t addTrack(int64_t rec, int64_t song, const std::string& tt, std::optional<int64_t> linkedDate = {}) {
        db->exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], TT) VALUES (?, ?, ?)", rec, song, tt);
        int64_t rs = db->lastInsertId();
        if (linkedDate) db->exec("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (?, ?)", rs, *linkedDate);
        return rs;
    }
    // sql must take exactly one parameter and yield one number.
    int64_t count(const std::string& sql, int64_t arg) { return db->scalar(sql, arg).toInt(); }

    // Members are destroyed in reverse order, so db goes before lib and dir.
    TempDir dir;
    std::string lib;
    std::unique_ptr<Database> db;
};

} // namespace gv::test
