// A small library touching every section of an update file and its
// awkward cases: double quotes, line breaks, Null numbers, unnamed files.
#pragma once

#include "store/Database.h"

namespace gv::test {

// Fills an existing library with a fixed set of rows across every table, so exporting it exercises
// each update-file section and its awkward values. Rows carry their IDs explicitly, so the link
// tables (Live, Rec-Song, Rec-Dates, Covers, MP3 src and the rest) point at the Dates, Songs,
// Recordings and Info rows inserted in the same script.
inline void fillSmallLibrary(Database& db) {
    // char(13,10) puts a carriage return and line feed inside a value, for multi-line text. The
    // edge cases mixed in are: a date with Day 0 and an empty Month, a Lyrics row with a negative
    // date ID, sound and cover rows whose file is empty or NULL, a recording whose fields are all
    // NULL, and Live rows inserted out of concert order.
    db.execScript(R"sql(
INSERT INTO Dates ([ID date], Day, Month, Year, Details, Notes, DateID)
  VALUES (1, 15, 'Mar', 1972, 'City Hall', 'Two' || char(13,10) || 'lines', 720315),
         (2, 0, '', 1973, 'Studio "B"', NULL, 730000);
INSERT INTO Songs ([ID song], [Song Title], Writers, Notes, Lyrics)
  VALUES (1, 'Alpha', 'W', NULL, 'la' || char(13,10) || 'la'),
         (2, 'Beta "Live"', NULL, 'n', '');
INSERT INTO Lyrics ([ID Date], [ID Song], Lyrics, Notes) VALUES (-2, 1, 'orig', 'o-notes'), (1, 2, 'L2', NULL);
INSERT INTO Live ([ID date], [ID song], [Concert no], [Medley no], Notes)
  VALUES (1, 2, 2, '', ''), (1, 1, 1, 'a', 'first'), (1, 2, 1, 'b', NULL);
INSERT INTO Info ([ID info], Title, Notes) VALUES (1, 'Tour notes', 'x');
INSERT INTO Stagetalk ([ID Date], Stagetalk) VALUES (1, 'Hello');
INSERT INTO Sounds ([ID song], SoundFile, ctr) VALUES (1, 'a.wav', 1), (1, '', 2), (1, NULL, 3);
INSERT INTO Recordings ([ID rec], Title, Vol, [of vols], [CD no], Maker, TDT, Type, Issue, Notes, Quality)
  VALUES (1, 'Rec A', 1, 1, NULL, 'M', '40:00', 'CD', 'Official', NULL, 'A'),
         (2, 'Rec B', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO [Rec-Song] ([ID rs], [ID rec], [ID song], Track, Medley, TT, Notes, [ID mp3], MP3name)
  VALUES (1, 1, 1, 1, NULL, NULL, NULL, 1, '01.mp3'),
         (2, 1, 2, 2, NULL, '3:00', NULL, NULL, NULL),
         (3, 2, 2, 1, 'a', NULL, 'n3', NULL, NULL);
INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (1, 1);
INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (1, 1);
INSERT INTO Covers ([ID rec], Picture, Title, ctr) VALUES (1, 'front.jpg', 'Front', 1), (1, NULL, 'none', 2);
INSERT INTO DatePic ([ID date], Picture, Details, ctr) VALUES (1, 'p.jpg', 'Poster', 1);
INSERT INTO InfoPic ([ID info], Picture, ctr) VALUES (1, 'i.jpg', 1);
INSERT INTO [MP3 src] ([ID mp3], [ID rec], Source, Sample, CDVol, CDFlag, Path, Notes)
  VALUES (1, 1, 'S', '128', 'VOL', -1, 'p\q', 'mp3 n'),
         (2, 2, NULL, NULL, NULL, 0, NULL, NULL);
)sql");
}

} // namespace gv::test
