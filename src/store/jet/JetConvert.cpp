/*
 * Copies a Jet database into a new SQLite file and makes it a current library. convertToWork
 * drives the steps on a fixed work file in the target's folder: copyTables creates each table
 * through planTable and inserts every row in one transaction. makeLibrary then checks the library
 * rule on the copy, runs the upgrade and rebuilds the indexes. ConvertJet gives the finished work
 * file the target's name with a hard link; ConvertJetInPlace first links the original to its kept
 * name, then renames the work file over the original's. A failure at any step removes the work
 * file and its SQLite side files, and the file also turns Jet day numbers into date text, reads a
 * Jet library's title for the scan and appends lines to the folder log.
 */
#include "store/jet/JetConvert.h"

#include "store/Libraries.h"
#include "store/Schema.h"
#include "store/Upgrade.h"
#include "store/WriteLock.h"
#include "store/jet/MdbReader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gv::jet {

namespace {

const char* kConvertTitle = "Conversion failed!";

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    // Shifts the epoch to 0000-03-01 so that leap days fall at the end of each year, then splits
    // the count into 400-year eras of 146097 days; the flooring division keeps negative counts
    // right. Example: z = 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, so d = 1, m = 1
    // and y = 369 + 1600 + 1 = 1970.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Months are counted from March: mp 10 and 11 are January and February, which belong to the
    // next year, hence the (m <= 2) added to the year.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

// The SQL declaration of a copied column; empty for a column left out.
std::string columnDeclaration(const JetColumn& c, bool counter) {
    // Only the first Counter column of a table keeps the Counter type; planTable passes false for
    // any later one, which then becomes a plain Long.
    switch (c.type) {
    case JetType::Counter:
        return columnSql({c.name, counter ? ColType::Counter : ColType::Long, 0});
    case JetType::Boolean:
        return columnSql({c.name, ColType::Boolean, 0});
    case JetType::Byte:
        return columnSql({c.name, ColType::Byte, 0});
    case JetType::Integer:
        return columnSql({c.name, ColType::Integer, 0});
    case JetType::Long:
        return columnSql({c.name, ColType::Long, 0});
    case JetType::Currency:
    case JetType::Single:
    case JetType::Double:
    case JetType::Numeric:
        // Currency, Single, Double and Numeric all become DOUBLE columns, matching the reals the
        // source gives for them.
        return quoteIdent(c.name) + " DOUBLE";
    case JetType::DateTime:
        return columnSql({c.name, ColType::Date, 0});
    case JetType::Text:
        // A Text column without a declared size gets 255.
        return columnSql({c.name, ColType::Text, c.size > 0 ? c.size : 255});
    case JetType::Guid:
        return columnSql({c.name, ColType::Text, 38});
    case JetType::Memo:
        return columnSql({c.name, ColType::Memo, 0});
    case JetType::Binary:
        // Binary columns have no declaration; the empty string tells planTable to leave the column
        // out.
        return {};
    }
    return {};
}

// Converts a read value to the form the house's columns hold: a Boolean's integer becomes true or
// false, and a DateTime's Jet day number becomes JetDateText's text. Null and every other type
// pass through unchanged.
Value houseValue(JetType type, const Value& v) {
    if (v.isNull()) return v;
    switch (type) {
    case JetType::Boolean:
        return Value(v.toInt() != 0);
    case JetType::DateTime:
        return Value(JetDateText(v.toReal()));
    default:
        return v;
    }
}

// A copied table: its columns in the new file and the insert of a row.
struct TablePlan {
    const JetTable* table;
    // kept[k] is the source column bound to insert parameter k + 1.
    std::vector<size_t> kept; // indexes of the columns copied
    std::string insertSql;
};

// Builds the CREATE TABLE text, the column list and the '?' markers in step, creates the table in
// `db` and records the insert text. A table left with no copyable column is not created and gets
// an empty kept list and insertSql, which copyTables skips. Example: columns Id (Counter), Pic
// (Binary) and Name (Text 50) give kept {0, 2} and an insert of Id and Name with two markers.
TablePlan planTable(Database& db, const JetTable& t, ConvertReport& report) {
    TablePlan plan{&t, {}, {}};
    std::string create = "CREATE TABLE " + quoteIdent(t.name) + " (";
    std::string names, marks;
    bool counterTaken = false;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const JetColumn& c = t.columns[i];
        const bool counter = c.type == JetType::Counter && !counterTaken;
        std::string decl = columnDeclaration(c, counter);
        if (decl.empty()) {
            report.notes.push_back(t.name + "." + c.name +
                                   ": a binary column, left out of the copy.");
            continue;
        }
        counterTaken = counterTaken || counter;
        if (!plan.kept.empty()) {
            create += ", ";
            names += ", ";
            marks += ", ";
        }
        create += decl;
        names += quoteIdent(c.name);
        marks += "?";
        plan.kept.push_back(i);
    }
    if (plan.kept.empty()) {
        report.notes.push_back(t.name + ": no column that can be copied, left out.");
        return plan;
    }
    db.execScript(create + ")");
    plan.insertSql =
        "INSERT INTO " + quoteIdent(t.name) + " (" + names + ") VALUES (" + marks + ")";
    return plan;
}

