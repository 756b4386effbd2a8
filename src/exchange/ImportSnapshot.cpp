/*
 * Before an import, a full page copy of the library is made beside it, and two tables added to
 * that copy record the time, the update file and each table's row count. After the import, the row
 * counts and content fingerprints are recorded there too. An undo is planned by comparing those
 * records with the library as it is now, and the differences are turned into a question for the
 * user. The undo itself copies the snapshot to a work file, drops the record tables, checks the
 * copy and renames it over the real library file. The calls run in order: TakeImportSnapshot, the
 * import, RecordImportEnd, then later PlanUndoImport, UndoQuestion and UndoImport.
 */
#include "exchange/ImportSnapshot.h"

#include "store/LibraryFiles.h"
#include "store/WriteLock.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace gv {

namespace {

// The snapshot's own record; never part of the library that is put back.
constexpr const char* kRecordTable = "gv_undo_import";
// One row per table, keyed by name: rows_before is filled when the snapshot is taken, and
// rows_after and fingerprint when the import ends.
constexpr const char* kRowsTable = "gv_undo_import_rows";
// Window positions: not work the collector would miss.
constexpr const char* kWindowPositions = "Defaults";
// The work copy an undo builds before renaming it over the library.
constexpr const char* kUndoWorkSuffix = ".undo-work";
// The snapshot is built under this name and renamed onto the real one only once it is complete and
// flushed, so an earlier snapshot survives a failed copy.
constexpr const char* kWorkSuffix = ".tmp";

bool isRecordTable(const std::string& name) {
    return name == kRecordTable || name == kRowsTable;
}

// Tables come in name order from sqlite_master; sqlite_sequence is listed like any other table,
// and only the two record tables are left out.
std::vector<std::string> userTables(Database& db) {
    std::vector<std::string> out;
    auto s = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (s.step()) {
        std::string n = s.getText(0);
        if (!isRecordTable(n)) out.push_back(std::move(n));
    }
    return out;
}

// FNV-1a, 64 bits: enough to tell whether a table's content moved.
struct Fnv {
    uint64_t h = 0xcbf29ce484222325ull;
    void add(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 0x100000001b3ull;
        }
    }
    // This hashes the bytes of v as held in memory, so a fingerprint depends on the machine's byte
    // order and on the type's size.
    template <typename T> void addValue(T v) { add(&v, sizeof v); }
};

// Every row is hashed in rowid order, and each column is hashed as its storage type followed by
// its value. The row count is returned through `rows`. A failure to prepare or step throws
// DbError.
uint64_t tableFingerprint(Database& db, const std::string& table, int64_t& rows) {
    Fnv f;
    rows = 0;
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT rowid, * FROM " + quoteIdent(table) + " ORDER BY rowid";
    if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        throw DbError(dberr::Other, sqlite3_errmsg(db.handle()));
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            const int type = sqlite3_column_type(st, c);
            // The type tag comes first, so the integer 1, the float 1.0 and the text "1" all hash
            // differently.
            f.addValue(static_cast<unsigned char>(type));
            switch (type) {
            case SQLITE_INTEGER:
                f.addValue(static_cast<int64_t>(sqlite3_column_int64(st, c)));
                break;
            case SQLITE_FLOAT:
                f.addValue(sqlite3_column_double(st, c));
                break;
            case SQLITE_NULL:
                break;
            default: {
                const void* p =
                    type == SQLITE_BLOB ? sqlite3_column_blob(st, c) : sqlite3_column_text(st, c);
                const int len = sqlite3_column_bytes(st, c);
                f.addValue(len);
                f.add(p, static_cast<size_t>(len));
            }
            }
        }
    }
    sqlite3_finalize(st);
    // Any step result other than SQLITE_DONE is a failure; it is thrown only after the statement
    // has been finalized.
    if (rc != SQLITE_DONE) throw DbError(dberr::Other, sqlite3_errmsg(db.handle()));
    return f.h;
}

// Local time to the second, in the form UndoPlan::time documents.
std::string localTime() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// Makes `path` a new empty file of ours: a regular file left there by an
// earlier run is removed first; anything else (a folder, a link) is refused.
Status claimNewFile(const std::string& path, mode_t mode) {
    struct stat st {};
    // lstat does not follow a link, so only a regular file is removed. O_EXCL with O_NOFOLLOW then
    // refuses anything still at the path, including a file that appeared after the unlink.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return Status::failure(path + ": " + std::strerror(errno), "", errno);
    ::close(fd);
    return Status::success();
}

