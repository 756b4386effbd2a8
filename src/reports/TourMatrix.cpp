/*
 * Writes one tab-separated matrix file per tour of a library. WriteTourMatrix checks the folder
 * and claims every file name through ClaimTourMatrixFiles before any file is written, and that
 * call asks once before replacing existing files. It then walks the tours in start-date order. For
 * each tour, TourWriter::build fills a fresh Matrix and TourWriter::write puts it into a work file
 * that is committed onto the tour's name. TourWriter prepares its six statements once per library
 * and re-binds them to each tour's ID. build must run before write, because write sizes each
 * column by the note pieces that build leaves in it.
 */
#include "reports/TourMatrix.h"

#include "concerts/ConcertDate.h"
#include "reports/ReportRun.h"
#include "reports/ReportText.h"
#include "reports/WriterFrame.h"
#include "store/LibraryFiles.h"
#include "store/OutputFile.h"
#include "store/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace gv::reports {

namespace {

// Pads on the left with zeros up to width and keeps a longer number whole: (7, 3) gives "007" and
// (1234, 3) gives "1234".
std::string zeroPadded(int v, int width) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
    return s;
}

// "Mar 1972"; empty for Null or no date.
std::string monthYear(const Value& iso) {
    // The value is read as ISO date text. Null or text that does not parse gives an empty string,
    // so the first line ends in "Name - ".
    auto d = parseIsoDate(iso.toText());
    return d ? std::string(MonthAbbrev(d->month)) + " " + zeroPadded(d->year, 4) : std::string();
}

// One tour's table: a column per concert, a row per song. Most cells are
// empty: a row keeps only its filled cells, in column order.
class Matrix {
public:
    struct Column {
        int64_t idDate;
        std::string heading;
        std::vector<std::string> notes; // the note, split over one column or more
    };

    // A column's index is its position in columns_, and columnOf_ maps the concert's ID date to
    // that index. Columns are added in the order of the dates statement.
    void addColumn(int64_t idDate, std::string heading) {
        columnOf_.emplace(idDate, int(columns_.size()));
        columns_.push_back({idDate, std::move(heading), {}});
    }
    // The column of a concert, -1 for none.
    int columnOf(int64_t idDate) const {
        auto it = columnOf_.find(idDate);
        return it == columnOf_.end() ? -1 : it->second;
    }
    // The row of a song, made at the end when it has none.
    size_t row(int64_t idSong, const std::string& title) {
        // try_emplace inserts only for a new song. titles_ and cells_ then grow together, so one
        // row index serves both.
        auto [it, added] = rowOf_.try_emplace(idSong, titles_.size());
        if (added) {
            titles_.push_back(title);
            cells_.emplace_back();
        }
        return it->second;
    }
    // A row's cells stay sorted by column. The usual case asks for a column past the last one and
    // appends. Otherwise a binary search finds the column and inserts an empty cell there if it is
    // absent: with cells at columns 0 and 4, asking for 2 inserts between them.
    std::string& cell(size_t row, int col) {
        auto& cells = cells_[row];
        if (cells.empty() || cells.back().first < col) return cells.emplace_back(col, "").second;
        auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                   [](const auto& c, int col) { return c.first < col; });
        if (it == cells.end() || it->first != col) it = cells.emplace(it, col, "");
        return it->second;
    }
    std::vector<Column>& columns() { return columns_; }
    const std::vector<std::string>& titles() const { return titles_; }
    const std::vector<std::pair<int, std::string>>& cells(size_t row) const { return cells_[row]; }

private:
    std::vector<Column> columns_;
    std::unordered_map<int64_t, int> columnOf_;
    std::vector<std::string> titles_;
    std::vector<std::vector<std::pair<int, std::string>>> cells_;
    std::unordered_map<int64_t, size_t> rowOf_;
};

// Puts a mark in front of a cell unless it already begins with it.
void mark(std::string& cell, char m) {
    // Only the first character is tested, so marking "12" with '*' gives "*12" and marking it
    // again leaves it unchanged.
    if (cell.empty() || cell.front() != m) cell.insert(cell.begin(), m);
}

// "Title" or "Title 2/3" for a recording of several volumes (columns 0-2:
// Title, Vol, of vols).
std::string noteItem(Statement& q) {
    std::string text = q.getText(0);
    // Vol and of vols are added only when of vols exceeds 1, so "Title", 2, 3 gives "Title 2/3"
    // and a single volume gives the bare title.
    if (q.getInt(2) > 1) text += " " + q.getText(1) + "/" + q.getText(2);
    return text;
}

