/*
 * Builds clipboard texts with CRLF line ends. FillRecordingDates reads a recording's concerts.
 * CopyRecordingDetails uses that list to choose between one flat track list and tracks grouped
 * under each concert, and formats each track with RecordingTrackLine. CopyRecordingList appends
 * one line per row under a size limit, reports progress in tenths and stops on cancel.
 * CopyLookupList and CopyRelatedList build their lists straight from the rows given.
 */
#include "recordings/RecordingClipboard.h"

#include "concerts/ConcertDate.h"

namespace gv {

namespace {

constexpr const char* kCrLf = "\r\n";
// Tab-separated column names, in the order that listLine writes its cells.
constexpr const char* kListHeader = "Vol\tTitle\tCD #\tLabel\tMy Source\tSource\tIssue\tStatus";

// "label value", or the label without its blank when the value is empty.
std::string labelled(std::string_view label, std::string_view value) {
    // Only the label's last character, its trailing blank, is dropped: "CD #: " with an empty
    // value gives "CD #:".
    if (value.empty()) return std::string(label.substr(0, label.size() - 1));
    return std::string(label) + std::string(value);
}

std::string listLine(std::string_view vol, std::string_view ofVols, std::string_view title,
                     std::string_view cdNo, std::string_view maker, std::string_view myType,
                     std::string_view type, std::string_view issue, std::string_view status) {
    std::string s;
    // Vol and of vols share the first cell, as in "1/2"; two empty fields give "/".
    for (std::string_view part : {vol, std::string_view("/"), ofVols})
        s += part;
    // The seven other fields each follow a tab, which makes eight columns to match the header.
    for (std::string_view part : {title, cdNo, maker, myType, type, issue, status}) {
        s += '\t';
        s += part;
    }
    return s;
}

// Characters of a UTF-8 text, for padding.
size_t characters(std::string_view s) {
    size_t n = 0;
    // Only bytes that are not continuation bytes are counted, so the two-byte "é" counts as one.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

Result<std::vector<RecordingConcert>> FillRecordingDates(Database& db, int64_t idRec) {
    return guarded("Database error", [&]() -> Result<std::vector<RecordingConcert>> {
        std::vector<RecordingConcert> out;
        auto q = db.query("SELECT Dates.Day, Dates.Month, Dates.Year, Dates.Details, "
                          "Dates.[ID date] FROM [Rec-Dates] INNER JOIN Dates ON "
                          "[Rec-Dates].[ID date] = Dates.[ID date] WHERE [Rec-Dates].[ID rec] = ? "
                          "ORDER BY Dates.DateID",
                          idRec);
        while (q.step()) {
            // Day, Month and Year make the date parts that ListText joins with Details.
            DateParts parts = dateParts(q.value(0), q.value(1), q.value(2));
            // ID date, column 4, is kept so the concert's tracks can be looked up later.
            out.push_back({q.getInt(4), ListText(parts, q.getText(3))});
        }
        return out;
    });
}

std::string RecordingTrackLine(int64_t track, std::string_view medley, std::string_view title,
                               std::string_view tt) {
    std::string s = padLeft(std::to_string(track), 2);
    // An empty medley becomes one space, so the titles line up with those that have a letter.
    s += medley.empty() ? std::string(" ") : std::string(medley);
    s += "  ";
    s += title;
    // The padding counts characters, not bytes: a 5-character title gets 23 blanks, and a title of
    // 28 or more gets none.
    for (size_t n = characters(title); n < 28; ++n)
        s += ' ';
    if (!tt.empty()) s += "  (" + std::string(tt) + ")";
    return s + kCrLf;
}

Result<std::string> CopyRecordingDetails(Database& db, int64_t idRec, const RecordingFields& f) {
    return guarded("Database error", [&]() -> Result<std::string> {
        std::string s;
        // Ten fixed lines come first. Notes add an eleventh only when not empty, and a blank line
        // then ends the block.
        for (const std::string& line :
             {f.title, "Vol " + f.vol + "/" + f.ofVols, "TDT: " + f.tdt, labelled("CD #: ", f.cdNo),
              labelled("Manufacturer: ", f.maker), labelled("My Source: ", f.myType),
              "Source: " + f.type, "Issue: " + f.issue, "Status: " + f.status,
              labelled("Quality: ", f.quality)})
            s += line + kCrLf;
        if (!f.notes.empty()) s += f.notes + kCrLf;
        s += kCrLf;

        auto concerts = FillRecordingDates(db, idRec);
        // When the concerts cannot be read, their failure is returned and the text built so far is
        // dropped.
        if (!concerts) return concerts.status();
        // With no concert, every track of the recording is listed in track and medley order.
        if (concerts->empty()) {
            auto q =
                db.query("SELECT [Rec-Song].Track, [Rec-Song].Medley, Songs.[Song Title], "
                         "[Rec-Song].TT FROM [Rec-Song] INNER JOIN Songs ON "
                         "[Rec-Song].[ID song] = Songs.[ID song] WHERE [Rec-Song].[ID rec] = ? "
                         "ORDER BY [Rec-Song].Track, [Rec-Song].Medley",
                         idRec);
            while (q.step())
                s += RecordingTrackLine(q.getInt(0), q.getText(1), q.getText(2), q.getText(3));
            return s;
        }
        // Prepared once and rebound for each concert. Tracks that are linked to no concert do not
        // appear in this branch.
        auto q = db.prepare("SELECT [Rec-Song].Track, [Rec-Song].Medley, Songs.[Song Title], "
                            "[Rec-Song].TT FROM ([Rec-Date-Song] INNER JOIN [Rec-Song] ON "
                            "[Rec-Date-Song].[ID rds] = [Rec-Song].[ID rs]) INNER JOIN Songs ON "
                            "[Rec-Song].[ID song] = Songs.[ID song] WHERE "
                            "[Rec-Date-Song].[ID date] = ? AND [Rec-Song].[ID rec] = ? "
                            "ORDER BY [Rec-Song].Track, [Rec-Song].Medley");
        for (const RecordingConcert& c : *concerts) {
            s += c.text + kCrLf;
            // The reset comes before bindAll so the statement runs again for the new date. These
            // tracks are indented two spaces under their concert line.
            q.reset();
            q.bindAll(c.idDate, idRec);
            while (q.step())
                s += "  " +
                     RecordingTrackLine(q.getInt(0), q.getText(1), q.getText(2), q.getText(3));
        }
        return s;
    });
}

ListCopy CopyRecordingList(const std::vector<RecordingRow>& rows, const StatusTextFn& status,
                           const std::function<bool()>& keepGoing, std::size_t limit) {
    const std::string progressText = "Copying recording list to clipboard (ESC to cancel) ";
    ListCopy copy;
    // A piece that would take the text past the limit is refused whole and marks the copy
    // truncated; nothing is copied partly.
    auto append = [&](const std::string& piece) {
        if (copy.text.size() + piece.size() > limit) {
            copy.truncated = true;
            return false;
        }
        copy.text += piece;
        return true;
    };
    // The header also counts against the limit.
    append(std::string(kListHeader) + kCrLf);
    if (status) status(progressText + " 0% ...");
    const size_t total = rows.size();
    size_t tenths = 0;
    // done grows only after a line has been appended, so a truncated copy stops at the row that
    // did not fit.
    for (size_t done = 0; done < total;) {
        const RecordingRow& r = rows[done];
        if (!append(kCrLf + listLine(r.vol, r.ofVols, r.title, r.cdNo, r.maker, r.myType, r.type,
                                     r.issue, r.status)))
            break;
        ++done;
        // Integer tenths: with 25 rows, the row at done = 3 gives 30 / 25 = 1 and reports "10%".
        // total is at least 1 inside the loop, so the division is defined.
        if (10 * done / total > tenths) {
            ++tenths;
            // Appending "0%" to the tenths count gives "10%" through "100%".
            if (status) status(progressText + std::to_string(tenths) + "0% ...");
        }
        // keepGoing is asked after each appended row, so a cancel that comes after the last row
        // still marks the copy cancelled.
        if (keepGoing && !keepGoing()) {
            copy.cancelled = true;
            break;
        }
    }
    // The count tip is added only when the whole list was copied, and it uses the full row count.
    if (!copy.cancelled && !copy.truncated) append(std::string(kCrLf) + kCrLf + RecordsTip(total));
    // The empty status text clears the progress message.
    if (status) status("");
    return copy;
}

std::string CopyLookupList(LookupList list, const std::vector<std::string>& entries) {
    if (entries.empty()) return {};
    // Indexed by LookupList, in the order Source, Issue, Status.
    static const char* const kCaption[] = {
        "Source listbox: ", "Issue listbox: ", "Status listbox: "};
    std::string s = std::string(kCaption[int(list)]) + kCrLf + kCrLf;
    for (const std::string& e : entries)
        s += e + kCrLf;
    return s;
}

std::string CopyRelatedList(std::string_view title, const std::vector<RelatedRow>& rows) {
    if (rows.empty()) return {};
    std::string s = "Associated CD's for " + std::string(title) + "\r\n\n";
    s += std::string(kListHeader) + kCrLf;
    for (const RelatedRow& r : rows)
        s += listLine(r.vol, r.ofVols, r.title, r.cdNo, r.maker, r.myType, r.type, r.issue,
                      r.status) +
             kCrLf;
    // The total counts every related row given.
    s += std::string(kCrLf) + "Total records:  " + std::to_string(rows.size()) + kCrLf;
    return s;
}

} // namespace gv
