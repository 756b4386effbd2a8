/*
 * Tests the related-recordings list, the other recordings that share a concert with a given one,
 * against a RecFixture database. It also tests the grid comparison and sorts used by both the
 * related list and the recording list: numeric cells compare by value, text without case,
 * out-of-range columns are clamped and equal cells keep their order.
 */
#include "recordings/Related.h"
#include "store/GridOrder.h"

#include "RecFixture.h"

using namespace gv;

namespace {
class RelatedTest : public test::RecFixture {
protected:
    // Links rec to concert date in Rec-Dates, the link FillRelatedRecordings follows.
    void onDate(int64_t rec, int64_t date) {
        db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", rec, date);
    }
};
} // namespace

// Each shared concert gives one row: Zeta shares two concerts and appears twice, Alpha shares one,
// and Stranger shares none. Rows come in title order. mp3 is "*" when the other recording has an
// MP3 src row and " " otherwise. idRec is the asked recording, and the key column holds the other
// recording's ID.
TEST_F(RelatedTest, OtherRecordingsOncePerSharedConcertWithTheirMp3Mark) {
    int64_t d1 = addDate("One"), d2 = addDate("Two"), d3 = addDate("Three");
    int64_t me = addRecording("Me");
    int64_t twice = addRecording("Zeta");
    int64_t once = addRecording("Alpha", 2);
    int64_t stranger = addRecording("Stranger");
    onDate(me, d1);
    onDate(me, d2);
    onDate(twice, d1);
    onDate(twice, d2);
    onDate(once, d2);
    onDate(stranger, d3);
    db->exec("INSERT INTO [MP3 src] ([ID rec], Path) VALUES (?, 'x')", once);

    auto rows = (*FillRelatedRecordings(*db, me));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].otherIdRec, once);
    EXPECT_EQ(rows[0].mp3, "*");
    EXPECT_EQ(rows[0].vol, "2");
    EXPECT_EQ(rows[1].otherIdRec, twice);
    EXPECT_EQ(rows[1].mp3, " ");
    EXPECT_EQ(rows[2].otherIdRec, twice);
    EXPECT_EQ(rows[2].cell(kRelatedKeyColumn), std::to_string(twice));
    EXPECT_EQ(rows[2].idRec, me);
    EXPECT_TRUE((*FillRelatedRecordings(*db, stranger)).empty());
}

TEST(RecordingSort, GridsSortNumbersAsNumbers) {
    // Two numbers compare by value; if either cell is not a number, both compare as text with case
    // ignored.
    EXPECT_LT(CompareGridCells("9", "10"), 0);
    EXPECT_LT(CompareGridCells("10", "9a"), 0); // text against text
    EXPECT_EQ(CompareGridCells("abc", "ABC"), 0);

    std::vector<RelatedRow> related(3);
    related[0].mp3 = " ";
    related[0].vol = "10";
    related[1].mp3 = "*";
    related[1].vol = "9";
    related[2].mp3 = " ";
    related[2].vol = "2";
    // After sorting by column 2, the "*" row leads.
    EXPECT_EQ(SortRelatedRecordings(related, 2), 2);
    EXPECT_EQ(related[0].mp3, "*"); // recordings with files first
    EXPECT_EQ(SortRelatedRecordings(related, 0), 0);
    EXPECT_EQ(related[0].vol, "2");
    EXPECT_EQ(related[2].vol, "10");
    // A column past the end is clamped to 9 and a negative one to 0; the call returns the column
    // it used.
    EXPECT_EQ(SortRelatedRecordings(related, 42), 9);
    EXPECT_EQ(SortRelatedRecordings(related, -1), 0);

    std::vector<RecordingRow> list(3);
    list[0].status = "Want";
    list[0].vol = "12";
    list[1].status = "have";
    list[1].vol = "3";
    list[2].status = "Have";
    list[2].vol = "1";
    SortRecordingRows(list, 8);
    // Column 8 is Status: have and Have compare equal and keep their order, so the sort is stable.
    EXPECT_EQ(list[0].vol, "3"); // equal texts keep their order
    EXPECT_EQ(list[1].vol, "1");
    EXPECT_EQ(list[2].vol, "12");
    SortRecordingRows(list, 0);
    EXPECT_EQ(list[2].vol, "12");
}
