// The Rec, Own and MP3 marks of the concerts one recording touches.
#include "concerts/RecordingFlags.h"
#include "recordings/DateMarks.h"

#include "recordings/Recordings.h"

#include "RecFixture.h"

namespace gv::test {
namespace {

class DateMarksTest : public RecFixture {
protected:
    // Concatenates Rec, Own and MP3 in that order, so "** " means Rec and Own set and MP3 blank.
    std::string marks(int64_t date) {
        return db->scalar("SELECT Rec || Own || MP3 FROM Dates WHERE [ID date] = ?", date).toText();
    }
    // Links the recording to the date as a whole, apart from the track-level link made by link().
    void contains(int64_t rec, int64_t date) {
        db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", rec, date);
    }
};

TEST_F(DateMarksTest, MarksFollowTheRecordingsOfEachDate) {
    struct Case {
        const char* myType;
        bool mp3;
        const char* expected;
    };
    // Rec is set in every case; Own follows a non-empty MyType, and MP3 follows a track of the
    // date whose Rec-Song row points at an MP3 source.
    const Case cases[] = {
        {"", false, "*  "},
        {"CD-R", false, "** "},
        {"", true, "* *"},
        {"Tape", true, "***"},
    };
    // Each case adds its own date and recording, so RecordingConcertIds sees only that one date.
    for (const Case& c : cases) {
        const int64_t date = addDate("Hall");
        const int64_t rec = addRecording("R", 1, "CD", c.myType);
        contains(rec, date);
        const int64_t rs = addTrack(rec, addSong("S"), 1);
        link(rs, date);
        if (c.mp3) {
            db->exec("INSERT INTO [MP3 src] ([ID rec], Source) VALUES (?, 'disk')", rec);
            // lastInsertId here is the MP3 src row just inserted.
            db->exec("UPDATE [Rec-Song] SET [ID mp3] = ? WHERE [ID rs] = ?", db->lastInsertId(),
                     rs);
        }
        auto ids = RecordingConcertIds(*db, rec);
        ASSERT_TRUE(ids.ok());
        EXPECT_EQ(*ids, std::vector<int64_t>{date});
        auto changed = UpdateRecordingFlags(*db, *ids);
        ASSERT_TRUE(changed.ok());
        EXPECT_EQ(*changed, 1);
        EXPECT_EQ(marks(date), c.expected) << c.myType << c.mp3;
        // Nothing left to change the second time.
        EXPECT_EQ(*UpdateRecordingFlags(*db, *ids), 0);
    }
}

TEST_F(DateMarksTest, DeletingTheLastRecordingClearsTheMarksOnlyThere) {
    const int64_t shared = addDate("Shared");
    const int64_t alone = addDate("Alone");
    const int64_t untouched = addDate("Untouched");
    const int64_t gone = addRecording("Gone", 1, "CD", "CD-R");
    const int64_t stays = addRecording("Stays", 1, "CD", "");
    contains(gone, shared);
    contains(stays, shared);
    link(addTrack(gone, addSong("S"), 1), alone);
    contains(gone, alone);
    contains(stays, untouched);
    // All dates start marked as if computed earlier, so only recomputed dates can change.
    db->exec("UPDATE Dates SET Rec = '*', Own = '*', MP3 = ' '");
    // The ids are gathered before the delete, while gone's links still exist: to shared through
    // Rec-Dates, and to alone through both kinds of link.
    auto ids = RecordingConcertIds(*db, gone);
    ASSERT_TRUE(ids.ok());
    EXPECT_EQ(ids->size(), 2u);
    ASSERT_TRUE(DeleteRecording(*db, gone).status.ok);
    ASSERT_TRUE(UpdateRecordingFlags(*db, *ids).ok());
    // shared keeps Rec through stays, but Own clears because stays has an empty MyType.
    EXPECT_EQ(marks(shared), "*  ");
    EXPECT_EQ(marks(alone), "   ");
    EXPECT_EQ(marks(untouched), "** "); // not among the dates asked about
}

} // namespace
} // namespace gv::test