// Copies every page of `from` into the empty database `to`.
void copyPages(Database& from, Database& to) {
    // The backup copies every page in one step (-1). The backup is finished before rc is checked,
    // so the handle is released on both paths.
    sqlite3_backup* b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!b) throw DbError(dberr::Other, sqlite3_errmsg(to.handle()));
    int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        std::string msg = sqlite3_errstr(rc);
        throw DbError(mapSqliteError(rc, msg), msg);
    }
}

mode_t fileMode(const std::string& path) {
    struct stat st {};
    // Only the permission bits are taken; a fixed default mode is used when stat fails.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0644;
}

// For example, {"A","B"} becomes "A, B".
std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names)
        s += (s.empty() ? "" : ", ") + n;
    return s;
}

} // namespace

// The snapshot sits in the library's own folder, so renaming it back stays on one file system.
std::string ImportSnapshotPath(const std::string& libraryPath) {
    return libraryPath + kSnapshotSuffix;
}

std::vector<TableState> ReadTableStates(Database& db) {
    std::vector<TableState> out;
    for (const auto& t : userTables(db)) {
        TableState s{t, 0, 0};
        s.fingerprint = tableFingerprint(db, t, s.rows);
        out.push_back(std::move(s));
    }
    return out;
}

// The work file is claimed, the pages are copied, and the record is written in one transaction;
// then the file is flushed, renamed over the snapshot, and the folder is flushed.
Status TakeImportSnapshot(Database& library, const std::string& updateFile) {
    const std::string snapshot = ImportSnapshotPath(library.path());
    const std::string work = snapshot + kWorkSuffix;
    // The advice follows the reason: room on the disk only for a full disk.
    auto failed = [&](const std::string& why, bool removeWork, int err, int code) {
        if (removeWork) ::unlink(work.c_str());
        const bool full = code == dberr::DiskFull || err == ENOSPC || err == EFBIG || err == EDQUOT;
        const bool denied = code == dberr::PermissionDenied || code == dberr::ReadOnly ||
                            err == EACCES || err == EPERM || err == EROFS;
        return Status::failure("The library could not be copied to " + snapshot +
                                   " before the import (" + why + ").  Nothing was imported" +
                                   (full     ? ": make room on the disk and try again."
                                    : denied ? ": the library's folder must be writable."
                                             : "."),
                               "Import not started!",
                               full     ? dberr::DiskFull
                               : denied ? dberr::PermissionDenied
                                        : (code ? code : dberr::Other));
    };
    // The work file takes the library's permissions. If claiming it fails, nothing of ours exists
    // yet, so removeWork is false.
    if (Status s = claimNewFile(work, fileMode(library.path())); !s)
        return failed(s.message, false, s.code, 0);
    // A DbError thrown in the body becomes a failure that also removes the work file.
    auto dbFailed = [&](const DbError& e) { return failed(e.what(), true, 0, e.code()); };
    Status copied = guardedWith(dbFailed, [&] {
        {
            // This scope closes the copy's connection before the file is flushed and renamed.
            auto copy = Database::open(work, Database::Mode::Create);
            copyPages(library, *copy);
            Transaction tx(*copy);
            copy->execScript(std::string("CREATE TABLE ") + kRecordTable +
                             " (item TEXT PRIMARY KEY, value TEXT); CREATE TABLE " + kRowsTable +
                             " (tbl TEXT PRIMARY KEY, rows_before INTEGER, rows_after INTEGER, "
                             "fingerprint INTEGER)");
            const std::string put =
                std::string("INSERT INTO ") + kRecordTable + " (item, value) VALUES (?, ?)";
            copy->exec(put, "time", localTime());
            copy->exec(put, "file", updateFile);
            // The counts are read from the copy, which holds exactly the library's pages at backup
            // time. The new record tables are already excluded by userTables.
            for (const auto& t : userTables(*copy))
                copy->exec(std::string("INSERT INTO ") + kRowsTable +
                               " (tbl, rows_before) VALUES (?, (SELECT COUNT(*) FROM " +
                               quoteIdent(t) + "))",
                           t);
            tx.commit();
        }
        // The flush comes before the rename, so the name never points at content that has not
        // reached the disk.
        if (!FlushToDisk(work)) return failed(std::strerror(errno), true, errno, 0);
        if (::rename(work.c_str(), snapshot.c_str()) != 0)
            return failed(std::strerror(errno), true, errno, 0);
        return Status::success();
    });
    if (!copied) return copied;
    // The rename has already succeeded, so a failed folder flush does not fail the snapshot.
    FlushToDisk(FolderOfFile(snapshot), true);
    return Status::success();
}

