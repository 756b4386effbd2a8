/*
 * Tests for the Source, Issue and Status lookup lists of recordings: adding an entry with its text
 * checks, renaming an entry across every recording that uses it, deleting only unused entries, and
 * the texts of the delete questions. The fixture empties the Type, Issue and Status tables and
 * seeds Type, which backs the Source list, with three entries of its own. A Source entry is used
 * through a recording's Type and MyType fields, while Issue and Status each rewrite only their own
 * field. Every check returns a status with a message and title, which the tests compare word for
 * word.
 */
#include "recordings/LookupLists.h"

#include "RecFixture.h"

using namespace gv;

namespace {

class LookupTest : public test::RecFixture {
protected:
    void SetUp() override {
        // The base SetUp opens db, so it must run before the tables are touched.
        RecFixture::SetUp();
        // start from lists of our own rather than the model's
        for (const char* t : {"Type", "Issue", "Status"})
            db->exec(std::string("DELETE FROM ") + t);
        // cd-r in lower case makes adding "CD-R" a duplicate ignoring case; O'Brien carries a
        // single quote into later statements.
        for (const char* t : {"cd-r", "Tape", "O'Brien"})
            db->exec("INSERT INTO Type (Type) VALUES (?)", t);
    }
    // The column name is pasted into the SQL, so only the literal names below are passed.
    std::string field(int64_t rec, const char* column) {
        return db
            ->scalar(std::string("SELECT ") + column + " FROM Recordings WHERE [ID rec] = ?", rec)
            .toText();
    }
};

} // namespace

TEST_F(LookupTest, NewAddsCheckedAndCutEntriesOnce) {
    struct Case {
        LookupList list;
        const char* text;
        const char* message; // nullptr: added
        const char* title;
        const char* shown; // text box afterwards
    } cases[] = {
        {LookupList::Source, "CD", nullptr, nullptr, ""},
        {LookupList::Source, "CD-R", "Entry already exists!", "New entry not inserted!", "CD-R"},
        {LookupList::Source, "", "Place new entry in text box below", "New entry halted!", ""},
        {LookupList::Issue, "a|b", "Do not use special characters such as | or \".", "Re-enter!",
         "a|b"},
        {LookupList::Status, "say \"hi\"", "Do not use special characters such as | or \".",
         "Re-enter!", "say \"hi\""},
        {LookupList::Status, "12345678901234567890", nullptr, nullptr, ""},
        {LookupList::Status, "123456789012345xyz", "Entry already exists!",
         "New entry not inserted!", "123456789012345"},
        {LookupList::Issue, "It's live", nullptr, nullptr, ""},
    };
    // Cases share db, so later ones see what earlier ones added. A successful add empties the text
    // box. The 20-digit status is stored cut to its first 15 characters, so "123456789012345xyz",
    // cut to the same 15, is refused as a duplicate and left in the box in its cut form.
    for (const auto& c : cases) {
        LookupAddResult r = AddLookupEntry(*db, c.list, c.text);
        if (!c.message) {
            EXPECT_TRUE(r.status) << c.text << ": " << r.status.message;
        } else {
            EXPECT_FALSE(r.status) << c.text;
            EXPECT_EQ(r.status.message, c.message);
            EXPECT_EQ(r.status.title, c.title);
        }
        EXPECT_EQ(r.text, c.shown) << c.text;
    }
    // Sorted ignoring case; byte order would put cd-r last, after Tape.
    EXPECT_EQ((*FillLookupList(*db, LookupList::Source)),
              (std::vector<std::string>{"CD", "cd-r", "O'Brien", "Tape"}));
    EXPECT_EQ((*FillLookupList(*db, LookupList::Status)),
              (std::vector<std::string>{"123456789012345"}));
    EXPECT_EQ((*FillLookupList(*db, LookupList::Issue)), (std::vector<std::string>{"It's live"}));
    // cut by characters, not bytes
    LookupEntryCheck cut = CheckLookupEntryText(std::string(20, 'x').replace(0, 2, "\xC3\xA9"));
    // The input is é plus 18 x, which is 19 characters in 20 bytes; cutting to 15 characters keeps
    // é and 14 x, which is 16 bytes.
    EXPECT_EQ(cut.text, "\xC3\xA9" + std::string(14, 'x'));
}

TEST_F(LookupTest, RenameRewritesEveryRecordingThatUsesTheEntry) {
    int64_t both = addRecording("Both", 1, "Tape", "Tape");
    int64_t mine = addRecording("Mine", 1, "CD", "Tape");
    int64_t other = addRecording("Other", 1, "CD", "cd-r");
    int64_t lower = addRecording("Lower", 1, "tape", ""); // matched as the library compares texts
    // Tape matches ignoring case, so lower's "tape" changes too. changed counts fields, not
    // recordings: both's Type and MyType, mine's MyType and lower's Type give 4 across three
    // recordings.
    LookupRenameResult r = RenameLookupEntry(*db, LookupList::Source, "Tape", "Cassette");
    ASSERT_TRUE(r.status) << r.status.message;
    // Cassette was not listed, so the rename also adds it.
    EXPECT_TRUE(r.added);
    EXPECT_EQ(r.changed, 4);
    EXPECT_EQ(field(lower, "Type"), "Cassette");
    EXPECT_EQ(field(both, "Type"), "Cassette");
    EXPECT_EQ(field(both, "MyType"), "Cassette");
    EXPECT_EQ(field(mine, "MyType"), "Cassette");
    EXPECT_EQ(field(other, "MyType"), "cd-r");
    EXPECT_TRUE((*LookupEntryExists(*db, LookupList::Source, "Tape"))); // stays until deleted
    EXPECT_TRUE((*LookupEntryExists(*db, LookupList::Source, "Cassette")));

    // an entry with a single quote; the new name already listed is not added twice
    int64_t quoted = addRecording("Quoted", 1, "O'Brien", "");
    // CASSETTE equals the listed Cassette ignoring case, so nothing is added and the list keeps
    // cd-r, Tape, O'Brien and Cassette.
    r = RenameLookupEntry(*db, LookupList::Source, "O'Brien", "CASSETTE");
    ASSERT_TRUE(r.status);
    EXPECT_FALSE(r.added);
    EXPECT_EQ(field(quoted, "Type"), "CASSETTE");
    EXPECT_EQ((*FillLookupList(*db, LookupList::Source)).size(), 4u);

    // Issue and Status rewrite their own field only
    int64_t s = addRecording("S", 1, "CD", "CD", "Have", "Have");
    ASSERT_TRUE(RenameLookupEntry(*db, LookupList::Status, "Have", "Owned").status);
    EXPECT_EQ(field(s, "Status"), "Owned");
    EXPECT_EQ(field(s, "Issue"), "Have");
}

