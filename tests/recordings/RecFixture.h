// A small library for the recordings tests, with helpers to add songs,
// concerts, recordings, tracks and their links.
#pragma once

#include "store/Database.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gv::test {

// Each test gets a fresh library file in its own temporary folder and one connection, db, that
// stays open for the whole test.
class RecFixture : public ::testing::Test {
protected:
    void SetUp() override {
        lib = makeLibrary(dir.path(), "Recordings");
        db = Database::open(lib);
    }

    // Returns the new row's id through lastInsertId, so it relies on this insert being the last
    // one on db.
    int64_t addSong(const std::string& title) {
        db->exec("INSERT INTO Songs ([Song Title]) VALUES (?)", title);
        return db->lastInsertId();
    }
    // Every date is 1 Jan 1990 with DateID 900101; only the details differ.
    int64_t addDate(const std::string& details) {
        db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (1, 'Jan', 1990, "
                 "?, 900101)",
                 details);
        return db->lastInsertId();
    }
    // By default the recording is volume 1 of 1, Type CD, MyType CD-R, Issue Bootleg and Status
    // Have.
    int64_t addRecording(const std::string& title, int vol = 1, const std::string& type = "CD",
                         const std::string& myType = "CD-R", const std::string& issue = "Bootleg",
                         const std::string& status = "Have") {
        db->exec("INSERT INTO Recordings (Title, Vol, [of vols], Type, MyType, Issue, Status) "
                 "VALUES (?, ?, 1, ?, ?, ?, ?)",
                 title, vol, type, myType, issue, status);
        return db->lastInsertId();
    }
    // Medley and TT are stored as given, empty strings by default. The returned id is the rs that
    // link() takes.
    int64_t addTrack(int64_t rec, int64_t song, int track, const std::string& medley = "",
                     const std::string& tt = "") {
        db->exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], Track, Medley, TT) "
                 "VALUES (?, ?, ?, ?, ?)",
                 rec, song, track, medley, tt);
        return db->lastInsertId();
    }
    // Ties a Rec-Song row to a date at track level.
    void link(int64_t rs, int64_t date) {
        db->exec("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (?, ?)", rs, date);
    }
    // Both overloads return the first column of the first row as an integer.
    int64_t count(const std::string& sql, int64_t arg) { return db->scalar(sql, arg).toInt(); }
    int64_t count(const std::string& sql) { return db->scalar(sql).toInt(); }

    TempDir dir;
    std::string lib;
    std::unique_ptr<Database> db;
};

} // namespace gv::test
