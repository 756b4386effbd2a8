/*
 * Backs each lookup list with one table whose single column has the table's own name; info maps a
 * LookupList to it, and every database step runs under guarded or guardedWith so errors come back
 * as failure statuses. Adding and renaming share CheckLookupEntryText and entryExists. Deleting
 * runs CheckLookupDelete first, which refuses while countUses finds recordings using the entry.
 * Renaming adds the new entry when missing and rewrites the matching Recordings columns in one
 * transaction, leaving the old entry listed.
 */
#include "recordings/LookupLists.h"

#include "recordings/RecText.h"
#include "recordings/RecordingAdd.h"
#include "store/Unguarded.h"

namespace gv {

namespace {

// The table, which is also its column's name, and the capitalized and lower-case words put into
// messages.
struct ListInfo {
    const char* table; // the lookup table and its one column
    const char* word;  // "Source", "Issue", "Status"
    const char* lower; // "source", ...
};

// Indexed by the enum's integer value, so the rows must stay in the order Source, Issue, Status.
const ListInfo& info(LookupList list) {
    static const ListInfo lists[] = {
        {"Type", "Source", "source"},
        {"Issue", "Issue", "issue"},
        {"Status", "Status", "status"},
    };
    return lists[static_cast<int>(list)];
}

// The quoted name serves as both table and column in the SQL text; entry values in this file are
// bound as parameters instead.
std::string table(LookupList list) {
    return quoteIdent(info(list).table);
}

// The writer's name of the list (the same order).
RecordingList rowList(LookupList list) {
    return static_cast<RecordingList>(static_cast<int>(list));
}

} // namespace

Result<std::vector<std::string>> FillLookupList(Database& db, LookupList list) {
    return guarded("Database error", [&]() -> Result<std::vector<std::string>> {
        std::vector<std::string> entries;
        // The column is also the sort key, so entries come back ordered by their own text.
        auto s =
            db.query("SELECT " + table(list) + " FROM " + table(list) + " ORDER BY " + table(list));
        while (s.step())
            entries.push_back(s.getText(0));
        return entries;
    });
}

namespace {

bool entryExists(Database& db, LookupList list, const std::string& entry) {
    return db.scalar("SELECT COUNT(*) FROM " + table(list) + " WHERE " + table(list) + " = ?",
                     entry)
               .toInt() > 0;
}

// For Source the column is Recordings.Type alone, so an entry used only in MyType counts zero and
// does not block a delete.
int64_t countUses(Database& db, LookupList list, const std::string& entry) {
    // the Source list counts the released media only, not the collector's copy
    std::string column = table(list);
    return db.scalar("SELECT COUNT(*) FROM Recordings WHERE " + column + " = ?", entry).toInt();
}

} // namespace

Result<bool> LookupEntryExists(Database& db, LookupList list, const std::string& entry) {
    return guarded("Database error",
                   [&]() -> Result<bool> { return entryExists(db, list, entry); });
}

// Either special character refuses the text unchanged; otherwise it passes cut to
// kLookupEntryChars, so a 20-character entry keeps its first 15.
LookupEntryCheck CheckLookupEntryText(const std::string& text) {
    if (text.find('|') != std::string::npos || text.find('"') != std::string::npos)
        return {gv::Status::failure("Do not use special characters such as | or \".", "Re-enter!"),
                text};
    return {gv::Status::success(), firstCharacters(text, kLookupEntryChars)};
}

LookupAddResult AddLookupEntry(Database& db, LookupList list, const std::string& text) {
    // Checks run in order: empty text, special characters, then a duplicate in the list; each
    // refusal returns the text the box should keep.
    if (text.empty())
        return {gv::Status::failure("Place new entry in text box below", "New entry halted!"),
                text};
    LookupEntryCheck check = CheckLookupEntryText(text);
    if (!check.status) return {check.status, check.text};
    auto failed = [&](const DbError& e) { return LookupAddResult{dbFailure(e), check.text}; };
    return guardedWith(failed, [&]() -> LookupAddResult {
        // The duplicate test uses the cut text, so entries differing only after character 15
        // collide.
        if (entryExists(db, list, check.text))
            return {gv::Status::failure("Entry already exists!", "New entry not inserted!"),
                    check.text};
        unguarded(RecordingRows(db).addListEntry(rowList(list), check.text));
        // The empty text tells the caller to clear the box after a successful add.
        return {gv::Status::success(), ""};
    });
}

LookupRenameResult RenameLookupEntry(Database& db, LookupList list,
                                     const std::optional<std::string>& selected,
                                     const std::string& text) {
    LookupRenameResult r;
    r.text = text;
    // The new text is checked before the selection, so an empty or invalid name is reported even
    // when nothing is selected.
    if (text.empty()) {
        r.status = gv::Status::failure("Please enter new name in text box below!",
                                       "Nothing to rename to!");
        return r;
    }
    LookupEntryCheck check = CheckLookupEntryText(text);
    r.text = check.text;
    if (!check.status) {
        r.status = check.status;
        return r;
    }
    if (!selected) {
        r.status = gv::Status::failure("Select item to be changed!", "Nothing to change!");
        return r;
    }
    const std::string& next = check.text;
    // On a database error changed goes back to zero, while added keeps its value because the entry
    // was written before the transaction began.
    auto failed = [&](const DbError& e) {
        r.status = dbFailure(e);
        r.changed = 0;
    };
    guardedWith(failed, [&] {
        if (!entryExists(db, list, next)) {
            unguarded(RecordingRows(db).addListEntry(rowList(list), next));
            r.added = true;
        }
        // the recordings are rewritten together; the entry added above stays
        // even when this fails
        Transaction tx(db);
        // Source feeds two fields, so a recording whose Type and MyType both hold "CD" adds 2 to
        // changed.
        if (list == LookupList::Source) {
            r.changed += db.exec("UPDATE Recordings SET Type = ? WHERE Type = ?", next, *selected);
            r.changed +=
                db.exec("UPDATE Recordings SET MyType = ? WHERE MyType = ?", next, *selected);
        } else {
            std::string column = table(list);
            r.changed +=
                db.exec("UPDATE Recordings SET " + column + " = ? WHERE " + column + " = ?", next,
                        *selected);
        }
        tx.commit();
    });
    return r;
}

LookupText LookupDeleteQuestion(LookupList list) {
    const ListInfo& i = info(list);
    return {std::string("Are you sure you wish to delete the selected ") + i.lower + " entry?",
            std::string("Delete ") + i.lower + "?"};
}

LookupText LookupDeleteConfirmation(LookupList list, const std::string& entry) {
    const ListInfo& i = info(list);
    return {std::string("Will delete ") + i.word + " = " + entry +
                ".  Please confirm that you wish to delete this " + i.word + " entry.",
            std::string("Delete ") + i.word + "?"};
}

Result<int64_t> CountLookupUses(Database& db, LookupList list, const std::string& entry) {
    return guarded("Database error",
                   [&]() -> Result<int64_t> { return countUses(db, list, entry); });
}

gv::Status CheckLookupDelete(Database& db, LookupList list,
                             const std::optional<std::string>& selected) {
    // No selection refuses without touching the database; otherwise any use count above zero
    // refuses and names the count, e.g. "There are currently 3 records set as Issue = ...".
    if (!selected) return gv::Status::failure("Nothing to delete!", "No action!");
    return guarded(kDatabaseErrorTitle, [&]() -> gv::Status {
        int64_t n = countUses(db, list, *selected);
        if (n > 0) {
            const ListInfo& i = info(list);
            return gv::Status::failure("There are currently " + std::to_string(n) +
                                           " records set as " + i.word + " = " + *selected +
                                           ".  Use Change button to make all records another " +
                                           i.word + ", then you can Delete this entry.",
                                       std::string("Cannot delete ") + i.word + "!");
        }
        return gv::Status::success();
    });
}

gv::Status DeleteLookupEntry(Database& db, LookupList list,
                             const std::optional<std::string>& selected) {
    // The selection and use checks are repeated here, so a caller cannot delete an entry still in
    // use by skipping CheckLookupDelete.
    gv::Status s = CheckLookupDelete(db, list, selected);
    if (!s) return s;
    return guarded(kDatabaseErrorTitle, [&]() -> gv::Status {
        // one row: the one spelled exactly like the selection when there is one
        db.exec("DELETE FROM " + table(list) + " WHERE rowid = (SELECT rowid FROM " + table(list) +
                    " WHERE " + table(list) + " = ? ORDER BY " + table(list) +
                    " = ? COLLATE BINARY DESC LIMIT 1)",
                *selected, *selected);
        return gv::Status::success();
    });
}

} // namespace gv
