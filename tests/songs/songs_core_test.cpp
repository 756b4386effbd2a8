/*
 * Covers the song editor's functions: field checks against the library's column sizes, and adding,
 * reading, saving and deleting songs. It also covers the ordered song list, the tabs listing a
 * song's concerts and recordings, sorting, clipboard texts, and how reads report a damaged
 * library. Most tests build rows through SongsFixture, then compare returned rows and the Status
 * messages and titles word for word. Reading functions return a value-or-status result, and the
 * last test checks that missing tables come back as failed statuses rather than exceptions.
 */
#include "songs/LyricSets.h"
#include "songs/Songs.h"
#include "songs/Sounds.h"

#include "SongsFixture.h"

using namespace gv;

namespace {
class SongsTest : public test::SongsFixture {};
} // namespace

TEST_F(SongsTest, FieldChecksInOrderWithTheLibrarysColumnSizes) {
    // The title and writers limits come from the library's schema, so the cases are built from
    // these sizes rather than fixed numbers.
    const int titleSize = db->columnSize("Songs", "Song Title");
    const int writersSize = db->columnSize("Songs", "Writers");
    ASSERT_GT(titleSize, 0);
    // An empty second caption keeps the default, which the User &2 message below relies on.
    SongCaptions custom = songCaptions("Key", "");
    EXPECT_EQ(custom.user2, "User &2");
    // SongFields take title, writers, notes, lyrics, user 1, user 2 and the medley flag in that
    // order; fields left out are empty.
    struct Case {
        SongFields f;
        SongCaptions captions;
        const char* message; // nullptr: accepted
    } cases[] = {
        {{std::string(titleSize, 't'), std::string(writersSize, 'w'), std::string(64000, 'n'),
          std::string(64000, 'l'), "12345", "12345"},
         {},
         nullptr},
        {{std::string(titleSize + 1, 't')}, {}, "Song Title too long, please truncate!"},
        {{"T", std::string(writersSize + 1, 'w')}, {}, "Writers field too long, please truncate!"},
        {{"T", "", "", "", "123456"},
         {},
         "User &1 field too long, please truncate to 5 characters!"},
        {{"T", "", "", "", "123456"},
         custom,
         "Key field too long, please truncate to 5 characters!"},
        {{"T", "", "", "", "", "123456"},
         {},
         "User &2 field too long, please truncate to 5 characters!"},
        {{"T", "", "", std::string(64001, 'l')}, {}, "Lyrics field too long, please truncate!"},
        {{"T", "", std::string(64001, 'n')}, {}, "Notes field too long, please truncate!"},
        // the first failing check wins
        {{std::string(titleSize + 1, 't'), "", "", "", "123456"},
         {},
         "Song Title too long, please truncate!"},
        // sizes count characters, not bytes
        {{std::string(static_cast<size_t>(titleSize), 'x').replace(0, 2, "\xC3\xA9\xC3\xA9")},
         {},
         nullptr},
    };
    // Each field passes at its limit and fails one past it: the column sizes for title and
    // writers, 5 for the user fields and 64000 for lyrics and notes. A refusal names the caption
    // in use, so the custom one reads Key. The last case has titleSize characters but two more
    // bytes, and must still pass.
    for (const auto& c : cases) {
        Status s = ValidateSongFields(*db, c.f, c.captions);
        if (!c.message) {
            EXPECT_TRUE(s) << s.message;
        } else {
            EXPECT_FALSE(s);
            EXPECT_EQ(s.message, c.message);
            EXPECT_EQ(s.title, "Operation cancelled!");
        }
    }
}