// Removes the work file and the journal, WAL and shared-memory files SQLite may keep beside it;
// names that are not there are passed over.
void removeWorkFile(const std::string& work) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        ::unlink((work + suffix).c_str());
}

// Uses lstat, so a link standing at `path`, even a dangling one, counts as existing.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

Status failure(const std::string& message, int code = dberr::Other) {
    return Status::failure(message, kConvertTitle, code);
}

// Copies every table of `source` into the new file `work` in one
// transaction.
Status copyTables(JetSource& source, const std::string& work, const ConvertOptions& options,
                  ConvertReport& report) {
    Result<std::vector<JetTable>> tables = source.tables();
    if (!tables) return tables.status();
    // Every Jet database has tables; a catalogue that lists none is damaged
    // (or the database was emptied), and an empty copy would pass for a
    // conversion.
    if (tables->empty())
        return failure("The old library is damaged or empty: its catalogue lists no tables; "
                       "nothing converted.",
                       dberr::UnrecognisedFormat);
    // Tables with an unknown row count (-1) add nothing to the total given to the progress
    // callback.
    int64_t total = 0;
    for (const auto& t : *tables)
        total += std::max<int64_t>(t.rows, 0);

    return guarded(kConvertTitle, [&]() -> Status {
        auto db = Database::open(work, Database::Mode::Create);
        // The journal is kept in memory rather than in a file beside the work file; a failed copy
        // is discarded whole by removing the work file.
        db->execScript("PRAGMA journal_mode = MEMORY");
        Transaction tx(*db);
        bool stopped = false;
        for (const auto& t : *tables) {
            if (options.status) options.status("Converting " + t.name + " ...");
            TablePlan plan = planTable(*db, t, report);
            if (plan.kept.empty()) continue;
            ++report.tables;
            Statement insert = db->prepare(plan.insertSql);
            Status read = source.readRows(t, [&](const JetRow& row) {
                // Once the progress callback asks to stop, readRows still delivers the table's
                // remaining rows, but they are ignored; the stop is reported after readRows
                // returns.
                if (stopped) return;
                insert.reset();
                for (size_t k = 0; k < plan.kept.size(); ++k) {
                    const size_t i = plan.kept[k];
                    insert.bind(static_cast<int>(k + 1),
                                houseValue(t.columns[i].type, i < row.size() ? row[i] : Value()));
                }
                insert.run();
                ++report.rows;
                // The callback runs every 1000 rows; a true answer sets stopped.
                if (options.progress && report.rows % 1000 == 0)
                    stopped = options.progress(report.rows, total);
            });
            if (!read) return read;
            // Returning here leaves the rows uncommitted, and convertToWork then removes the work
            // file.
            if (stopped) return failure("The conversion was stopped; nothing was written.");
        }
        tx.commit();
        // A last report with the final count; its answer is ignored because the copy is already
        // committed.
        if (options.progress) options.progress(report.rows, total);
        return Status::success();
    });
}

