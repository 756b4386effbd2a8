/*
 * Reads and edits a concert's set list (the Live rows of a date, joined with their song titles)
 * and builds the proposals and clipboard texts of the performance panel. AddLive inserts a row and
 * then calls makeRoom, which shifts the later performances' numbers or medley letters. LiveDelete
 * deletes rows and then calls renumber, which rewrites the whole list as 1, 2, 3, with each medley
 * group lettered a, b, c. Both helpers walk readSetList's order (number, then medley, then ID
 * live), write back only the rows they change, and run inside the caller's single transaction.
 */
#include "concerts/SetList.h"

#include "concerts/ConcertAdd.h"
#include "concerts/ConcertDate.h"
#include "store/Schema.h"
#include "store/Unguarded.h"
#include "store/Utf8.h"

#include <cctype>

namespace gv {

namespace {

// Characters of a UTF-8 text (continuation bytes not counted).
size_t utf8Length(const std::string& s) {
    // Every byte that is not 10xxxxxx is counted, so "é" (two bytes) counts as 1. The medley and
    // notes limits are therefore in characters, not bytes.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string trimmed(const std::string& s) {
    // Only spaces and tabs are trimmed, and a text made only of blanks gives an empty string.
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A whole number typed in a box, blanks around it allowed.
std::optional<long long> parseWholeNumber(const std::string& text) {
    std::string t = trimmed(text);
    if (t.empty()) return std::nullopt;
    // The text may have one optional sign, then digits only. A lone sign or more than 12 digits is
    // refused, which keeps stoll far from overflow. Example: " 42 " gives 42, while "4 2" and "+"
    // give nothing.
    size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i == t.size() || t.size() - i > 12) return std::nullopt;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) return std::nullopt;
    return std::stoll(t);
}

// The letter after a medley letter (a becomes b). Only one-byte letters move.
std::string nextMedleyChar(const std::string& m) {
    // An empty or longer text, or a non-ASCII byte, comes back unchanged; otherwise the byte is
    // raised by one.
    if (m.size() != 1 || static_cast<unsigned char>(m[0]) >= 0x7F) return m;
    return std::string(1, static_cast<char>(m[0] + 1));
}

bool hasMedley(const std::optional<std::string>& m) {
    // Null and an empty text both mean the row is not in a medley.
    return m && !m->empty();
}

// The INNER JOIN drops performances whose song row is gone. Ties in number and medley fall back to
// ID live, and makeRoom and renumber both depend on this order.
constexpr const char* kSetListSql =
    "SELECT Live.[ID date], Live.[ID live], Live.[Concert no], Live.[Medley no], Live.Notes, "
    "Live.[ID song], Songs.[Song Title] "
    "FROM Live INNER JOIN Songs ON Live.[ID song] = Songs.[ID song] "
    "WHERE Live.[ID date] = ? ORDER BY Live.[Concert no], Live.[Medley no], Live.[ID live]";

std::vector<LiveRow> readSetList(Database& db, int64_t idDate) {
    std::vector<LiveRow> rows;
    auto s = db.query(kSetListSql, idDate);
    while (s.step()) {
        LiveRow r;
        r.idDate = s.getInt(0);
        r.idLive = s.getInt(1);
        // A Null number or medley stays nullopt, so a Null medley is kept apart from an empty
        // text.
        if (!s.isNull(2)) r.concertNo = static_cast<int>(s.getInt(2));
        if (!s.isNull(3)) r.medley = s.getText(3);
        r.notes = s.getText(4);
        r.idSong = s.getInt(5);
        r.songTitle = s.getText(6);
        rows.push_back(std::move(r));
    }
    return rows;
}

void writeNumber(Database& db, const LiveRow& r) {
    db.exec("UPDATE Live SET [Concert no] = ?, [Medley no] = ? WHERE [ID live] = ?",
            Value(r.concertNo), Value(r.medley), r.idLive);
}

// The work of MakeRoomForLive inside an open transaction.
void makeRoom(Database& db, int64_t idLive) {
    auto n = db.query("SELECT [ID date], [Concert no], [Medley no] FROM Live WHERE [ID live] = ?",
                      idLive);
    // If the row is gone, this throws, and the caller's transaction is never committed.
    if (!n.step()) throw DbError(dberr::NoCurrentRecord, "No current record");
    const int64_t idDate = n.getInt(0);
    const std::optional<int64_t> number = n.value(1).toOptInt();
    const std::string medley = n.getText(2);
    if (!number) return; // a performance without a number moves nothing
    const int N = static_cast<int>(*number);

    // This finds the first listed row holding the new row's place: the same number and, for a
    // medley part, the same letter. Ties are ordered by ID live, so the match can be an older row
    // that the new one displaces, or the new row itself.
    std::vector<LiveRow> rows = readSetList(db, idDate);
    size_t i = 0;
    for (; i < rows.size(); ++i) {
        const LiveRow& r = rows[i];
        if (r.concertNo != N) continue;
        if (medley.empty() || r.medleyText() == medley) break;
    }
    // Example: 3a, 3b, 3c plus a new 3b lists as 3a, 3b(old), 3b(new), 3c. The old 3b becomes 3c
    // and 3c becomes 3d, leaving the new row as the only 3b. The walk stops at the first row with
    // another number or no letter, so only the rest of that medley moves.
    if (!medley.empty()) {
        for (; i < rows.size(); ++i) {
            LiveRow& r = rows[i];
            if (r.idLive == idLive) continue;
            if (r.concertNo != N || !hasMedley(r.medley)) break;
            r.medley = nextMedleyChar(*r.medley);
            writeNumber(db, r);
        }
    } else {
        // Every later numbered row moves, not only those with number N: 1, 2, 3 plus a new 2
        // becomes 1, 3, 4 around the new 2. Rows without a number keep no number.
        for (; i < rows.size(); ++i) {
            LiveRow& r = rows[i];
            if (r.idLive == idLive || !r.concertNo) continue;
            r.concertNo = *r.concertNo + 1;
            writeNumber(db, r);
        }
    }
}

// n is the next free number. A medley group keeps one number while its rows share their old
// number, and a medley row whose old number differs starts a new group. Letters run from a to z
// and then stay at z. Example: 1, 2a, 2b, 5, 7a, 7b, 9a becomes 1, 2a, 2b, 3, 4a, 4b, 5a.
void renumber(Database& db, int64_t idDate) {
    std::vector<LiveRow> rows = readSetList(db, idDate);
    int n = 1;
    char letter = 'a';
    bool groupOpen = false;
    std::optional<int> groupNumber;
    for (LiveRow& r : rows) {
        const std::optional<int> original = r.concertNo;
        const std::optional<std::string> originalMedley = r.medley;
        if (hasMedley(r.medley)) {
            if (!groupOpen) {
                groupOpen = true;
                groupNumber = original;
            } else if (original != groupNumber) {
                ++n;
                letter = 'a';
                groupNumber = original;
            }
            r.concertNo = n;
            r.medley = std::string(1, letter);
            if (letter != 'z') ++letter;
        } else {
            // A plain row that follows a group first moves past the group's number.
            if (groupOpen) {
                ++n;
                letter = 'a';
                groupOpen = false;
            }
            r.concertNo = n;
            ++n;
            letter = 'a';
        }
        if (r.concertNo != original || r.medley != originalMedley) writeNumber(db, r);
    }
}

} // namespace

