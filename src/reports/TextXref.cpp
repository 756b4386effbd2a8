/*
 * Writes the text cross-reference of one library, one entry per date in DateID order, comparing
 * the songs the Live table lists for that date with the songs the library's recordings hold of it.
 * Two statements are prepared once and re-bound for each date through songs(), which folds their
 * rows into one entry per song. Each date then takes one of three verdicts, or only its date line
 * when both lists are empty. RunWriter supplies the open library and the report file, and the body
 * returns false when the user stops.
 */
#include "reports/TextXref.h"

#include "reports/WriterFrame.h"

#include <algorithm>

namespace gv::reports {

namespace {

struct Song {
    int64_t id;
    std::string title;
    std::vector<std::string> carriers; // "Title  CD no" of the recordings holding it
};

// The songs a statement gives for a date (ID song, title and, for the
// recorded songs, the recording's title and CD no, Null without one), in
// the statement's order, each once with its distinct carriers.
std::vector<Song> songs(Statement& q, int64_t idDate) {
    q.reset();
    q.bind(1, idDate);
    std::vector<Song> out;
    // The played statement selects two columns and the recorded one four, so the column count
    // tells whether carrier columns are there to read.
    const bool withCarriers = q.columnCount() > 2;
    while (q.step()) {
        int64_t id = q.getInt(0);
        // Both statements order by title and then ID song, so all rows of one song are adjacent
        // and comparing with the last entry keeps each song once.
        if (out.empty() || out.back().id != id) out.push_back({id, q.getText(1), {}});
        // The recordings join is a LEFT JOIN, so a song with no matching recording gives Null in
        // column 2; it keeps the song with no carrier.
        if (!withCarriers || q.isNull(2)) continue;
        std::string carrier = q.getText(2) + "  " + q.getText(3);
        auto& list = out.back().carriers;
        // Carriers of one song arrive sorted by title and CD no, so a repeat is always the
        // previous entry.
        if (list.empty() || list.back() != carrier) list.push_back(std::move(carrier));
    }
    return out;
}

// A linear search over a single date's songs.
bool contains(const std::vector<Song>& list, int64_t id) {
    return std::any_of(list.begin(), list.end(), [id](const Song& s) { return s.id == id; });
}

} // namespace

WriterResult WriteTextXref(const ReportJob& job, ReportProgress& progress) {
    WriterTexts texts;
    texts.crossReferenceDbText = true;
    texts.badFileTitle = "Text XRef Report error!";
    return RunWriter(job, progress, texts, [&](Database& db, ReportFile& out) {
        out.line("CROSS-REFERENCE REPORT for:  " + job.libraryName + ".  Printed on " +
                 StampText(job.today));
        out.blank();
        progress.setMaximum(ProgressMaximum(db, "SELECT COUNT(*) FROM Dates"));
        auto played = db.prepare("SELECT DISTINCT l.[ID song], s.[Song Title] "
                                 "FROM Live l INNER JOIN Songs s ON l.[ID song] = s.[ID song] "
                                 "WHERE l.[ID date] = ? ORDER BY s.[Song Title], l.[ID song]");
        // The recorded songs with the recordings that hold them, in one
        // statement per date.
        auto recorded = db.prepare(
            "SELECT DISTINCT rs.[ID song], s.[Song Title], r.Title, r.[CD no] "
            "FROM [Rec-Date-Song] rds INNER JOIN [Rec-Song] rs ON rds.[ID rds] = rs.[ID rs] "
            "INNER JOIN Songs s ON s.[ID song] = rs.[ID song] "
            "LEFT JOIN Recordings r ON rs.[ID rec] = r.[ID rec] "
            "WHERE rds.[ID date] = ? "
            "ORDER BY s.[Song Title], rs.[ID song], r.Title, r.[CD no]");
        auto dates = db.prepare(
            "SELECT Day, Month, Year, Details, [ID date] FROM Dates ORDER BY DateID, [ID date]");
        while (dates.step()) {
            int64_t idDate = dates.getInt(4);
            out.line(ListingDate(dates.value(0), dates.value(1), dates.value(2)) + "  " +
                     dates.getText(3));
            auto live = songs(played, idDate);
            auto onRecord = songs(recorded, idDate);
            // The date has played songs but no recorded ones.
            if (!live.empty() && onRecord.empty()) {
                out.line("  No recordings known for this date!");
                out.blank();
            } else if (live.empty() && !onRecord.empty()) {
                out.line("  No Live details for this date.  These songs performed:");
                for (const Song& s : onRecord)
                    out.line("  " + s.title);
                out.blank();
            } else if (!live.empty()) {
                bool any = false;
                for (const Song& s : live) {
                    if (contains(onRecord, s.id)) continue;
                    if (!any) out.line("  Live listed, not on CD:");
                    any = true;
                    out.line("    " + s.title);
                }
                if (any) out.blank();
                for (const Song& s : onRecord) {
                    if (contains(live, s.id)) continue;
                    out.line("  CD, not in Live.  Song:  " + s.title);
                    for (const std::string& carrier : s.carriers)
                        out.line("    " + carrier);
                    out.blank();
                }
            }
            progress.advance();
            // Stop is tested once per date, after that date's lines are written.
            if (progress.stopRequested()) return false;
        }
        out.blank(2);
        return true;
    });
}

} // namespace gv::reports
