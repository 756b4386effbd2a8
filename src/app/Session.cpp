/*
 * Holds the one Database connection for the current library path. It opens the connection on first
 * use and opens it again when the path changes. db() shows failures to the user, connection() only
 * returns them, and report turns a failed Status into a failure dialog.
 */
#include "app/Session.h"

#include "app/AppContext.h"

namespace gv {

Session::Session(AppContext& ctx) : QObject(&ctx), ctx_(ctx) {}

Session::~Session() = default;

Result<Database*> Session::connection() {
    // Checked on each call, so a switch of library reopens the connection.
    const std::string path = ctx_.libraryPath();
    if (path.empty()) return Status::failure("No library is open.", "Database error");
    if (db_ && path_ == path) return db_.get();
    // The old connection is dropped even when the new open fails; path_ is set only on success.
    close();
    auto opened = guarded("Database error", [&]() -> Result<Database*> {
        db_ = Database::open(path);
        return db_.get();
    });
    if (opened) path_ = path;
    return opened;
}

Database* Session::db() {
    auto r = connection();
    if (!r) {
        report(r.status());
        return nullptr;
    }
    return *r;
}

Result<LibraryVariables> Session::variables() {
    auto db = connection();
    if (!db) return db.status();
    return ReadLibraryVariables(**db);
}

void Session::close() {
    db_.reset();
    path_.clear();
}

bool Session::report(const Status& s, const QString& fallbackTitle) {
    if (s.ok) return true;
    // The fallback title is used when the status has none.
    ctx_.dialogs().fail(QString::fromStdString(s.message),
                        s.title.empty() ? fallbackTitle : QString::fromStdString(s.title));
    return false;
}

} // namespace gv
