/*
 * Builds the plain texts copied to the clipboard from the Dates window: single-record texts by
 * plain concatenation, and list texts through a size-limited append that stops at
 * kClipboardTextLimit by default. Each list copy grows one ListCopy whose text keeps everything
 * appended before the limit and whose flags say whether the user cancelled or the limit cut it
 * short. The date list also reports progress through the status callback and asks keepGoing after
 * every row.
 */
#include "concerts/DateClipboard.h"

namespace gv {

namespace {

constexpr const char* kCrLf = "\r\n";

// Appends a piece unless that would pass the limit; false once it is hit.
bool append(ListCopy& copy, std::string_view piece, std::size_t limit) {
    // A piece that would not fit is dropped whole, never cut, so the text ends at a piece
    // boundary; e.g. with limit 100 and 95 bytes built, a 6-byte piece is refused and truncated is
    // set.
    if (copy.text.size() + piece.size() > limit) {
        copy.truncated = true;
        return false;
    }
    copy.text += piece;
    return true;
}

} // namespace

Status clipboardLimitMessage() {
    return Status::failure(
        "Reached maximum string length for clipboard.  Use Reports window to get "
        "the info you require.  Clipboard text has been truncated at this point!",
        "Limit reached!");
}

std::string DateDetailsCopy(const DateParts& parts, std::string_view details,
                            std::string_view tourText, std::string_view notes) {
    return CopyText(parts, details) + kCrLf + "On Tour:  " + std::string(tourText) + kCrLf + "\n" +
           std::string(notes);
}

std::string TourDetailsCopy(std::string_view name, std::string_view start, std::string_view end,
                            std::string_view notes) {
    return std::string(name) + "  " + std::string(start) + " - " + std::string(end) + kCrLf +
           std::string(notes);
}

ListCopy DateListCopy(const std::vector<DateListRow>& dates, const StatusTextFn& status,
                      const std::function<bool()>& keepGoing, std::size_t limit) {
    const std::string progressText = "Copying date list to clipboard (ESC to cancel) ";
    ListCopy copy;
    // Under a tiny limit the header itself can fail to fit, leaving truncated set so the loop
    // never runs.
    append(copy, std::string("Concert Date Listing") + kCrLf, limit);
    if (status) status(progressText + "0% ...");
    const std::size_t total = dates.size();
    std::size_t tenths = 0;
    // done only advances after a row is appended, so it counts the rows actually in the text.
    for (std::size_t done = 0; done < total && !copy.truncated;) {
        const DateListRow& d = dates[done];
        if (!append(copy, kCrLf + ColumnText(d.parts, "\t") + "\t" + d.details, limit)) break;
        ++done;
        // Cancelling is checked after the row is appended, so the row just written stays in the
        // copy.
        if (keepGoing && !keepGoing()) {
            copy.cancelled = true;
            break;
        }
        // Progress rises at most one tenth per row: with 25 dates, row 3 gives 10*3/25 = 1 > 0, so
        // "10% ..." is sent.
        if (10 * done / total > tenths) {
            ++tenths;
            if (status) status(progressText + std::to_string(tenths) + "0% ...");
        }
    }
    // The total counts every input row and is written only when the whole list went in; it too can
    // be refused by the limit.
    if (!copy.cancelled && !copy.truncated)
        append(copy,
               std::string(kCrLf) + kCrLf + "Total number of records:  " + std::to_string(total),
               limit);
    // The status text is cleared however the copy ended.
    if (status) status("");
    return copy;
}

ListCopy TourListCopy(const std::vector<TourRecord>& tours, std::size_t limit) {
    ListCopy copy;
    append(copy, std::string("Tour\tStart date\tEnd date") + kCrLf, limit);
    for (const auto& t : tours) {
        // Each tour line starts with the line break, and the end date is only written when there
        // is a start date.
        std::string line = kCrLf + t.name + "\t";
        if (t.start) {
            line += formatLongDate(*t.start);
            if (t.end) line += "\t" + formatLongDate(*t.end);
        }
        if (!append(copy, line, limit)) break;
    }
    return copy;
}

ListCopy RelatedListCopy(const DateParts& parts, std::string_view details,
                         const std::vector<RelatedRecording>& recordings, std::size_t limit) {
    ListCopy copy;
    append(copy,
           "Recordings for date: " + CopyText(parts, details) + kCrLf + "\n" +
               "Vol\tTitle\tCD #\tLabel\tMy Source\tSource\tIssue\tStatus" + kCrLf,
           limit);
    for (const auto& r : recordings) {
        std::string line = r.vol + "/" + r.ofVols + "\t" + r.title + "\t" + r.cdNo + "\t" +
                           r.maker + "\t" + r.myType + "\t" + r.type + "\t" + r.issue + "\t" +
                           r.status + kCrLf;
        if (!append(copy, line, limit)) break;
    }
    return copy;
}

} // namespace gv
