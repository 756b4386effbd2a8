/*
 * Tests how tracks enter a recording from outside its own list. A concert's set list from the Live
 * table is numbered after the tracks already shown and linked to that concert. Copied rows are
 * pasted after the recording's last track. Each test uses the fixture's one song, recording and
 * concert date, and reads results back through layout.
 */
#include "recordings/TrackCopy.h"

#include "RecFixture.h"

using namespace gv;

namespace {

class TrackCopyTest : public test::RecFixture {
protected:
    void SetUp() override {
        RecFixture::SetUp();
        song = addSong("Song");
        rec = addRecording("Rec");
        date = addDate("Hall");
    }
    // Adds one performance of the fixture's song at the fixture's concert, with empty medley text
    // unless one is given.
    void addLive(int number, const std::string& medley = "") {
        db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no], [Medley no]) "
                 "VALUES (?, ?, ?, ?)",
                 date, song, number, medley);
    }
    // Prints a recording's tracks in track, then medley, order. Each track shows its number and
    // medley letter, plus "/" and its time when one is set. For example, track 13 timed 1:00
    // prints as "13/1:00" and an untimed 15a prints as "15a".
    std::string layout(int64_t recording) {
        std::string out;
        auto s = db->query("SELECT Track, Medley, TT FROM [Rec-Song] WHERE [ID rec] = ? "
                           "ORDER BY Track, Medley",
                           recording);
        while (s.step())
            out += (out.empty() ? "" : " ") + std::to_string(s.getInt(0)) + s.getText(1) +
                   (s.getText(2).empty() ? "" : "/" + s.getText(2));
        return out;
    }
    int64_t song = 0, rec = 0, date = 0;
};

} // namespace

TEST_F(TrackCopyTest, SetListIsNumberedAfterTheShownTracksAndLinked) {
    for (int i = 1; i <= 3; ++i)
        addTrack(rec, song, i);
    addLive(2, "b");
    addLive(1);
    addLive(2, "a");
    // Three tracks are shown, so each performance lands at 3 plus its concert number. Concert 1
    // becomes 4, and both parts of concert 2 become 5a and 5b, keeping their medley letters.
    InsertedTracks r = InsertSetListTracks(*db, rec, date, 3);
    ASSERT_TRUE(r.status) << r.status.message;
    EXPECT_EQ(r.added, 3);
    EXPECT_EQ(layout(rec), "1 2 3 4 5a 5b");
    // There is one link per inserted track, and the track numbered 4 is among them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM [Rec-Date-Song] WHERE [ID date] = ?", date), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM [Rec-Date-Song] d JOIN [Rec-Song] s "
                    "ON s.[ID rs] = d.[ID rds] WHERE s.Track = 4"),
              1);
}

TEST_F(TrackCopyTest, SetListRefusalsWriteNothing) {
    // Each case hits one refusal: no date, a date with no Live rows, and a shown count of 250 that
    // would push concert 6 to 256, past the 255 limit.
    struct Case {
        std::optional<int64_t> date;
        int shown;
        const char* message;
        const char* title;
    } cases[] = {
        {std::nullopt, 0,
         "There must be at least one concert date in order to import from Live table",
         "Live Import cancelled!"},
        {addDate("Empty"), 0, "No songs to import!", "No Live Import!"},
        {date, 250, "Track must be a number, up to 255!", "Operation cancelled!"},
    };
    addLive(1);
    addLive(6);
    int asked = 0; // a refusal comes before the question
    // The lambda answers yes to whatever it is asked; it exists only to count the questions.
    auto confirm = [&asked](const std::string&) { return ++asked > 0; };
    for (const auto& c : cases) {
        InsertedTracks r =
            InsertSetListTracks(*db, rec, c.date, static_cast<size_t>(c.shown), confirm);
        EXPECT_FALSE(r.status);
        EXPECT_EQ(r.status.message, c.message);
        EXPECT_EQ(r.status.title, c.title);
        EXPECT_EQ(r.added, 0);
    }
    // None of the three refused attempts left a track behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM [Rec-Song]"), 0);
    EXPECT_EQ(asked, 0);
}

TEST_F(TrackCopyTest, CopyTakesAtMostFiftyRowsAndPasteNumbersAfterTheLastTrack) {
    int64_t from = addRecording("From");
    for (int i = 1; i <= 60; ++i)
        addTrack(from, song, i, "", std::to_string(i) + ":00");
    auto rows = (*FillTracks(*db, from));
    // the selection's ends in either order
    std::vector<CopiedTrack> copied = CopyTracks(rows, 59, 0);
    // The range spans 60 rows, but only the first 50 are taken, tracks 1 to 50.
    ASSERT_EQ(copied.size(), 50u);
    EXPECT_EQ(copied.front().track, 1);
    EXPECT_EQ(copied.back().track, 50);
    // Rows 2 to 4 inclusive give three tracks.
    EXPECT_EQ(CopyTracks(rows, 4, 2).size(), 3u);
    EXPECT_TRUE(CopyTracks({}, 0, 5).empty());

    for (int i = 1; i <= 12; ++i)
        addTrack(rec, song, i);
    std::vector<CopiedTrack> few = CopyTracks(rows, 0, 1);
    few.push_back({3, "a", "1:00", song});
    // The recording's last track is 12, so the copied tracks 1, 2 and 3a become 13, 14 and 15a and
    // keep their times.
    InsertedTracks r = PasteTracks(*db, rec, few);
    ASSERT_TRUE(r.status) << r.status.message;
    EXPECT_EQ(r.added, 3);
    EXPECT_EQ(layout(rec), "1 2 3 4 5 6 7 8 9 10 11 12 13/1:00 14/2:00 15a/1:00");
    // Pasting links no track to any concert.
    EXPECT_EQ(count("SELECT COUNT(*) FROM [Rec-Date-Song]"), 0);

    // into an empty recording the copied numbers stay; past 255 nothing is pasted
    int64_t empty = addRecording("Empty");
    ASSERT_TRUE(PasteTracks(*db, empty, few).status);
    EXPECT_EQ(layout(empty), "1/1:00 2/2:00 3a/1:00");
    copied.push_back({241, "", "", song}); // 15 + 241 = 256
    InsertedTracks tooMany = PasteTracks(*db, rec, copied);
    // The whole paste is refused, so the recording still holds its 15 tracks.
    EXPECT_FALSE(tooMany.status);
    EXPECT_EQ(count("SELECT COUNT(*) FROM [Rec-Song] WHERE [ID rec] = ?", rec), 15);
}
