#include "reports/TourMatrix.h"

#include "concerts/ConcertDate.h"
#include "reports/ReportRun.h"
#include "reports/WriterFrame.h"
#include "store/LibraryFiles.h"
#include "store/OutputFile.h"
#include "store/Utf8.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace gv::reports {

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string zeroPadded(int v, int width) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
    return s;
}

// "Mar 1972"; empty for Null or no date.
std::string monthYear(const Value& iso) {
    auto d = parseIsoDate(iso.toText());
    return d ? std::string(kMonths[d->month - 1]) + " " + zeroPadded(d->year, 4) : std::string();
}

// One tour's table: a column per concert, a row per song.
class Matrix {
public:
    struct Column {
        int64_t idDate;
        std::string note;
    };

    int addColumn(int64_t idDate) {
        columns_.push_back({idDate, {}});
        for (auto& row : cells_)
            row.emplace_back();
        return static_cast<int>(columns_.size()) - 1;
    }
    void insertColumnAfter(int col, Column c) {
        columns_.insert(columns_.begin() + col + 1, std::move(c));
        for (auto& row : cells_)
            row.emplace(row.begin() + col + 1);
    }
    // The row of a song, made at the end when it has none.
    size_t row(int64_t idSong, const std::string& title) {
        auto [it, added] = rowOf_.try_emplace(idSong, titles_.size());
        if (added) {
            titles_.push_back(title);
            cells_.emplace_back(columns_.size());
        }
        return it->second;
    }
    std::string& cell(size_t row, int col) { return cells_[row][col]; }
    std::vector<Column>& columns() { return columns_; }
    const std::vector<std::string>& titles() const { return titles_; }
    const std::vector<std::string>& cells(size_t row) const { return cells_[row]; }

private:
    std::vector<Column> columns_;
    std::vector<std::string> titles_;
    std::vector<std::vector<std::string>> cells_;
    std::unordered_map<int64_t, size_t> rowOf_;
};

// Puts a mark in front of a cell unless it already begins with it.
void mark(std::string& cell, char m) {
    if (cell.empty() || cell.front() != m) cell.insert(cell.begin(), m);
}

// "Title" or "Title 2/3" for a recording of several volumes.
std::string noteItem(Statement& q) {
    std::string text = q.getText(0);
    if (q.getInt(2) > 1) text += " " + q.getText(1) + "/" + q.getText(2);
    return text;
}

class TourWriter {
public:
    explicit TourWriter(Database& db)
        : dates_(db.prepare("SELECT [ID date] FROM Dates WHERE [Tour id] = ? "
                            "ORDER BY DateID, [ID date]")),
          songs_(db.prepare("SELECT DISTINCT s.[ID song], s.[Song Title] "
                            "FROM Dates d INNER JOIN Live l ON d.[ID date] = l.[ID date] "
                            "INNER JOIN Songs s ON l.[ID song] = s.[ID song] "
                            "WHERE d.[Tour id] = ? ORDER BY s.[Song Title], s.[ID song]")),
          setList_(db.prepare("SELECT l.[ID song], s.[Song Title], l.[Concert no], l.[Medley no] "
                              "FROM Live l INNER JOIN Songs s ON l.[ID song] = s.[ID song] "
                              "WHERE l.[ID date] = ? "
                              "ORDER BY l.[Concert no], l.[Medley no], l.[ID live]")),
          recorded_(db.prepare(
              "SELECT DISTINCT s.[ID song], s.[Song Title] "
              "FROM [Rec-Date-Song] rds INNER JOIN [Rec-Song] rs ON rds.[ID rds] = rs.[ID rs] "
              "INNER JOIN Songs s ON rs.[ID song] = s.[ID song] "
              "INNER JOIN Recordings r ON rs.[ID rec] = r.[ID rec] "
              "WHERE rds.[ID date] = ? AND (COALESCE(r.Status, '') LIKE 'Own%') = ? "
              "ORDER BY s.[Song Title], s.[ID song]")),
          owned_(db.prepare("SELECT DISTINCT r.Title, r.Vol, r.[of vols], r.Status, r.[ID rec] "
                            "FROM [Rec-Dates] rd INNER JOIN Recordings r "
                            "ON rd.[ID rec] = r.[ID rec] "
                            "WHERE rd.[ID date] = ? AND r.Status LIKE 'Own%' "
                            "ORDER BY r.Status, r.Title, r.Vol, r.[ID rec]")),
          others_(db.prepare("SELECT DISTINCT r.Title, r.Vol, r.[of vols], r.[ID rec] "
                             "FROM [Rec-Dates] rd INNER JOIN Recordings r "
                             "ON rd.[ID rec] = r.[ID rec] "
                             "WHERE rd.[ID date] = ? "
                             "AND (r.Status IS NULL OR r.Status NOT LIKE 'Own%') "
                             "ORDER BY r.Title, r.Vol, r.[ID rec]")),
          heading_(db.prepare("SELECT Day, Month, Year, Details FROM Dates WHERE [ID date] = ?")) {}

