// For core routines that call a guarded routine (one returning Status or
// Result<T>) inside their own try block and transaction.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <utility>

namespace gv {

// The value of a guarded call; a failure is thrown again as the DbError it
// came from, so the caller's own handling (its message, its rollback)
// applies as if it had run the statement itself.
template <typename T> T unguarded(Result<T> r) {
    if (!r) throw DbError(r.status().code, r.status().message);
    return std::move(*r);
}

inline void unguarded(const Status& s) {
    if (!s) throw DbError(s.code, s.message);
}

} // namespace gv
