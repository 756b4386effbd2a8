// The lookup lists Type, Issue and Status that feed a recording's four
// category fields: reading them, adding, renaming (rewriting every recording
// that uses the entry) and deleting entries no recording uses.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <optional>
#include <string>
#include <vector>

namespace gv {

// The three lists as the Categories tab offers them; Source is the table
// Type, which serves both Recordings.Type and Recordings.MyType.
enum class LookupList { Source = 0, Issue = 1, Status = 2 };

inline constexpr size_t kLookupEntryChars = 15;

// A message and the title of its box.
struct LookupText {
    std::string message;
    std::string title;
};

// The entries of a list in alphabetical order.
Result<std::vector<std::string>> FillLookupList(Database& db, LookupList list);

// True when the list holds the entry, case ignored.
Result<bool> LookupEntryExists(Database& db, LookupList list, const std::string& entry);

// The entry text checked for New and Change: no "|" and no double quote,
// then cut to its first 15 characters. text is the cut text the text box
// shows.
struct LookupEntryCheck {
    gv::Status status;
    std::string text;
};
LookupEntryCheck CheckLookupEntryText(const std::string& text);

// New: adds the entry unless the list already holds it (case ignored).
// text is what the text box shows afterwards (emptied once added).
struct LookupAddResult {
    gv::Status status;
    std::string text;
};
LookupAddResult AddLookupEntry(Database& db, LookupList list, const std::string& text);

// Change: renames the selected entry. The new entry is added to the list
// when missing (the old one stays), then every recording holding the old
// text is given the new one. changed counts the recording fields rewritten.
struct LookupRenameResult {
    gv::Status status;
    std::string text;
    bool added = false;
    int changed = 0;
};
LookupRenameResult RenameLookupEntry(Database& db, LookupList list,
                                     const std::optional<std::string>& selected,
                                     const std::string& text);

// The question asked before anything else when deleting.
LookupText LookupDeleteQuestion(LookupList list);
// The confirmation asked once the entry is known to be unused.
LookupText LookupDeleteConfirmation(LookupList list, const std::string& entry);

// Recordings whose field holds the entry (Type only for the Source list).
Result<int64_t> CountLookupUses(Database& db, LookupList list, const std::string& entry);

// The delete refusals: no entry selected, or recordings still using it.
gv::Status CheckLookupDelete(Database& db, LookupList list,
                             const std::optional<std::string>& selected);

// Deletes an entry after the same checks; deleting an entry the list does
// not hold changes nothing.
gv::Status DeleteLookupEntry(Database& db, LookupList list,
                             const std::optional<std::string>& selected);

} // namespace gv
