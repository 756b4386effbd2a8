// A statement prepared on first use and reused after: for writers that add
// many rows of one kind (the row writers of each table).
#pragma once

#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace gv {

struct CachedStatement {
    std::optional<Statement> s;
    // The statement, prepared once, reset and bound to `args`.
    template <typename... A> Statement& with(Database& db, const char* sql, A&&... args) {
        if (!s) s.emplace(db.prepare(sql));
        s->reset();
        s->bindAll(std::forward<A>(args)...);
        return *s;
    }
    // Runs an INSERT; the new row's key.
    template <typename... A> int64_t insert(Database& db, const char* sql, A&&... args) {
        Statement& st = with(db, sql, std::forward<A>(args)...);
        st.run();
        st.reset();
        return db.lastInsertId();
    }
    // The first column of the first row as a number (0 without a row).
    template <typename... A> int64_t count(Database& db, const char* sql, A&&... args) {
        Statement& st = with(db, sql, std::forward<A>(args)...);
        int64_t n = st.step() ? st.getInt(0) : 0;
        st.reset();
        return n;
    }
};

} // namespace gv
