#include "reports/TextXref.h"

#include "reports/WriterFrame.h"

#include <algorithm>

namespace gv::reports {

namespace {

struct Song {
    int64_t id;
    std::string title;
};

std::vector<Song> songs(Statement& q, int64_t idDate) {
    q.reset();
    q.bind(1, idDate);
    std::vector<Song> out;
    while (q.step())
        out.push_back({q.getInt(0), q.getText(1)});
    return out;
}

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
        auto recorded = db.prepare(
            "SELECT DISTINCT rs.[ID song], s.[Song Title] "
            "FROM [Rec-Date-Song] rds INNER JOIN [Rec-Song] rs ON rds.[ID rds] = rs.[ID rs] "
            "INNER JOIN Songs s ON s.[ID song] = rs.[ID song] "
            "WHERE rds.[ID date] = ? ORDER BY s.[Song Title], rs.[ID song]");
        auto carriers = db.prepare(
            "SELECT DISTINCT r.Title, r.[CD no] "
            "FROM [Rec-Date-Song] rds INNER JOIN [Rec-Song] rs ON rds.[ID rds] = rs.[ID rs] "
            "INNER JOIN Recordings r ON rs.[ID rec] = r.[ID rec] "
            "WHERE rds.[ID date] = ? AND rs.[ID song] = ? ORDER BY r.Title, r.[CD no]");
        auto dates = db.prepare(
            "SELECT Day, Month, Year, Details, [ID date] FROM Dates ORDER BY DateID, [ID date]");
        while (dates.step()) {
            int64_t idDate = dates.getInt(4);
            out.line(ListingDate(dates.value(0), dates.value(1), dates.value(2)) + "  " +
                     dates.getText(3));
            auto live = songs(played, idDate);
            auto onRecord = songs(recorded, idDate);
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
                    carriers.reset();
                    carriers.bindAll(idDate, s.id);
                    while (carriers.step())
                        out.line("    " + carriers.getText(0) + "  " + carriers.getText(1));
                    out.blank();
                }
            }
            progress.advance();
            if (progress.stopRequested()) return false;
        }
        out.blank(2);
        return true;
    });
}

} // namespace gv::reports