TEST_F(SongsTest, AddBindsApostrophesAndRefusesAnExistingTitle) {
    // kNoLyricsText is stored as the placeholder text. Lyrics typed at add time become the Default
    // set, so no concert label is set.
    SongFields f{"Don't Look Back", "O'Brien", "n", kNoLyricsText, "u1", "u2", true};
    AddSongResult r = AddSong(*db, f, {});
    ASSERT_TRUE(r.status) << r.status.message;
    auto read = ReadSong(*db, r.idSong);
    ASSERT_TRUE(read.ok());
    auto song = *read;
    ASSERT_TRUE(song);
    EXPECT_EQ(song->title, "Don't Look Back");
    EXPECT_EQ(song->writers, "O'Brien");
    EXPECT_EQ(song->lyrics, "(No lyrics available)");
    EXPECT_FALSE(song->idDate); // the typed lyrics are the Default set
    EXPECT_TRUE(song->medley);

    // The title check ignores case, and a refusal sets duplicate so callers can tell it apart from
    // a failed field check.
    for (const char* again : {"Don't Look Back", "DON'T LOOK BACK"}) {
        AddSongResult dup = AddSong(*db, {again}, {});
        EXPECT_FALSE(dup.status);
        EXPECT_TRUE(dup.duplicate);
        EXPECT_EQ(dup.status.message, "This song title already exists!");
        EXPECT_EQ(dup.status.title, "Add cancelled!");
    }
    // a title that only looks like an SQL text is a title like any other
    AddSongResult odd = AddSong(*db, {"x' OR '1'='1"}, {});
    EXPECT_TRUE(odd.status);
    // Two songs exist, the first and the odd title; the duplicates added nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Songs WHERE [ID song] > ?", 0), 2);
    // a refused check adds nothing
    AddSongResult bad = AddSong(*db, {"New", "", "", "", "123456"}, {});
    EXPECT_FALSE(bad.status);
    EXPECT_FALSE(bad.duplicate);
    // The refused add left no row, while the duplicate check still finds the first title in any
    // case.
    EXPECT_FALSE(SongTitleExists(*db, "New").value());
    EXPECT_TRUE(SongTitleExists(*db, "DON'T LOOK BACK").value());
}

TEST_F(SongsTest, DeleteIsRefusedWhileTheSongIsInASetListOrOnARecording) {
    int64_t date = addDate(15, "Mar", 1972, "City Hall", 3);
    // live is only in a set list, both is in a set list and on a recording, and tracks has two
    // Rec-Song rows on one recording.
    int64_t live = addSong("Live one"), both = addSong("Both"), tracks = addSong("On tape");
    addLive(date, live, 1);
    addLive(date, both, 2);
    int64_t rec = addRecording("Tape");
    addTrack(rec, both, "3:00");
    addTrack(rec, tracks, "3:00");
    addTrack(rec, tracks, "4:00");
    struct Case {
        int64_t song;
        std::string message;
    } cases[] = {
        {live, "There are 1 entries for this song in Live Performances.  Remove these first before "
               "trying to "
               "delete this Song entry!"},
        {both, "There are 1 entries for this song in Live Performances.  Remove these first before "
               "trying to "
               "delete this Song entry!"},
        {tracks,
         "There are 2 entries for this song associated with Recording entries.  Remove these first "
         "before trying to delete this Song entry!"},
    };
    // Set-list rows are checked before recording rows, so both gets the Live message. The counts
    // are rows, so the two tracks give 2.
    for (const auto& c : cases) {
        Status s = CheckSongDelete(*db, c.song);
        EXPECT_FALSE(s);
        EXPECT_EQ(s.message, c.message);
        EXPECT_EQ(s.title, "Cannot Delete!");
    }
    EXPECT_TRUE(CheckSongDelete(*db, addSong("Free")));
}

TEST_F(SongsTest, DeleteTakesTheLyricSetsAndLeavesTheSounds) {
    int64_t date = addDate(15, "Mar", 1972, "City Hall", 3);
    int64_t gone = addSong("Gone"), kept = addSong("Kept");
    addLyrics(gone, date, "live words");
    addLyrics(gone, -2, "original words");
    addLyrics(kept, date, "kept words");
    // This Sounds row shares the song id, and the delete must leave it in place.
    db->exec("INSERT INTO Sounds ([ID song], ctr, SoundFile) VALUES (?, 1, 'gone.wav')", gone);
    ASSERT_TRUE(DeleteSong(*db, gone));
    auto read = ReadSong(*db, gone);
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(*read);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lyrics WHERE [ID Song] = ?", gone), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lyrics WHERE [ID Song] = ?", kept), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sounds WHERE [ID song] = ?", gone), 1);

    // Deleting again finds no row and reports it as an error.
    Status again = DeleteSong(*db, gone);
    EXPECT_FALSE(again);
    EXPECT_EQ(again.message, "Error - could not delete song record!");
    EXPECT_EQ(again.title, "Programming error!");
}

