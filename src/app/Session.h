// The open library's session: the one connection the windows work through.
// Windows never open a library file themselves; they ask the session for
// the connection and hand it to the core:
//
//   Database* db = ctx.session().db();    // nullptr: the user was told why
//   if (!db) return;
//   if (!ctx.session().report(SaveSongFields(*db, id, fields))) return;
//
// The connection is opened on first use and closed when the current
// library changes, or when a library file is to be replaced (compaction).
#pragma once

#include "store/Database.h"
#include "store/Settings.h"
#include "store/Status.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

namespace gv {

class AppContext;

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(AppContext& ctx);
    ~Session() override;

    // The current library's connection, opened when needed; nullptr after
    // telling the user why when there is none or it cannot be opened.
    Database* db();
    // The same without telling the user.
    Result<Database*> connection();
    // Closes the connection (the next db() opens it again).
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // The current library's Variables row (settings, captions, version).
    Result<LibraryVariables> variables();

    // Shows a failed Status ("Database error" when it has no title) and
    // returns false; true for success. How a core failure reaches the user.
    bool report(const Status& s, const QString& fallbackTitle = QStringLiteral("Database error"));
    template <typename T>
    bool report(const Result<T>& r,
                const QString& fallbackTitle = QStringLiteral("Database error")) {
        return report(r.status(), fallbackTitle);
    }

private:
    AppContext& ctx_;
    std::unique_ptr<Database> db_;
    std::string path_;
};

} // namespace gv
