/*
 * Writes two listings of a library: an HTML page of concerts grouped under tour headings, each
 * with the collector's recordings of it, and a plain-text list of MP3 sources by date. Both run
 * inside RunWriter, which supplies the open library and the report file. Each advances progress
 * per date or per row and returns false when the user stops. Every library text placed in the page
 * passes through HtmlEscape.
 */
#include "reports/WebListing.h"

#include "reports/RecordingReports.h"
#include "reports/WriterFrame.h"

#include <optional>

namespace gv::reports {

// Replaces the five characters HTML treats as markup with entities, one byte at a time, so UTF-8
// sequences pass through unchanged. For example, "R&B <live>" becomes "R&amp;B &lt;live&gt;".
std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

WriterResult WriteWebListing(const ReportJob& job, ReportProgress& progress) {
    WriterTexts texts;
    texts.badFileTitle = "Web List Report error";
    return RunWriter(job, progress, texts, [&](Database& db, ReportFile& out) {
        out.line("<HTML>");
        out.line("<HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"
                 "</HEAD>");
        out.line("<BODY>");
        out.line("<H2>" + HtmlEscape(job.libraryName) + " listing, last updated " +
                 StampText(job.today) + "</H2>");
        out.line("<P><FONT SIZE=-1>");
        // The count and the listing share one FROM clause, so the progress maximum equals the
        // number of date rows.
        const char* from = "FROM Dates d INNER JOIN Tours t ON d.[Tour id] = t.[ID Tour] ";
        progress.setMaximum(ProgressMaximum(db, std::string("SELECT COUNT(*) ") + from));
        auto dates = db.prepare(std::string("SELECT d.[ID date], d.Day, d.Month, d.Year, "
                                            "d.Details, t.[ID Tour], t.[Tour name] ") +
                                from + "ORDER BY d.DateID, d.[ID date]");
        // A recording counts as the collector's when MyType is not empty. The second parameter,
        // set to 1, leaves out recordings with NoRept set.
        auto owned = db.prepare(
            "SELECT DISTINCT r.[ID rec], r.Title, r.[CD no], r.Vol, r.[of vols], r.TDT, "
            "r.Quality, r.MyType "
            "FROM [Rec-Dates] rd INNER JOIN Recordings r ON rd.[ID rec] = r.[ID rec] "
            "WHERE rd.[ID date] = ? AND IFNULL(r.MyType, '') <> '' AND (? = 0 OR r.NoRept = 0) "
            "ORDER BY r.Title, r.Vol, r.[ID rec]");
        auto anyRecording = db.prepare("SELECT 1 FROM [Rec-Dates] WHERE [ID date] = ? LIMIT 1");
        auto times = db.prepare("SELECT rs.TT FROM [Rec-Date-Song] rds "
                                "INNER JOIN [Rec-Song] rs ON rds.[ID rds] = rs.[ID rs] "
                                "WHERE rds.[ID date] = ? AND rs.[ID rec] = ? AND rs.TT IS NOT NULL "
                                "ORDER BY rs.Track, rs.Medley, rs.[ID rs]");
        const int exclude = ExcludeMarked(job) ? 1 : 0;
        std::optional<int64_t> previousTour;
        while (dates.step()) {
            int64_t idDate = dates.getInt(0);
            // previousTour starts empty, so the first date also opens a heading. Its "</FONT></P>"
            // closes the paragraph opened after the H2. Dates run in DateID order, so a tour whose
            // dates are interleaved with another's gets a new heading each time it resumes.
            if (previousTour != dates.getInt(5)) {
                out.line("</FONT></P>");
                out.line("<H3>" + HtmlEscape(dates.getText(6)) + "</H3>");
                out.line("<P><FONT SIZE=-1>");
                previousTour = dates.getInt(5);
            }
            std::string dateText =
                HtmlEscape(ListingDate(dates.value(1), dates.value(2), dates.value(3))) + "\t" +
                HtmlEscape(dates.getText(4));
            owned.reset();
            owned.bindAll(idDate, exclude);
            bool any = false;
            while (owned.step()) {
                // The bold date line is written only before the date's first owned recording.
                if (!any) out.line("<B>" + dateText + "</B><BR>");
                any = true;
                std::string text = HtmlEscape(owned.getText(1));
                if (present(owned.value(2))) text += ", #" + HtmlEscape(owned.getText(2));
                text +=
                    ", Vol " + HtmlEscape(owned.getText(3)) + "/" + HtmlEscape(owned.getText(4));
                // The track times of this recording at this date are summed from "00:00". If no
                // track has a time, the total stays "00:00" and the recording's TDT is shown
                // instead, when present.
                std::string total = "00:00";
                times.reset();
                times.bindAll(idDate, owned.getInt(0));
                while (times.step())
                    total = AddTrackTime(total, times.getText(0));
                if (total != "00:00")
                    text += ", " + HtmlEscape(total);
                else if (present(owned.value(5)))
                    text += ", " + HtmlEscape(owned.getText(5));
                if (present(owned.value(6))) text += ", " + HtmlEscape(owned.getText(6));
                // MyType is always appended; the query has already made it non-empty.
                text += ", " + HtmlEscape(owned.getText(7));
                out.line(">>" + text + "<BR>");
                if (progress.stopRequested()) return false;
            }
            // With no owned recording to list, the date is marked Wanted only when some recording
            // of it is in Rec-Dates. A date with none writes nothing at all.
            if (!any) {
                anyRecording.reset();
                anyRecording.bind(1, idDate);
                if (anyRecording.step()) out.line("<B>**" + dateText + " - ! Wanted !</B><BR>");
            }
            progress.advance();
            if (progress.stopRequested()) return false;
        }
        // The last tour's paragraph is closed too, so every element of the
        // page ends where it began.
        out.line("</FONT></P>");
        out.line("</BODY>");
        out.line("</HTML>");
        return true;
    });
}

WriterResult WriteMp3Listing(const ReportJob& job, ReportProgress& progress) {
    WriterTexts texts;
    texts.badFileTitle = "MP3 List Report error";
    return RunWriter(job, progress, texts, [&](Database& db, ReportFile& out) {
        out.line(job.libraryName + " MP3 file listing, last updated " + StampText(job.today));
        out.blank();
        // One row per MP3 source of each recording of each date, so a recording on several dates
        // appears under each of them.
        const char* from = "FROM Dates d INNER JOIN [Rec-Dates] rd ON d.[ID date] = rd.[ID date] "
                           "INNER JOIN [MP3 src] m ON rd.[ID rec] = m.[ID rec] "
                           "INNER JOIN Recordings r ON m.[ID rec] = r.[ID rec] ";
        progress.setMaximum(ProgressMaximum(db, std::string("SELECT COUNT(*) ") + from));
        auto q = db.prepare(std::string("SELECT d.Day, d.Month, d.Year, d.Details, m.Sample, "
                                        "m.CDVol, m.CDFlag, r.Vol, r.[of vols], r.Title ") +
                            from +
                            "ORDER BY d.DateID, r.Vol, r.[of vols], d.[ID date], r.Title, "
                            "m.[ID mp3]");
        while (q.step()) {
            std::string line =
                ListingDate(q.value(0), q.value(1), q.value(2)) + "\t" + q.getText(3);
            // The CD number is added only when CDFlag is set and CDVol is present. Sample is added
            // followed by " kbps".
            if (q.getBool(6) && present(q.value(5))) line += ", on CD #" + q.getText(5);
            if (present(q.value(4))) line += ", " + q.getText(4) + " kbps";
            line += " - " + q.getText(7) + "/" + q.getText(8) + " " + q.getText(9);
            out.line(line);
            progress.advance();
            if (progress.stopRequested()) return false;
        }
        out.blank(2);
        return true;
    });
}

} // namespace gv::reports
