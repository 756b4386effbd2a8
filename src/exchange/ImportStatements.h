// Inside the import: its statements on the library. Prepared once per
// import and reused, because every look-up and insert runs many thousand
// times; and a core writer's failure turned into a DbError, so that it ends
// the section like any other database error.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace gv::importer {

class LibraryStatements {
public:
    explicit LibraryStatements(Database& d) : db(d) {}
    LibraryStatements(const LibraryStatements&) = delete;
    LibraryStatements& operator=(const LibraryStatements&) = delete;

    Database& db;

    // The statement for `sql` from the cache, reset and bound to `args`.
    template <typename... A> Statement& prep(const std::string& sql, A&&... args) {
        auto& p = cache_[sql];
        if (!p) p = std::make_unique<Statement>(db, sql);
        p->reset();
        p->bindAll(std::forward<A>(args)...);
        return *p;
    }
    template <typename... A> int exec(const std::string& sql, A&&... args) {
        Statement& s = prep(sql, std::forward<A>(args)...);
        int n = s.run();
        s.reset();
        return n;
    }
    template <typename... A> Value scalar(const std::string& sql, A&&... args) {
        Statement& s = prep(sql, std::forward<A>(args)...);
        Value v = s.step() ? s.value(0) : Value();
        s.reset();
        return v;
    }
    template <typename... A> bool exists(const std::string& sql, A&&... args) {
        return !scalar(sql, std::forward<A>(args)...).isNull();
    }

    // A statement held by its user: prepared on first use, then reset.
    Statement& cached(std::unique_ptr<Statement>& s, const char* sql);
    // The first column of the first row as a key, -1 without a row; resets s.
    static int64_t firstId(Statement& s);

    bool libraryHasRows(const char* table);
    // The table's highest rowid; 0 when it is empty.
    int64_t maxRowid(const char* table);
    // Changes whenever another connection has written to the library.
    Value dataVersion();

    // A core writer's result: the value, or its failure thrown as DbError.
    template <typename T> T take(Result<T> r) {
        if (!r) fail(r.status());
        return std::move(*r);
    }
    void take(const Status& s) {
        if (!s) fail(s);
    }
    [[noreturn]] static void fail(const Status& s);

private:
    std::unique_ptr<Statement> versionQ_;
    std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
};

} // namespace gv::importer
