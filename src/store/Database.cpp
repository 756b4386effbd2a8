/*
 * Implements the SQLite engine layer. Value converts the variant that a column holds into the
 * ints, reals and text that callers ask for. Statement wraps one sqlite3_stmt: it binds Values,
 * steps through rows and reads columns. Database opens a file after making its own checks, then
 * runs scripts, inspects the schema and builds tables, columns and indexes from definitions.
 * Failing SQLite calls go through check or mapSqliteError, which turn the result code into a
 * DbError carrying the program's codes. Transaction begins on construction and rolls back in its
 * destructor unless commit ran.
 */
#include "store/Database.h"

#include "store/JetMatch.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace gv {

// Compares byte by byte with std::tolower, so only ASCII letters fold. The unsigned char cast
// keeps bytes above 127 out of the negative range that tolower does not accept.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// ---------------------------------------------------------------- Value

int64_t Value::toInt(int64_t ifNull) const {
    if (auto p = std::get_if<int64_t>(&v_)) return *p;
    // Reals truncate toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto p = std::get_if<double>(&v_)) return static_cast<int64_t>(*p);
    if (auto p = std::get_if<std::string>(&v_)) {
        try {
            // stoll reads a leading number and ignores the rest, so "12abc" gives 12. Text with no
            // leading number, or out of range, gives 0 rather than ifNull.
            return std::stoll(*p);
        } catch (...) {
            return 0;
        }
    }
    // Only Null reaches this line, so ifNull applies to Null alone.
    return ifNull;
}

