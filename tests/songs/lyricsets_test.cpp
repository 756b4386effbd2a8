/*
 * Drives the lyric-set functions over a small library with two concerts. It covers listing a
 * song's sets for the selector, showing and saving one set's text, adding, relabelling, resetting
 * and deleting sets, and picking the selector entry after a change. A song's own set lives in its
 * Songs row and is labelled by Songs.[ID Date]. Other sets are Lyrics rows labelled by a concert
 * id or by -2 for the original artist, and -1 stands for the unlabelled own set. Changes return a
 * status, whether anything changed and which label to select next; questions to the user go
 * through an AskFn.
 */
#include "songs/LyricSets.h"

#include "SongsFixture.h"

using namespace gv;

namespace {

class LyricSetsTest : public test::SongsFixture {
protected:
    void SetUp() override {
        SongsFixture::SetUp();
        // early and late hold Dates row ids, which serve as set labels below.
        early = addDate(5, "Mar", 1972, "City Hall", 3);
        late = addDate(1, "Jan", 2001, "Arena", 1);
    }

    // Flattens the selector into text=number; pairs, so a whole list compares as one string.
    std::string entries(int64_t song) {
        std::string s;
        for (const auto& e : FillLyricSetList(*db, song).entries)
            s += e.text + "=" + std::to_string(e.number) + ";";
        return s;
    }
    std::optional<int64_t> ownLabel(int64_t song) {
        return db->scalar("SELECT [ID Date] FROM Songs WHERE [ID song] = ?", song).toOptInt();
    }
    int64_t lyricsRows(int64_t song) {
        return count("SELECT COUNT(*) FROM Lyrics WHERE [ID Song] = ?", song);
    }

    // An AskFn that records the question and answers from `answer`.
    AskFn asker(bool answer) {
        // Records each question as title: message, so tests can check both what was asked and
        // whether anything was asked at all.
        return [this, answer](const std::string& m, const std::string& t, NoticeIcon) {
            asked.push_back(t + ": " + m);
            return answer;
        };
    }

    int64_t early = 0, late = 0;
    std::vector<std::string> asked;
};

// A refusal must report failure, change nothing and carry the exact message and title shown to the
// user.
void expectRefusal(const LyricSetChange& c, const char* message, const char* title) {
    EXPECT_FALSE(c.status) << message;
    EXPECT_FALSE(c.changed) << message;
    EXPECT_EQ(c.status.message, message);
    EXPECT_EQ(c.status.title, title);
}

} // namespace

TEST_F(LyricSetsTest, SelectorListsTheOwnSetThenArtistThenConcertsByDate) {
    // A song with no label and no Lyrics rows still lists one Default entry, numbered -1.
    int64_t fresh = addSong("Fresh", Value(), "(No lyrics available)");
    EXPECT_EQ(entries(fresh), "Default=-1;");

    int64_t song = addSong("Song", late);
    addLyrics(song, early);
    addLyrics(song, -2);
    // The own set comes first under its concert's label, then Original Artist, then the other
    // concert sets.
    EXPECT_EQ(entries(song),
              std::string("01 Jan 2001  Arena=") + std::to_string(late) +
                  ";Original Artist=-2;05 Mar 1972  City Hall=" + std::to_string(early) + ";");

    struct Case {
        Value label;
        const char* first;
    } cases[] = {
        {Value(), "Default=-1;"}, {Value(-2), "Original Artist=-2;"}, {Value(-7), "Default=-1;"}};
    for (const auto& c : cases)
        EXPECT_EQ(entries(addSong("S", c.label)), c.first);
}

TEST_F(LyricSetsTest, OwnSetOfAMissingConcertIsReportedAndLeftOut) {
    // 9999 names no Dates row, so the own set cannot be listed. The list still loads the other
    // sets, but its status carries the error.
    int64_t song = addSong("Song", 9999);
    addLyrics(song, early);
    LyricSetList list = FillLyricSetList(*db, song);
    EXPECT_FALSE(list.status);
    EXPECT_EQ(list.status.message, "Combo box default seek error");
    EXPECT_EQ(list.status.title, "Programming error!");
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].number, early);
}

