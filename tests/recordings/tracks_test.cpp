/*
 * Tests a recording's track list. It covers the checks on an entered or edited track, adding a
 * track while shifting later ones to make room, renumbering, deleting tracks along with their
 * links, and listing with an optional concert filter. It also covers proposing the next number to
 * type, saving a bound track and summing track times. The fixture's lay builds tracks from a text
 * layout such as "1 2 3a 3b 4", and layout reads them back in the same form. Each case therefore
 * reads as a before and after.
 */
#include "recordings/Tracks.h"

#include "RecFixture.h"

#include <sstream>

using namespace gv;

namespace {

class TracksTest : public test::RecFixture {
protected:
    void SetUp() override {
        RecFixture::SetUp();
        song = addSong("Song");
        rec = addRecording("Rec");
    }
    // "1 2 3a 3b 4" from the stored tracks of rec, in track order
    std::string layout(int64_t recording = 0) {
        std::string out;
        auto s = db->query("SELECT Track, Medley FROM [Rec-Song] WHERE [ID rec] = ? "
                           "ORDER BY Track, Medley",
                           recording ? recording : rec);
        while (s.step()) {
            if (!out.empty()) out += ' ';
            out += std::to_string(s.getInt(0)) + s.getText(1);
        }
        return out;
    }
    // adds tracks from a layout such as "1 2 3a 3b 4"
    void lay(const std::string& tracks) {
        std::istringstream in(tracks);
        std::string t;
        while (in >> t) {
            // The digits before the first non-digit are the track number and the rest is the
            // medley. A token such as "12" has no non-digit, so npos gives an empty medley.
            size_t digits = t.find_first_not_of("0123456789");
            addTrack(rec, song, std::stoi(t.substr(0, digits)),
                     digits == std::string::npos ? "" : t.substr(digits));
        }
    }
    // Builds the fields of a new track for the fixture's song, with empty time and notes.
    TrackFields entry(const std::string& track, const std::string& medley = "") {
        TrackFields f;
        f.track = track;
        f.medley = medley;
        // The song is passed as its ID in text form; a title such as "Song" is refused by the
        // checks below.
        f.song = std::to_string(song);
        return f;
    }
    int64_t song = 0;
    int64_t rec = 0;
};

} // namespace

TEST_F(TracksTest, PanelChecksInOrder) {
    // The column's declared size bounds the track time, so the cases try a time of exactly that
    // length and one a character longer.
    const int ttSize = db->columnSize("Rec-Song", "TT");
    ASSERT_GT(ttSize, 0);
    const std::string id = std::to_string(song);
    // Each case gives track, medley, time, notes and song, the panel to check them on, and the
    // expected refusal. The largest accepted values are 255 and 64000 characters of notes; 256 and
    // 64001 are refused. Track 0, a space-padded " 12 " and a digit used as a medley all pass.
    // Negative, fractional, empty and letter tracks all fail.
    struct Case {
        TrackFields f;
        TrackPanel panel;
        const char* message; // nullptr: accepted
    } cases[] = {
        {{"255", "", std::string(ttSize, '9'), std::string(64000, 'n'), id},
         TrackPanel::Entry,
         nullptr},
        {{"0", "7", "", "", id}, TrackPanel::Bound, nullptr}, // a digit is a medley character
        {{"256", "", "", "", id}, TrackPanel::Entry, "Track must be a number, up to 255!"},
        {{"a", "", "", "", id}, TrackPanel::Bound, "Track must be a number, up to 255!"},
        {{"", "", "", "", id}, TrackPanel::Entry, "Track must be a number, up to 255!"},
        {{"-1", "", "", "", id}, TrackPanel::Entry, "Track must be a number, up to 255!"},
        // fractions are refused rather than stored under another number
        {{"2.5", "", "", "", id}, TrackPanel::Entry, "Track must be a number, up to 255!"},
        {{"254.9", "", "", "", id}, TrackPanel::Bound, "Track must be a number, up to 255!"},
        {{" 12 ", "", "", "", id}, TrackPanel::Bound, nullptr},
        {{"1", "ab", "", "", id}, TrackPanel::Entry, "Medley must be a single character, a..z!"},
        {{"1", "", std::string(ttSize + 1, '9'), "", id},
         TrackPanel::Entry,
         "Track time length too long, please truncate!"},
        {{"1", "", "", std::string(64001, 'n'), id},
         TrackPanel::Entry,
         "Notes fields is too long, please truncate!"},
        {{"1", "", "", "", std::nullopt},
         TrackPanel::Bound,
         "Song title is not correct!  Please make sure you correctly select a song title from "
         "the drop-down list."},
        {{"1", "", "", "", "Song"},
         TrackPanel::Bound,
         "Song title is not correct!  Please make sure you correctly select a song title from "
         "the drop-down list."},
        {{"1", "", "", "", std::nullopt},
         TrackPanel::Entry,
         "Song has not been selected!  Please make sure you select a title from the drop-down "
         "list."},
        {{"1", "", "", "", "Song"},
         TrackPanel::Entry,
         "Song has not been selected properly!  Make sure you select a title from the drop-down "
         "list."},
        // the first failure wins
        {{"300", "abc", "", "", std::nullopt},
         TrackPanel::Entry,
         "Track must be a number, up to 255!"},
    };
    // A missing song and a song given as a title rather than an ID are refused on both panels, but
    // the Bound and Entry panels word the refusal differently.
    for (const auto& c : cases) {
        Status s = CheckTrackPanel(*db, c.f, c.panel);
        if (!c.message) {
            EXPECT_TRUE(s) << s.message;
        } else {
            EXPECT_FALSE(s) << c.message;
            EXPECT_EQ(s.message, c.message);
            // Every refusal in this check carries the same title.
            EXPECT_EQ(s.title, "Operation cancelled!");
        }
    }
    // the bound panel of a recording without tracks has nothing to check
    EXPECT_TRUE(CheckTrackPanel(*db, {"x"}, TrackPanel::Bound, false));
    // The entry panel refuses the same "x" even when the recording has no tracks.
    EXPECT_FALSE(CheckTrackPanel(*db, {"x"}, TrackPanel::Entry, false));
}

