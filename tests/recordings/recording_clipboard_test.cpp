// The clipboard texts of the Recordings window, byte for byte.
#include "recordings/RecordingClipboard.h"

#include "RecFixture.h"

namespace gv::test {
namespace {

// Fixture that adds concert rows, and the links between recordings and concerts, to RecFixture's
// recordings, songs and tracks.
class RecordingClipboardTest : public RecFixture {
protected:
    // Inserts a Dates row with the given DateID and returns the database's last insert id, which
    // the tests pass to contains and link.
    int64_t addConcert(int day, const char* month, int year, const std::string& details,
                       int64_t dateId) {
        db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (?, ?, ?, ?, ?)",
                 day, month, year, details, dateId);
        return db->lastInsertId();
    }
    // Records that recording rec holds concert date through a Rec-Dates row; the details test
    // needs these rows for its concert headings.
    void contains(int64_t rec, int64_t date) {
        db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", rec, date);
    }
};

// Fields shared by the details tests; the fields left unset print as bare labels.
RecordingFields detailFields() {
    RecordingFields f;
    f.title = "Live in Rome";
    f.vol = "1";
    f.ofVols = "2";
    f.tdt = "74:05";
    f.type = "CD";
    f.issue = "Bootleg";
    f.status = "Have";
    return f;
}

// Each line is the track number right-aligned in two places, then the medley letter or a space,
// two spaces, the title padded to a fixed width, and "  (tt)" only when tt is non-empty. A
// 40-character title is kept whole, the three-digit 100 shifts the line one place right, and Über
// pads like Song, so the width counts characters, not bytes.
TEST(RecordingTrackLineTest, PadsNumberLetterAndTitle) {
    struct Case {
        int64_t track;
        const char* medley;
        std::string title;
        const char* tt;
        std::string expected;
    };
    // Longer than the title column, to show the title is not cut.
    const std::string forty(40, 'x');
    const Case cases[] = {
        {3, "a", "Song", "4:32", " 3a  Song                          (4:32)\r\n"},
        {12, "", "Song", "", "12   Song                        \r\n"},
        {7, "", forty, "1:00", " 7   " + forty + "  (1:00)\r\n"},
        {100, "b", "Über", "", "100b  Über                        \r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingTrackLine(c.track, c.medley, c.title, c.tt), c.expected) << c.title;
}

// Without concerts, every track is listed in track-number order: 1a comes before 2 although it was
// added later. The tracks follow a blank line after the notes line "Good".
TEST_F(RecordingClipboardTest, DetailsWithoutConcertsListAllTracks) {
    const int64_t rec = addRecording("Live in Rome");
    const int64_t song = addSong("Opener");
    addTrack(rec, song, 2, "", "3:10");
    addTrack(rec, addSong("First"), 1, "a");
    RecordingFields f = detailFields();
    f.cdNo = "XY-1";
    f.notes = "Good";
    // The result can fail, so ok() must be checked before it is read.
    auto text = CopyRecordingDetails(*db, rec, f);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, "Live in Rome\r\nVol 1/2\r\nTDT: 74:05\r\nCD #: XY-1\r\nManufacturer:\r\n"
                     "My Source:\r\nSource: CD\r\nIssue: Bootleg\r\nStatus: Have\r\nQuality:\r\n"
                     "Good\r\n\r\n"
                     " 1a  First                       \r\n"
                     " 2   Opener                        (3:10)\r\n");
}

// The early date heads the list although it was contained and inserted second. Each heading is
// day, month, year, two spaces and Details, and its linked tracks follow, indented two more
// spaces. The unlinked track 3 is not printed.
TEST_F(RecordingClipboardTest, DetailsWithConcertsListLinkedTracksUnderEach) {
    const int64_t rec = addRecording("Live in Rome");
    const int64_t late = addConcert(2, "Feb", 1991, "Rome", 910202);
    const int64_t early = addConcert(1, "Jan", 1990, "Milan", 900101);
    contains(rec, late);
    contains(rec, early);
    link(addTrack(rec, addSong("One"), 1), early);
    link(addTrack(rec, addSong("Two"), 2, "", "5:00"), late);
    addTrack(rec, addSong("Unlinked"), 3);
    auto text = CopyRecordingDetails(*db, rec, detailFields());
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, "Live in Rome\r\nVol 1/2\r\nTDT: 74:05\r\nCD #:\r\nManufacturer:\r\n"
                     "My Source:\r\nSource: CD\r\nIssue: Bootleg\r\nStatus: Have\r\nQuality:\r\n"
                     "\r\n"
                     "1 Jan 1990  Milan\r\n"
                     "   1   One                         \r\n"
                     "2 Feb 1991  Rome\r\n"
                     "   2   Two                           (5:00)\r\n");
}

// Eleven lines: the title, Vol with its slash, eight labels and the empty notes line. When empty,
// TDT, Source, Issue and Status keep a space after the colon, while CD #, Manufacturer, My Source
// and Quality do not.
TEST_F(RecordingClipboardTest, DetailsOfBareRecordingAreElevenLines) {
    const int64_t rec = addRecording("Bare");
    RecordingFields f;
    f.title = "Bare";
    auto text = CopyRecordingDetails(*db, rec, f);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, "Bare\r\nVol /\r\nTDT: \r\nCD #:\r\nManufacturer:\r\nMy Source:\r\n"
                     "Source: \r\nIssue: \r\nStatus: \r\nQuality:\r\n\r\n");
}

