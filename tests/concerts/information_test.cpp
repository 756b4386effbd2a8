/*
 * Tests the information items, the announcements stored in Stagetalk, the length and name checks,
 * and the clearing of user fields across libraries. Each test uses a fresh library made in a
 * temporary folder. SetUp creates the library and opens one connection to it. Results are read
 * back through the Fill functions after adds, saves and deletes, to show the order and what
 * remains.
 */
#include "concerts/Information.h"
#include "store/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace gv;
using namespace gv::test;

namespace {

class Information : public ::testing::Test {
protected:
    void SetUp() override {
        lib = makeLibrary(dir.path(), "Pink Floyd");
        db = Database::open(lib);
    }
    // Inserts a Dates row with the given DateID, which announcements are later ordered by, and
    // returns the new [ID date] that other rows link to.
    int64_t date(int day, const char* month, int year, const char* details, int64_t dateId) {
        db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (?, ?, ?, ?, ?)",
                 day, month, year, details, dateId);
        return db->lastInsertId();
    }
    TempDir dir;
    std::string lib;
    std::unique_ptr<Database> db;
};

TEST_F(Information, ItemsAreListedByTitleAndKeepQuotes) {
    // The id of the quoted item is kept for the later save and delete.
    const int64_t b = *AddInfo(*db, "Bootleg 'guide'", "notes \"b\"");
    ASSERT_TRUE(AddInfo(*db, "", "untitled").ok());
    ASSERT_TRUE(AddInfo(*db, "a history", "").ok());
    // The list is ordered by title without regard to case. The empty title comes first, then "a
    // history", then "Bootleg 'guide'", although "B" sorts before "a" by byte value.
    auto items = *FillInfoList(*db);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].title, "");
    EXPECT_EQ(items[1].title, "a history");
    // Double quotes in the notes come back unchanged.
    EXPECT_EQ(items[2].notes, "notes \"b\"");

    // The item is saved under its id, with a new title and new notes.
    ASSERT_TRUE(SaveInfo(*db, {b, "Discography", "new notes"}));
    // A picture row is linked to item b, so that deleting b can show what happens to it.
    db->exec("INSERT INTO InfoPic ([ID info], ctr, Picture) VALUES (?, 1, 'p.jpg')", b);
    // items[1] is "a history", so "" and "Discography" remain.
    ASSERT_TRUE(DeleteInfo(*db, items[1].id));
    items = *FillInfoList(*db);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].title, "Discography");
    EXPECT_EQ(items[1].notes, "new notes");
    // Deleting an item leaves its InfoPic rows in place.
    ASSERT_TRUE(DeleteInfo(*db, b));
    // The item's pictures stay.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM InfoPic").toInt(), 1);
}

TEST_F(Information, AnnouncementsFollowTheirDatesOrder) {
    const int64_t late = date(5, "Jul", 1977, "Montreal", 770705);
    // A day of 0 and an empty month are allowed. DateID 670000 sorts this date before the later
    // one.
    const int64_t early = date(0, "", 1967, "UFO Club", 670000);
    const int64_t t1 = *AddStagetalk(*db, late, "Second 'spit' talk");
    const int64_t t2 = *AddStagetalk(*db, early, "Hello");
    const int64_t t3 = *AddStagetalk(*db, late, "Goodnight");
    auto rows = *FillStagetalkList(*db);
    ASSERT_EQ(rows.size(), 3u);
    // Rows follow the DateID of their dates. The two announcements of the later date come in the
    // order they were added, t1 before t3.
    EXPECT_EQ(rows[0].idTlk, t2);
    // The date text is day, space, month, space, year, so an empty month leaves two spaces.
    EXPECT_EQ(rows[0].dateText, "0  1967");
    EXPECT_EQ(rows[1].idTlk, t1);
    EXPECT_EQ(rows[1].dateText, "5 Jul 1977");
    EXPECT_EQ(rows[1].details, "Montreal");
    EXPECT_EQ(rows[1].idDate, late);
    EXPECT_EQ(rows[2].idTlk, t3);

    ASSERT_TRUE(SaveStagetalk(*db, t1, "edited"));
    ASSERT_TRUE(DeleteStagetalk(*db, t3));
    rows = *FillStagetalkList(*db);
    ASSERT_EQ(rows.size(), 2u);
    // After t3 is deleted, t1 is still second and shows its saved text.
    EXPECT_EQ(rows[1].text, "edited");
}