TEST_F(TracksTest, AddMakesRoomForTheNewTrack) {
    // Each case gives the tracks before, the typed number and the tracks after. The entered place
    // and every later track move up one. For example, 4 into "4 5 6" turns them into 5 6 7, and 3b
    // into "3a 3b 4" moves 3b to 3c but leaves track 4 alone. A free number such as 7 or 3d moves
    // nothing, and gaps stay.
    struct Case {
        const char* before;
        const char* track;
        const char* medley;
        const char* after; // the new track included
    } cases[] = {
        {"4 5 6", "4", "", "4 5 6 7"},
        {"1 2 3 4 5 6 7 8 9 10", "1", "", "1 2 3 4 5 6 7 8 9 10 11"},
        {"3a 3b 3c", "3", "b", "3a 3b 3c 3d"},
        {"3a 3b 4", "3", "b", "3a 3b 3c 4"},
        {"4 5 6", "5", "a", "4 5a 6 7"},
        {"3a 3b 3c", "3", "d", "3a 3b 3c 3d"},
        {"1 2", "7", "", "1 2 7"},
        {"", "1", "", "1"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty track table.
        db->exec("DELETE FROM [Rec-Song]");
        lay(c.before);
        AddTrackResult r = AddTrack(*db, rec, entry(c.track, c.medley));
        ASSERT_TRUE(r.status) << r.status.message;
        EXPECT_EQ(layout(), c.after) << c.before << " + " << c.track << c.medley;
        // the new row holds the number it was entered with
        auto s = db->query("SELECT Track, Medley FROM [Rec-Song] WHERE [ID rs] = ?", r.idRs);
        ASSERT_TRUE(s.step());
        EXPECT_EQ(std::to_string(s.getInt(0)) + s.getText(1), std::string(c.track) + c.medley);
    }
}

TEST_F(TracksTest, AddLinksToTheConcertAndRefusesWithoutWriting) {
    int64_t other = addRecording("Other");
    addTrack(other, song, 1);
    int64_t date = addDate("Hall");
    TrackFields f = entry("1");
    f.tt = "4:05";
    f.notes = "n'otes";
    // Given a concert, the new track is also linked to it.
    AddTrackResult r = AddTrack(*db, rec, f, date);
    ASSERT_TRUE(r.status);
    // The single link of the new row names the concert passed to AddTrack.
    EXPECT_EQ(count("SELECT [ID date] FROM [Rec-Date-Song] WHERE [ID rds] = ?", r.idRs), date);
    auto rows = (*FillTracks(*db, rec));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].tt, "4:05");
    EXPECT_EQ(rows[0].notes, "n'otes");
    EXPECT_EQ(rows[0].songTitle, "Song");
    EXPECT_EQ(layout(other), "1"); // another recording's tracks are not moved

    // A two-letter medley fails the checks, so nothing is written and the list stays "1".
    AddTrackResult bad = AddTrack(*db, rec, entry("1", "xy"));
    EXPECT_FALSE(bad.status);
    EXPECT_EQ(layout(), "1");
}