TEST_F(LyricSetsTest, ShowAndSaveReachTheRightSet) {
    int64_t song = addSong("Song", Value(), "own words", "own notes");
    addLyrics(song, early, "live words", "live notes");
    int64_t other = addSong("Other");
    addLyrics(other, early, "other words");

    // kDefaultLyricSet reads the Songs row's own text. A concert label reads this song's Lyrics
    // row, never another song's set with the same label.
    LyricSetText own = ShowLyricSet(*db, song, kDefaultLyricSet);
    EXPECT_EQ(own.lyrics, "own words");
    EXPECT_EQ(own.notes, "own notes");
    LyricSetText live = ShowLyricSet(*db, song, early);
    EXPECT_EQ(live.lyrics, "live words");

    ASSERT_TRUE(SaveLyricSet(*db, song, early, "new live", "n"));
    ASSERT_TRUE(SaveLyricSet(*db, song, kDefaultLyricSet, "new own", "o"));
    EXPECT_EQ(ShowLyricSet(*db, song, early).lyrics, "new live");
    EXPECT_EQ(ShowLyricSet(*db, song, kDefaultLyricSet).lyrics, "new own");
    EXPECT_EQ(ShowLyricSet(*db, other, early).lyrics, "other words");

    // late labels no set of this song, so showing and saving both fail, each with its own message.
    // Saving to a song id with no row fails on the song lookup first.
    LyricSetText missing = ShowLyricSet(*db, song, late);
    EXPECT_FALSE(missing.status);
    EXPECT_EQ(missing.status.message, "Find error!");
    Status notFound = SaveLyricSet(*db, song, late, "x", "y");
    EXPECT_EQ(notFound.message, "Programming error on find!");
    EXPECT_EQ(notFound.title, "Not found!");
    Status noSong = SaveLyricSet(*db, 4242, kDefaultLyricSet, "x", "y");
    EXPECT_EQ(noSong.message, "Programming error seek ID song");
    EXPECT_EQ(noSong.title, "Error validate!");
}

TEST_F(LyricSetsTest, SaveOnALockedSongIsReportedNotDropped) {
    int64_t song = addSong("Song", Value(), "old");
    // A second connection holds the write lock with BEGIN IMMEDIATE while the save runs. The save
    // must then report a lock failure rather than lose the text silently; either lock code is
    // accepted.
    auto other = Database::open(lib, Database::Mode::ReadWrite, 50);
    other->execScript("BEGIN IMMEDIATE");
    Status s = SaveLyricSet(*db, song, kDefaultLyricSet, "typed text", "");
    // The lock is released before the read-back below, which must still find the old text.
    other->execScript("ROLLBACK");
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.code == dberr::LockedElsewhere || s.code == dberr::RowLocked) << s.code;
    EXPECT_EQ(s.title, "Lyrics not saved!");
    EXPECT_EQ(ShowLyricSet(*db, song, kDefaultLyricSet).lyrics, "old");
}

TEST_F(LyricSetsTest, NewSetForAConcertOrTheOriginalArtist) {
    int64_t song = addSong("Song", early);
    // A missing song and a missing concert are refused with the same message.
    expectRefusal(NewLyricSet(*db, song, std::nullopt), "Select a date first!",
                  "No date selected!");
    expectRefusal(NewLyricSet(*db, std::nullopt, late), "Select a date first!",
                  "No date selected!");
    expectRefusal(NewLyricSet(*db, song, early), "Lyrics already exist for this date!",
                  "Lyrics exist!");
    // late is free, so a blank Lyrics row is added and the result asks to select it; a second try
    // is refused.
    LyricSetChange c = NewLyricSet(*db, song, late);
    ASSERT_TRUE(c.status);
    EXPECT_TRUE(c.changed);
    EXPECT_EQ(c.select, late);
    expectRefusal(NewLyricSet(*db, song, late), "Lyrics already exist for this date!",
                  "Lyrics exist!");
    LyricSetText blank = ShowLyricSet(*db, song, late);
    EXPECT_TRUE(blank.status);
    EXPECT_EQ(blank.lyrics, "");

    // An artist set also needs a selected concert, and once made it is selected as -2. A song
    // whose own set is already labelled -2 refuses too, with a slightly different message that has
    // two spaces.
    expectRefusal(NewArtistLyricSet(*db, song, std::nullopt), "Not set!", "Bad set");
    c = NewArtistLyricSet(*db, song, early);
    ASSERT_TRUE(c.changed);
    EXPECT_EQ(c.select, -2);
    expectRefusal(NewArtistLyricSet(*db, song, early),
                  "Original artist already set. Cannot set twice!", "Already exists!");
    int64_t artist = addSong("Cover", -2);
    expectRefusal(NewArtistLyricSet(*db, artist, -2),
                  "Original artist is already set.  Cannot set twice!", "Already exists!");
    // Only the late set and the artist set were added to song; every refusal left the row counts
    // as they were.
    EXPECT_EQ(lyricsRows(song), 2);
    EXPECT_EQ(lyricsRows(artist), 0);
}

