/*
 * Cached statements are kept for repeated queries, and a failed Status is turned into a thrown
 * DbError.
 */
#include "exchange/ImportStatements.h"

namespace gv::importer {

Statement& LibraryStatements::cached(std::unique_ptr<Statement>& s, const char* sql) {
    if (!s) s = std::make_unique<Statement>(db, sql);
    s->reset();
    return *s;
}

int64_t LibraryStatements::firstId(Statement& s) {
    // A NULL first column also yields -1.
    int64_t id = s.step() ? s.getInt(0, -1) : -1;
    s.reset();
    return id;
}

bool LibraryStatements::libraryHasRows(const char* table) {
    return exists("SELECT 1 FROM " + quoteIdent(table) + " LIMIT 1");
}

int64_t LibraryStatements::maxRowid(const char* table) {
    return scalar("SELECT MAX(rowid) FROM " + quoteIdent(table)).toInt(0);
}

Value LibraryStatements::dataVersion() {
    Statement& s = cached(versionQ_, "PRAGMA data_version");
    Value v = s.step() ? s.value(0) : Value();
    s.reset();
    return v;
}

void LibraryStatements::fail(const Status& s) {
    // A status without a code is thrown as Other.
    throw DbError(s.code ? s.code : dberr::Other, s.message);
}

} // namespace gv::importer
