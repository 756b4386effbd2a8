// A small library with a few dates, recordings and links for the date tests.
#pragma once

#include "store/Database.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

namespace gv::test {

// A temporary library for the date tests. Members are built in declaration order, so dir exists
// before path is made inside it, and db opens path only after both. Each insert helper returns the
// new row's id, read with lastInsertId right after its insert.
struct DatesLibrary {
    TempDir dir;
    std::string path;
    std::unique_ptr<Database> db;

    DatesLibrary() : path(makeLibrary(dir.path(), "Dates")), db(Database::open(path)) {}

    // The DateID is stored exactly as passed and is never checked against the day, month and year,
    // so tests can store mismatched, zero or later-nulled keys.
    int64_t date(int day, const char* month, int year, const char* details, int64_t dateId) {
        db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (?, ?, ?, ?, ?)",
                 day, month, year, details, dateId);
        return db->lastInsertId();
    }
    // A null myType is stored as NULL, and "of vols" is always 1.
    int64_t recording(const char* title, const char* myType = nullptr, int vol = 1) {
        db->exec("INSERT INTO Recordings (Title, MyType, Vol, [of vols]) VALUES (?, ?, ?, 1)",
                 title, myType ? Value(myType) : Value(), vol);
        return db->lastInsertId();
    }
    void link(int64_t idRec, int64_t idDate) {
        db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", idRec, idDate);
    }
    int64_t mp3(int64_t idRec) {
        db->exec("INSERT INTO [MP3 src] ([ID rec], Source) VALUES (?, 'disk')", idRec);
        return db->lastInsertId();
    }
    // A track of a recording, linked to a date; with an MP3 source when idMp3 > 0.
    int64_t track(int64_t idRec, int64_t idSong, int64_t idDate, int64_t idMp3 = 0,
                  const char* mp3Name = nullptr) {
        // ID mp3 is stored as NULL unless idMp3 is positive, and MP3name is stored as NULL when
        // mp3Name is null.
        db->exec(
            "INSERT INTO [Rec-Song] ([ID rec], [ID song], [ID mp3], MP3name) VALUES (?, ?, ?, ?)",
            idRec, idSong, idMp3 > 0 ? Value(idMp3) : Value(), mp3Name ? Value(mp3Name) : Value());
        // The Rec-Song id is read before the second insert, because after that insert lastInsertId
        // would report the Rec-Date-Song row. This id links the track to the date and is the value
        // returned.
        int64_t rs = db->lastInsertId();
        db->exec("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (?, ?)", rs, idDate);
        return rs;
    }
    // Joins the Rec, Own and MP3 marks of the first matching row into one string, for example "**
    // ".
    std::string flags(int64_t idDate) {
        auto q = db->query("SELECT Rec, Own, MP3 FROM Dates WHERE [ID date] = ?", idDate);
        q.step();
        return q.getText(0) + q.getText(1) + q.getText(2);
    }
};

} // namespace gv::test
