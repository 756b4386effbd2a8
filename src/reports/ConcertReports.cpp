/*
 * Writes the concert date listing and the set listings, and reads the tours used to choose set
 * lists. The date listing steps through every date joined to its tour and prints a tour heading
 * whenever the tour changes. The set listings print each date's line followed by its songs, using
 * one SetListPrinter whose statement is prepared once. They cover either every date or the tours
 * the job names, in the job's order. ReadSetListTours opens the library with a quiet progress.
 * ToursNamed turns names into tour ids and fails at the first unknown name.
 */
#include "reports/ConcertReports.h"

#include "concerts/ConcertDate.h"
#include "concerts/Tours.h"
#include "reports/WriterFrame.h"

#include <algorithm>
#include <optional>

namespace gv::reports {

namespace {

WriterTexts listingTexts() {
    WriterTexts t;
    t.badFileText = "Bad File name - ";
    return t;
}

// The songs of one date's set list: " 3a  Song" lines after the date line;
// nothing when the date has no set list.
class SetListPrinter {
public:
    // Prepared once and bound again for every date, so one printer serves a whole report.
    explicit SetListPrinter(Database& db)
        : songs_(db.prepare("SELECT l.[Concert no], l.[Medley no], s.[Song Title] "
                            "FROM Live l INNER JOIN Songs s ON l.[ID song] = s.[ID song] "
                            "WHERE l.[ID date] = ? "
                            "ORDER BY l.[Concert no], l.[Medley no], l.[ID live]")) {}