TEST_F(TracksTest, RenumberClosesGapsAndLettersMedleys) {
    // Numbers close up from 1 in order, and each run of medley parts under one number is
    // relettered from a. For example, 7a 7b becomes 3a 3b and 4c 4d becomes 1a 1b. Three plain
    // tracks that share number 1 become 1, 2 and 3.
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"2 5 7a 7b 9", "1 2 3a 3b 4"},
        {"3a 3b 5a 5b 6", "1a 1b 2a 2b 3"},
        {"1 1 1", "1 2 3"},
        {"4c 4d", "1a 1b"},
    };
    for (const auto& c : cases) {
        db->exec("DELETE FROM [Rec-Song]");
        lay(c.before);
        ASSERT_TRUE(RenumberTracks(*db, rec));
        EXPECT_EQ(layout(), c.after) << c.before;
    }
    // a medley of 28 parts: a to z, then z for the last two
    db->exec("DELETE FROM [Rec-Song]");
    for (int i = 0; i < 28; ++i)
        addTrack(rec, song, 9, i < 26 ? std::string(1, 'a' + i) : "{");
    ASSERT_TRUE(RenumberTracks(*db, rec));
    std::string expected;
    for (int i = 0; i < 28; ++i)
        expected += std::string(expected.empty() ? "" : " ") + "1" + (i < 26 ? char('a' + i) : 'z');
    EXPECT_EQ(layout(), expected);
    // a track whose song is gone is neither shown nor renumbered
    db->exec("DELETE FROM [Rec-Song]");
    lay("5 6");
    // Song 9999 does not exist, so this track has no song behind it.
    addTrack(rec, 9999, 9);
    ASSERT_TRUE(RenumberTracks(*db, rec));
    // The orphan keeps number 9 while 5 and 6 close up to 1 and 2.
    EXPECT_EQ(layout(), "1 2 9");
    EXPECT_EQ((*FillTracks(*db, rec)).size(), 2u);
}

TEST_F(TracksTest, DeleteRemovesTracksAndTheirLinksOnly) {
    int64_t date = addDate("Hall");
    lay("1 2 3 4 5 6 7");
    auto rows = (*FillTracks(*db, rec));
    for (const auto& r : rows)
        link(r.idRs, date);
    // Deletes the rows of tracks 3, 4 and 5 by their IDs.
    ASSERT_TRUE(DeleteTracks(*db, {rows[2].idRs, rows[3].idRs, rows[4].idRs}));
    EXPECT_EQ(layout(), "1 2 6 7");
    // Of the seven links, only those of the three deleted tracks went.
    EXPECT_EQ(count("SELECT COUNT(*) FROM [Rec-Date-Song]"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM [Rec-Date-Song] WHERE [ID rds] = ?", rows[2].idRs), 0);

    // An empty selection is refused with its own message and title.
    Status none = DeleteTracks(*db, {});
    EXPECT_FALSE(none);
    EXPECT_EQ(none.message, "No track(s) to delete!");
    EXPECT_EQ(none.title, "No track(s) selected!");
}

TEST_F(TracksTest, ListFilteredByConcert) {
    int64_t d1 = addDate("One");
    int64_t d2 = addDate("Two");
    int64_t a = addTrack(rec, song, 2);
    int64_t b = addTrack(rec, song, 1);
    link(a, d1);
    link(b, d2);
    // Without a filter, rows come in track order, so b (track 1) is first. Its idDate stays empty
    // even though b is linked to d2.
    auto all = (*FillTracks(*db, rec));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].idRs, b);
    EXPECT_FALSE(all[0].idDate);
    // Filtering by d1 keeps only a and fills its idDate with that concert.
    auto one = (*FillTracks(*db, rec, d1));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].idRs, a);
    EXPECT_EQ(one[0].idDate, d1);
    // FindTrackRow gives a 1-based position: a is the second row, so 2. b is not in the filtered
    // list, so 0.
    EXPECT_EQ(FindTrackRow(all, a), 2);
    EXPECT_EQ(FindTrackRow(one, b), 0);
    EXPECT_EQ((*TrackConcert(*db, b)), d2);
    // A track without a link gives an empty value rather than a failure.
    EXPECT_FALSE((*TrackConcert(*db, addTrack(rec, song, 3))));
}