TEST_F(LyricSetsTest, ChangingASetsDate) {
    int64_t song = addSong("Song", Value(), "own words");
    addLyrics(song, -2, "artist words");
    // The arguments are the set to change and its new label; a missing new label and a missing
    // current set are refused with different messages.
    expectRefusal(ChangeLyricSetDate(*db, song, -1, std::nullopt), "Select a date first!",
                  "No date selected!");
    expectRefusal(ChangeLyricSetDate(*db, song, std::nullopt, early), "Not set!", "Bad set");
    // the own set cannot become "Original Artist" while a further set is
    expectRefusal(ChangeLyricSetDate(*db, song, -1, -2), "Lyrics already set for this date!",
                  "Lyrics exist!");

    // Moving the own set (-1) only rewrites Songs.[ID Date]. Its words stay in the Songs row and
    // now show under the concert label.
    LyricSetChange c = ChangeLyricSetDate(*db, song, -1, early);
    ASSERT_TRUE(c.changed);
    EXPECT_EQ(c.select, early);
    EXPECT_EQ(ownLabel(song), early);
    EXPECT_EQ(ShowLyricSet(*db, song, early).lyrics, "own words");
    expectRefusal(ChangeLyricSetDate(*db, song, -2, early), "Lyrics already set for this date!",
                  "Lyrics exist!");

    // Moving the artist set to late relabels its Lyrics row, so the selector lists two concerts
    // and no Original Artist entry.
    c = ChangeLyricSetDate(*db, song, -2, late);
    ASSERT_TRUE(c.changed);
    EXPECT_EQ(ShowLyricSet(*db, song, late).lyrics, "artist words");
    EXPECT_EQ(entries(song), "05 Mar 1972  City Hall=" + std::to_string(early) +
                                 ";01 Jan 2001  Arena=" + std::to_string(late) + ";");
    // 777 labels no set, so the change is refused and the own label keeps early.
    expectRefusal(ChangeLyricSetDate(*db, song, 777, -2), "dy Programming error!", "Bad find!");
    EXPECT_EQ(ownLabel(song), early);
}

TEST_F(LyricSetsTest, ResetAndDeleteKeepTheOnlyDefault) {
    int64_t song = addSong("Song", early, "own words");
    addLyrics(song, late, "live words");

    // Resetting applies only to the own set: asking to reset the late Lyrics set is refused before
    // any question. With nothing selected the call succeeds but changes nothing.
    expectRefusal(ResetLyricSetToDefault(*db, song, late, asker(true)),
                  "There may be only one default, and that must be the first entry!", "No change!");
    EXPECT_TRUE(asked.empty());
    LyricSetChange none = ResetLyricSetToDefault(*db, song, std::nullopt, asker(true));
    EXPECT_TRUE(none.status);
    EXPECT_FALSE(none.changed);

    // declining changes nothing
    LyricSetChange no = ResetLyricSetToDefault(*db, song, early, asker(false));
    EXPECT_FALSE(no.changed);
    EXPECT_EQ(ownLabel(song), early);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Remove date?: Do you wish to reset the date entry to 'default'?");

    // deleting the own set only resets its label; its text survives
    LyricSetChange yes = DeleteLyricSet(*db, song, early, "05 Mar 1972  City Hall", asker(true));
    ASSERT_TRUE(yes.changed);
    EXPECT_FALSE(yes.select);
    EXPECT_FALSE(ownLabel(song));
    EXPECT_EQ(ShowLyricSet(*db, song, kDefaultLyricSet).lyrics, "own words");

    // Once the own set is Default, both reset and delete of -1 are refused without asking.
    expectRefusal(ResetLyricSetToDefault(*db, song, -1, asker(true)),
                  "Selected date is already set to default - no change!", "No action!");
    expectRefusal(DeleteLyricSet(*db, song, -1, "Default", asker(true)),
                  "Selected date is the only one (set default) - will not delete it!",
                  "No action!");
    expectRefusal(DeleteLyricSet(*db, song, std::nullopt, "", asker(true)), "Select a date first!",
                  "No date selected!");

    asked.clear();
    // Declining the question keeps the Lyrics row and accepting removes it; the question names the
    // set by the text passed in.
    EXPECT_FALSE(DeleteLyricSet(*db, song, late, "01 Jan 2001  Arena", asker(false)).changed);
    EXPECT_EQ(lyricsRows(song), 1);
    LyricSetChange gone = DeleteLyricSet(*db, song, late, "01 Jan 2001  Arena", asker(true));
    ASSERT_TRUE(gone.changed);
    EXPECT_EQ(lyricsRows(song), 0);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "Delete lyrics/notes and date?: Do you wish to delete the lyrics and notes "
                        "for 01 Jan 2001  Arena?");
}

TEST_F(LyricSetsTest, ConcertChoicesInDateOrder) {
    // The choices list every concert in date order, with days not zero-padded, unlike the selector
    // entries.
    auto choices = ConcertChoices(*db).value();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].text, "5 Mar 1972  City Hall");
    EXPECT_EQ(choices[0].idDate, early);
    EXPECT_EQ(choices[1].text, "1 Jan 2001  Arena");
}

TEST(LyricSetSelection, EntryAfterAChangeSearchesFromTheSecond) {
    // The search starts at the second entry, so label 5 matches index 2, not 0. An unmatched or
    // missing label selects 0, and an empty list gives -1.
    std::vector<LyricSetEntry> e = {{"x", 5}, {"Original Artist", -2}, {"y", 5}};
    EXPECT_EQ(lyricSetIndexFor(e, -2), 1);
    EXPECT_EQ(lyricSetIndexFor(e, 5), 2);
    EXPECT_EQ(lyricSetIndexFor(e, 9), 0);
    EXPECT_EQ(lyricSetIndexFor(e, std::nullopt), 0);
    EXPECT_EQ(lyricSetIndexFor({}, 5), -1);
}