TEST_F(Information, TextLimitsCountCharacters) {
    // 64000 of these signs make 192000 bytes but only 64000 characters. They pass and one more
    // character is refused, so the limit counts characters.
    const std::string euro = "\xE2\x82\xAC"; // one character, three bytes
    std::string longest;
    for (int i = 0; i < 64000; ++i)
        longest += euro;
    EXPECT_TRUE(CheckStagetalk(longest).ok);
    Status refused = CheckStagetalk(longest + "x");
    EXPECT_EQ(refused.message, "Stagetalk is too long, please truncate!");
    EXPECT_EQ(refused.title, "Operation cancelled!");
    const int64_t d = date(1, "Jan", 1970, "x", 700101);
    // AddStagetalk applies the same check and writes no row when the text is refused.
    EXPECT_FALSE(AddStagetalk(*db, d, longest + "x").ok());
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Stagetalk").toInt(), 0);

    // A name of 50 characters passes, 51 is refused, and empty is refused. 49 letters plus the
    // three-byte sign make 50 characters in 52 bytes, and that name passes.
    const std::string fifty(50, 'n');
    const std::pair<std::string, bool> names[] = {
        {fifty, true}, {fifty + "n", false}, {"", false}, {std::string(49, 'e') + euro, true}};
    for (const auto& [name, ok] : names) {
        EXPECT_EQ(IsValidLibraryName(name), ok);
        // SaveLibraryName reports whether it saved. Refused names change nothing, so the last name
        // accepted is the one stored.
        EXPECT_EQ(*SaveLibraryName(*db, name), ok);
    }
    EXPECT_EQ(FillLibraryFields(*db)->artist, std::string(49, 'e') + euro);
    ASSERT_TRUE(SaveAboutComment(*db, "It's a \"comment\""));
    EXPECT_EQ(FillLibraryFields(*db)->aboutDb, "It's a \"comment\"");
}

TEST_F(Information, ClearingBacksUpEveryLibraryFirst) {
    const std::string other = makeLibrary(dir.path(), "Genesis");
    // Both libraries get a date with user marks, a recording with collector fields, an MP3 source
    // and a track that uses it, a Defaults row, and paths in Variables.
    for (const std::string& file : {lib, other}) {
        auto d = Database::open(file);
        d->exec("INSERT INTO Dates (Day, Month, Year, DateID, Rec, Own, MP3, Wanted, User1) "
                "VALUES (1, 'Jan', 1970, 700101, -1, -1, -1, -1, 'mine')");
        d->exec("INSERT INTO Recordings (Title, Status, GenNo, MyType) VALUES ('R', 'Have', "
                "'2', 'CD-R')");
        d->exec("INSERT INTO [MP3 src] ([ID rec], Source) VALUES (1, 'disk')");
        d->exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], [ID mp3], MP3name) VALUES (1, 1, "
                "1, 'a.mp3')");
        d->exec("INSERT INTO Defaults (TableName, Top) VALUES ('Dates', 5)");
        d->exec("UPDATE Variables SET PicturePath = 'C:\\Pics\\', SoundPath = 'C:\\Snd\\', "
                "MP3ProgramEXE = 'player.exe', CDext = -1");
    }
    // The second pass runs on the same date text, so every library gets a second backup name.
    for (bool clearMp3 : {false, true}) {
        SCOPED_TRACE(clearMp3);
        auto backups = ClearUserFields({lib, other}, clearMp3, "2026-12-13");
        ASSERT_TRUE(backups.ok()) << backups.status().message;
        ASSERT_EQ(backups->size(), 2u);
        // The first backup is the library path plus ".", the date text and ".bak". When that name
        // is taken, "-2" is added before ".bak".
        EXPECT_EQ((*backups)[0], clearMp3 ? lib + ".2026-12-13-2.bak" : lib + ".2026-12-13.bak");
        // The first backups hold the data as it was.
        auto saved = Database::open(clearMp3 ? other + ".2026-12-13.bak" : (*backups)[1],
                                    Database::Mode::ReadOnly);
        // The backup taken in the first pass still holds the user field that was later cleared.
        EXPECT_EQ(saved->scalar("SELECT User1 FROM Dates").toText(), "mine");
        // In both libraries, recording status, user fields, the Rec mark and Defaults rows are
        // cleared on every pass. MP3 marks, MP3 sources and track links stay unless clearMp3 is
        // set.
        for (const std::string& file : {lib, other}) {
            auto d = Database::open(file, Database::Mode::ReadOnly);
            EXPECT_TRUE(d->scalar("SELECT Status FROM Recordings").isNull());
            EXPECT_TRUE(d->scalar("SELECT User1 FROM Dates").isNull());
            EXPECT_TRUE(d->scalar("SELECT Rec FROM Dates").isNull());
            EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM Defaults").toInt(), 0);
            EXPECT_EQ(d->scalar("SELECT MP3 FROM Dates").isNull(), clearMp3);
            EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM [MP3 src]").toInt(), clearMp3 ? 0 : 1);
            EXPECT_EQ(d->scalar("SELECT [ID mp3] FROM [Rec-Song]").isNull(), clearMp3);
            // The picture and sound paths, the player program and CDext are cleared as well.
            auto v = *ReadLibraryVariables(*d);
            EXPECT_FALSE(v.picturePath.has_value());
            EXPECT_FALSE(v.soundPath.has_value());
            EXPECT_EQ(v.mp3Program, "");
            EXPECT_FALSE(v.cdExt);
        }
    }
}

} // namespace
