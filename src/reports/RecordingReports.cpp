/*
 * Writes the full, summary and booklet recording listings and reads the lists that the reports'
 * option pages offer. Each writer turns job.filters into a FilterClause whose WHERE text and
 * ordered values feed both a COUNT query for the progress maximum and the main query, and whose
 * lines are printed under the header. The main query is then stepped while per-recording prepared
 * statements are reset and rebound for each row. Song titles are loaded once into SongTitles so
 * that tracks of missing songs drop out without a join, and track times are summed as mm:ss
 * through TrackTotal or AddTrackTime.
 */
#include "reports/RecordingReports.h"

#include "reports/WriterFrame.h"

#include <cctype>
#include <unordered_map>

namespace gv::reports {

namespace {

// One filter: the Recordings column it tests, a member pointer to the RecordingFilters list of
// wanted values, and the text that starts its report line.
struct FilterColumn {
    const char* column;
    const std::vector<std::string> RecordingFilters::*values;
    const char* prefix;
};

// Status, Issue, Source, My Source: the order of the clause and of the lines.
const FilterColumn kFilterColumns[] = {
    {"Status", &RecordingFilters::status, "For Status = "},
    {"Issue", &RecordingFilters::issue, "For Issue  = "},
    {"Type", &RecordingFilters::source, "For Source = "},
    {"MyType", &RecordingFilters::mySource, "For My Source = "},
};

// Binds every value of `values` in order, from parameter 1.
void bindValues(Statement& s, const std::vector<Value>& values) {
    // Parameters count from 1 and must follow the order of the ? marks; BuildFilterClause keeps
    // that order by pushing each value as it writes its condition.
    int i = 1;
    for (const auto& v : values)
        s.bind(i++, v);
}

// The leading number of a text, as the basic Val() reads it.
int64_t leadingNumber(std::string_view text) {
    // Leading blanks are skipped, then one sign, then digits up to the first non-digit: " 12:"
    // gives 12, "-5x" gives -5, and "abc" or "" give 0.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t n = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        n = n * 10 + (text[i++] - '0');
    return negative ? -n : n;
}

std::string clockDigits(int64_t v) {
    // Pads to at least two characters: 7 gives "07", 125 stays "125".
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// Day ("@@"), Month ("!@@@"), Year, two blanks, Details.
std::string dateLine(const Statement& s, int day, int month, int year, int details) {
    // Day right-aligned in 2 and month left-aligned in 3, so " 5 Mar 72  X" lines up with
    // two-digit days.
    return AlignRight(s.getText(day), 2) + " " + AlignLeft(s.getText(month), 3) + " " +
           s.getText(year) + "  " + s.getText(details);
}

// Two blanks, Track ("@@"), Medley or a blank, a blank, the title in 49,
// two blanks, TT ("@@@@@") and " (mm:ss)".
std::string fullTrackLine(const Value& track, const Value& medley, const Value& title,
                          const Value& tt) {
    // A missing TT still takes five blanks, so " (mm:ss)" stays in the same column on every track
    // line.
    std::string m = present(medley) ? medley.toText() : " ";
    std::string t = present(tt) ? AlignRight(tt.toText(), 5) : std::string(5, ' ');
    return "  " + AlignRight(track.toText(), 2) + m + " " + AlignLeft(title.toText(), 49) + "  " +
           t + " (mm:ss)";
}

// Every track of a recording in track order, once for each concert it is
// linked to (ID rds Null: linked to none), with its song's ID (bound: the
// recording).
constexpr const char* kRecordingTracks =
    "SELECT rs.Track, rs.Medley, rs.[ID song], rs.TT, rds.[ID date], rds.[ID rds] "
    "FROM [Rec-Song] rs "
    "LEFT JOIN [Rec-Date-Song] rds ON rds.[ID rds] = rs.[ID rs] "
    "WHERE rs.[ID rec] = ? ORDER BY rs.Track, rs.Medley, rs.[ID rs]";

// A recording's tracks linked to one concert (bound: the date, the
// recording), found through the recording's few tracks rather than the
// concert's links across every recording; with the song's ID, looked up
// in SongTitles.
constexpr const char* kLinkedTracks =
    "SELECT rs.[ID song], rs.TT FROM [Rec-Song] rs "
    "JOIN [Rec-Date-Song] rds ON rds.[ID rds] = rs.[ID rs] "
    "WHERE +rds.[ID date] = ?1 AND rs.[ID rec] = ?2 ORDER BY rs.Track, rs.Medley, rs.[ID rs]";

// Every track of a recording (bound: the recording), like kLinkedTracks.
constexpr const char* kAllTracks = "SELECT [ID song], TT FROM [Rec-Song] WHERE [ID rec] = ? "
                                   "ORDER BY Track, Medley, [ID rs]";

// The two without their order, for a total that does not depend on it.
constexpr const char* kLinkedTimes = "SELECT rs.[ID song], rs.TT FROM [Rec-Song] rs "
                                     "JOIN [Rec-Date-Song] rds ON rds.[ID rds] = rs.[ID rs] "
                                     "WHERE +rds.[ID date] = ?1 AND rs.[ID rec] = ?2";
constexpr const char* kAllTimes = "SELECT [ID song], TT FROM [Rec-Song] WHERE [ID rec] = ?";

// A running total of track times, added as AddTrackTime adds them, kept as
// numbers rather than re-read from text at every track.
struct TrackTotal {
    // Summed as numbers, with seconds kept in 0-59 while every added time's seconds are in 0-59.
    int64_t minutes = 0, seconds = 0;

    // Adds "mm:ss" (a time without ':' adds nothing). False when its
    // seconds are outside 0-59: then the order of adding matters.
    bool add(std::string_view time) {
        // A time without ':' adds nothing and reports true, so it never forces an ordered re-add.
        size_t colon = time.find(':');
        if (colon == std::string_view::npos) return true;
        int64_t s = leadingNumber(time.substr(colon + 1));
        minutes += leadingNumber(time.substr(0, colon));
        seconds += s;
        // One carry is enough for valid input: two values of at most 59 sum to at most 118, so
        // 03:50 + 02:20 gives 5 and 70, then 6 and 10.
        if (seconds > 59) {
            minutes += 1;
            seconds -= 60;
        }
        // Only the seconds of this time are tested; "2:75" is still added but reports false.
        return s >= 0 && s <= 59;
    }
    // Minutes 6 and seconds 10 give "06:10".
    std::string text() const { return clockDigits(minutes) + ":" + clockDigits(seconds); }
};

// The song titles by ID, read once: a track whose song is gone is left out
// of the listings, as a join with Songs would.
class SongTitles {
public:
    // Without titles, only which songs there are (their titles read empty).
    explicit SongTitles(Database& db, bool withTitles = true) {
        // Without titles each song maps to a Null value, which still lets find tell existing songs
        // from missing ones.
        Statement s = db.prepare(withTitles ? "SELECT [ID song], [Song Title] FROM Songs"
                                            : "SELECT [ID song] FROM Songs");
        while (s.step())
            titles_.emplace(s.getInt(0), withTitles ? s.value(1) : Value());
    }
    // The title of the song of a track's ID song value; nullptr when gone.
    const Value* find(const Value& idSong) const {
        // A Null or non-integer ID song counts as missing, so its track is skipped as an inner
        // join with Songs would skip it.
        if (!idSong.isInt()) return nullptr;
        auto it = titles_.find(idSong.toInt());
        return it == titles_.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<int64_t, Value> titles_;
};

// The rows of the report's main query counted without its joins' order.
int64_t countRecordings(Database& db, const std::string& from, const FilterClause& clause) {
    // `from` and the clause's WHERE are joined as text, and the values are bound in clause order;
    // no result row gives 0.
    Statement s = db.prepare("SELECT COUNT(*) FROM " + from + " " + clause.where);
    bindValues(s, clause.values);
    return s.step() ? s.getInt(0) : 0;
}

void writeFilterLines(ReportFile& file, const FilterClause& clause) {
    // The filter lines are followed by one blank even when there are no filters.
    for (const auto& l : clause.lines)
        file.line(l);
    file.blank();
}

} // namespace

// For each listed column, its values become OR-ed equality tests on Recordings inside one
// parenthesis, and the columns are AND-ed: status {Own, Want} plus issue {CD} gives WHERE ((Status
// = ?) OR (Status = ?)) AND ((Issue = ?)), with values Own, Want, CD and the lines "For Status =
// Own, Want" and "For Issue  = CD".
FilterClause BuildFilterClause(const RecordingFilters& filters, FilterStyle style) {
    FilterClause out;
    for (const auto& col : kFilterColumns) {
        const auto& values = filters.*col.values;
        // A column with no values adds neither a condition nor a line, so an empty filter set
        // matches every recording.
        if (values.empty()) continue;
        std::string condition;
        std::string listed;
        for (const auto& v : values) {
            if (!condition.empty()) {
                condition += " OR ";
                listed += ", ";
            }
            condition += "(Recordings." + quoteIdent(col.column) + " = ?)";
            out.values.emplace_back(v);
            listed += v;
        }
        out.where += out.where.empty() ? "WHERE (" : " AND (";
        out.where += condition + ")";
        std::string prefix = col.prefix;
        // Only the full listing uses the wider Status prefix.
        if (style == FilterStyle::FullListing && col.values == &RecordingFilters::status)
            prefix = "For Status   = ";
        out.lines.push_back(prefix + listed);
    }
    // The booklet drops NoRept recordings only when a Status or My Source filter is set; the other
    // styles drop them whenever excludeMarked is set.
    bool exclude = filters.excludeMarked;
    if (style == FilterStyle::Booklet)
        exclude = exclude && (!filters.status.empty() || !filters.mySource.empty());
    // The test starts the WHERE when no column filter did, otherwise it is AND-ed onto it.
    if (exclude)
        out.where +=
            out.where.empty() ? "WHERE (Recordings.NoRept = 0)" : " AND (Recordings.NoRept = 0)";
    return out;
}

// Returns total unchanged when either text lacks ':'. Otherwise minutes and seconds are added with
// one carry: "03:50" plus "02:20" gives "06:10".
std::string AddTrackTime(const std::string& total, const std::string& time) {
    size_t a = total.find(':');
    size_t b = time.find(':');
    if (a == std::string::npos || b == std::string::npos) return total;
    int64_t seconds = leadingNumber(total.substr(a + 1)) + leadingNumber(time.substr(b + 1));
    int64_t minutes = leadingNumber(total.substr(0, a)) + leadingNumber(time.substr(0, b));
    if (seconds > 59) {
        minutes += 1;
        seconds -= 60;
    }
    return clockDigits(minutes) + ":" + clockDigits(seconds);
}

// Prints a block for each filtered recording, ordered by Title, Vol and ID rec: its details, then
// its tracks with no concert, then each of its concerts by DateID with the tracks linked to it.
WriterResult WriteFullListing(const ReportJob& job, ReportProgress& progress) {
    return RunWriter(
        job, progress, PlainFailureTexts("Bad File Name - ", "Recordings Report error"),
        [&](Database& db, ReportFile& file) -> WriterResult {
            FilterClause clause = BuildFilterClause(job.filters, FilterStyle::FullListing);
            file.line("FULL RECORDING INFORMATION:  " + job.libraryName + ".  Printed on " +
                      StampText(job.today));
            file.blank();
            writeFilterLines(file, clause);

            const std::string select =
                "SELECT Title, [CD no], Maker, Vol, [of vols], TDT, Type, MyType, Issue, Status, "
                "Notes, [ID rec], Quality FROM Recordings " +
                clause.where + " ORDER BY Title, Vol, [ID rec]";
            int64_t rows = countRecordings(db, "Recordings", clause);
            progress.setMaximum(rows > 0 ? rows : 1);

            // Loaded once for the whole report; each Track's title pointer points into this map,
            // which lives for the whole lambda.
            const SongTitles songs(db);
            Statement dates = db.prepare(
                "SELECT d.Day, d.Month, d.Year, d.Details, d.[ID date] FROM [Rec-Dates] rd "
                "JOIN Dates d ON rd.[ID date] = d.[ID date] WHERE rd.[ID rec] = ? "
                "ORDER BY d.DateID, d.[ID date]");
            Statement trackRows = db.prepare(kRecordingTracks);
            struct Track {
                Value track, medley;
                const Value* title;
                Value tt;
                bool linked; // to a concert, whose ID date follows
                Value idDate;
            };
            // Reused for each recording: cleared and refilled from trackRows.
            std::vector<Track> tracks;
            auto writeTrack = [&](const Track& t) {
                file.line(fullTrackLine(t.track, t.medley, *t.title, t.tt));
            };

            Statement main = db.prepare(select);
            bindValues(main, clause.values);
            while (main.step()) {
                int64_t idRec = main.getInt(11);
                progress.item(main.getText(0));
                file.line(Upper(main.getText(0)));
                file.line("Vol: " + AlignRight(main.getText(3), 2) + "/" +
                          AlignLeft(main.getText(4), 2) + "     Matrix #: " + main.getText(1));
                if (present(main.value(2))) file.line("Manufacturer:  " + main.getText(2));
                bool tdt = present(main.value(5));
                bool quality = present(main.value(12));
                // TDT and Quality share one line when both are present; either alone gets its own
                // line.
                if (tdt && quality)
                    file.line("TDT: " + main.getText(5) +
                              " (mm:ss)     Quality: " + main.getText(12));
                else if (tdt)
                    file.line("TDT: " + main.getText(5) + " (mm:ss)");
                else if (quality)
                    file.line("Quality: " + main.getText(12));
                file.zones({"Source:  " + main.getText(6), "My Source:  " + main.getText(7),
                            " Issue:  " + main.getText(8), "Status:  " + main.getText(9)});
                if (present(main.value(10))) file.line(main.getText(10));
                file.blank();

                // The recording's tracks are read once, then listed under
                // "no date" and under each of its concerts.
                tracks.clear();
                trackRows.reset();
                trackRows.bind(1, idRec);
                // The LEFT JOIN gives one row per link, so a track linked to two concerts is
                // stored twice and listed under each, while an unlinked track has a Null ID rds.
                while (trackRows.step()) {
                    const Value* title = songs.find(trackRows.value(2));
                    if (!title) continue;
                    tracks.push_back({trackRows.value(0), trackRows.value(1), title,
                                      trackRows.value(3), !trackRows.isNull(5),
                                      trackRows.value(4)});
                }
                // Set on the first unlinked track, so the heading prints only when there is one.
                bool any = false;
                for (const Track& t : tracks) {
                    if (t.linked) continue;
                    if (!any) file.line("Track listing without associated date:");
                    any = true;
                    writeTrack(t);
                }
                if (any) file.blank();
                if (progress.stopRequested()) return false;

                dates.reset();
                dates.bind(1, idRec);
                while (dates.step()) {
                    file.line(dateLine(dates, 0, 1, 2, 3));
                    // Each concert's tracks are picked from the stored list by equal ID date
                    // values, keeping track order.
                    const Value idDate = dates.value(4);
                    for (const Track& t : tracks)
                        if (t.linked && t.idDate == idDate) writeTrack(t);
                    file.blank();
                    if (progress.stopRequested()) return false;
                }
                file.blank(2);
                progress.advance();
                if (progress.stopRequested()) return false;
            }
            return true;
        });
}

// Prints one line per recording and concert link, with a date heading when the concert changes.
// subType 3 adds the song titles under each line, and subType 4 puts the date in a fixed-width
// column at the start of the line instead of on a line of its own.
WriterResult WriteSummaryListing(const ReportJob& job, ReportProgress& progress) {
    const int subType = job.subType;
    return RunWriter(
        job, progress, PlainFailureTexts("Bad File Name - ", "Recordings Summary Report error"),
        [&](Database& db, ReportFile& file) -> WriterResult {
            // The rows are sorted by date; SQLite's sort holds up to a page
            // cache's worth of rows in memory besides the cache itself: half
            // the usual cache keeps both small, at no cost in time.
            db.execScript("PRAGMA cache_size = -16384");
            FilterClause clause = BuildFilterClause(job.filters, FilterStyle::Summary);
            file.line("SUMMARY  LISTING:  " + job.libraryName + ".  Printed on " +
                      StampText(job.today));
            file.blank();
            writeFilterLines(file, clause);

            // One row per recording and concert; recordings without a concert first.
            const std::string select =
                "SELECT d.[ID date], d.Day, d.Month, d.Year, d.Details, Recordings.Title, "
                "Recordings.[CD no], Recordings.Vol, Recordings.[of vols], Recordings.TDT, "
                "Recordings.Type, Recordings.MyType, Recordings.Status, Recordings.Quality, "
                "Recordings.[ID rec] FROM Recordings "
                "LEFT JOIN [Rec-Dates] rd ON rd.[ID rec] = Recordings.[ID rec] "
                "LEFT JOIN Dates d ON rd.[ID date] = d.[ID date] " +
                clause.where +
                " ORDER BY d.DateID, d.Details, Recordings.Title, Recordings.Vol, "
                "Recordings.[ID rec], d.[ID date]";
            // Each recording once for each of its links (Dates is joined on
            // its key: at most one row).
            int64_t rows = countRecordings(
                db, "Recordings LEFT JOIN [Rec-Dates] rd ON rd.[ID rec] = Recordings.[ID rec]",
                clause);
            progress.setMaximum(rows > 0 ? rows : 1);

            // Titles are read only for subType 3; the other subtypes only need to know which songs
            // exist.
            const SongTitles songs(db, subType == 3);
            Statement allTracks = db.prepare(kAllTracks);
            Statement dateTracks = db.prepare(kLinkedTracks);
            Statement allTimes = db.prepare(kAllTimes);
            Statement dateTimes = db.prepare(kLinkedTimes);
            // The tracks of one row (bound: the date or nothing, the
            // recording) in track order or, when only the total is wanted,
            // in any order.
            auto tracksOf = [&](const std::optional<int64_t>& date, int64_t idRec,
                                bool ordered) -> Statement& {
                Statement& q =
                    date ? (ordered ? dateTracks : dateTimes) : (ordered ? allTracks : allTimes);
                q.reset();
                if (date)
                    q.bind(1, *date).bind(2, idRec);
                else
                    q.bind(1, idRec);
                return q;
            };

            const std::string blankPrefix(33, ' ');
            // A date prints only when it differs from the previous row's date. An undated row sets
            // this to empty, so the next dated row always prints its date.
            std::optional<int64_t> previousDate;
            Statement main = db.prepare(select);
            bindValues(main, clause.values);
            while (main.step()) {
                int64_t idRec = main.getInt(14);
                progress.item(main.getText(5));
                bool hasDate = !main.isNull(0);
                std::optional<int64_t> date;
                if (hasDate) date = main.getInt(0);

                std::string prefix;
                // subType 4 rows of the same concert as the previous row get blanks in place of
                // the date column.
                if (subType == 4) prefix = blankPrefix;
                if (hasDate && date != previousDate) {
                    if (subType == 4) {
                        std::string details = AlignLeft(FirstChars(main.getText(4), 20), 20);
                        // With no Month, five blanks stand in for " Mon ", so the year stays in
                        // its column.
                        if (main.isNull(2))
                            prefix = AlignRight(main.getText(1), 2) + "     " + main.getText(3) +
                                     "  " + details;
                        else
                            prefix = AlignRight(main.getText(1), 2) + " " +
                                     AlignLeft(main.getText(2), 3) + " " + main.getText(3) + "  " +
                                     details;
                    } else {
                        // Other subtypes print the date as a heading line above the recordings of
                        // that concert.
                        file.line(dateLine(main, 1, 2, 3, 4));
                    }
                }
                previousDate = date;

                // The total of times whose seconds are all 0-59 is the same
                // in any order; otherwise they are added again in order.
                TrackTotal sum;
                std::string titles;
                bool ordered = subType == 3;
                // The first pass reads in any order unless subType 3 needs titles. A time whose
                // seconds are outside 0-59 restarts the pass in track order with a cleared sum.
                // The break requires an unordered pass, so there are at most two passes.
                for (bool done = false; !done;) {
                    Statement& tracks = tracksOf(date, idRec, ordered);
                    sum = {};
                    done = true;
                    while (tracks.step()) {
                        const Value* title = songs.find(tracks.value(0));
                        if (!title) continue;
                        if (!tracks.isNull(1) && !sum.add(tracks.getText(1)) && !ordered) {
                            ordered = true;
                            done = false;
                            break;
                        }
                        if (subType == 3)
                            titles += (titles.empty() ? "   " : " / ") + title->toText();
                    }
                }
                const std::string total = sum.text();

                std::string line = prefix;
                // A total of "00:00" falls back to the recording's TDT, or to 9 blanks, which
                // match the three blanks and the 6-wide time column.
                if (total != "00:00")
                    line += "   " + AlignLeft(total, 6);
                else if (!main.isNull(9))
                    line += "   " + AlignLeft(main.getText(9), 6);
                else
                    line += std::string(9, ' ');
                line +=
                    main.isNull(13) ? std::string(11, ' ') : " " + AlignLeft(main.getText(13), 10);
                Value media = main.value(10);
                // When the first three letters of Status, upper-cased, are "OWN" and MyType is
                // set, MyType replaces Type in the media column.
                std::string status = Upper(FirstChars(main.getText(12), 3));
                if (status == "OWN" && !main.isNull(11)) media = main.value(11);
                line += media.isNull() ? std::string(11, ' ') : " " + AlignLeft(media.toText(), 10);
                // Vol and of vols as "2/3", left-aligned in 6 columns after "V".
                line += " V" + AlignLeft(main.getText(7) + "/" + main.getText(8), 6);
                std::string title = Upper(main.getText(5));
                // subType 4 cuts the title to 25 characters and leaves out the CD number.
                if (subType == 4)
                    line += AlignLeft(FirstChars(title, 25), 25);
                else
                    line += title;
                if (subType != 4 && !main.isNull(6)) line += " (" + main.getText(6) + ")";
                file.line(line);
                if (subType == 3) {
                    file.line(titles);
                    file.blank();
                }
                progress.advance();
                if (progress.stopRequested()) return false;
            }
            file.blank();
            return true;
        });
}

// Prints one line for the first recording of each title and indented volume lines for the
// recordings that follow it with the same title, then totals the items and the distinct titles.
WriterResult WriteBookletListing(const ReportJob& job, ReportProgress& progress) {
    return RunWriter(
        job, progress, PlainFailureTexts("Bad File Name - ", "Recordings Booklet Report error"),
        [&](Database& db, ReportFile& file) -> WriterResult {
            FilterClause clause = BuildFilterClause(job.filters, FilterStyle::Booklet);
            // With a Status or My Source filter, a present MyType is printed in place of Type.
            const bool myMedia = !job.filters.status.empty() || !job.filters.mySource.empty();
            file.line(job.libraryName + ":  Printed on " + StampText(job.today));
            file.blank();
            writeFilterLines(file, clause);
            file.blank();

            const std::string select = "SELECT Title, [CD no], Maker, Vol, [of vols], Type, "
                                       "Quality, [ID rec], MyType FROM Recordings " +
                                       clause.where + " ORDER BY Title, Vol, [ID rec]";
            int64_t rows = countRecordings(db, "Recordings", clause);
            progress.setMaximum(rows > 0 ? rows : 1);

            Statement dates = db.prepare("SELECT d.Day, d.Month, d.Year FROM [Rec-Dates] rd "
                                         "JOIN Dates d ON rd.[ID date] = d.[ID date] "
                                         "WHERE rd.[ID rec] = ? ORDER BY d.DateID, d.[ID date]");
            // Each concert of the recording as " D-M-YY", keeping only the last two characters of
            // the year, so "1972" gives "72"; shorter years are kept as they are.
            auto dateTexts = [&](int64_t idRec) {
                std::string out;
                dates.reset();
                dates.bind(1, idRec);
                while (dates.step()) {
                    std::string year = dates.getText(2);
                    if (year.size() > 2) year = year.substr(year.size() - 2);
                    out += " " + dates.getText(0) + "-" + dates.getText(1) + "-" + year;
                }
                return out;
            };

            int64_t items = 0;
            int64_t sets = 0;
            // Starts empty, so the first row always opens a set.
            std::optional<std::string> previousTitle;
            Statement main = db.prepare(select);
            bindValues(main, clause.values);
            while (main.step()) {
                ++items;
                std::string title = main.getText(0);
                progress.item(title);
                int64_t idRec = main.getInt(7);
                std::string quality = main.getText(6);
                if (title != previousTitle) {
                    ++sets;
                    std::string media =
                        myMedia && present(main.value(8)) ? main.getText(8) : main.getText(5);
                    std::string maker = present(main.value(2)) ? main.getText(2) : "?";
                    // A missing CD number prints "?)", so maker X and CD 123 give "T (X, 123) v1"
                    // followed by the dates.
                    std::string cd = present(main.value(1)) ? " " + main.getText(1) + ")" : "?)";
                    file.line(title + " (" + maker + "," + cd + " v" + main.getText(3) +
                              dateTexts(idRec) + "\t" + main.getText(4) + media + "\t" + quality);
                } else {
                    std::string cd = present(main.value(1)) ? " (" + main.getText(1) + ")" : "";
                    // A further volume of the same title gets only its volume, CD number, dates
                    // and quality, indented by a tab.
                    file.line("\tv" + main.getText(3) + cd + dateTexts(idRec) + "\t\t" + quality);
                }
                previousTitle = title;
                progress.advance();
                if (progress.stopRequested()) return false;
            }
            // Sets counts changes of title between consecutive rows; the ordering by Title groups
            // equal titles.
            file.line("Total of " + std::to_string(items) + " items, " + std::to_string(sets) +
                      " different multi-volume sets");
            file.blank(2);
            return true;
        });
}

Result<FilterChoices> ReadFilterChoices(const std::string& libraryPath) {
    return guarded("Database error", [&]() -> Result<FilterChoices> {
        auto db = Database::open(libraryPath, Database::Mode::ReadOnly);
        // Each list is read from the table named like its column, sorted by that column and with
        // Nulls skipped; guarded turns any error into the "Database error" failure.
        auto column = [&](const char* table) {
            std::vector<std::string> out;
            Statement s = db->prepare("SELECT " + quoteIdent(table) + " FROM " + quoteIdent(table) +
                                      " ORDER BY 1");
            while (s.step())
                if (!s.isNull(0)) out.push_back(s.getText(0));
            return out;
        };
        FilterChoices c;
        c.status = column("Status");
        c.issue = column("Issue");
        c.type = column("Type");
        return c;
    });
}

Result<std::vector<LyricsRecordingRow>> ReadLyricsRecordings(const std::string& libraryPath) {
    return guarded("Database error", [&]() -> Result<std::vector<LyricsRecordingRow>> {
        auto db = Database::open(libraryPath, Database::Mode::ReadOnly);
        std::vector<LyricsRecordingRow> rows;
        // Sorted like the listings: by Title, then Vol, then ID rec.
        Statement s = db->prepare("SELECT Vol, [of vols], Title, [CD no], [ID rec] "
                                  "FROM Recordings ORDER BY Title, Vol, [ID rec]");
        while (s.step())
            rows.push_back({s.getText(0), s.getText(1), s.getText(2), s.getText(3), s.getInt(4)});
        return rows;
    });
}

} // namespace gv::reports