double Value::toReal() const {
    if (auto p = std::get_if<int64_t>(&v_)) return static_cast<double>(*p);
    if (auto p = std::get_if<double>(&v_)) return *p;
    if (auto p = std::get_if<std::string>(&v_)) {
        try {
            return std::stod(*p);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

std::string Value::toText() const {
    if (auto p = std::get_if<std::string>(&v_)) return *p;
    if (auto p = std::get_if<int64_t>(&v_)) return std::to_string(*p);
    if (auto p = std::get_if<double>(&v_)) {
        std::string s = std::to_string(*p);
        // to_string prints six decimals, and the trailing zeros are cut: 2.5 prints as "2.500000"
        // and becomes "2.5", while 3.0 becomes "3." and then "3".
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    return {};
}

std::optional<int64_t> Value::toOptInt() const {
    // Null gives nullopt, but text that fails to parse still gives 0.
    if (isNull()) return std::nullopt;
    return toInt();
}

// ---------------------------------------------------------------- errors

int mapSqliteError(int sqliteCode, const std::string& message) {
    // The low byte is the primary result code, so any extended code falls into its base case.
    switch (sqliteCode & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return dberr::UnrecognisedFormat;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return dberr::LockedElsewhere;
    case SQLITE_CANTOPEN:
        return dberr::FileNotFound;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return dberr::PermissionDenied;
    case SQLITE_READONLY:
        return dberr::ReadOnly;
    case SQLITE_FULL:
        return dberr::DiskFull;
    case SQLITE_CONSTRAINT:
        return dberr::Constraint;
    case SQLITE_ERROR:
        // A generic SQL error is told apart by the start of its message; only an exact match with
        // kInvalidPatternMessage gives InvalidPattern.
        if (message.rfind("no such table", 0) == 0) return dberr::NoSuchTable;
        if (message.rfind("no such column", 0) == 0) return dberr::NoSuchColumn;
        if (message == kInvalidPatternMessage) return dberr::InvalidPattern;
        return dberr::Other;
    default:
        return dberr::Other;
    }
}

static void check(sqlite3* db, int rc) {
    // ROW and DONE are not failures, so any step result can be passed here.
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    // Without a connection, the message comes from the result code alone.
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw DbError(mapSqliteError(rc, msg), msg);
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Database& db, std::string_view sql) : db_(&db) {
    // Only sql.size() bytes are compiled, so the view need not end in a null character. Only the
    // first statement in the text is prepared.
    int rc = sqlite3_prepare_v2(db.db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    check(db.db_, rc);
}

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& o) noexcept : db_(o.db_), stmt_(o.stmt_) {
    // The moved-from statement is left without a handle, so its destructor finalizes nothing.
    o.stmt_ = nullptr;
}

Statement& Statement::bind(int index, const Value& v) {
    int rc;
    if (v.isNull())
        rc = sqlite3_bind_null(stmt_, index);
    else if (v.isInt())
        rc = sqlite3_bind_int64(stmt_, index, v.toInt());
    else if (v.isReal())
        rc = sqlite3_bind_double(stmt_, index, v.toReal());
    else {
        std::string t = v.toText();
        rc =
            sqlite3_bind_text(stmt_, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    check(db_->db_, rc);
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    check(db_->db_, rc);
    return false;
}

int Statement::run() {
    // Each row is stepped through and dropped; a failing step throws from check.
    while (step()) {
    }
    // sqlite3_changes counts the rows of the connection's most recent INSERT, UPDATE or DELETE.
    return sqlite3_changes(db_->db_);
}

void Statement::reset() {
    // reset rewinds the statement, and clear_bindings sets every parameter back to Null, so a
    // reused statement never keeps old arguments.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

std::string Statement::columnName(int col) const {
    const char* n = sqlite3_column_name(stmt_, col);
    return n ? n : "";
}

int Statement::columnIndex(std::string_view name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (equalsNoCase(columnName(i), name)) return i;
    return -1;
}

Value Statement::value(int col) const {
    switch (sqlite3_column_type(stmt_, col)) {
    case SQLITE_INTEGER:
        return Value(static_cast<long long>(sqlite3_column_int64(stmt_, col)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(stmt_, col));
    case SQLITE_NULL:
        return Value();
    default: {
        // Text and blob columns are both read as text. column_text is called before column_bytes
        // so that the count is of the text form; the count also keeps embedded null bytes, and a
        // null pointer becomes an empty string.
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        int n = sqlite3_column_bytes(stmt_, col);
        return Value(std::string(p ? p : "", static_cast<size_t>(n)));
    }
    }
}

Value Statement::value(std::string_view name) const {
    int i = columnIndex(name);
    // Names are matched without regard to case, and a missing name throws NoSuchColumn rather than
    // returning -1.
    if (i < 0) throw DbError(dberr::NoSuchColumn, "no such column: " + std::string(name));
    return value(i);
}

bool Statement::isNull(int col) const {
    return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}

int64_t Statement::getInt(int col, int64_t ifNull) const {
    return value(col).toInt(ifNull);
}

std::string Statement::getText(int col) const {
    return value(col).toText();
}

// ---------------------------------------------------------------- Database

static bool hasSqliteHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[16] = {};
    in.read(head, sizeof head);
    // Every SQLite 3 file starts with this 16-byte string, including its closing null, and a
    // shorter file fails the gcount test.
    return in.gcount() == 16 && std::memcmp(head, "SQLite format 3", 16) == 0;
}

std::unique_ptr<Database> Database::open(const std::string& path, Mode mode, int busyTimeoutMs) {
    struct stat st {};
    bool exists = ::stat(path.c_str(), &st) == 0;
    // Create skips all of these checks, so the file may be new.
    if (mode != Mode::Create) {
        if (!exists) {
            // EACCES here means that a directory along the path could not be searched; any other
            // stat failure is reported as file not found.
            if (errno == EACCES) throw DbError(dberr::PermissionDenied, "Permission denied");
            throw DbError(dberr::FileNotFound, "File not found");
        }
        if (S_ISDIR(st.st_mode)) throw DbError(dberr::UnrecognisedFormat, "Is a directory");
        int want = mode == Mode::ReadOnly ? R_OK : (R_OK | W_OK);
        if (::access(path.c_str(), want) != 0)
            throw DbError(dberr::PermissionDenied, "Permission denied");
        // An empty or foreign file is not a library; SQLite itself would
        // take an empty file for a new database and write into it.
        if (!hasSqliteHeader(path))
            throw DbError(dberr::UnrecognisedFormat, "Unrecognized database format '" + path + "'");
    }
    std::unique_ptr<Database> db(new Database());
    db->path_ = path;
    // SQLITE_OPEN_NOMUTEX opens the connection in multi-thread mode, so two threads must not use
    // one connection at the same time.
    int flags = SQLITE_OPEN_NOMUTEX;
    flags |= mode == Mode::ReadOnly
                 ? SQLITE_OPEN_READONLY
                 : (SQLITE_OPEN_READWRITE | (mode == Mode::Create ? SQLITE_OPEN_CREATE : 0));
    // ReadWrite without the CREATE flag fails on a missing file rather than making one.
    int rc = sqlite3_open_v2(path.c_str(), &db->db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db->db_ ? sqlite3_errmsg(db->db_) : sqlite3_errstr(rc);
        int code = mapSqliteError(rc, msg);
        // A file that exists but cannot be opened is reported as a permission problem.
        if (code == dberr::FileNotFound && exists) code = dberr::PermissionDenied;
        throw DbError(code, msg);
    }
    sqlite3_busy_timeout(db->db_, busyTimeoutMs);
    // Extended codes are turned off, so the codes that check maps are primary ones.
    sqlite3_extended_result_codes(db->db_, 0);
    registerJetMatch(db->db_);
    // Reading the schema proves the file is a database and not locked.
    db->scalar("SELECT count(*) FROM sqlite_master");
    return db;
}

Database::~Database() {
    // close_v2 defers the close until every statement still open has been finalized.
    if (db_) sqlite3_close_v2(db_);
}

void Database::execScript(const std::string& sql) {
    char* err = nullptr;
    // sqlite3_exec runs the statements of the script in order and stops at the first error; the
    // statements before it stay done.
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        // The message is copied into msg before SQLite's buffer is freed.
        sqlite3_free(err);
        throw DbError(mapSqliteError(rc, msg), msg);
    }
}

int64_t Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const {
    return sqlite3_changes(db_);
}

std::vector<std::string> Database::tables() {
    std::vector<std::string> out;
    auto s =
        query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
              "ESCAPE '\\' ORDER BY name");
    while (s.step())
        out.push_back(s.getText(0));
    return out;
}

bool Database::hasTable(std::string_view name, bool caseSensitive) {
    for (const auto& t : tables())
        if (caseSensitive ? t == name : equalsNoCase(t, name)) return true;
    return false;
}

static int sizeOfDeclaredType(const std::string& decl) {
    // Takes n from a declaration such as TEXT(50): stoi stops at the closing bracket, so 50 is
    // read. A declaration with no bracket or no number gives 0.
    auto open = decl.find('(');
    if (open == std::string::npos) return 0;
    try {
        return std::stoi(decl.substr(open + 1));
    } catch (...) {
        return 0;
    }
}

std::vector<ColumnInfo> Database::columns(std::string_view table) {
    std::vector<ColumnInfo> out;
    auto s = query("SELECT name, type, pk FROM pragma_table_info(?)", std::string(table));
    while (s.step()) {
        ColumnInfo c;
        c.name = s.getText(0);
        c.declaredType = s.getText(1);
        c.size = sizeOfDeclaredType(c.declaredType);
        // pk is the column's position in the primary key, and 0 for any column outside it.
        c.primaryKey = s.getInt(2) != 0;
        out.push_back(std::move(c));
    }
    return out;
}

bool Database::hasColumn(std::string_view table, std::string_view column, bool caseSensitive) {
    for (const auto& c : columns(table))
        if (caseSensitive ? c.name == column : equalsNoCase(c.name, column)) return true;
    return false;
}

int Database::columnSize(std::string_view table, std::string_view column) {
    for (const auto& c : columns(table))
        if (equalsNoCase(c.name, column)) return c.size;
    return 0;
}

std::vector<std::string> Database::indexNames(std::string_view table) {
    std::vector<std::string> out;
    for (const auto& c : columns(table))
        if (c.primaryKey) out.push_back("PrimaryKey");
    std::string prefix = std::string(table) + ".";
    auto s = query("SELECT name FROM pragma_index_list(?) ORDER BY name", std::string(table));
    while (s.step()) {
        std::string n = s.getText(0);
        // Only indexes whose stored name starts with "table." are listed, under the name without
        // that prefix. SQLite's automatic indexes are named otherwise, so they are left out.
        if (n.rfind(prefix, 0) == 0) out.push_back(n.substr(prefix.size()));
    }
    return out;
}

std::string quoteIdent(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        // Inner double quotes are doubled, so a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string storedIndexName(std::string_view table, std::string_view index) {
    return std::string(table) + "." + std::string(index);
}

std::string columnSql(const ColumnDef& col) {
    std::string s = quoteIdent(col.name) + " ";
    switch (col.type) {
    case ColType::Counter:
        // AUTOINCREMENT keeps the keys of deleted rows from being reused.
        return s + "INTEGER PRIMARY KEY AUTOINCREMENT";
    case ColType::Long:
    case ColType::Integer:
    case ColType::Byte:
    case ColType::Boolean:
        return s + "INTEGER";
    case ColType::Text:
        // A size of 50 gives TEXT(50), which columns() reads back. SQLite does not enforce the
        // size, and NOCASE makes comparisons ignore ASCII case.
        return s + "TEXT(" + std::to_string(col.size) + ") COLLATE NOCASE";
    case ColType::Memo:
    case ColType::Date:
        return s + "TEXT COLLATE NOCASE";
    }
    return s;
}

void Database::addColumn(std::string_view table, const ColumnDef& col) {
    execScript("ALTER TABLE " + quoteIdent(table) + " ADD COLUMN " + columnSql(col));
}

void Database::createIndex(std::string_view table, const IndexDef& index) {
    std::string cols;
    for (const auto& c : index.columns) {
        if (!cols.empty()) cols += ", ";
        cols += quoteIdent(c);
    }
    // For table Songs and index Title, this runs CREATE INDEX "Songs.Title" ON "Songs" ("Title").
    execScript(std::string("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX " +
               quoteIdent(storedIndexName(table, index.name)) + " ON " + quoteIdent(table) + " (" +
               cols + ")");
}

void Database::createTable(const TableDef& def) {
    std::string sql = "CREATE TABLE " + quoteIdent(def.name) + " (";
    for (size_t i = 0; i < def.columns.size(); ++i) {
        if (i) sql += ", ";
        sql += columnSql(def.columns[i]);
    }
    sql += ")";
    execScript(sql);
    // The indexes are made after the table, each with its own statement.
    for (const auto& ix : def.indexes)
        createIndex(def.name, ix);
}

void Database::vacuumInto(const std::string& targetPath) {
    // The target path is bound as a parameter. SQLite refuses a target file that already exists
    // and is not empty.
    exec("VACUUM INTO ?", targetPath);
}

std::string Database::quickCheck() {
    std::string out;
    try {
        auto s = query("PRAGMA quick_check");
        while (s.step()) {
            std::string line = s.getText(0);
            // Each line other than "ok" reports a problem. A sound file gives a single "ok" line,
            // so the result is empty.
            if (line != "ok") out += line + "\n";
        }
    } catch (const DbError& e) {
        // Damage bad enough to stop the check is its finding too.
        if (e.code() != dberr::UnrecognisedFormat) throw;
        out += std::string(e.what()) + "\n";
    }
    return out;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db, bool immediate) : db_(db) {
    // IMMEDIATE takes the write lock at once, so a busy file fails here, after the busy timeout,
    // rather than at the first write.
    db_.execScript(immediate ? "BEGIN IMMEDIATE" : "BEGIN");
    // If BEGIN throws, the object is never built and no rollback is tried.
    open_ = true;
}

Transaction::~Transaction() {
    if (open_) {
        try {
            // Errors are swallowed because a destructor must not throw, for instance while a
            // DbError is unwinding the stack.
            db_.execScript("ROLLBACK");
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    db_.execScript("COMMIT");
    // If COMMIT throws, open_ stays true and the destructor rolls back.
    open_ = false;
}

} // namespace gv