// Row whose cells are fixed except Vol, Title and Source; ofVols "2" makes the Vol cell read
// "1/2".
RecordingRow listRow(const char* vol, const char* title, const char* type) {
    RecordingRow r;
    r.vol = vol;
    r.ofVols = "2";
    r.title = title;
    r.cdNo = "C1";
    r.maker = "M";
    r.type = type;
    r.myType = "CD-R";
    r.issue = "Boot";
    r.status = "Have";
    return r;
}

// The text is the header, "\r\n" before each row, then "\r\n\r\n" and the count. Progress is
// reported at 0%, 10% and so on up to 100%, eleven messages, padded to three places, and a twelfth
// empty message clears it.
TEST(RecordingListCopyTest, WholeListCountsAndReportsTenths) {
    std::vector<RecordingRow> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back(listRow("1", "T", "CD"));
    rows[0] = listRow("1", "Alpha", "LP");
    std::vector<std::string> progress;
    ListCopy c = CopyRecordingList(rows, [&](const std::string& s) { progress.push_back(s); });
    EXPECT_FALSE(c.cancelled);
    const std::string header = "Vol\tTitle\tCD #\tLabel\tMy Source\tSource\tIssue\tStatus\r\n";
    // rfind at position 0 tests a prefix: Source LP follows My Source CD-R, as in the header.
    ASSERT_EQ(c.text.rfind(header + "\r\n1/2\tAlpha\tC1\tM\tCD-R\tLP\tBoot\tHave\r\n1/2\tT", 0),
              0u);
    // The last 14 bytes are two CRLFs (4) and "20 records" (10).
    EXPECT_EQ(c.text.substr(c.text.size() - 14), "\r\n\r\n20 records");
    ASSERT_EQ(progress.size(), 12u);
    EXPECT_EQ(progress[0], "Copying recording list to clipboard (ESC to cancel)  0% ...");
    EXPECT_EQ(progress[3], "Copying recording list to clipboard (ESC to cancel) 30% ...");
    EXPECT_EQ(progress[10], "Copying recording list to clipboard (ESC to cancel) 100% ...");
    EXPECT_EQ(progress[11], "");
}

// The stop callback returns true on its first call and false on its second. The text then holds
// the header and two rows, each led by "\r\n", with no blank line or count after them.
TEST(RecordingListCopyTest, CancelKeepsCopiedRowsWithoutCount) {
    std::vector<RecordingRow> rows(5, listRow("1", "T", "CD"));
    int asked = 0;
    ListCopy c = CopyRecordingList(rows, {}, [&] { return ++asked < 2; });
    EXPECT_TRUE(c.cancelled);
    const std::string line = "\r\n1/2\tT\tC1\tM\tCD-R\tCD\tBoot\tHave";
    EXPECT_EQ(c.text,
              "Vol\tTitle\tCD #\tLabel\tMy Source\tSource\tIssue\tStatus\r\n" + line + line);
}

// An empty list still gets the header, the blank lines and "0 records". Five rows do not fit in
// 120 bytes, so truncated is set and the text stays within the limit.
TEST(RecordingListCopyTest, EmptyLibraryAndLimit) {
    EXPECT_EQ(CopyRecordingList({}).text,
              "Vol\tTitle\tCD #\tLabel\tMy Source\tSource\tIssue\tStatus\r\n\r\n\r\n0 records");
    std::vector<RecordingRow> rows(5, listRow("1", "T", "CD"));
    ListCopy c = CopyRecordingList(rows, {}, {}, 120);
    EXPECT_TRUE(c.truncated);
    EXPECT_LE(c.text.size(), 120u);
}

// The caption is the list name plus " listbox: ", then a blank line and each entry on its own CRLF
// line. An empty list gives no text at all, not even the caption.
TEST(LookupListCopyTest, CaptionAndEntries) {
    EXPECT_EQ(CopyLookupList(LookupList::Issue, {"Boot", "Official"}),
              "Issue listbox: \r\n\r\nBoot\r\nOfficial\r\n");
    EXPECT_EQ(CopyLookupList(LookupList::Source, {"CD"}), "Source listbox: \r\n\r\nCD\r\n");
    EXPECT_EQ(CopyLookupList(LookupList::Status, {}), "");
}

// The heading ends "\r\n\n", with a lone LF second. Rows follow the list's column order, and the
// total comes after a blank line, with two spaces before the number. An empty list gives "".
TEST(RelatedListCopyTest, HeaderRowsAndTotal) {
    RelatedRow r;
    r.vol = "1";
    r.ofVols = "1";
    r.title = "Other";
    r.cdNo = "X";
    r.maker = "Mk";
    r.type = "CD";
    r.myType = "Tape";
    r.issue = "Boot";
    r.status = "Want";
    EXPECT_EQ(CopyRelatedList("Mine", {r, r}),
              "Associated CD's for Mine\r\n\n"
              "Vol\tTitle\tCD #\tLabel\tMy Source\tSource\tIssue\tStatus\r\n"
              "1/1\tOther\tX\tMk\tTape\tCD\tBoot\tWant\r\n"
              "1/1\tOther\tX\tMk\tTape\tCD\tBoot\tWant\r\n"
              "\r\nTotal records:  2\r\n");
    EXPECT_EQ(CopyRelatedList("Mine", {}), "");
}

} // namespace
} // namespace gv::test