    void print(ReportFile& out, int64_t idDate, const std::string& dateLine) {
        // The reset comes before the bind so the statement can run again for the next date.
        songs_.reset();
        songs_.bind(1, idDate);
        bool first = true;
        while (songs_.step()) {
            // The date line is written only at the first song, so a date without songs prints
            // nothing.
            if (first) {
                out.blank();
                out.line(dateLine);
                first = false;
            }
            std::string medley = songs_.getText(1);
            // The number is right-aligned to two places, then comes the medley mark or a space;
            // number 12 without a medley and title T give "12   T".
            out.line(AlignRight(songs_.getText(0), 2) + (medley.empty() ? " " : medley) + "  " +
                     songs_.getText(2));
        }
    }

private:
    Statement songs_;
};

// One pass over the dates a statement gives (Day, Month, Year, Details,
// ID date); false when the user stopped it.
bool printDates(Statement& dates, SetListPrinter& printer, ReportFile& out,
                ReportProgress& progress) {
    while (dates.step()) {
        std::string line =
            ListingDate(dates.value(0), dates.value(1), dates.value(2)) + "\t" + dates.getText(3);
        printer.print(out, dates.getInt(4), line);
        progress.advance();
        if (progress.stopRequested()) return false;
    }
    return true;
}

} // namespace

// Gives empty text when the value does not parse as an ISO date, and callers use that to leave out
// a date range.
std::string TourDateText(const Value& isoDate) {
    auto d = parseIsoDate(isoDate.toText());
    return d ? formatShortDate(*d) : std::string();
}

Result<std::vector<SetListTour>> ReadSetListTours(const std::string& libraryPath) {
    ReportJob job;
    job.libraryPath = libraryPath;
    ReportProgress quiet;
    std::vector<SetListTour> tours;
    // The rows are gathered into tours from inside the callback; a failed read returns its status
    // instead of the list.
    auto read = WithLibrary(job, quiet, WriterTexts{}, [&](Database& db) -> WriterResult {
        auto q = db.prepare("SELECT [Tour name], [Start date], [End date], [ID Tour] FROM Tours "
                            "ORDER BY [Start date], [ID Tour]");
        while (q.step())
            tours.push_back(
                {q.getText(0), TourDateText(q.value(1)), TourDateText(q.value(2)), q.getInt(3)});
        return true;
    });
    if (!read) return read.status();
    return tours;
}

Result<std::vector<int64_t>> ToursNamed(const std::vector<SetListTour>& tours,
                                        const std::vector<std::string>& names) {
    std::vector<int64_t> ids;
    // Matching ignores case and takes the first tour of that name; the ids keep the order of the
    // names, and repeated names give repeated ids.
    for (const auto& name : names) {
        auto it = std::find_if(tours.begin(), tours.end(),
                               [&](const SetListTour& t) { return equalsNoCase(t.name, name); });
        if (it == tours.end()) return Status::failure("No tour '" + name + "'");
        ids.push_back(it->idTour);
    }
    return ids;
}

WriterResult WriteDateListing(const ReportJob& job, ReportProgress& progress) {
    return RunWriter(job, progress, listingTexts(), [&](Database& db, ReportFile& out) {
        out.line("Concert Date listing for:  " + job.libraryName);
        progress.setMaximum(ProgressMaximum(db, "SELECT COUNT(*) FROM Dates"));
        // Dates without a tour first, then the tours by their start dates.
        auto q = db.prepare("SELECT d.Day, d.Month, d.Year, d.Details, t.[ID Tour], t.[Tour name], "
                            "t.[Start date], t.[End date] "
                            "FROM Dates d LEFT JOIN Tours t ON d.[Tour id] = t.[ID Tour] "
                            "ORDER BY t.[Start date], d.DateID, d.[ID date]");
        std::optional<int64_t> previousTour;
        while (q.step()) {
            // A heading is printed only when the row's tour differs from the previous row's. A row
            // without a tour sets previousTour to empty, so a tour that returns after such rows
            // gets its heading again.
            if (!q.isNull(4) && previousTour != q.getInt(4)) {
                std::string start = TourDateText(q.value(6));
                std::string end = TourDateText(q.value(7));
                std::vector<std::string> items{q.getText(5)};
                // The range is added only when both ends parse.
                if (!start.empty() && !end.empty()) items.push_back("From " + start + " to " + end);
                out.blank();
                out.zones(items);
            }
            previousTour = q.isNull(4) ? std::nullopt : std::optional<int64_t>(q.getInt(4));
            out.line("  " + ListingDate(q.value(0), q.value(1), q.value(2)) + "\t" + q.getText(3));
            progress.advance();
            if (progress.stopRequested()) return false;
        }
        out.blank(2);
        return true;
    });
}

WriterResult WriteSetListings(const ReportJob& job, ReportProgress& progress) {
    return RunWriter(job, progress, listingTexts(), [&](Database& db, ReportFile& out) {
        out.line("CONCERT SET LISTINGS FOR:  " + job.libraryName);
        SetListPrinter printer(db);
        // When the library has no tours, the job's tour choice is ignored and every date is
        // printed.
        bool noTours = db.scalar("SELECT COUNT(*) FROM Tours").toInt() == 0;
        if (job.setLists.allDates || noTours) {
            progress.setMaximum(ProgressMaximum(db, "SELECT COUNT(*) FROM Dates"));
            auto dates = db.prepare("SELECT Day, Month, Year, Details, [ID date] FROM Dates "
                                    "ORDER BY DateID, [ID date]");
            if (!printDates(dates, printer, out, progress)) return false;
        } else {
            auto tour = db.prepare(
                "SELECT [Tour name], [Start date], [End date] FROM Tours WHERE [ID Tour] = ?");
            auto dates = db.prepare("SELECT Day, Month, Year, Details, [ID date] FROM Dates "
                                    "WHERE [Tour id] = ? ORDER BY DateID, [ID date]");
            for (int64_t idTour : job.setLists.tours) {
                tour.reset();
                tour.bind(1, idTour);
                if (!tour.step()) continue; // the tour is gone
                std::string name = tour.getText(0);
                std::string heading = "For Tour:  " + AlignLeft(name, 30);
                // Only the start date decides whether a range is shown; an end that does not parse
                // leaves nothing after "to".
                if (present(tour.value(1)))
                    heading +=
                        "  " + TourDateText(tour.value(1)) + " to " + TourDateText(tour.value(2));
                out.blank();
                out.line(heading);
                progress.item(name);
                // The maximum is set again for each tour, so the progress starts over for every
                // tour.
                progress.setMaximum(
                    ProgressMaximum(db, "SELECT COUNT(*) FROM Dates WHERE [Tour id] = ?", idTour));
                dates.reset();
                dates.bind(1, idTour);
                if (!printDates(dates, printer, out, progress)) return false;
            }
        }
        out.blank(2);
        return true;
    });
}

} // namespace gv::reports