TEST_F(TracksTest, NewTrackProposalsFollowTheCurrentRowAndTheMedley) {
    // With no rows and no current row, the proposal starts at track 1 with no medley.
    EXPECT_EQ(ProposeNewTrack({}, -1).track, "1");
    EXPECT_EQ(ProposeNewTrack({}, -1).medley, "");
    lay("1 3b");
    auto rows = (*FillTracks(*db, rec));
    // The proposal copies the current row, here index 1, which is track 3b.
    TrackNumber p = ProposeNewTrack(rows, 1);
    EXPECT_EQ(p.track, "3");
    EXPECT_EQ(p.medley, "b");
    // NextTrackEntry steps the medley letter when there is one and otherwise steps the track.
    // FinishMedleyEntry drops the medley and steps the track, so 3b gives 4. An empty entry stays
    // empty for both.
    struct {
        TrackNumber in;
        TrackNumber next;
        TrackNumber finished;
    } cases[] = {
        {{"3", "b"}, {"3", "c"}, {"4", ""}},
        {{"4", ""}, {"5", ""}, {"5", ""}},
        {{"", ""}, {"", ""}, {"", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NextTrackEntry(c.in).track, c.next.track);
        EXPECT_EQ(NextTrackEntry(c.in).medley, c.next.medley);
        EXPECT_EQ(FinishMedleyEntry(c.in).track, c.finished.track);
        EXPECT_EQ(FinishMedleyEntry(c.in).medley, c.finished.medley);
    }
}

TEST_F(TracksTest, SaveWritesTheBoundTrack) {
    int64_t other = addSong("Other");
    int64_t rs = addTrack(rec, song, 1);
    TrackFields f = entry("2", "a");
    f.song = std::to_string(other);
    f.tt = "3:00";
    // Saving overwrites the bound row's track number, song and time.
    ASSERT_TRUE(SaveTrack(*db, rs, f));
    auto rows = (*FillTracks(*db, rec));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].track, 2);
    EXPECT_EQ(rows[0].songTitle, "Other");
    f.song.reset();
    // Without a song, the save is refused.
    EXPECT_FALSE(SaveTrack(*db, rs, f));
    EXPECT_EQ((*FillTracks(*db, rec))[0].tt, "3:00");
}

TEST_F(TracksTest, TrackTimesAddUpAndAreOfferedAsTdt) {
    // Only minutes-and-seconds times count; any other text, hours included, adds nothing. So 4:05
    // plus 3:55 gives 8:00, and 40:00 plus 34:05 stays 74:05 rather than rolling into hours. A
    // list with no valid time sums to 0:00.
    struct {
        std::vector<std::string> times;
        const char* total;
    } sums[] = {
        {{"4:05", "3:55", "live"}, "8:00"},
        {{"40:00", "34:05"}, "74:05"},
        {{"1:02:03", ":30", "x:10", ""}, "0:00"},
        {{"0:09"}, "0:09"},
        {{}, "0:00"},
    };
    for (const auto& s : sums)
        EXPECT_EQ(SumTrackTimes(s.times).total, s.total);

    addTrack(rec, song, 1, "", "4:05");
    addTrack(rec, song, 2, "", "3:55");
    TrackTimeReport r = (*TrackTimeTotal(*db, rec));
    // 480 seconds is the 8:00 shown in the message.
    EXPECT_EQ(r.sum.seconds, 480);
    EXPECT_TRUE(r.offerAsTdt); // TDT holds no value
    EXPECT_EQ(r.message, "Total of track times is 8:00\n\rDo you want to enter this as Total "
                         "Disk Time (TDT)?");
    EXPECT_EQ(r.title, "Total Playing Time");
    // Storing the total as TDT stops the offer and drops the question from the message.
    ASSERT_TRUE(SetRecordingTdt(*db, rec, r.sum.total));
    r = (*TrackTimeTotal(*db, rec));
    EXPECT_FALSE(r.offerAsTdt);
    EXPECT_EQ(r.message, "Total of track times is 8:00");
    // the empty text is offered even when there is nothing to sum
    int64_t empty = addRecording("Empty");
    db->exec("UPDATE Recordings SET TDT = '' WHERE [ID rec] = ?", empty);
    EXPECT_TRUE((*TrackTimeTotal(*db, empty)).offerAsTdt);
    int64_t nothing = addRecording("Nothing");
    // The freshly added recording, whose TDT was not set to empty text, gets no offer.
    EXPECT_FALSE((*TrackTimeTotal(*db, nothing)).offerAsTdt);
}