TEST_F(SongsTest, ListIsOrderedByTitleWithTheKeyInColumnEight) {
    int64_t b = addSong("beta"), a = addSong("Alpha"), c = addSong("Gamma");
    // Titles sort without regard to case: Alpha, beta, Gamma.
    auto rows = FillSongs(*db).value();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].idSong, a);
    EXPECT_EQ(rows[1].idSong, b);
    EXPECT_EQ(rows[2].idSong, c);
    // The list keeps the song key in column 8. The save below replaces all seven fields, including
    // the user fields and medley flag.
    EXPECT_EQ(kSongListKeyColumn, 8);
    ASSERT_TRUE(SaveSongFields(*db, b, {"Beta (live)", "W", "", "", "u", "v", true}));
    auto saved = ReadSong(*db, b).value();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title, "Beta (live)");
    EXPECT_EQ(saved->user2, "v");
    EXPECT_TRUE(saved->medley);
}

TEST_F(SongsTest, ListKeysAndRowsByKeyFollowTheList) {
    const int64_t b = addSong("beta"), a = addSong("Alpha"), b2 = addSong("Beta");
    const int64_t untitled = addSong("x");
    // A NULL title sorts ahead of every text title, and beta and Beta stand in the order they were
    // added, as the expected list shows.
    db->exec("UPDATE Songs SET [Song Title] = NULL, Writers = 'W' WHERE [ID song] = ?", untitled);
    auto rows = FillSongs(*db).value();
    std::vector<int64_t> listed;
    for (const SongListRow& r : rows)
        listed.push_back(r.idSong);
    EXPECT_EQ(listed, (std::vector<int64_t>{untitled, a, b, b2}));
    // SongListKeys must give the same order as FillSongs, so keys can stand in for the full rows.
    EXPECT_EQ(SongListKeys(*db).value(), listed);

    // Rows come back in the order the keys were asked for; a key with no song still yields a row
    // with that id and empty text.
    auto byKey = ReadSongRows(*db, {b2, untitled, 9999}).value();
    ASSERT_EQ(byKey.size(), 3u);
    EXPECT_EQ(byKey[0].idSong, b2);
    EXPECT_EQ(byKey[0].title, "Beta");
    EXPECT_EQ(byKey[1].idSong, untitled);
    EXPECT_EQ(byKey[1].writers, "W");
    EXPECT_EQ(byKey[2].idSong, 9999);
    EXPECT_EQ(byKey[2].title, "");
}

TEST_F(SongsTest, DatesTabListsEachConcertOnceInDateOrder) {
    int64_t late = addDate(1, "Jan", 2001, "Arena", 1);
    int64_t early = addDate(5, "Mar", 1972, "City Hall", 3);
    int64_t song = addSong("Song"), other = addSong("Other");
    addLive(late, song, 1);
    // A second set-list row for the same concert must not add a second row.
    addLive(late, song, 9); // played twice that night
    addLive(early, song, 4);
    addLive(early, other, 1);
    auto rows = FillLiveLinks(*db, song).value();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].idDate, early);
    EXPECT_EQ(rows[0].liveList, "5 Mar 1972");
    EXPECT_EQ(rows[0].details, "City Hall");
    EXPECT_EQ(rows[1].idDate, late);
    // The heading ends in CRLF and then a bare LF, and each concert line joins the date and
    // details with a tab.
    EXPECT_EQ(CopyLiveListText("Song", rows),
              "Dates on which Song appeared:\r\n\n5 Mar 1972\tCity Hall\r\n1 Jan 2001\tArena\r\n");
}