// A tour is read with a few queries for the whole tour, each bound to the
// tour's ID, rather than a few for every concert.
class TourWriter {
public:
    // owned_ takes recordings whose Status begins with "Own". others_ takes every other recording,
    // including those with a Null Status. Together they put each recording of a date into exactly
    // one of the two statements.
    explicit TourWriter(Database& db)
        : dates_(db.prepare("SELECT [ID date], Day, Month, Year, Details FROM Dates "
                            "WHERE [Tour id] = ? ORDER BY DateID, [ID date]")),
          songs_(db.prepare("SELECT DISTINCT s.[ID song], s.[Song Title] "
                            "FROM Dates d INNER JOIN Live l ON d.[ID date] = l.[ID date] "
                            "INNER JOIN Songs s ON l.[ID song] = s.[ID song] "
                            "WHERE d.[Tour id] = ? ORDER BY s.[Song Title], s.[ID song]")),
          setLists_(db.prepare(
              "SELECT l.[ID date], l.[ID song], s.[Song Title], l.[Concert no], l.[Medley no] "
              "FROM Dates d INNER JOIN Live l ON d.[ID date] = l.[ID date] "
              "INNER JOIN Songs s ON l.[ID song] = s.[ID song] WHERE d.[Tour id] = ? "
              "ORDER BY l.[ID date], l.[Concert no], l.[Medley no], l.[ID live]")),
          // The songs recorded at each concert, the collector's own
          // recordings first, then concert by concert in column order.
          recorded_(db.prepare(
              "SELECT DISTINCT rds.[ID date], s.[ID song], s.[Song Title], "
              "(COALESCE(r.Status, '') LIKE 'Own%') AS own, d.DateID "
              "FROM Dates d INNER JOIN [Rec-Date-Song] rds ON rds.[ID date] = d.[ID date] "
              "INNER JOIN [Rec-Song] rs ON rds.[ID rds] = rs.[ID rs] "
              "INNER JOIN Songs s ON rs.[ID song] = s.[ID song] "
              "INNER JOIN Recordings r ON rs.[ID rec] = r.[ID rec] WHERE d.[Tour id] = ? "
              "ORDER BY own DESC, d.DateID, rds.[ID date], s.[Song Title], s.[ID song]")),
          owned_(db.prepare("SELECT DISTINCT r.Title, r.Vol, r.[of vols], r.Status, r.[ID rec], "
                            "rd.[ID date], d.DateID FROM Dates d "
                            "INNER JOIN [Rec-Dates] rd ON rd.[ID date] = d.[ID date] "
                            "INNER JOIN Recordings r ON rd.[ID rec] = r.[ID rec] "
                            "WHERE d.[Tour id] = ? AND r.Status LIKE 'Own%' "
                            "ORDER BY d.DateID, rd.[ID date], r.Status, r.Title, r.Vol, "
                            "r.[ID rec]")),
          others_(db.prepare("SELECT DISTINCT r.Title, r.Vol, r.[of vols], r.[ID rec], "
                             "rd.[ID date], d.DateID FROM Dates d "
                             "INNER JOIN [Rec-Dates] rd ON rd.[ID date] = d.[ID date] "
                             "INNER JOIN Recordings r ON rd.[ID rec] = r.[ID rec] "
                             "WHERE d.[Tour id] = ? "
                             "AND (r.Status IS NULL OR r.Status NOT LIKE 'Own%') "
                             "ORDER BY d.DateID, rd.[ID date], r.Title, r.Vol, r.[ID rec]")) {}

