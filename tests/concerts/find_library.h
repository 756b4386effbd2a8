// A small library with the word "city" in each searchable table but Songs
// and Lyrics, for the Find tests of the core, the CLI and the window.
#pragma once

#include "store/Database.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

namespace gv::test {

// The rows, added to any library.
struct FindRows {
    int64_t hall = 0, garden = 0, earlier = 0; // ID date
    int64_t echoes = 0, time = 0;              // ID song
    int64_t cityRec = 0, brien = 0, zebra = 0; // ID rec
    int64_t jam = 0, fade = 0, lyric = 0, tour = 0, info = 0, talk = 0;

    void fill(Database& db) {
        auto add = [&db](const char* sql, auto... args) {
            db.exec(sql, args...);
            return db.lastInsertId();
        };
        const char* date = "INSERT INTO Dates (Day, Month, Year, Details, Notes, DateID)"
                           " VALUES (?, ?, ?, ?, ?, ?)";
        // Both fields of the first date hold the text: one hit.
        hall = add(date, 15, "Mar", 1972, "City Hall", "A great city show", 720315);
        garden = add(date, 1, "Jan", 1980, "Madison's Garden", Value(), 800101);
        earlier = add(date, 2, "Feb", 1971, "Town Hall", "before the city", 710202);
        const char* song = "INSERT INTO Songs ([Song Title], Writers, Lyrics) VALUES (?, ?, ?)";
        echoes = add(song, "Echoes", "Waters", Value());
        time = add(song, "Time", "Mason", "Ticking away the moments");
        const char* rec =
            "INSERT INTO Recordings (Title, Vol, [of vols], Notes) VALUES (?, ?, ?, ?)";
        zebra = add(rec, "Zebra City", 1, 1, Value());
        cityRec = add(rec, "Live at the City Hall", 2, 2, Value());
        brien = add(rec, "O'Brien Tapes", 1, 1, "100% live_set \\ with 'quotes'");
        jam =
            add("INSERT INTO Live ([ID date], [ID song], [Concert no], Notes) VALUES (?, ?, 1, ?)",
                hall, echoes, "extended city jam");
        fade = add("INSERT INTO [Rec-Song] ([ID rec], [ID song], Track, Notes) VALUES (?, ?, 3, ?)",
                   brien, time, "fade at the CITY end");
        lyric = add("INSERT INTO Lyrics ([ID Date], [ID Song], Lyrics) VALUES (?, ?, ?)", garden,
                    time, "the moments that make up a dull day");
        tour = add("INSERT INTO Tours ([Tour name], Notes) VALUES (?, ?)", "Dark Side Tour",
                   "city by city");
        db.exec("UPDATE Variables SET AboutDB = ?", "My city collection");
        info = add("INSERT INTO Info (Title, Notes) VALUES (?, ?)", "Venues", "list of city halls");
        talk = add("INSERT INTO Stagetalk ([ID Date], Stagetalk) VALUES (?, ?)", hall,
                   "Good evening city!");
    }
};

struct FindLibrary : FindRows {
    TempDir dir;
    std::string path;
    std::unique_ptr<Database> db;

    FindLibrary() : path(makeLibrary(dir.path(), "Find Artist")), db(Database::open(path)) {
        fill(*db);
    }
};

} // namespace gv::test