TEST_F(SongsTest, RecordingsTabAllConcertsOrOneAndTheDateFilter) {
    // d1 and d2 are consecutive days, which gives the date filter two concerts to tell apart.
    int64_t d1 = addDate(5, "Mar", 1972, "City Hall", 3),
            d2 = addDate(6, "Mar", 1972, "Town Hall", 3);
    int64_t song = addSong("Song");
    int64_t tape = addRecording("Tape"), disc = addRecording("Disc", 2, 2),
            mp3 = addRecording("Files");
    addTrack(tape, song, "3:00", d1);
    addTrack(disc, song, "4:10", d2);
    addTrack(mp3, song, "2:05", d1);
    // Other's track on mp3 must not show among Song's recordings.
    addTrack(mp3, addSong("Other"), "9:99", d2);
    // two MP3 sources still give one row per track
    db->exec("INSERT INTO [MP3 src] ([ID rec], Source) VALUES (?, 'a'), (?, 'b')", mp3, mp3);

    // -1 selects all concerts: three rows in title order, with * in the MP3 column only for the
    // recording that has MP3 sources.
    auto all = FillSongRecordings(*db, song, -1).value();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].title, "Disc");
    EXPECT_EQ(all[1].title, "Files");
    EXPECT_EQ(all[1].mp3, "*");
    EXPECT_EQ(all[0].mp3, " ");
    // Unfiltered rows give 14 cells, with the recording and song ids at their named columns and
    // the song title last.
    auto cells = all[1].cells();
    ASSERT_EQ(cells.size(), 14u);
    EXPECT_EQ(cells[kSongRecordingIdRecColumn], std::to_string(mp3));
    EXPECT_EQ(cells[kSongRecordingIdSongColumn], std::to_string(song));
    EXPECT_EQ(cells[13], "Song");

    // Filtering on d1 drops Disc, whose track is linked to d2. It also adds the concert id as cell
    // 13, which moves the title to 14.
    auto one = FillSongRecordings(*db, song, d1).value();
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0].title, "Files");
    EXPECT_EQ(one[1].title, "Tape");
    cells = one[0].cells();
    ASSERT_EQ(cells.size(), 15u);
    EXPECT_EQ(cells[13], std::to_string(d1));
    EXPECT_EQ(cells[14], "Song");

    // One entry per concert linked to the song's tracks, in date order.
    auto dates = FillSongRecordingDates(*db, song).value();
    ASSERT_EQ(dates.size(), 2u);
    EXPECT_EQ(dates[0].dateList, "5 Mar 1972  City Hall");
    EXPECT_EQ(dates[0].idDate, d1);
    EXPECT_EQ(dates[1].idDate, d2);

    // Columns follow the screen order: Vol is vol/of vols, My Source is MyType and Source is Type
    // from the recording row.
    EXPECT_EQ(CopySongRecordingsText("Song", {all[0]}),
              "Recordings for song Song:\r\n\nVol\tTitle\tCD #\tLabel\tTT\tMy "
              "Source\tSource\tIssue\tStatus\r\n"
              "2/2\tDisc\tC1\tLbl\t4:10\tCD-R\tCD\tBootleg\tHave\r\n");
}

TEST(SongRecordingsSort, DescendingForMp3AndTimeNumbersAsNumbers) {
    // Only the fields a sort looks at are set; the rest keep their defaults.
    auto row = [](const char* vol, const char* mp3, const char* title, const char* tt) {
        SongRecordingRow r;
        r.vol = vol;
        r.mp3 = mp3;
        r.title = title;
        r.tt = tt;
        return r;
    };
    std::vector<SongRecordingRow> rows = {row("9", " ", "beta", "3:00"),
                                          row("10", "*", "Alpha", "4:00"),
                                          row("2", " ", "gamma", "1:00")};
    auto order = [&] {
        std::string s;
        for (const auto& r : rows)
            s += r.title + ",";
        return s;
    };
    struct Case {
        int column, used;
        const char* titles;
    } cases[] = {
        {3, 3, "Alpha,beta,gamma,"},   {0, 0, "gamma,beta,Alpha,"}, // 2, 9, 10 as numbers
        {2, 2, "Alpha,beta,gamma,"},   // MP3 descending ("*" first), ties keep their order
        {4, 4, "Alpha,beta,gamma,"},   // TT descending
        {14, 10, "beta,Alpha,gamma,"}, // clamped to Status (all empty): order kept
    };
    // The rows are rebuilt for each case, so every sort starts from beta, Alpha, gamma. The
    // returned number is the column actually used. Column 0 sorts 2, 9, 10 as numbers, column 3
    // sorts titles without regard to case, and MP3 and TT sort descending. Column 14 is clamped to
    // 10, whose empty values leave the order unchanged.
    for (const auto& c : cases) {
        rows = {row("9", " ", "beta", "3:00"), row("10", "*", "Alpha", "4:00"),
                row("2", " ", "gamma", "1:00")};
        EXPECT_EQ(SortSongRecordings(rows, c.column), c.used);
        EXPECT_EQ(order(), c.titles) << "column " << c.column;
    }
}

