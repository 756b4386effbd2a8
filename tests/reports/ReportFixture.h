// A small hand-made library for the report tests: four recordings (one in
// two volumes), two concerts (one with an unknown day and month), two songs
// with a further lyric set, tracks with and without concert links.
#pragma once

#include "store/Database.h"
#include "support/TempDir.h"

#include <initializer_list>
#include <string>

namespace gv::test {

// Rows get explicit ids so tests can refer to them. In the SQL, a doubled '' is one quote mark.
// Recording 3 is the only one marked NoRept -1 and the only one with Status Wanted. Recording 4
// has no Issue.
inline void fillReportLibrary(Database& db_) {
    Database* db = &db_;
    db->exec("INSERT INTO Dates ([ID date], Day, Month, Year, Details, DateID) VALUES "
             "(1, 5, 'Jan', 1972, 'Town Hall, Leeds', 720105), "
             "(2, 0, NULL, 1975, 'Studio session', 750000)");
    db->exec("INSERT INTO Songs ([ID song], [Song Title], Writers, Notes, Lyrics, [ID Date]) "
             "VALUES (1, 'Blue Road', 'A. Smith', NULL, 'Blue road lyrics', NULL), "
             "(2, 'Night Train', NULL, 'Live favourite', 'Own night words', 1)");
    // Song 2 keeps its own Lyrics and also gets a further set tied to date 2.
    db->exec(
        "INSERT INTO Lyrics ([ID Date], [ID Song], Lyrics) VALUES (2, 2, 'Studio night words')");
    db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no]) VALUES (1, 1, 1), (2, 1, 1)");
    db->exec(
        "INSERT INTO Recordings ([ID rec], Title, [CD no], Maker, Vol, [of vols], TDT, Type, "
        "MyType, Issue, Status, Notes, Quality, NoRept) VALUES "
        "(1, 'Leeds ''72', 'LD-1', 'Swingin'' Pig', 1, 2, '45:10', 'CD', 'CDR', 'Bootleg', "
        "'Own', 'Great sound', 'A', 0), "
        "(2, 'Leeds ''72', NULL, NULL, 2, 2, NULL, 'CD', NULL, 'Bootleg', 'Own', NULL, NULL, 0), "
        "(3, 'Studio \"Takes\"', 'ST-9', NULL, 1, 1, '30:00', 'Tape', NULL, 'Bob''s \"Best\"', "
        "'Wanted', NULL, 'B+', -1), "
        "(4, 'Zed Live', NULL, NULL, 1, 1, NULL, 'CD', 'CDR', NULL, 'Own', NULL, NULL, 0)");
    db->exec("INSERT INTO [Rec-Song] ([ID rs], [ID rec], [ID song], Track, Medley, TT) VALUES "
             "(1, 1, 1, 1, NULL, '3:30'), (2, 1, 2, 2, 'a', '4:45'), (3, 2, 1, 1, NULL, NULL), "
             "(4, 3, 2, 1, NULL, '5:00')");
    db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (1, 1), (3, 2), (4, 1)");
    // The [ID rds] values 1, 2 and 4 match Rec-Song rows. Rec-Song row 3, track 1 of the second
    // volume, has no concert link.
    db->exec("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (1, 1), (2, 1), (4, 2)");
    // OR IGNORE skips any value already present instead of failing the insert.
    db->exec("INSERT OR IGNORE INTO Status (Status) VALUES ('Own'), ('Wanted')");
    db->exec("INSERT OR IGNORE INTO Issue (Issue) VALUES ('Bob''s \"Best\"'), ('Bootleg')");
    db->exec("INSERT OR IGNORE INTO Type (Type) VALUES ('CD'), ('CDR'), ('Tape')");
}

inline std::string makeReportLibrary(const std::string& dir, const std::string& name) {
    std::string path = makeLibrary(dir, name);
    // The Database opened here is a temporary, so it is destroyed at the end of this statement,
    // before the path is returned.
    fillReportLibrary(*Database::open(path));
    return path;
}

// Lines joined, each ending in CR LF.
inline std::string crlf(std::initializer_list<std::string> lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

// How often `part` stands in `text`.
inline size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after each match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// n blanks, for building expected lines with padding.
inline std::string sp(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

} // namespace gv::test