// The library rule, then the upgrade ladder, on the finished copy.
Status makeLibrary(const std::string& work, const std::string& target,
                   const std::string& programDir, const ConvertOptions& options,
                   ConvertReport& report) {
    // Opens the copy read-only to check the library rule. The outcome is recorded in the report
    // either way, so a caller using anyDatabase still learns whether the copy is a library.
    Status checked = guarded(kConvertTitle, [&]() -> Status {
        auto db = Database::open(work, Database::Mode::ReadOnly);
        Result<std::string> name = LibraryNameOf(ReadLibraryTitle(*db), target);
        report.library = name.ok();
        if (!name) report.notLibrary = name.status().message;
        return Status::success();
    });
    if (!checked) return checked;
    if (options.anyDatabase) return Status::success();
    if (!report.library) return failure(report.notLibrary, dberr::UnrecognisedFormat);
    // Only a copy that meets the rule reaches the upgrade, and the version it arrives at is
    // recorded in the report.
    UpgradeResult up = UpgradeLibrary(work, programDir, options.status);
    if (!up.status) return up.status;
    report.version = up.version;
    // Indexes of the current structure for the tables the copy brought.
    return guarded(kConvertTitle, [&]() -> Status {
        auto db = Database::open(work);
        Transaction tx(*db);
        // planTable created no indexes; they are rebuilt only after the upgrade, so they fit the
        // final structure, all in one transaction.
        for (const auto& t : libraryTables())
            restoreIndexes(*db, t.name);
        tx.commit();
        return Status::success();
    });
}

// Writes the converted copy to the work file beside `target`; the work
// file's path, or the failure (the work file removed).
Result<std::string> convertToWork(JetSource& source, const std::string& target,
                                  const ConvertOptions& options, ConvertReport& report) {
    const std::string folder = FolderOfFile(target);
    // One fixed name per folder, so a file left by an earlier killed run can be found and cleared
    // before the copy starts.
    const std::string work = folder + kConvertWorkFile;
    removeWorkFile(work); // one left behind by a conversion that was killed
    Status s = copyTables(source, work, options, report);
    if (s)
        s = makeLibrary(work, target, options.programDir.empty() ? folder : options.programDir,
                        options, report);
    // Clears the status text whatever the outcome.
    if (options.status) options.status("");
    if (!s) {
        removeWorkFile(work);
        return s;
    }
    return work;
}

} // namespace

// Maps each house column type to the Jet type it had; any value outside these cases falls back to
// Binary.
JetType JetTypeOfColumn(ColType type) {
    switch (type) {
    case ColType::Counter:
        return JetType::Counter;
    case ColType::Long:
        return JetType::Long;
    case ColType::Integer:
        return JetType::Integer;
    case ColType::Byte:
        return JetType::Byte;
    case ColType::Boolean:
        return JetType::Boolean;
    case ColType::Text:
        return JetType::Text;
    case ColType::Memo:
        return JetType::Memo;
    case ColType::Date:
        return JetType::DateTime;
    }
    return JetType::Binary;
}

std::string JetDateText(double jetDay) {
    // The whole part counts days from 1899-12-30, and the fraction's magnitude is the time of day,
    // rounded to the nearest second. Example: 25569.5 gives days 25569, secs 43200, civil day 0
    // and "1970-01-01 12:00:00"; -1.25 gives "1899-12-29 06:00:00".
    double whole = std::trunc(jetDay);
    auto days = static_cast<int64_t>(whole);
    // Example: 2.9999999 rounds to 86400 seconds, which the next step turns into day 3 at
    // midnight.
    auto secs = static_cast<int64_t>(std::llround(std::fabs(jetDay - whole) * 86400.0));
    if (secs >= 86400) { // rounded up to the next midnight
        secs -= 86400;
        ++days;
    }
    int64_t y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(days - 25569, y, m, d); // 1899-12-30 is 25569 days before 1970-01-01
    char buf[80];
    // A value with no time of day prints the date alone.
    if (secs == 0)
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    else
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld",
                      static_cast<long long>(y), m, d, static_cast<long long>(secs / 3600),
                      static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60));
    return buf;
}