Result<std::vector<LiveRow>> ReadSetList(Database& db, int64_t idDate) {
    return guardedUnknown(kDatabaseErrorTitle, [&]() -> Result<std::vector<LiveRow>> {
        return readSetList(db, idDate);
    });
}

// A blank number passes here; AddLive refuses it separately. The limits are: number 1 to 255,
// medley at most one character, notes at most kMemoLimit characters.
Status CheckLivePanel(const LivePanel& panel) {
    if (!trimmed(panel.number).empty()) {
        auto n = parseWholeNumber(panel.number);
        if (!n || *n < 1 || *n > 255) return Status::failure(kLiveNumberMessage, kLiveCheckTitle);
    }
    if (utf8Length(panel.medley) >= 2) return Status::failure(kLiveMedleyMessage, kLiveCheckTitle);
    if (utf8Length(panel.notes) > static_cast<size_t>(kMemoLimit))
        return Status::failure(kLiveNotesMessage, kLiveCheckTitle);
    return Status::success();
}

// A row index outside the list gives "1" with no medley. Normally the new song takes the current
// row's number and letter, and makeRoom then shifts that row on. A current row whose medley is a
// single space continues a lettered medley above it instead: if the row above is 4b, the proposal
// is 4c.
LiveProposal ProposeNewLive(const std::vector<LiveRow>& rows, int currentRow) {
    if (rows.empty() || currentRow < 0 || currentRow >= static_cast<int>(rows.size()))
        return {"1", ""};
    const LiveRow& r = rows[static_cast<size_t>(currentRow)];
    if (currentRow == 0 || r.medleyText() != " ") return {r.numberText(), r.medleyText()};
    const LiveRow& above = rows[static_cast<size_t>(currentRow - 1)];
    const std::string aboveMedley = above.medleyText();
    if (!aboveMedley.empty() && aboveMedley != " ")
        return {above.numberText(), nextMedleyChar(aboveMedley)};
    return {r.numberText(), ""};
}

