/*
 * Tests the Recordings window's data layer against a RecFixture database. It covers the field
 * check that gates adding and saving, and what add, save and delete write or remove. It also
 * covers the order and key lookup of the recording list, the choice of the row to select after a
 * reload, and the text helpers for numbers, volumes and characters. Every TEST_F starts from the
 * fixture's database, so the counts and orders asserted depend on the rows each test inserts.
 */
#include "recordings/RecText.h"
#include "recordings/RecordingAdd.h"
#include "recordings/Recordings.h"

#include "RecFixture.h"

using namespace gv;

namespace {
class RecordingsTest : public test::RecFixture {};

// Passing baseline with only Vol, of Vols and Title set, so each case below differs from it by one
// change.
RecordingFields valid() {
    RecordingFields f;
    f.vol = "1";
    f.ofVols = "2";
    f.title = "Live at the Hall";
    return f;
}
} // namespace

// CheckRecordingPanel gives "" when all fields pass. Otherwise it gives the failing fields' names
// after a leading space, comma-separated, in a fixed order.
TEST_F(RecordingsTest, PanelCheckNamesEveryBadFieldInOrder) {
    const int titleSize = db->columnSize("Recordings", "Title");
    const int genSize = db->columnSize("Recordings", "GenNo");
    ASSERT_GT(titleSize, 0);
    ASSERT_GT(genSize, 0);
    // Copies the baseline and applies one change to it.
    auto with = [](auto change) {
        RecordingFields f = valid();
        change(f);
        return f;
    };
    // Vol and of Vols take whole numbers from 0 to 255, with spaces around them allowed. An empty
    // value, 256, text, -1 and "1x" fail. Title may be exactly its column size, and Notes up to
    // 64000 characters.
    struct Case {
        RecordingFields f;
        const char* expected;
    } cases[] = {
        {valid(), ""},
        {with([](RecordingFields& f) {
             f.vol = "255";
             f.ofVols = " 0 ";
         }),
         ""},
        {with([](RecordingFields& f) { f.vol = ""; }), " Vol"},
        {with([](RecordingFields& f) { f.vol = "256"; }), " Vol"},
        {with([](RecordingFields& f) { f.vol = "two"; }), " Vol"},
        {with([](RecordingFields& f) { f.vol = "-1"; }), " Vol"},
        {with([](RecordingFields& f) { f.ofVols = "1x"; }), " of Vols"},
        {with([&](RecordingFields& f) { f.title = std::string(titleSize, 't'); }), ""},
        {with([&](RecordingFields& f) { f.title = std::string(titleSize + 1, 't'); }), " Title"},
        // sizes count characters, not bytes
        {with([&](RecordingFields& f) {
             // Each é is two UTF-8 bytes, so this title is twice titleSize in bytes and still
             // passes.
             f.title.clear();
             for (int i = 0; i < titleSize; ++i)
                 f.title += "\xC3\xA9";
         }),
         ""},
        {with([](RecordingFields& f) { f.notes = std::string(64000, 'n'); }), ""},
        {with([](RecordingFields& f) { f.notes = std::string(64001, 'n'); }), " Notes"},
        {with([&](RecordingFields& f) {
             // Every field but Title fails here, and the message lists them in the check's order,
             // not in the order they were set.
             f.vol = "";
             f.ofVols = "300";
             f.cdNo = std::string(200, 'c');
             f.maker = std::string(200, 'm');
             f.tdt = std::string(200, 'd');
             f.quality = std::string(200, 'q');
             f.genNo = std::string(genSize + 1, 'g');
             f.notes = std::string(64001, 'n');
         }),
         " Vol, of Vols, CD no, Maker, TDT, Quality, GenNo, Notes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ((*CheckRecordingPanel(*db, c.f)), c.expected);
}

TEST_F(RecordingsTest, AddStoresEveryFieldAndSaveRewritesThem) {
    RecordingFields f = valid();
    // Quotes and SQL-like text must come back unchanged, as must O'Label.
    f.title = "Don't Stop' OR '1'='1";
    f.cdNo = "XY-1";
    f.maker = "O'Label";
    f.tdt = "74:05";
    f.quality = "A-";
    f.genNo = "2";
    f.notes = "notes";
    f.noRept = true;
    f.type = "CD";
    f.myType = "MP3";
    f.issue = "Bootleg";
    f.status = "Want";
    AddRecordingResult r = AddRecording(*db, f);
    ASSERT_TRUE(r.status) << r.status.message;
    auto back = (*ReadRecording(*db, r.idRec));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title, f.title);
    EXPECT_EQ(back->maker, "O'Label");
    EXPECT_EQ(back->vol, "1");
    EXPECT_EQ(back->ofVols, "2");
    EXPECT_EQ(back->tdt, "74:05");
    EXPECT_EQ(back->genNo, "2");
    EXPECT_TRUE(back->noRept);
    EXPECT_EQ(back->myType, "MP3");
    EXPECT_EQ(back->status, "Want");
    // A true NoRept is stored as -1, not 1.
    EXPECT_EQ(db->scalar("SELECT NoRept FROM Recordings WHERE [ID rec] = ?", r.idRec).toInt(), -1);

    // Save rewrites the same key; a false noRept reads back false.
    f.title = "Renamed";
    f.vol = "3";
    f.noRept = false;
    ASSERT_TRUE(SaveRecording(*db, r.idRec, f));
    back = (*ReadRecording(*db, r.idRec));
    EXPECT_EQ(back->title, "Renamed");
    EXPECT_EQ(back->vol, "3");
    EXPECT_FALSE(back->noRept);

    // a recording that has gone is not reported as saved
    Status gone = SaveRecording(*db, r.idRec + 100, f);
    EXPECT_FALSE(gone);
}

// The window's add leaves the Type and Issue lists to their own editor; the
// row writer adds a new Type or Issue to its list once, by default.
TEST_F(RecordingsTest, OnlyTheWriterByDefaultAddsNewTypesAndIssuesToTheirLists) {
    // Counts the rows of a lookup table that hold the given text.
    auto listed = [&](const char* sql, const char* text) { return db->scalar(sql, text).toInt(); };
    const char* types = "SELECT COUNT(*) FROM Type WHERE Type = ?";
    const char* issues = "SELECT COUNT(*) FROM Issue WHERE Issue = ?";
    RecordingFields f = valid();
    f.type = "Wax cylinder";
    f.issue = "Pressing";
    // AddRecording leaves the Type and Issue lists alone, so both counts stay 0.
    ASSERT_TRUE(AddRecording(*db, f).status);
    EXPECT_EQ(listed(types, "Wax cylinder"), 0);
    EXPECT_EQ(listed(issues, "Pressing"), 0);

    RecordingRows rows(*db);
    NewRecordingRow row{"", "T", "", 1, 1, "", "", "", "Wax cylinder", "Pressing"};
    auto first = rows.addRecording(row);
    ASSERT_TRUE(first) << first.status().message;
    // Adding the same row again leaves one entry in each list, so the writer adds a value only
    // when it is missing.
    ASSERT_TRUE(rows.addRecording(row));
    EXPECT_EQ(listed(types, "Wax cylinder"), 1);
    EXPECT_EQ(listed(issues, "Pressing"), 1);
    // The writer stores GenNo, Status and MyType empty and NoRept 0, which gives "/0//".
    EXPECT_EQ(db->scalar("SELECT GenNo || '/' || NoRept || '/' || Status || '/' || MyType FROM "
                         "Recordings WHERE [ID rec] = ?",
                         *first)
                  .toText(),
              "/0//");

    // a list entry is added only when the list does not hold it, case ignored
    EXPECT_EQ(rows.addListEntry(RecordingList::Type, "WAX CYLINDER").valueOr(true), false);
    // valueOr falls back only on failure. WAX CYLINDER matches the stored entry, so the call
    // returns false; Lent is new, so it returns true.
    EXPECT_EQ(rows.addListEntry(RecordingList::Status, "Lent").valueOr(false), true);
    // Searching for "lent" finds the stored "Lent", so Status compares without case.
    EXPECT_EQ(listed("SELECT COUNT(*) FROM Status WHERE Status = ?", "lent"), 1);
}

// A refused add or save writes nothing. The add's message is titled "Not added!" and the save's
// "Action cancelled!"; each has its own wording, followed by the failing fields.
TEST_F(RecordingsTest, RefusalsChangeNothingAndCarryTheirMessages) {
    RecordingFields f = valid();
    f.vol = "";
    f.notes = std::string(64001, 'n');
    AddRecordingResult r = AddRecording(*db, f);
    EXPECT_FALSE(r.status);
    EXPECT_EQ(r.status.message,
              "Check the following fields for invalid characters, or too long:   Vol, Notes");
    EXPECT_EQ(r.status.title, "Not added!");
    // Nothing was inserted, so the count stays 0.
    EXPECT_EQ((*CountRecordings(*db)), 0);

    int64_t id = addRecording("Kept");
    f = valid();
    f.title = std::string(db->columnSize("Recordings", "Title") + 1, 'x');
    Status s = SaveRecording(*db, id, f);
    EXPECT_FALSE(s);
    EXPECT_EQ(s.message, "Invalid entries, or text too long is field(s):  Title");
    EXPECT_EQ(s.title, "Action cancelled!");
    EXPECT_EQ((*ReadRecording(*db, id))->title, "Kept");
}

// Deleting gone removes its rows from Recordings, Rec-Song, Rec-Dates, Covers and MP3 src, and the
// Rec-Date-Song links of its two tracks. The rows of keep, which shares the song and the date,
// stay.
TEST_F(RecordingsTest, DeleteRemovesTheRecordingWithEverythingItOwns) {
    int64_t song = addSong("Song");
    int64_t date = addDate("Hall");
    int64_t keep = addRecording("Alpha");
    int64_t gone = addRecording("Beta");
    int64_t keepTrack = addTrack(keep, song, 1);
    int64_t t1 = addTrack(gone, song, 1);
    int64_t t2 = addTrack(gone, song, 2);
    link(keepTrack, date);
    link(t1, date);
    link(t2, date);
    for (int64_t rec : {keep, gone}) {
        db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", rec, date);
        db->exec("INSERT INTO Covers ([ID rec], Picture, ctr) VALUES (?, 'c.jpg', 1)", rec);
        db->exec("INSERT INTO [MP3 src] ([ID rec], Path) VALUES (?, 'dir')", rec);
    }

    DeleteRecordingResult r = DeleteRecording(*db, gone);
    ASSERT_TRUE(r.status) << r.status.message;
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(r.selectAfter, keep); // the one before it in title order
    const char* perRecording[] = {
        "SELECT COUNT(*) FROM Recordings WHERE [ID rec] = ?",
        "SELECT COUNT(*) FROM [Rec-Song] WHERE [ID rec] = ?",
        "SELECT COUNT(*) FROM [Rec-Dates] WHERE [ID rec] = ?",
        "SELECT COUNT(*) FROM Covers WHERE [ID rec] = ?",
        "SELECT COUNT(*) FROM [MP3 src] WHERE [ID rec] = ?",
    };
    for (const char* sql : perRecording) {
        EXPECT_EQ(count(sql, gone), 0) << sql;
        EXPECT_EQ(count(sql, keep), 1) << sql;
    }
    // Of the three links, only keepTrack's remains.
    EXPECT_EQ(count("SELECT COUNT(*) FROM [Rec-Date-Song]"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM [Rec-Date-Song] WHERE [ID rds] = ?", keepTrack), 1);

    // the first in title order leaves nothing particular to select
    DeleteRecordingResult first = DeleteRecording(*db, keep);
    EXPECT_TRUE(first.status);
    EXPECT_EQ(first.selectAfter, -1);
    // an empty library: a Yes deletes nothing
    DeleteRecordingResult none = DeleteRecording(*db, keep);
    EXPECT_TRUE(none.status);
    EXPECT_EQ(none.deleted, 0);
}

// Titles sort with case ignored (alpha before Beta), then by Vol. FindRecordingRow counts from 1
// and gives 0 for a key that is not there. PrecedingRecording gives the previous recording in this
// order.
TEST_F(RecordingsTest, ListIsOrderedByTitleThenVolumeAndFoundByKey) {
    int64_t b2 = addRecording("Beta", 2);
    int64_t a = addRecording("alpha", 1);
    int64_t b1 = addRecording("Beta", 1);
    auto rows = (*FillRecordingList(*db));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].idRec, a);
    EXPECT_EQ(rows[1].idRec, b1);
    EXPECT_EQ(rows[2].idRec, b2);
    // cell(0) is the Vol text, cell(5) the type, and the key column holds the ID as text.
    EXPECT_EQ(rows[2].cell(0), "2");
    EXPECT_EQ(rows[2].cell(kRecordingKeyColumn), std::to_string(b2));
    EXPECT_EQ(rows[0].cell(5), "CD");
    EXPECT_EQ(FindRecordingRow(rows, b1), 2);
    EXPECT_EQ(FindRecordingRow(rows, 9999), 0);
    EXPECT_EQ(RecordsTip(rows.size()), "3 records");
    EXPECT_EQ((*CountRecordings(*db)), 3);
    EXPECT_EQ((*PrecedingRecording(*db, b2)), b1);
}

// The list is read by a table scan and a sort: the order must be the Title
// index's (case ignored, no volume first, ties in ID rec order).
TEST_F(RecordingsTest, ListOrderIsTheTitleIndexOrder) {
    // Expected order: the NULL title, then the empty title, then text with case ignored. Among the
    // Betas, the NULL Vol comes first, then Vol 1 in ID order, then Vol 3.
    const int64_t b3 = addRecording("beta", 3);
    const int64_t b1 = addRecording("BETA", 1);
    const int64_t a = addRecording("Alpha", 2);
    const int64_t bNone = addRecording("Beta", 1);
    db->exec("UPDATE Recordings SET Vol = NULL WHERE [ID rec] = ?", bNone);
    const int64_t b1Again = addRecording("Beta", 1);
    const int64_t empty = addRecording("", 1);
    const int64_t untitled = addRecording("x", 1);
    db->exec("UPDATE Recordings SET Title = NULL WHERE [ID rec] = ?", untitled);
    const std::vector<int64_t> expected = {untitled, empty, a, bNone, b1, b1Again, b3};

    std::vector<int64_t> indexed;
    // INDEXED BY makes SQLite use the named index or fail, so this reads the index's own order,
    // which FillRecordingList must reproduce.
    auto q = db->query("SELECT [ID rec] FROM Recordings INDEXED BY [Recordings.Title] ORDER BY "
                       "Title, Vol, [ID rec]");
    while (q.step())
        indexed.push_back(q.getInt(0));
    EXPECT_EQ(indexed, expected);

    auto rows = FillRecordingList(*db);
    ASSERT_TRUE(rows);
    std::vector<int64_t> listed;
    for (const RecordingRow& r : *rows)
        listed.push_back(r.idRec);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(rows->at(3).cell(0), "");
    // Cells keep the stored case, so the last row shows "beta".
    EXPECT_EQ(rows->at(6).cell(2), "beta");
}

TEST_F(RecordingsTest, ListKeysAndRowsByKeyFollowTheList) {
    // Vol sorts numbers by value (9 before 10) and ahead of text ('b'), with NULL before all. É
    // and é stay separate titles, ordered by their bytes after every ASCII title, so É with Vol 2
    // precedes é with Vol 1.
    const int64_t untitled = addRecording("x", 1);
    const int64_t untitledNoVol = addRecording("y", 1);
    db->exec("UPDATE Recordings SET Title = NULL WHERE [ID rec] IN (?, ?)", untitled,
             untitledNoVol);
    db->exec("UPDATE Recordings SET Vol = NULL WHERE [ID rec] = ?", untitledNoVol);
    const int64_t gText = addRecording("Gamma", 1);
    db->exec("UPDATE Recordings SET Vol = 'b' WHERE [ID rec] = ?", gText);
    const int64_t g10 = addRecording("Gamma", 10);
    const int64_t g9 = addRecording("gamma", 9);
    const int64_t alone = addRecording("Alone", 5);
    // Only ASCII letters fold: these are two titles, each alone.
    const int64_t eUpper = addRecording("\xC3\x89mile", 2);
    const int64_t eLower = addRecording("\xC3\xA9mile", 1);
    const int64_t b2 = addRecording("Beta", 2);
    const int64_t b1 = addRecording("BETA", 1);
    const int64_t b1Again = addRecording("beta", 1);
    const std::vector<int64_t> expected = {untitledNoVol, untitled, alone,  b1,    b1Again, b2, g9,
                                           g10,           gText,    eUpper, eLower};

    auto rows = FillRecordingList(*db);
    ASSERT_TRUE(rows);
    std::vector<int64_t> listed;
    for (const RecordingRow& r : *rows)
        listed.push_back(r.idRec);
    EXPECT_EQ(listed, expected);
    // RecordingListKeys gives the IDs alone, in the same order as the list.
    auto keys = RecordingListKeys(*db);
    ASSERT_TRUE(keys);
    EXPECT_EQ(*keys, expected);

    // Rows read by key, in any order, are the rows of the whole list; a
    // recording no longer there gives a row with only its key.
    const std::vector<size_t> picks = {10, 0, 6, 3};
    std::vector<int64_t> some;
    for (size_t p : picks)
        some.push_back(expected[p]);
    some.push_back(9999);
    // ReadRecordingRows answers in the order asked, with one row per key.
    auto byKey = ReadRecordingRows(*db, some);
    ASSERT_TRUE(byKey);
    ASSERT_EQ(byKey->size(), some.size());
    for (size_t i = 0; i < picks.size(); ++i)
        for (int c = 0; c <= kRecordingKeyColumn; ++c)
            EXPECT_EQ((*byKey)[i].cell(c), (*rows)[picks[i]].cell(c)) << i << " " << c;
    EXPECT_EQ(byKey->back().idRec, 9999);
    EXPECT_EQ(byKey->back().title, "");
}

TEST_F(RecordingsTest, ReloadTargetFallsBackToNoneWhenTheRecordingIsGone) {
    // A target of -1 keeps the current recording, and -2 means none. A target or current that no
    // longer exists gives -2; the current recording is not used in place of a missing target.
    EXPECT_EQ((*ResolveListTarget(*db, 5, 5)), -2); // empty library
    int64_t a = addRecording("A");
    int64_t b = addRecording("B");
    struct {
        int64_t target, current, expected;
    } cases[] = {{-1, a, a}, {b, a, b}, {-2, a, -2}, {-1, b + 10, -2}, {b + 10, a, -2}};
    for (const auto& c : cases)
        EXPECT_EQ((*ResolveListTarget(*db, c.target, c.current)), c.expected)
            << c.target << " " << c.current;
}

// recNumber accepts surrounding spaces, a sign, a decimal without a leading digit and an exponent.
// It rejects empty text, trailing characters, a lone "." or "+", "1e" and a time. NextEntryVolume
// adds one to a number and passes other text through. nextCharacter of "" is "a", and
// firstCharacters counts UTF-8 characters, not bytes.
TEST(RecText, NumbersAndNextVolume) {
    struct {
        const char* text;
        std::optional<double> value;
    } numbers[] = {{"12", 12}, {" 7 ", 7}, {"-3", -3},   {"2.5", 2.5}, {"1e2", 100},
                   {"", {}},   {"a", {}},  {"1a", {}},   {".", {}},    {"1e", {}},
                   {"+", {}},  {".5", .5}, {"12:30", {}}};
    for (const auto& n : numbers)
        EXPECT_EQ(recNumber(n.text), n.value) << n.text;
    EXPECT_EQ(NextEntryVolume("1"), "2");
    EXPECT_EQ(NextEntryVolume("x"), "x");
    EXPECT_EQ(NextEntryVolume(""), "");
    EXPECT_EQ(nextCharacter("a"), "b");
    EXPECT_EQ(nextCharacter("3"), "4");
    EXPECT_EQ(nextCharacter(""), "a");
    EXPECT_EQ(firstCharacters("\xC3\xA9\xC3\xA9x", 2), "\xC3\xA9\xC3\xA9");
}