    // Builds the matrix of one tour; false when the user stopped it.
    bool build(int64_t idTour, Matrix& m, ReportProgress& progress) {
        // Columns come first so that every later statement can map its ID date to a column.
        dates_.reset();
        dates_.bind(1, idTour);
        while (dates_.step())
            m.addColumn(dates_.getInt(0), dates_.getText(1) + "-" + dates_.getText(2) + "-" +
                                              dates_.getText(3) + " " + dates_.getText(4));
        // Stop is tested between the tour's statements, not after every row.
        if (progress.stopRequested()) return false;

        songs_.reset();
        songs_.bind(1, idTour);
        // Rows are made for every song played on the tour, in title order. Songs seen only on
        // recordings get their rows later from row() and follow after these.
        while (songs_.step())
            m.row(songs_.getInt(0), songs_.getText(1));
        if (progress.stopRequested()) return false;

        setLists_.reset();
        setLists_.bind(1, idTour);
        while (setLists_.step()) {
            // A date that is not among the tour's columns gives -1, and its rows are skipped.
            const int c = m.columnOf(setLists_.getInt(0));
            if (c < 0) continue;
            std::string& cell = m.cell(m.row(setLists_.getInt(1), setLists_.getText(2)), c);
            // Several entries for one song at one concert are joined with ';': a song played at
            // positions 3 and 17 gives "3;17". Each entry is Concert no followed directly by
            // Medley no.
            if (!cell.empty()) cell += ";";
            cell += setLists_.getText(3) + setLists_.getText(4);
        }
        if (progress.stopRequested()) return false;

        recorded_.reset();
        recorded_.bind(1, idTour);
        while (recorded_.step()) {
            const int c = m.columnOf(recorded_.getInt(0));
            if (c < 0) continue;
            // Own rows come first in recorded_'s order. A cell holding no set-list entry becomes
            // just the mark.
            mark(m.cell(m.row(recorded_.getInt(1), recorded_.getText(2)), c),
                 recorded_.getInt(3) ? '*' : '!');
        }
        if (progress.stopRequested()) return false;

        // The notes also decide how many file columns each concert takes.
        notes(idTour, m);
        if (progress.stopRequested()) return false;
        return true;
    }

    // Writes the heading line, one line per song and then the notes line. A concert whose note was
    // split into k pieces takes k columns: its heading is repeated k times and each song line adds
    // k-1 empty columns after its cell. For example, pieces of 1 and 2 give the heading
    // "\tA\tB\tB". notes() gives every column at least one piece, and the size()-1 padding depends
    // on that.
    void write(ReportFile& out, const std::string& firstLine, Matrix& m) {
        out.line(firstLine);
        std::string line;
        for (const auto& column : m.columns())
            for (size_t k = 0; k < column.notes.size(); ++k)
                line += "\t" + column.heading;
        out.line(line);
        for (size_t r = 0; r < m.titles().size(); ++r) {
            line = m.titles()[r];
            const auto& cells = m.cells(r);
            auto next = cells.begin();
            for (int c = 0; c < int(m.columns().size()); ++c) {
                line += '\t';
                // Cells are sorted by column, so one forward cursor meets each filled cell at its
                // own column.
                if (next != cells.end() && next->first == c) line += (next++)->second;
                // A long note's further columns stay empty.
                line.append(m.columns()[size_t(c)].notes.size() - 1, '\t');
            }
            out.line(line);
        }
        line.clear();
        // The last line puts each note piece under its own copy of the concert's heading.
        for (const auto& column : m.columns())
            for (const auto& note : column.notes)
                line += "\t" + note;
        out.line(line);
    }

private:
    // Each concert's note: its owned recordings, " <=> " and its other
    // recordings; a long note goes on in further columns for the concert.
    void notes(int64_t idTour, Matrix& m) {
        struct Note {
            std::string owned, others;
            bool anyOwned = false, anyOther = false;
        };
        // Holds one Note per column, indexed by column.
        std::vector<Note> parts(m.columns().size());
        auto collect = [&](Statement& q, int dateColumn, bool owned) {
            q.reset();
            q.bind(1, idTour);
            while (q.step()) {
                const int c = m.columnOf(q.getInt(dateColumn));
                if (c < 0) continue;
                Note& n = parts[size_t(c)];
                std::string& text = owned ? n.owned : n.others;
                bool& any = owned ? n.anyOwned : n.anyOther;
                // any records whether the text already holds an item, so ", " goes only between
                // items.
                if (any) text += ", ";
                text += noteItem(q);
                any = true;
            }
        };
        // The ID date sits at column 5 of owned_ and column 4 of others_.
        collect(owned_, 5, true);
        collect(others_, 4, false);
        for (size_t c = 0; c < parts.size(); ++c) {
            const Note& n = parts[c];
            std::string note;
            // The note is the owned items, then " <=> ", then the others. With only others it
            // begins with " <=> ", and with neither it is empty. For example, owned "A" and others
            // "B, C" give "A <=> B, C".
            if (n.anyOwned) note = n.owned + " <=> ";
            if (n.anyOther) note += (n.anyOwned ? "" : " <=> ") + n.others;
            auto& pieces = m.columns()[c].notes;
            // The note is cut again and again until the rest is empty. The last piece is pushed
            // whole, so an empty note still gives one piece.
            for (;;) {
                auto [keep, rest] = SplitMatrixNote(note);
                if (rest.empty()) {
                    pieces.push_back(std::move(note));
                    break;
                }
                pieces.push_back(std::move(keep));
                note = std::move(rest);
            }
        }
    }