// Each table's end state is upserted: a table created during the import gets a new row with only
// rows_after and fingerprint. The 'ended' mark is written in the same transaction, so a plan sees
// either all of the end state or none of it.
Status RecordImportEnd(Database& library) {
    return guarded("Database error", [&]() -> Status {
        auto states = ReadTableStates(library);
        auto snap = Database::open(ImportSnapshotPath(library.path()));
        Transaction tx(*snap);
        for (const auto& s : states)
            snap->exec(
                std::string("INSERT INTO ") + kRowsTable +
                    " (tbl, rows_after, fingerprint) VALUES (?1, ?2, ?3) ON CONFLICT (tbl) DO "
                    "UPDATE SET rows_after = ?2, fingerprint = ?3",
                s.table, static_cast<long long>(s.rows), static_cast<long long>(s.fingerprint));
        snap->exec(std::string("INSERT OR REPLACE INTO ") + kRecordTable +
                   " (item, value) VALUES ('ended', '1')");
        tx.commit();
        return Status::success();
    });
}

Result<UndoPlan> PlanUndoImport(const std::string& libraryPath) {
    UndoPlan plan;
    plan.libraryPath = libraryPath;
    plan.snapshotPath = ImportSnapshotPath(libraryPath);
    struct stat st {};
    // A link at the snapshot path counts as no snapshot.
    if (::lstat(plan.snapshotPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return Status::failure(kNothingToUndoMessage, kUndoTitle);
    return guarded(kUndoTitle, [&]() -> Result<UndoPlan> {
        auto snap = Database::open(plan.snapshotPath, Database::Mode::ReadOnly);
        if (!snap->hasTable(kRecordTable) || !snap->hasTable(kRowsTable))
            return Status::failure(plan.snapshotPath +
                                       " is not a copy this program made before an import.",
                                   kUndoTitle);
        auto item = [&](const char* name) {
            return snap
                ->scalar(std::string("SELECT value FROM ") + kRecordTable + " WHERE item = ?", name)
                .toText();
        };
        plan.time = item("time");
        plan.updateFile = item("file");
        // Any value other than "1" counts as an import that never recorded its end.
        plan.importEnded = item("ended") == "1";

        struct Recorded {
            int64_t before = 0;
            std::optional<int64_t> after;
            int64_t fingerprint = 0;
        };
        std::map<std::string, Recorded> recorded;
        auto s = snap->prepare(
            std::string("SELECT tbl, rows_before, rows_after, fingerprint FROM ") + kRowsTable);
        while (s.step())
            recorded[s.getText(0)] = {s.getInt(1), s.value(2).toOptInt(), s.getInt(3)};

        auto lib = Database::open(libraryPath, Database::Mode::ReadOnly);
        std::map<std::string, TableState> now;
        for (auto& t : ReadTableStates(*lib))
            now[t.table] = t;
        // The names are the union of the recorded tables and those in the library now, each listed
        // once and sorted.
        std::vector<std::string> names;
        for (const auto& [n, _] : recorded)
            names.push_back(n);
        for (const auto& [n, _] : now)
            if (!recorded.count(n)) names.push_back(n);
        std::sort(names.begin(), names.end());
        for (const auto& n : names) {
            // A table that exists only now gets before 0 and no recorded after.
            const Recorded r = recorded.count(n) ? recorded[n] : Recorded{};
            const auto cur = now.find(n);
            const int64_t rowsNow = cur == now.end() ? 0 : cur->second.rows;
            // With the end recorded, the recorded count is used; otherwise the current one is. For
            // example, Songs before 100, recorded after 103 and now 105 gives 100→103, or 100→105
            // if the end was never recorded.
            const int64_t after = plan.importEnded ? r.after.value_or(0) : rowsNow;
            if (n != "sqlite_sequence" && after != r.before)
                plan.added.push_back({n, r.before, after});
            if (!plan.importEnded || n == kWindowPositions) continue;
            // A table counts as unchanged only if it still exists, its end was recorded, and both
            // its row count and fingerprint match. A table dropped or created since the import is
            // therefore listed as changed.
            const bool same = cur != now.end() && r.after && *r.after == rowsNow &&
                              static_cast<uint64_t>(r.fingerprint) == cur->second.fingerprint;
            if (!same && n != "sqlite_sequence") plan.changedSince.push_back(n);
        }
        return plan;
    });
}

std::string UndoQuestion(const UndoPlan& plan) {
    std::string q = "Undo the import of '" + plan.updateFile + "' made on " + plan.time +
                    "?\n\nThe library goes back to the copy taken before it.  ";
    if (plan.added.empty()) {
        q += "The import added no rows.";
    } else {
        q += "The import added:";
        for (const auto& t : plan.added) {
            // A negative difference is shown as removed rows: before 10 and after 7 gives "3 rows
            // removed".
            const int64_t d = t.after - t.before;
            q += "\n    " + t.table + ": " + std::to_string(d >= 0 ? d : -d) +
                 (d >= 0 ? " rows added" : " rows removed");
        }
    }
    if (!plan.importEnded)
        q += "\n\nThe import did not end normally, so later changes cannot be told apart: "
             "whatever was done to the library since it began is undone too!";
    else if (!plan.changedSince.empty())
        q += "\n\nThe library was changed after the import (" + joined(plan.changedSince) +
             "): that work is undone too!";
    return q;
}

std::string UndoneMessage(const UndoPlan& plan) {
    return "The import of '" + plan.updateFile + "' was undone.";
}

Status UndoImport(const UndoPlan& plan) {
    std::string work;
    bool workIsOurs = false;
    // The work file is removed only while it is ours and not yet renamed into place.
    auto failed = [&](const std::string& why) {
        if (workIsOurs) ::unlink(work.c_str());
        return Status::failure(
            "The import could not be undone (" + why + ").  The library is as it was.", kUndoTitle);
    };
    struct stat st {};
    if (::lstat(plan.snapshotPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return Status::failure(kNothingToUndoMessage, kUndoTitle);
    // The library's name may be a link: the copy replaces the file it leads
    // to, and the link stays. Renamed over the link itself, the copy would
    // leave the real library as the import made it.
    char* resolved = ::realpath(plan.libraryPath.c_str(), nullptr);
    // realpath fails when the library is missing or a link in its path is broken.
    if (!resolved) return failed(plan.libraryPath + ": " + std::strerror(errno));
    const std::string library = resolved;
    std::free(resolved);
    if (::stat(library.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return failed(plan.libraryPath + " is not a library file");
    // The work file sits beside the resolved file, so the rename replaces that file within its own
    // folder.
    work = library + kUndoWorkSuffix;
    const mode_t mode = fileMode(library);
    Status replaced =
        guardedWith([&](const DbError& e) { return failed(e.what()); },
                    [&] {
                        // A write transaction on the library keeps every other writer out
                        // until the copy has taken its place.
                        auto hold = Database::open(library);
                        Status held = guardedWith(
                            [&](const DbError& e) {
                                return failed(e.code() == dberr::LockedElsewhere
                                                  ? LockedLibraryMessage(plan.libraryPath)
                                                  : std::string(e.what()));
                            },
                            [&] {
                                // BEGIN IMMEDIATE takes the write lock now and not at the first
                                // write. The hold connection keeps that lock until this lambda
                                // returns, which is after the rename.
                                hold->execScript("BEGIN IMMEDIATE");
                                return Status::success();
                            });
                        if (!held) return held;
                        if (Status s = claimNewFile(work, mode); !s) return failed(s.message);
                        workIsOurs = true;
                        {
                            auto snap = Database::open(plan.snapshotPath, Database::Mode::ReadOnly);
                            auto copy = Database::open(work, Database::Mode::Create);
                            copyPages(*snap, *copy);
                            // With the record tables dropped, the restored library holds only the
                            // tables it had before the import.
                            copy->execScript(std::string("DROP TABLE ") + kRecordTable +
                                             "; DROP TABLE " + kRowsTable);
                            // An empty result from quickCheck means the copy passed.
                            std::string problems = copy->quickCheck();
                            if (!problems.empty())
                                return failed("the copy is damaged: " + problems);
                        }
                        if (!FlushToDisk(work)) return failed(std::strerror(errno));
                        ::chmod(work.c_str(), mode);
                        if (::rename(work.c_str(), library.c_str()) != 0)
                            return failed(std::strerror(errno));
                        // After the rename the work file is the library, so a later failure must
                        // not unlink it.
                        workIsOurs = false;
                        return Status::success();
                    });
    if (!replaced) return replaced;
    // The snapshot is the library now: nothing is left to undo.
    ::unlink(plan.snapshotPath.c_str());
    // The folder is flushed so that the rename itself is kept on disk.
    FlushToDisk(FolderOfFile(library), true);
    return Status::success();
}

} // namespace gv