TEST_F(LookupTest, RenameRefusals) {
    int64_t rec = addRecording("R", 1, "Tape");
    struct Case {
        std::optional<std::string> selected;
        const char* text;
        const char* message;
        const char* title;
    } cases[] = {
        {"Tape", "", "Please enter new name in text box below!", "Nothing to rename to!"},
        {"Tape", "a|b", "Do not use special characters such as | or \".", "Re-enter!"},
        {std::nullopt, "Cassette", "Select item to be changed!", "Nothing to change!"},
    };
    // Every case must be refused with its own message and title.
    for (const auto& c : cases) {
        LookupRenameResult r = RenameLookupEntry(*db, LookupList::Source, c.selected, c.text);
        EXPECT_FALSE(r.status);
        EXPECT_EQ(r.status.message, c.message);
        EXPECT_EQ(r.status.title, c.title);
    }
    // The recording keeps Tape, and Cassette never reaches the list.
    EXPECT_EQ(field(rec, "Type"), "Tape");
    EXPECT_FALSE((*LookupEntryExists(*db, LookupList::Source, "Cassette")));
}

TEST_F(LookupTest, DeleteOnlyWhatNoRecordingUses) {
    addRecording("R", 1, "Tape", "cd-r", "Bootleg", "Have");
    addRecording("R2", 1, "Tape", "cd-r", "Bootleg", "Have");
    // SetUp emptied Issue, so Bootleg must be listed before trying to delete it.
    db->exec("INSERT INTO Issue (Issue) VALUES ('Bootleg')");

    // Both recordings use Tape as Type, and the message gives that count, 2.
    Status used = DeleteLookupEntry(*db, LookupList::Source, "Tape");
    EXPECT_FALSE(used);
    EXPECT_EQ(used.message, "There are currently 2 records set as Source = Tape.  Use Change "
                            "button to make all records another Source, then you can Delete "
                            "this entry.");
    EXPECT_EQ(used.title, "Cannot delete Source!");
    Status issue = DeleteLookupEntry(*db, LookupList::Issue, "Bootleg");
    EXPECT_EQ(issue.title, "Cannot delete Issue!");
    EXPECT_TRUE((*LookupEntryExists(*db, LookupList::Source, "Tape")));

    // only MyType uses it: allowed, and the recording keeps its text
    EXPECT_TRUE(DeleteLookupEntry(*db, LookupList::Source, "cd-r"));
    EXPECT_FALSE((*LookupEntryExists(*db, LookupList::Source, "cd-r")));
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Recordings WHERE MyType = 'cd-r'").toInt(), 2);

    // a quote in the entry is data, not statement text
    EXPECT_TRUE(DeleteLookupEntry(*db, LookupList::Source, "O'Brien"));
    EXPECT_FALSE((*LookupEntryExists(*db, LookupList::Source, "O'Brien")));

    Status none = DeleteLookupEntry(*db, LookupList::Status, std::nullopt);
    EXPECT_EQ(none.message, "Nothing to delete!");
    EXPECT_EQ(none.title, "No action!");

    // of two Status entries differing in case, only the selected one goes
    db->exec("INSERT INTO Status (Status) VALUES ('Want'), ('WANT')");
    EXPECT_TRUE(DeleteLookupEntry(*db, LookupList::Status, "WANT"));
    EXPECT_EQ((*FillLookupList(*db, LookupList::Status)), (std::vector<std::string>{"Want"}));
}

// The question names the list in lower case; the confirmation capitalises it and quotes the entry
// text.
TEST(LookupTexts, QuestionsNameTheList) {
    struct {
        LookupList list;
        const char* question;
        const char* questionTitle;
        const char* confirm;
        const char* confirmTitle;
    } cases[] = {
        {LookupList::Source, "Are you sure you wish to delete the selected source entry?",
         "Delete source?",
         "Will delete Source = Tape.  Please confirm that you wish to delete this Source entry.",
         "Delete Source?"},
        {LookupList::Issue, "Are you sure you wish to delete the selected issue entry?",
         "Delete issue?",
         "Will delete Issue = Tape.  Please confirm that you wish to delete this Issue entry.",
         "Delete Issue?"},
        {LookupList::Status, "Are you sure you wish to delete the selected status entry?",
         "Delete status?",
         "Will delete Status = Tape.  Please confirm that you wish to delete this Status entry.",
         "Delete Status?"},
    };
    for (const auto& c : cases) {
        LookupText q = LookupDeleteQuestion(c.list);
        EXPECT_EQ(q.message, c.question);
        EXPECT_EQ(q.title, c.questionTitle);
        LookupText k = LookupDeleteConfirmation(c.list, "Tape");
        EXPECT_EQ(k.message, c.confirm);
        EXPECT_EQ(k.title, c.confirmTitle);
    }
}
