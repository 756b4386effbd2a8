// A ready application context for window tests: a fresh temporary library
// folder with libraries made by the schema code, the scripted dialog fake,
// and (optionally) an MDI area standing in for the main window.
//
//   gv::test::AppFixture f({"Pink Floyd"});     // one library, made current
//   auto* w = f.ctx->ShowChildWindow("frmDates");
//   f.dialogs.queueAnswer(gv::MsgAnswer::Yes);
//   ...
//   auto db = f.openLibrary();                 // check the effect
#pragma once

#include "app/AppContext.h"
#include "store/Database.h"
#include "support/TempDir.h"
#include "support/ui/ScriptedDialogs.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QStringList>

#include <memory>

namespace gv::test {

class AppFixture {
public:
    // Makes one library per name (in that order) and makes the first one
    // current (with its settings loaded) unless `openFirst` is false.
    explicit AppFixture(const QStringList& libraryNames = {"Test Artist"}, bool openFirst = true,
                        bool withMdi = true);
    ~AppFixture();

    TempDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<QMainWindow> main; // holds the MDI area when withMdi
    QMdiArea* mdi = nullptr;

    std::string programDir() const { return dir.path(); }
    // The current library's file, opened read-write.
    std::unique_ptr<Database> openLibrary() const;
    // Makes library `name` current (by display name).
    bool makeCurrent(const QString& name);
};

} // namespace gv::test
