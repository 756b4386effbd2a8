#include "app/LibrarySwitch.h"

#include "app/AppContext.h"
#include "app/OldLibrary.h"
#include "app/OpenLibraryWindow.h"
#include "store/Upgrade.h"

#include <QApplication>
#include <QCursor>

namespace gv {

namespace {

struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void RescanLibraries(AppContext& ctx) {
    ScanResult r = ctx.libraries.rescan();
    if (r.errors)
        ctx.dialogs().inform(QString::fromUtf8(kScanErrorsMessage),
                             QString::fromUtf8(kScanErrorsTitle));
    emit ctx.librariesChanged();
}

bool OpenLibrary(AppContext& ctx, int i) {
    // A library in the old format is converted first, or not opened.
    if (i >= 0 && i < ctx.libraries.count() &&
        ctx.libraries.libraries[static_cast<size_t>(i)].oldFormat && !ConvertOldLibrary(ctx, i))
        return false;
    OpenOutcome out = gv::OpenLibrary(ctx.libraries, i);
    if (!out.opened) {
        ctx.session().report(out.status, QString::fromUtf8(kCannotOpenTitle));
        return false;
    }
    emit ctx.libraryOpened();
    return true;
}

void ProgrammingError(AppContext& ctx, const QString& text) {
    ctx.dialogs().fail(text, "Programming error!");
    ctx.dialogs().endProgram(1);
}

void OpenMainWindows(AppContext& ctx) {
    WaitCursor wait;
    const std::pair<const char*, const char*> windows[] = {
        {"frmRecordings", "Loading Recordings form ..."},
        {"frmDates", "Loading Dates form ..."},
        {"frmSongs", "Loading Songs form ..."},
    };
    for (const auto& [tag, text] : windows) {
        ctx.setMainStatus(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ctx.ShowChildWindow(tag);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ctx.setMainStatus(QString());
}

void AfterLibraryOpened(AppContext& ctx) {
    if (!ctx.hasLibrary()) return;
    {
        WaitCursor wait;
        UpgradeResult up = UpgradeLibrary(
            ctx.libraryPath(), ctx.libraries.programDir, [&ctx](const std::string& text) {
                ctx.setMainStatus(QString::fromStdString(text));
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        ctx.setMainStatus(QString());
        if (!up.status.ok) {
            // The library stays at the version reached; its windows are not
            // opened on a structure they cannot rely on.
            ctx.loadLibrarySettings();
            ctx.session().report(up.status);
            return;
        }
    }
    ctx.loadLibrarySettings();
    OpenMainWindows(ctx);
    emit ctx.libraryReady();
}

bool ChooseLibrary(AppContext& ctx) {
    OpenLibraryWindow window(ctx, ctx.mainWindow());
    ctx.dialogs().execDialog(&window);
    if (ctx.libraryOpen) AfterLibraryOpened(ctx);
    return window.cancelled();
}

void CloseAndChooseLibrary(AppContext& ctx) {
    ctx.longWork().whenIdle([&ctx]() {
        if (!ctx.windows().closeAll()) return;
        // Cancelled: back to where the collector was.
        if (ChooseLibrary(ctx) && ctx.hasLibrary()) OpenMainWindows(ctx);
    });
}

void RunDefaultLibraryStep(AppContext& ctx) {
    auto def = ReadDefaultLibrary(ctx.libraries.programDir);
    if (!def || !def->flag || def->name.empty()) {
        ChooseLibrary(ctx);
        return;
    }
    int i = ctx.libraries.indexOfName(def->name);
    if (i < 0) {
        ChooseLibrary(ctx);
        return;
    }
    ctx.libraryOpen = OpenLibrary(ctx, i);
    emit ctx.selectLibraryInSelector(ctx.libraryName());
    if (ctx.libraryOpen) AfterLibraryOpened(ctx);
}

void PickLibrary(AppContext& ctx, const QString& name) {
    if (ctx.hasLibrary() && name == ctx.libraryName()) return;
    ctx.longWork().whenIdle([&ctx, name]() {
        if (!ctx.windows().closeAll()) {
            // A window would not close: stay with the current library.
            emit ctx.selectLibraryInSelector(ctx.libraryName());
            return;
        }
        int i = ctx.libraries.indexOfName(name.toStdString());
        if (i < 0) {
            ProgrammingError(ctx, "Did not match MDBTitle");
            return;
        }
        OpenLibrary(ctx, i);
        // The selector shows the library that is current now: the picked
        // one, or the one that stayed current when it could not be opened.
        emit ctx.selectLibraryInSelector(ctx.libraryName());
        // On failure this brings the current library's windows back.
        AfterLibraryOpened(ctx);
    });
}

} // namespace gv
