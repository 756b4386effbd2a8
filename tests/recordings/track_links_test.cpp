/*
 * Tests how a recording's concert list and its track-to-concert links in [Rec-Date-Song] are kept.
 * Adding a concert twice is refused. A concert can be removed only while none of this recording's
 * tracks link to it. Linking a track replaces all its old links, and the link question names the
 * track by number and title. The fixture gives one song whose title holds quotes, one recording,
 * and two concerts, hall and club.
 */
#include "recordings/TrackLinks.h"

#include "RecFixture.h"

using namespace gv;

namespace {

class TrackLinksTest : public test::RecFixture {
protected:
    void SetUp() override {
        RecFixture::SetUp();
        song = addSong("It's \"live\"");
        rec = addRecording("Rec");
        hall = addDate("Hall");
        club = addDate("Club");
    }
    // the concert of each track, "-" for none: "H H -"
    std::string links(const std::vector<int64_t>& tracks) {
        std::string out;
        for (int64_t rs : tracks) {
            // A track with several links reads all of them, so it prints one letter per link.
            auto q = db->query("SELECT [ID date] FROM [Rec-Date-Song] WHERE [ID rds] = ? "
                               "ORDER BY [ID date]",
                               rs);
            std::string one;
            // A date that is neither fixture concert prints "?".
            while (q.step())
                one += q.getInt(0) == hall ? "H" : q.getInt(0) == club ? "C" : "?";
            out += (out.empty() ? "" : " ") + (one.empty() ? "-" : one);
        }
        return out;
    }
    int64_t song = 0, rec = 0, hall = 0, club = 0;
};

} // namespace

TEST_F(TrackLinksTest, AddingAConcertTwiceIsRefusedAndKeepsOneRow) {
    ASSERT_TRUE(AddRecordingConcert(*db, rec, hall));
    // The second add of the same recording and concert is refused with a message and title meant
    // for the user.
    Status twice = AddRecordingConcert(*db, rec, hall);
    EXPECT_FALSE(twice);
    EXPECT_EQ(twice.message, "This date has already been added!");
    EXPECT_EQ(twice.title, "Date not added!");
    Status none = AddRecordingConcert(*db, rec, std::nullopt);
    EXPECT_EQ(none.message, "Select date to add first!");
    EXPECT_EQ(none.title, "No date added!");
    // Neither refusal wrote a row, so the first add is the only one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM [Rec-Dates] WHERE [ID rec] = ?", rec), 1);
    // another recording may hold the same concert
    EXPECT_TRUE(AddRecordingConcert(*db, addRecording("Other"), hall));
}

TEST_F(TrackLinksTest, RemovalIsRefusedWithThisRecordingsLinkedTrackCount) {
    ASSERT_TRUE(AddRecordingConcert(*db, rec, hall));
    link(addTrack(rec, song, 1), hall);
    link(addTrack(rec, song, 2), hall);
    link(addTrack(rec, song, 3), club);
    int64_t other = addRecording("Other");
    link(addTrack(other, song, 1), hall); // another recording's track does not count

    // Tracks 1 and 2 of this recording link to hall and make the count of 2. Track 3's club link
    // and the other recording's hall link are left out.
    Status refused = CheckConcertRemoval(*db, rec, hall);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.message, "There are 2 tracks associated with this concert date.  You must "
                               "remove the link or change to another concert before it can be "
                               "deleted.");
    EXPECT_EQ(refused.title, "Cannot delete concert!");
    EXPECT_EQ(CheckConcertRemoval(*db, rec, std::nullopt).message, "Select date to delete!");

    // with the links gone it may leave the list
    int64_t before = count("SELECT COUNT(*) FROM [Rec-Dates]");
    // Drops only this recording's links to hall, leaving the club link and the other recording's
    // link in place.
    db->exec("DELETE FROM [Rec-Date-Song] WHERE [ID date] = ? AND [ID rds] IN (SELECT [ID rs] "
             "FROM [Rec-Song] WHERE [ID rec] = ?)",
             hall, rec);
    ASSERT_TRUE(CheckConcertRemoval(*db, rec, hall));
    ASSERT_TRUE(RemoveRecordingConcert(*db, rec, hall));
    EXPECT_EQ(count("SELECT COUNT(*) FROM [Rec-Dates]"), before - 1);
    // Removing the concert from the list deleted no links: the club link and the other recording's
    // hall link remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM [Rec-Date-Song]"), 2);
}

TEST_F(TrackLinksTest, LinkingReplacesEveryOldLinkWithOne) {
    int64_t a = addTrack(rec, song, 1);
    int64_t b = addTrack(rec, song, 2);
    int64_t c = addTrack(rec, song, 3);
    link(a, hall); // the same concert again
    link(b, club);
    link(b, hall); // two links, as an old import may leave
    // Only tracks that have a link come back; c has none.
    EXPECT_EQ((*LinkedTracks(*db, {c, b, a})), (std::vector<int64_t>{b, a}));

    // The result holds the concerts the tracks were or now are linked to, in ascending order: club
    // from b's replaced link, and hall.
    auto touched = LinkTracks(*db, {a, b, c}, hall);
    ASSERT_TRUE(touched) << touched.status().message;
    // b's two links became one, and a's existing hall link was not doubled.
    EXPECT_EQ(links({a, b, c}), "H H H");
    std::vector<int64_t> both = {hall, club};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(*touched, both);

    auto unlinked = UnlinkTracks(*db, {a, c});
    ASSERT_TRUE(unlinked);
    // Only hall lost links; c had none, so it adds nothing to the result.
    EXPECT_EQ(*unlinked, std::vector<int64_t>{hall});
    EXPECT_EQ(links({a, b, c}), "- H -");
    // After unlinking, b's hall link is the only one left among the three tracks.
    EXPECT_EQ((*TrackLinkDates(*db, {a, b, c})), std::vector<int64_t>{hall});
}

TEST_F(TrackLinksTest, TheLinkQuestionNamesTheTrack) {
    TrackRow t;
    t.track = 3;
    t.medley = "a";
    t.songTitle = "It's \"live\"";
    // The medley letter follows the number with no space, and the quotes in the title are kept as
    // they are.
    EXPECT_EQ(LinkExistsQuestion(t), "A link already exists for track 3a It's \"live\".  Select "
                                     "'OK' to remove link and continue, or 'Cancel' to stop.");
    t.medley.clear();
    // Without a medley, the number is followed directly by a space and the title.
    EXPECT_EQ(LinkExistsQuestion(t).substr(0, 38), "A link already exists for track 3 It's");
}