    Statement dates_, songs_, setLists_, recorded_, owned_, others_;
};

} // namespace

// Folder "/r/", library 1 and tour 12 give "/r/01012.TXT". The folder is joined as given, with no
// separator added.
std::string TourMatrixFileName(const std::string& folder, int libraryNumber, int tourNumber) {
    return folder + zeroPadded(libraryNumber, 2) + zeroPadded(tourNumber, 3) + ".TXT";
}

std::pair<std::string, std::string> SplitMatrixNote(const std::string& note) {
    // The length is counted in UTF-8 characters, not bytes. A longer note is cut after the last
    // comma within its first kMatrixNoteLimit characters, and that comma stays with the first
    // part. With no comma there, the cut falls exactly at the limit.
    if (utf8Length(note) <= static_cast<size_t>(kMatrixNoteLimit)) return {note, {}};
    std::string head = FirstChars(note, kMatrixNoteLimit);
    size_t comma = head.find_last_of(',');
    // Since items are joined with ", ", the rest usually begins with the space that followed the
    // comma.
    size_t cut = comma == std::string::npos ? head.size() : comma + 1;
    return {note.substr(0, cut), note.substr(cut)};
}

WriterResult ClaimTourMatrixFiles(const std::string& folder, int libraryNumber, int tours,
                                  ReportProgress& progress) {
    // Every name is checked before any file is written. A name lstat cannot find is free. One that
    // exists must pass access(W_OK), or the failure carries errno's text.
    std::vector<std::string> existing;
    for (int n = 1; n <= tours; ++n) {
        std::string path = TourMatrixFileName(folder, libraryNumber, n);
        if (Status s = CheckOutputFile(path, {}); !s) return s;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (::access(path.c_str(), W_OK) != 0)
            return Status::failure("Cannot write " + path + ": " + std::strerror(errno),
                                   "Text XRef Report error!", errno);
        existing.push_back(path);
    }
    // The result is true when nothing would be replaced, and otherwise the host's answer; false
    // ends the run with no file written.
    return existing.empty() || progress.confirmReplace(existing);
}

WriterResult WriteTourMatrix(const ReportJob& job, ReportProgress& progress) {
    WriterTexts texts;
    texts.crossReferenceDbText = true;
    texts.badFileTitle = "Text XRef Report error!";
    // CheckReportFolder gives an empty string when job.outPath fails its check.
    const std::string folder = CheckReportFolder(job.outPath);
    if (folder.empty()) return Status::failure("Bad file/directory name", "Select directory");
    return WithLibrary(job, progress, texts, [&](Database& db) -> WriterResult {
        progress.setMaximum(ProgressMaximum(db, "SELECT COUNT(*) FROM Tours"));
        // Files are numbered from 1 by the count of Tours, which matches the loop below taking
        // tour n to file n.
        WriterResult claimed = ClaimTourMatrixFiles(
            folder, job.libraryIndex + 1,
            static_cast<int>(db.scalar("SELECT COUNT(*) FROM Tours").toInt()), progress);
        // The run ends here on a failure, or when the host declined the replacement.
        if (!claimed.ok() || !*claimed) return claimed;
        TourWriter writer(db);
        auto tours = db.prepare("SELECT [ID Tour], [Tour name], [Start date] FROM Tours "
                                "ORDER BY [Start date], [ID Tour]");
        int n = 0;
        while (tours.step()) {
            ++n;
            std::string name = tours.getText(1);
            progress.item(name);
            Matrix m;
            // Stopping during build returns with the files of earlier tours already in place.
            if (!writer.build(tours.getInt(0), m, progress)) return false;
            // Each file is written whole beside its name and then put in place.
            std::string path = TourMatrixFileName(folder, job.libraryIndex + 1, n);
            // An error code of 0 gives an empty reason.
            auto reason = [](int err) { return err ? std::strerror(err) : std::string(); };
            WorkFile work;
            // A failure at any step returns through BadFile before commit is reached.
            if (Status s = work.create(path); !s) return BadFile(texts, path, reason(s.code));
            auto out = ReportFile::append(work.path(), path);
            if (!out) return BadFile(texts, path, reason(errno));
            // The first line reads like "Tour name - Mar 1972".
            writer.write(*out, name + " - " + monthYear(tours.value(2)), m);
            if (Status s = out->close(); !s) return BadFile(texts, path, reason(s.code));
            if (Status s = work.commit(); !s) return BadFile(texts, path, reason(s.code));
            progress.advance();
            if (progress.stopRequested()) return false;
        }
        return true;
    });
}

} // namespace gv::reports
