/*
 * Writes three text reports through RunWriter. Each starts with a heading made of a label, the
 * library name and the print date, then steps a query row by row, advancing the progress and
 * returning false when a stop is asked. Concerts Wanted groups the rows of recordings by concert
 * and prints a concert only when none of its rows owns it. Information and Announcements print a
 * title or date line and then the stored text through WithCrLf.
 */
#include "reports/ConcertInquiries.h"

#include "reports/WriterFrame.h"

#include <optional>

namespace gv::reports {

namespace {

WriterTexts inquiryTexts(const char* fileTitle) {
    WriterTexts t;
    t.badFileTitle = fileTitle;
    return t;
}

std::string heading(const char* what, const ReportJob& job) {
    return std::string(what) + job.libraryName + ".  Printed on " + StampText(job.today);
}

} // namespace

WriterResult WriteConcertsWanted(const ReportJob& job, ReportProgress& progress) {
    return RunWriter(
        job, progress, inquiryTexts("Wanted Report error"), [&](Database& db, ReportFile& out) {
            out.line(heading("CONCERTS WANTED FOR:  ", job));
            out.blank();
            const bool exclude = ExcludeMarked(job);
            // The parameter is 1 when ExcludeMarked holds, so recordings with a nonzero NoRept
            // drop out; with 0 the first test passes every row. The count and the query share this
            // clause, so the progress maximum equals the rows stepped.
            const char* from =
                "FROM Dates d INNER JOIN [Rec-Dates] rd ON d.[ID date] = rd.[ID date] "
                "INNER JOIN Recordings r ON r.[ID rec] = rd.[ID rec] "
                "WHERE (? = 0 OR r.NoRept = 0) ";
            // The maximum is at least 1, even when no rows match.
            progress.setMaximum(std::max<int64_t>(
                1, db.scalar(std::string("SELECT COUNT(*) ") + from, exclude ? 1 : 0).toInt()));
            // One row per concert and recording of it, grouped by concert.
            auto q = db.query(std::string("SELECT d.[ID date], d.Day, d.Month, d.Year, d.Details, "
                                          "r.MyType, d.Wanted ") +
                                  from + "ORDER BY d.DateID, d.Details, d.[ID date]",
                              exclude ? 1 : 0);
            int64_t count = 0;
            // concert stays empty until the first row, so calling judge before any row prints
            // nothing.
            std::optional<int64_t> concert;
            bool owned = false;
            std::string line;
            // Prints the pending concert when none of its rows owned it; it runs at each change of
            // concert and once after the loop for the last group.
            auto judge = [&] {
                if (concert && !owned) {
                    out.line(line);
                    ++count;
                }
            };
            // A row owns its concert when MyType is not empty and Wanted is not "*"; a concert
            // with two recordings, one with an empty MyType and one with a set MyType, is owned
            // and not printed unless it is marked "*".
            while (q.step()) {
                int64_t id = q.getInt(0);
                if (concert != id) {
                    judge();
                    concert = id;
                    owned = false;
                    line = ListingDate(q.value(1), q.value(2), q.value(3)) + "\t" + q.getText(4);
                }
                // A concert marked wanted stays wanted whatever it is on.
                if (!q.getText(5).empty() && q.getText(6) != "*") owned = true;
                progress.advance();
                // Stopping returns before judge runs, so the concert being read is not printed.
                if (progress.stopRequested()) return false;
            }
            judge();
            out.blank();
            out.line("Total number =  " + std::to_string(count));
            out.blank(2);
            return true;
        });
}

WriterResult WriteInformationTable(const ReportJob& job, ReportProgress& progress) {
    return RunWriter(job, progress, inquiryTexts("Information Report error"),
                     [&](Database& db, ReportFile& out) {
                         out.line(heading("INFORMATION FROM:  ", job));
                         out.blank();
                         progress.setMaximum(ProgressMaximum(db, "SELECT COUNT(*) FROM Info"));
                         auto q =
                             db.prepare("SELECT Title, Notes FROM Info ORDER BY Title, [ID info]");
                         while (q.step()) {
                             out.blank();
                             out.line(q.getText(0));
                             out.line(WithCrLf(q.getText(1)));
                             progress.advance();
                             if (progress.stopRequested()) return false;
                         }
                         out.blank(2);
                         return true;
                     });
}

WriterResult WriteAnnouncements(const ReportJob& job, ReportProgress& progress) {
    return RunWriter(
        job, progress, inquiryTexts("Stagetalk Report error"), [&](Database& db, ReportFile& out) {
            out.line(heading("ANNOUNCEMENTS FROM:  ", job));
            out.blank();
            const char* from = "FROM Stagetalk t INNER JOIN Dates d ON t.[ID Date] = d.[ID date] ";
            progress.setMaximum(ProgressMaximum(db, std::string("SELECT COUNT(*) ") + from));
            auto q =
                db.prepare(std::string("SELECT d.Day, d.Month, d.Year, d.Details, t.Stagetalk ") +
                           from + "ORDER BY d.DateID, t.[ID tlk]");
            while (q.step()) {
                out.blank();
                // This date line joins the raw Day, Month and Year texts, unlike the ListingDate
                // used by the wanted report.
                out.line(q.getText(0) + " " + q.getText(1) + " " + q.getText(2) + "  " +
                         q.getText(3));
                out.line(WithCrLf(q.getText(4)));
                progress.advance();
                if (progress.stopRequested()) return false;
            }
            out.blank(2);
            return true;
        });
}

} // namespace gv::reports