    // Builds the matrix of one tour; false when the user stopped it.
    bool build(int64_t idTour, Matrix& m, ReportProgress& progress) {
        dates_.reset();
        dates_.bind(1, idTour);
        while (dates_.step())
            m.addColumn(dates_.getInt(0));
        if (progress.stopRequested()) return false;

        songs_.reset();
        songs_.bind(1, idTour);
        while (songs_.step())
            m.row(songs_.getInt(0), songs_.getText(1));
        if (progress.stopRequested()) return false;

        const int columns = static_cast<int>(m.columns().size());
        for (int c = 0; c < columns; ++c) {
            int64_t idDate = m.columns()[c].idDate;
            setList_.reset();
            setList_.bind(1, idDate);
            while (setList_.step()) {
                std::string& cell = m.cell(m.row(setList_.getInt(0), setList_.getText(1)), c);
                if (!cell.empty()) cell += ";";
                cell += setList_.getText(2) + setList_.getText(3);
            }
        }
        if (progress.stopRequested()) return false;

        for (auto [owned, m1] : {std::pair{1, '*'}, std::pair{0, '!'}}) {
            for (int c = 0; c < columns; ++c) {
                recorded_.reset();
                recorded_.bindAll(m.columns()[c].idDate, owned);
                while (recorded_.step())
                    mark(m.cell(m.row(recorded_.getInt(0), recorded_.getText(1)), c), m1);
            }
            if (progress.stopRequested()) return false;
        }

        for (auto& column : m.columns())
            column.note = note(column.idDate);
        if (progress.stopRequested()) return false;

        // Long notes go on in a further column for the same concert.
        for (size_t c = 0; c < m.columns().size(); ++c) {
            auto [keep, rest] = SplitMatrixNote(m.columns()[c].note);
            if (rest.empty()) continue;
            m.columns()[c].note = keep;
            m.insertColumnAfter(static_cast<int>(c), {m.columns()[c].idDate, rest});
        }
        return true;
    }

    void write(ReportFile& out, const std::string& firstLine, Matrix& m) {
        out.line(firstLine);
        std::string line;
        for (const auto& column : m.columns())
            line += "\t" + concert(column.idDate);
        out.line(line);
        for (size_t r = 0; r < m.titles().size(); ++r) {
            line = m.titles()[r];
            for (const auto& cell : m.cells(r))
                line += "\t" + cell;
            out.line(line);
        }
        line.clear();
        for (const auto& column : m.columns())
            line += "\t" + column.note;
        out.line(line);
    }

private:
    // The owned recordings, " <=> " and the other recordings of a concert.
    std::string note(int64_t idDate) {
        std::string text;
        owned_.reset();
        owned_.bind(1, idDate);
        bool any = false;
        while (owned_.step()) {
            if (any) text += ", ";
            text += noteItem(owned_);
            any = true;
        }
        if (any) text += " <=> ";
        others_.reset();
        others_.bind(1, idDate);
        bool anyOther = false;
        while (others_.step()) {
            if (!anyOther && !any) text += " <=> ";
            if (anyOther) text += ", ";
            text += noteItem(others_);
            anyOther = true;
        }
        return text;
    }

    // "5-Mar-1972 City Hall", or "?" when the date is gone.
    std::string concert(int64_t idDate) {
        heading_.reset();
        heading_.bind(1, idDate);
        if (!heading_.step()) return "?";
        return heading_.getText(0) + "-" + heading_.getText(1) + "-" + heading_.getText(2) + " " +
               heading_.getText(3);
    }

    Statement dates_, songs_, setList_, recorded_, owned_, others_, heading_;
};

} // namespace

std::string TourMatrixFileName(const std::string& folder, int libraryNumber, int tourNumber) {
    return folder + zeroPadded(libraryNumber, 2) + zeroPadded(tourNumber, 3) + ".TXT";
}

std::pair<std::string, std::string> SplitMatrixNote(const std::string& note) {
    if (utf8Length(note) <= static_cast<size_t>(kMatrixNoteLimit)) return {note, {}};
    std::string head = FirstChars(note, kMatrixNoteLimit);
    size_t comma = head.find_last_of(',');
    size_t cut = comma == std::string::npos ? head.size() : comma + 1;
    return {note.substr(0, cut), note.substr(cut)};
}

WriterResult ClaimTourMatrixFiles(const std::string& folder, int libraryNumber, int tours,
                                  ReportProgress& progress) {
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
    return existing.empty() || progress.confirmReplace(existing);
}

WriterResult WriteTourMatrix(const ReportJob& job, ReportProgress& progress) {
    WriterTexts texts;
    texts.crossReferenceDbText = true;
    texts.badFileTitle = "Text XRef Report error!";
    const std::string folder = CheckReportFolder(job.outPath);
    if (folder.empty()) return Status::failure("Bad file/directory name", "Select directory");
    return WithLibrary(job, progress, texts, [&](Database& db) -> WriterResult {
        progress.setMaximum(ProgressMaximum(db, "SELECT COUNT(*) FROM Tours"));
        WriterResult claimed = ClaimTourMatrixFiles(
            folder, job.libraryIndex + 1,
            static_cast<int>(db.scalar("SELECT COUNT(*) FROM Tours").toInt()), progress);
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
            if (!writer.build(tours.getInt(0), m, progress)) return false;
            // Each file is written whole beside its name and then put in place.
            std::string path = TourMatrixFileName(folder, job.libraryIndex + 1, n);
            auto reason = [](int err) { return err ? std::strerror(err) : std::string(); };
            WorkFile work;
            if (Status s = work.create(path); !s) return BadFile(texts, path, reason(s.code));
            auto out = ReportFile::append(work.path(), path);
            if (!out) return BadFile(texts, path, reason(errno));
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