Result<ConvertReport> ConvertJet(JetSource& source, const std::string& target,
                                 const ConvertOptions& options) {
    // Checked up front so that no copy is made for a target already taken; the link below checks
    // again at the moment of publishing.
    if (exists(target))
        return failure("'" + target + "' already exists; a conversion never writes over a file.");
    ConvertReport report;
    Result<std::string> work = convertToWork(source, target, options, report);
    if (!work) return work.status();
    // A hard link puts the finished file in place in one step, and fails
    // rather than replace a file that appeared meanwhile.
    if (::link(work->c_str(), target.c_str()) != 0) {
        int err = errno;
        removeWorkFile(*work);
        return failure("Could not write '" + target + "': " + std::strerror(err) + ".");
    }
    // On success the target reaches the data through its own name, so removing the work name and
    // any side files leaves the library in place.
    removeWorkFile(*work);
    return report;
}

Result<ConvertReport> ConvertJetFile(const std::string& path, const std::string& target,
                                     const ConvertOptions& options) {
    Result<std::unique_ptr<JetSource>> source = OpenJetFile(path, {}, options.log);
    if (!source) return source.status();
    return ConvertJet(**source, target, options);
}

Result<ConvertReport> ConvertJetInPlace(const std::string& path, const ConvertOptions& options) {
    // The kept name must be free before anything is written, because the original is linked to
    // that name later.
    const std::string kept = KeptOriginalPath(path);
    if (exists(kept))
        return failure("'" + kept + "' already exists; move it away before converting " + path +
                       ".");
    Result<std::unique_ptr<JetSource>> source = OpenJetFile(path, {}, options.log);
    if (!source) return source.status();
    ConvertReport report;
    Result<std::string> work = convertToWork(**source, path, options, report);
    // The source is closed on both outcomes, before the work result is looked at.
    source->reset(); // the original is closed before it is renamed
    if (!work) return work.status();
    // The original gets its second name first; the converted file then
    // takes the first name in one rename.
    if (::link(path.c_str(), kept.c_str()) != 0) {
        int err = errno;
        removeWorkFile(*work);
        return failure("Could not keep the original as '" + kept + "': " + std::strerror(err) +
                       ".");
    }
    if (::rename(work->c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(kept.c_str());
        removeWorkFile(*work);
        return failure("Could not write '" + path + "': " + std::strerror(err) + ".");
    }
    return report;
}

// Looks for a table named Variables in any letter case and, in it, a column named Artist; the
// first row's Artist value, when not Null, becomes the title's artist. Without that column the
// search stops with titleField false and no rows read. readRows still walks every row, but the
// callback ignores all after the first.
Result<LibraryTitle> ReadJetLibraryTitle(const std::string& path, std::vector<std::string>& log) {
    // Reads under the scan's limits, with a callback that collects libmdb's lines into `log`.
    Result<std::unique_ptr<JetSource>> source =
        OpenJetFile(path, ScanReadLimits(), [&](const std::string& line) { log.push_back(line); });
    if (!source) return source.status();
    Result<std::vector<JetTable>> tables = (*source)->tables();
    if (!tables) return tables.status();
    LibraryTitle title;
    for (const auto& t : *tables) {
        if (!equalsNoCase(t.name, "Variables")) continue;
        title.settingsTable = true;
        size_t col = 0;
        while (col < t.columns.size() && !equalsNoCase(t.columns[col].name, "Artist"))
            ++col;
        title.titleField = col < t.columns.size();
        if (!title.titleField) break;
        Status read = (*source)->readRows(t, [&](const JetRow& row) {
            if (title.hasRow) return;
            title.hasRow = true;
            if (!row[col].isNull()) title.artist = row[col].toText();
        });
        if (!read) return read;
        break;
    }
    return title;
}

void InstallOldFormatReader() {
    // Hands ReadJetLibraryTitle to SetOldFormatTitleReader.
    SetOldFormatTitleReader(&ReadJetLibraryTitle);
}

bool AppendToFolderLog(const std::string& programDir, const std::vector<std::string>& lines) {
    // With no lines there is nothing to do, and the file is not even created.
    if (lines.empty()) return true;
    const std::string path = programDir + kScanLogName;
    // O_NONBLOCK keeps the open from waiting when the name is a FIFO with no reader; the fstat
    // check then refuses anything but a regular file.
    int fd = ::open(path.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    // Writes until everything is out, retrying on EINTR and resuming after a short write; a write
    // of 0 bytes or any other error ends the loop with ok false.
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // A failing close also counts as failure, since a delayed write error can be reported there.
    return ::close(fd) == 0 && ok;
}

} // namespace gv::jet