// A plain entry moves the number on, and a number that does not parse stays as typed. A medley
// part keeps its number and moves the letter on, except at z (122) or on a multi-byte letter,
// where the letter stays. Example: "7","" gives "8",""; "7","c" gives "7","d".
LiveProposal NextLiveEntry(const LiveProposal& added) {
    LiveProposal next = added;
    if (added.medley.empty()) {
        if (auto n = parseWholeNumber(added.number)) next.number = std::to_string(*n + 1);
    } else if (added.medley.size() == 1 && static_cast<unsigned char>(added.medley[0]) < 122) {
        next.medley = nextMedleyChar(added.medley);
    }
    return next;
}

// The medley is dropped and the number moves on: "7","c" gives "8","". A number that does not
// parse is kept as typed.
LiveProposal EndMedleyEntry(const LiveProposal& current) {
    LiveProposal next{current.number, ""};
    if (!trimmed(current.number).empty())
        if (auto n = parseWholeNumber(current.number)) next.number = std::to_string(*n + 1);
    return next;
}

// The dereferenced parse below is reached only with a non-blank number that CheckLivePanel
// accepted as 1 to 255. The insert and makeRoom share one transaction, so on a DbError nothing is
// committed and idLive goes back to 0.
AddLiveResult AddLive(Database& db, int64_t idDate, const LivePanel& panel,
                      std::optional<int64_t> idSong) {
    AddLiveResult out;
    if (trimmed(panel.number).empty() || !idSong) {
        out.status = Status::failure(kLiveAddMessage, kLiveAddTitle);
        return out;
    }
    out.status = CheckLivePanel(panel);
    if (!out.status) return out;
    auto failed = [&](const DbError& e) {
        out.status = unknownDbFailure(e);
        out.idLive = 0;
    };
    guardedWith(failed, [&] {
        Transaction tx(db);
        out.idLive = unguarded(ConcertRows(db).addLive(
            {idDate, *idSong, static_cast<int>(*parseWholeNumber(panel.number)),
             panel.medley.empty() ? Value() : Value(panel.medley),
             panel.notes.empty() ? Value() : Value(panel.notes)}));
        makeRoom(db, out.idLive);
        tx.commit();
    });
    return out;
}

