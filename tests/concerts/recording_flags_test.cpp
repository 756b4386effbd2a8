/*
 * Tests the rebuild of each date's Rec, Own and MP3 marks from the recordings and tracks linked to
 * it, and two queries: one finds a recording with an MP3 file for a date and number, the other
 * lists a date's recordings with an MP3 mark. FlagsLibrary builds on the DatesLibrary helpers to
 * set up five dates with two recordings, an MP3 source, two tracks, and a link to recording id
 * 999, which has no row. The expected flag strings give Rec, Own and MP3 in that order.
 */
#include "DatesFixture.h"
#include "concerts/RecordingFlags.h"

#include <gtest/gtest.h>

using namespace gv;

namespace {

struct FlagsLibrary : test::DatesLibrary {
    int64_t owned, taped, mp3Only, bare, gone;
    int64_t ownedRec, tapedRec;
    FlagsLibrary() {
        owned = date(1, "Mar", 1972, "Owned", 720301);
        taped = date(2, "Mar", 1972, "Not owned", 720302);
        mp3Only = date(3, "Mar", 1972, "Track with MP3 only", 720303);
        bare = date(4, "Mar", 1972, "Nothing", 720304);
        gone = date(5, "Mar", 1972, "Link to a deleted recording", 720305);
        // The second argument is the My Source text. "CDR" makes a recording the collector's own,
        // and an empty text does not.
        ownedRec = recording("Owned CD", "CDR");
        tapedRec = recording("Wanted tape", "");
        link(ownedRec, owned);
        link(tapedRec, taped);
        link(tapedRec, owned);
        link(999, gone);
        int64_t m = mp3(tapedRec);
        track(tapedRec, 7, mp3Only, m, "t.mp3");
        // A track whose MP3 source id is 0 gives its date no MP3 mark.
        track(ownedRec, 8, owned, 0); // a track without MP3 source
        // Stale marks that the rebuild must clear.
        db->exec("UPDATE Dates SET Rec = '*', Own = '*', MP3 = '*' WHERE [ID date] = ?", bare);
    }
};

} // namespace

TEST(BuildRecordingFlags, MarksRecOwnAndMp3PerDate) {
    FlagsLibrary lib;
    std::vector<int64_t> seen;
    // The callback gets the number of dates done and the total of five, and returns true to go on.
    FlagBuildResult r = BuildRecordingFlags(*lib.db, [&](int64_t done, int64_t total) {
        seen.push_back(done);
        EXPECT_EQ(total, 5);
        return true;
    });
    ASSERT_TRUE(r.status.ok) << r.status.message;
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.done, 5);
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 4, 5}));
    // owned takes Rec from its links and Own from the CDR recording. It has no MP3 mark, because
    // its track has no source.
    EXPECT_EQ(lib.flags(lib.owned), "** ");
    EXPECT_EQ(lib.flags(lib.taped), "*  ");
    // A track with a source and a file name marks MP3 even when the date has no recording link, so
    // Rec stays blank.
    EXPECT_EQ(lib.flags(lib.mp3Only), "  *");
    EXPECT_EQ(lib.flags(lib.bare), "   ");
    // A link to a recording that does not exist gives no mark.
    EXPECT_EQ(lib.flags(lib.gone), "   ");
}

TEST(BuildRecordingFlags, StopKeepsTheDatesAlreadyDone) {
    FlagsLibrary lib;
    FlagBuildResult r =
        BuildRecordingFlags(*lib.db, [](int64_t done, int64_t) { return done < 2; });
    EXPECT_TRUE(r.status.ok);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.done, 2);
    EXPECT_EQ(lib.flags(lib.owned), "** ");
    EXPECT_EQ(lib.flags(lib.taped), "*  ");
    EXPECT_EQ(lib.flags(lib.mp3Only), ""); // not reached
}

TEST(BuildRecordingFlags, LibraryStaysWritableWhileTheWindowWorks) {
    // The window lets the user work inside the progress callback; another
    // connection must be able to write there without waiting for the rebuild.
    FlagsLibrary lib;
    // A second connection opened for writing on the same file.
    auto other = Database::open(lib.path, Database::Mode::ReadWrite, 50);
    int writes = 0;
    FlagBuildResult r = BuildRecordingFlags(*lib.db, [&](int64_t done, int64_t) {
        // Each write happens while the rebuild waits in its callback. A lock held across the
        // callback would block it. The final DumpFile value shows all five writes landed, the last
        // one with done at 5.
        other->exec("UPDATE Variables SET DumpFile = ?", "report" + std::to_string(done) + ".txt");
        ++writes;
        return true;
    });
    ASSERT_TRUE(r.status.ok) << r.status.message;
    EXPECT_EQ(writes, 5);
    EXPECT_EQ(lib.flags(lib.owned), "** ");
    EXPECT_EQ(lib.db->scalar("SELECT DumpFile FROM Variables").toText(), "report5.txt");
}