TEST(SongClipboard, DetailsAndListTexts) {
    // An extra LF after the notes line sets the lyrics apart from the CRLF-ended lines above.
    EXPECT_EQ(CopySongDetailsText({"Title", "Writers", "Notes", "Lyrics"}),
              "Title\r\nWriters\r\nNotes\r\n\nLyrics");
    EXPECT_EQ(CopySongListText({"A", "B"}), "Songs List\r\n\r\nA\r\nB");
    // An empty list leaves only the heading and its CRLF, with no blank line.
    EXPECT_EQ(CopySongListText({}), "Songs List\r\n");
}

TEST_F(SongsTest, DateListingNamesTheConcertsOfOneRecordingsTracksOfTheSong) {
    int64_t late = addDate(1, "Jan", 2001, "Arena", 1), early = addDate(5, "Mar", 1972, "Hall", 3);
    int64_t song = addSong("Song"), other = addSong("Other");
    int64_t files = addRecording("Files"), tape = addRecording("Tape");
    addTrack(files, song, "1:00", late);
    addTrack(files, song, "2:00", early);
    // Two tracks from the same concert give one line, and tracks on tape or of Other must not
    // appear.
    addTrack(files, song, "3:00", early); // one line per concert
    addTrack(files, other, "4:00", late);
    addTrack(tape, song, "5:00", late);
    // Lines come in date order, with zero-padded days and three spaces before the details.
    auto lines = SongDateListing(*db, files, song);
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(*lines, (std::vector<std::string>{"05 Mar 1972   Hall", "01 Jan 2001   Arena"}));
    // tape holds no track of other, so the listing is empty rather than a failure.
    EXPECT_TRUE(SongDateListing(*db, tape, other).value().empty());
}

TEST_F(SongsTest, ReadsOfABrokenLibraryComeBackAsFailuresNotExceptions) {
    int64_t song = addSong("Song");
    // Dropping tables makes every later query on them fail inside the database layer.
    db->exec("DROP TABLE Live");
    db->exec("DROP TABLE [Rec-Song]");
    db->exec("DROP TABLE Sounds");
    db->exec("DROP TABLE Dates");
    const std::pair<const char*, Status> cases[] = {
        {"FillLiveLinks", FillLiveLinks(*db, song).status()},
        {"FillSongRecordings", FillSongRecordings(*db, song, -1).status()},
        {"FillSongRecordingDates", FillSongRecordingDates(*db, song).status()},
        {"SongDateListing", SongDateListing(*db, 1, song).status()},
        {"ConcertChoices", ConcertChoices(*db).status()},
        {"LyricSetDateText", LyricSetDateText(*db, 1).status()},
    };
    for (const auto& [name, status] : cases) {
        EXPECT_FALSE(status) << name;
        EXPECT_EQ(status.title, "Database error") << name;
        // Each message must start with Unknown error: followed by two spaces; rfind at position 0
        // tests only for that prefix.
        EXPECT_EQ(status.message.rfind("Unknown error:  ", 0), 0u)
            << name << ": " << status.message;
    }
    // The sound read reports its failure under its own title.
    Status sounds = FillSounds(*db, song).status();
    EXPECT_FALSE(sounds);
    EXPECT_EQ(sounds.title, "Sound Error!");
    db->exec("DROP TABLE Lyrics");
    db->exec("DROP TABLE Songs");
    // With Songs and Lyrics gone, the song reads and the lyric-set check fail too, under the
    // common title.
    for (Status s : {FillSongs(*db).status(), ReadSong(*db, song).status(),
                     SongTitleExists(*db, "Song").status(), IsOwnLyricSet(*db, song, 1).status()})
        EXPECT_EQ(s.title, "Database error") << s.message;
}