// No checks run here. A number that does not parse is stored as Null, as is an empty medley or
// notes box, and the rest of the list is neither shifted nor renumbered.
Status SaveLive(Database& db, int64_t idLive, const LivePanel& panel, int64_t idSong) {
    return guardedUnknown(kDatabaseErrorTitle, [&]() -> Status {
        auto number = parseWholeNumber(panel.number);
        db.exec("UPDATE Live SET [Concert no] = ?, [Medley no] = ?, [ID song] = ?, Notes = ? WHERE "
                "[ID live] = ?",
                number ? Value(static_cast<int>(*number)) : Value(),
                panel.medley.empty() ? Value() : Value(panel.medley), idSong,
                panel.notes.empty() ? Value() : Value(panel.notes), idLive);
        return Status::success();
    });
}

Result<std::vector<SongChoice>> ReadSongChoices(Database& db) {
    std::vector<SongChoice> out;
    return guardedUnknown(kDatabaseErrorTitle, [&]() -> Result<std::vector<SongChoice>> {
        auto s =
            db.query("SELECT [Song Title], [ID song] FROM Songs ORDER BY [Song Title], [ID song]");
        while (s.step())
            out.push_back({s.getText(0), s.getInt(1)});
        return out;
    });
}

std::string CopyLiveDetailsText(const std::string& number, const std::string& medley,
                                const std::string& songTitle, const std::string& notes) {
    // Example: "3", "a", "Title", "Notes" gives "3a  Title", then CR LF, then "Notes".
    return number + medley + "  " + songTitle + "\r\n" + notes;
}

std::string CopyLiveListText(const std::string& dateCopyText, const std::vector<LiveRow>& rows) {
    std::string out = "Songs performed at:  " + dateCopyText + "\r\n";
    for (const auto& r : rows) {
        std::string m = r.medleyText();
        // A row without a medley letter gets one space in its place, so "3   Title" lines up with
        // "3a  Title".
        out += "\r\n" + r.numberText() + (m.empty() ? std::string(" ") : m) + "  " + r.songTitle;
    }
    return out;
}

Status MakeRoomForLive(Database& db, int64_t idLive) {
    return guardedUnknown(kDatabaseErrorTitle, [&]() -> Status {
        Transaction tx(db);
        makeRoom(db, idLive);
        tx.commit();
        return Status::success();
    });
}

Status LiveRenumber(Database& db, int64_t idDate) {
    return guardedUnknown(kDatabaseErrorTitle, [&]() -> Status {
        Transaction tx(db);
        renumber(db, idDate);
        tx.commit();
        return Status::success();
    });
}

// Each delete also matches the date, so an ID live of another concert is left alone and an unknown
// ID deletes nothing. Renumbering then closes the gaps.
Status LiveDelete(Database& db, int64_t idDate, const std::vector<int64_t>& idLives) {
    return guardedUnknown(kDatabaseErrorTitle, [&]() -> Status {
        Transaction tx(db);
        for (int64_t id : idLives)
            db.exec("DELETE FROM Live WHERE [ID live] = ? AND [ID date] = ?", id, idDate);
        renumber(db, idDate);
        tx.commit();
        return Status::success();
    });
}

// The source rows are read out and the query is closed before the first insert, so copying a list
// onto its own date does not read back the copies. The source is not joined with Songs, so
// performances that ReadSetList hides are copied too. The target's existing rows stay and nothing
// is renumbered.
CopySetListResult CopySetList(Database& db, int64_t fromDate, int64_t toDate) {
    CopySetListResult out;
    guardedWith(
        [&](const DbError& e) { out.status = unknownDbFailure(e); },
        [&] {
            Transaction tx(db);
            std::vector<std::vector<Value>> rows;
            {
                auto s = db.query(
                    "SELECT [Concert no], [Medley no], [ID song] FROM Live WHERE [ID date] = ? "
                    "ORDER BY [Concert no], [Medley no], [ID live]",
                    fromDate);
                while (s.step())
                    rows.push_back({s.value(0), s.value(1), s.value(2)});
            }
            ConcertRows writer(db);
            for (const auto& r : rows)
                unguarded(writer.addLive({toDate, r[2], r[0], r[1], Value()}));
            tx.commit();
            out.added = static_cast<int>(rows.size());
        });
    return out;
}

} // namespace gv
