// Engine layer over SQLite: one connection to one library file, prepared
// statements with bound parameters, transactions and schema introspection.
//
// Failures inside the engine are thrown as DbError carrying one of the codes
// of DbError.h; routines that face a window or the CLI turn them into a
// Status through the helpers of Status.h (dbFailure, guarded).
#pragma once

#include "store/DbError.h"
#include "store/Status.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gv {

// A column value: Null, integer, real or text (UTF-8).
class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(static_cast<int64_t>(v)) {}
    Value(long v) : v_(static_cast<int64_t>(v)) {}
    Value(long long v) : v_(static_cast<int64_t>(v)) {}
    Value(unsigned v) : v_(static_cast<int64_t>(v)) {}
    Value(bool b) : v_(static_cast<int64_t>(b ? -1 : 0)) {} // Boolean true is -1
    Value(double v) : v_(v) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    template <typename T> Value(const std::optional<T>& o) {
        if (o) *this = Value(*o);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isInt() const { return std::holds_alternative<int64_t>(v_); }
    bool isReal() const { return std::holds_alternative<double>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }

    // Null reads as 0 / empty / false, as every reader of the library expects.
    int64_t toInt(int64_t ifNull = 0) const;
    double toReal() const;
    std::string toText() const;
    bool toBool() const { return toInt() != 0; }
    std::optional<int64_t> toOptInt() const;

    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, int64_t, double, std::string> v_;
};

class Database;

// A prepared statement. Parameters are 1-based, as in SQLite.
class Statement {
public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& o) noexcept;

    Statement& bind(int index, const Value& v);
    template <typename... Args> Statement& bindAll(Args&&... args) {
        int i = 1;
        (bind(i++, Value(std::forward<Args>(args))), ...);
        return *this;
    }
    // Steps once; true while a row is available.
    bool step();
    // Runs to completion; returns the number of rows changed.
    int run();
    void reset();

    int columnCount() const;
    std::string columnName(int col) const;
    int columnIndex(std::string_view name) const; // -1 when absent (case-insensitive)
    Value value(int col) const;
    Value value(std::string_view name) const;
    bool isNull(int col) const;
    int64_t getInt(int col, int64_t ifNull = 0) const;
    std::string getText(int col) const;
    bool getBool(int col) const { return getInt(col) != 0; }

private:
    Database* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

enum class ColType { Counter, Long, Integer, Byte, Boolean, Text, Memo, Date };

struct ColumnDef {
    std::string name;
    ColType type = ColType::Long;
    int size = 0; // declared size of a Text column
};

struct IndexDef {
    std::string name;
    std::vector<std::string> columns;
    bool unique = false;
};

struct TableDef {
    std::string name;
    std::vector<ColumnDef> columns;
    std::vector<IndexDef> indexes; // the Counter's "PrimaryKey" is implied
};

// What introspection reports of a column.
struct ColumnInfo {
    std::string name;
    std::string declaredType; // as written in the table definition
    int size = 0;             // n of TEXT(n); 0 for other columns
    bool primaryKey = false;
};

class Database {
public:
    enum class Mode { ReadWrite, ReadOnly, Create };

    // Opens a library file by path. Throws DbError with FileNotFound,
    // PermissionDenied, UnrecognisedFormat or LockedElsewhere.
    static std::unique_ptr<Database> open(const std::string& path, Mode mode = Mode::ReadWrite,
                                          int busyTimeoutMs = 2000);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    Statement prepare(std::string_view sql) { return Statement(*this, sql); }
    template <typename... Args> Statement query(std::string_view sql, Args&&... args) {
        Statement s(*this, sql);
        s.bindAll(std::forward<Args>(args)...);
        return s;
    }
    // Runs one statement with bound parameters; returns rows changed.
    template <typename... Args> int exec(std::string_view sql, Args&&... args) {
        Statement s(*this, sql);
        s.bindAll(std::forward<Args>(args)...);
        return s.run();
    }
    // Runs a script of statements without parameters (schema work only).
    void execScript(const std::string& sql);
    // First column of the first row, or Null when there is no row.
    template <typename... Args> Value scalar(std::string_view sql, Args&&... args) {
        Statement s(*this, sql);
        s.bindAll(std::forward<Args>(args)...);
        return s.step() ? s.value(0) : Value();
    }
    int64_t lastInsertId() const;
    int changes() const;

    // Schema introspection. Name tests are exact (case-sensitive) unless
    // caseSensitive is false.
    std::vector<std::string> tables();
    bool hasTable(std::string_view name, bool caseSensitive = true);
    std::vector<ColumnInfo> columns(std::string_view table);
    bool hasColumn(std::string_view table, std::string_view column, bool caseSensitive = true);
    // Declared size of a text column; 0 when the column has none or is absent.
    int columnSize(std::string_view table, std::string_view column);
    std::vector<std::string> indexNames(std::string_view table);

    void addColumn(std::string_view table, const ColumnDef& col);
    void createTable(const TableDef& def);
    void createIndex(std::string_view table, const IndexDef& index);

    // Writes a compacted copy of the whole database to a new file.
    void vacuumInto(const std::string& targetPath);

    // Checks the file's structure; empty when sound.
    std::string quickCheck();

private:
    Database() = default;
    sqlite3* db_ = nullptr;
    std::string path_;
    friend class Statement;
};

// One transaction; rolled back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database& db, bool immediate = true);
    ~Transaction();
    void commit();

private:
    Database& db_;
    bool open_ = false;
};

// "name" quoted as an SQL identifier (blanks and hyphens allowed).
std::string quoteIdent(std::string_view name);
// SQL declaration of a column ("\"Details\" TEXT(100) COLLATE NOCASE").
std::string columnSql(const ColumnDef& col);
// Name SQLite stores for a table's index: indexes are per table in a
// library but global in SQLite, so the table name is put in front.
std::string storedIndexName(std::string_view table, std::string_view index);

// Maps an SQLite result code and message onto the program's codes.
int mapSqliteError(int sqliteCode, const std::string& message);

bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace gv