TEST(FindMp3Recording, NeedsBothMp3SourceAndFileName) {
    test::DatesLibrary lib;
    int64_t d = lib.date(1, "Mar", 1972, "Hall", 720301);
    int64_t noName = lib.recording("No file name");
    int64_t withFile = lib.recording("With file");
    // This track has an MP3 source but a null file name, so it does not count.
    lib.track(noName, 5, d, lib.mp3(noName), nullptr);
    lib.track(withFile, 5, d, lib.mp3(withFile), "five.mp3");
    // A miss gives -1 as a success. valueOr(0) would show 0 for a failure.
    EXPECT_EQ(FindMp3Recording(*lib.db, d, 5).valueOr(0), withFile);
    EXPECT_EQ(FindMp3Recording(*lib.db, d, 6).valueOr(0), -1);
    EXPECT_EQ(FindMp3Recording(*lib.db, d + 1, 5).valueOr(0), -1);
    lib.db->exec("DROP TABLE [Rec-Song]");
    // A query failure comes back as a failed result titled "Database error".
    EXPECT_EQ(FindMp3Recording(*lib.db, d, 5).status().title, "Database error");
}

TEST(RelatedRecordings, MarksAnyOrAccurateMp3AndListsEachRecordingOnce) {
    test::DatesLibrary lib;
    int64_t d = lib.date(1, "Mar", 1972, "Hall", 720301);
    int64_t other = lib.date(2, "Mar", 1972, "Hall", 720302);
    int64_t b = lib.recording("B side", "CD");
    // This recording has a null My Source and Vol 2.
    int64_t a = lib.recording("A set", nullptr, 2);
    int64_t c = lib.recording("C elsewhere");
    lib.link(b, d);
    lib.link(a, d);
    lib.link(c, other);
    // b has two MP3 sources but no MP3 track at this date; a has one.
    int64_t m1 = lib.mp3(b);
    lib.mp3(b);
    lib.track(b, 1, other, m1, "x.mp3");
    lib.track(a, 1, d, lib.mp3(a), "y.mp3");

    // In the plain mode, any MP3 source on a recording gives "*". The list is sorted by title, and
    // b appears once despite having two sources. c is linked only to the other date and is absent.
    auto readPlain = LoadRelatedRecordings(*lib.db, d, false);
    ASSERT_TRUE(readPlain);
    const auto& plain = *readPlain;
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].title, "A set");
    EXPECT_EQ(plain[0].vol, "2");
    EXPECT_EQ(plain[0].mp3, "*");
    EXPECT_EQ(plain[1].title, "B side");
    EXPECT_EQ(plain[1].mp3, "*");
    EXPECT_EQ(plain[1].idRec, b);
    EXPECT_EQ(plain[1].idDate, d);

    // The accurate mode counts only a track with MP3 at this date, so b gets a space.
    auto readAccurate = LoadRelatedRecordings(*lib.db, d, true);
    ASSERT_TRUE(readAccurate);
    const auto& accurate = *readAccurate;
    ASSERT_EQ(accurate.size(), 2u);
    EXPECT_EQ(accurate[0].mp3, "*");
    EXPECT_EQ(accurate[1].mp3, " ");
    // When a table is missing, the result is a failure rather than an empty list.
    lib.db->exec("DROP TABLE [Rec-Dates]");
    EXPECT_FALSE(LoadRelatedRecordings(*lib.db, d, false));
}

TEST(RecordingFlags, OwnNeedsANonEmptyMySourceInTheRebuildAndTheUpdate) {
    // A recording is the collector's own when its My Source holds a text;
    // Null and an empty text are none. The full rebuild and the update of
    // a few dates follow the same rule.
    struct Case {
        const char* myType;
        const char* expected;
    };
    // A null or empty My Source gives only the Rec mark. A text gives both Rec and Own.
    const Case cases[] = {{nullptr, "*  "}, {"", "*  "}, {"CD-R", "** "}};
    // Each pass uses a fresh library, so the full rebuild and the update of listed dates are
    // checked on the same rows.
    for (bool rebuild : {true, false}) {
        test::DatesLibrary lib;
        std::vector<int64_t> dates;
        for (const Case& c : cases) {
            dates.push_back(lib.date(1, "Mar", 1972, "Hall", 720301));
            lib.link(lib.recording("R", c.myType), dates.back());
        }
        if (rebuild)
            ASSERT_TRUE(BuildRecordingFlags(*lib.db).status.ok);
        else
            ASSERT_TRUE(UpdateRecordingFlags(*lib.db, dates).ok());
        for (size_t i = 0; i < dates.size(); ++i)
            EXPECT_EQ(lib.flags(dates[i]), cases[i].expected)
                << (rebuild ? "rebuild, " : "update, ") << "My Source "
                << (cases[i].myType ? cases[i].myType : "Null");
    }
}
