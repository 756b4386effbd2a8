// A small hand-made library whose figures can be counted by hand: eight
// dated concerts with set lists (two with partly known dates), one dated
// concert without a set list in a tour and one outside any, an undated
// concert, medleys, and owned and other recordings. A recording is the
// collector's own when it has a My Source, whatever its Status says.
//
//   c1 1990-03-05 Spring   1 Echo, 2 Hymn                  owned (contains)
//   c2 1990-03-20 Spring   1 Hymn, 2a Echo, 2b Gull
//   c3 1990-12             1 Hymn
//   c4 1991-02-01          1 Hymn
//   c5 1991-09-10 Autumn   1a Fox, 1b Gull                 Wanted recording only
//   c6 1991-09-12 Autumn   1 Gull, 2 Hymn
//   c7 1992                1 Hymn, 2 Echo                  owned (a linked track)
//   c8 1993-03-03          1 Hymn, 2 Fox                   "Owned" but no My Source
//   n1 1991-09-15 Autumn   no set list
//   n2 4 Jul, no year      1 Echo
//   n3 1989-01-01          no set list, tour 99 (no such tour)
#pragma once

#include "store/Database.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

namespace gv::test {

struct StatsLibrary {
    TempDir dir;
    std::string path;
    std::unique_ptr<Database> db;
    int64_t spring = 0, autumn = 0, empty = 0;
    int64_t c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0, c6 = 0, c7 = 0, c8 = 0, n1 = 0, n2 = 0, n3 = 0;
    int64_t echo = 0, fox = 0, gull = 0, hymn = 0, zero = 0;

    // Fills a new library "Tester" in a folder of its own, or the library
    // file given.
    explicit StatsLibrary(const std::string& file = {})
        : path(file.empty() ? makeLibrary(dir.path(), "Tester") : file), db(Database::open(path)) {
        empty = tour("Empty Tour", "1995-01-01");
        autumn = tour("Autumn 1991", "1991-09-01");
        spring = tour("Spring 1990", "1990-03-01");
        // Stored out of date order: the figures must sort them.
        c8 = date(3, "Mar", 1993, "Hall 8", 0);
        n2 = date(4, "Jul", Value(), "Mystery Gig", 0);
        c5 = date(10, "Sep", 1991, "Arena 5", autumn);
        c1 = date(5, "Mar", 1990, "Club 1", spring);
        c3 = date(0, "Dec", 1990, "Pub 3", 0);
        c2 = date(20, "Mar", 1990, "Club 2", spring);
        c7 = date(Value(), "", 1992, "Festival 7", 0);
        c4 = date(1, "Feb", 1991, "Hall 4", 0);
        c6 = date(12, "Sep", 1991, "Arena 6", autumn);
        n1 = date(15, "Sep", 1991, "Arena 9", autumn);
        n3 = date(1, "Jan", 1989, "Cellar", 99);
        echo = song("Echo");
        fox = song("Fox");
        gull = song("Gull");
        hymn = song("Hymn");
        zero = song("Zero");
        live(c1, echo, 1);
        live(c1, hymn, 2);
        live(c2, gull, 2, "b");
        live(c2, echo, 2, "a");
        live(c2, hymn, 1);
        live(c3, hymn, 1);
        live(c4, hymn, 1);
        live(c5, gull, 1, "b");
        live(c5, fox, 1, "a");
        live(c6, gull, 1);
        live(c6, hymn, 2);
        live(c7, hymn, 1);
        live(c7, echo, 2);
        live(c8, hymn, 1);
        live(c8, fox, 2);
        live(n2, echo, 1);

        const int64_t tapes = recording("Spring Tapes", "Owned", "CD");
        const int64_t boot = recording("Autumn Boot", "Wanted", nullptr);
        const int64_t copy = recording("Copy 92", nullptr, "CDR");
        const int64_t other = recording("Unsorted", "Owned", "");
        link(tapes, c1);
        track(tapes, echo, c1);
        track(tapes, hymn, c1);
        link(boot, c5);
        track(boot, fox, c5);
        track(copy, echo, c7);
        track(other, hymn, c8);
    }

    int64_t tour(const char* name, const char* start) {
        db->exec("INSERT INTO Tours ([Tour name], [Start date]) VALUES (?, ?)", name, start);
        return db->lastInsertId();
    }
    int64_t date(const Value& day, const char* month, const Value& year, const char* details,
                 int64_t idTour) {
        db->exec("INSERT INTO Dates (Day, Month, Year, Details, [Tour id]) VALUES (?, ?, ?, ?, ?)",
                 day, month, year, details, idTour ? Value(idTour) : Value());
        return db->lastInsertId();
    }
    int64_t song(const char* title) {
        db->exec("INSERT INTO Songs ([Song Title]) VALUES (?)", title);
        return db->lastInsertId();
    }
    void live(int64_t idDate, int64_t idSong, int no, const char* medley = nullptr) {
        db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no], [Medley no]) "
                 "VALUES (?, ?, ?, ?)",
                 idDate, idSong, no, medley ? Value(medley) : Value());
    }
    int64_t recording(const char* title, const char* status, const char* mySource) {
        db->exec("INSERT INTO Recordings (Title, Status, MyType) VALUES (?, ?, ?)", title,
                 status ? Value(status) : Value(), mySource ? Value(mySource) : Value());
        return db->lastInsertId();
    }
    void link(int64_t idRec, int64_t idDate) {
        db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", idRec, idDate);
    }
    void track(int64_t idRec, int64_t idSong, int64_t idDate) {
        db->exec("INSERT INTO [Rec-Song] ([ID rec], [ID song]) VALUES (?, ?)", idRec, idSong);
        db->exec("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (?, ?)",
                 db->lastInsertId(), idDate);
    }
};

} // namespace gv::test
