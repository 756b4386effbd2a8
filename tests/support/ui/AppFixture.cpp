/*
 * Builds the application context for window tests: test-mode standard paths, an in-memory secret
 * store, and libraries made in a temporary folder. An AppContext is created with scripted dialogs,
 * optionally with a shown main window and MDI area, and the first library is made current. The
 * destructor closes the windows while the context still exists, then drops the main window before
 * the context.
 */
#include "support/ui/AppFixture.h"

#include "app/SecretStore.h"

#include "store/LibraryFiles.h"

#include <QStandardPaths>

namespace gv::test {

AppFixture::AppFixture(const QStringList& libraryNames, bool openFirst, bool withMdi) {
    // Qt's test mode points QStandardPaths at test locations, so the user's real settings are not
    // touched.
    QStandardPaths::setTestModeEnabled(true);
    // Secrets stay in memory: a test never reaches the system's credential store.
    setSecretStore(std::make_unique<MemorySecretStore>());
    for (const QString& n : libraryNames)
        makeLibrary(dir.path(), n.toStdString());
    // With no names given, the folder is still prepared so the context has a program folder.
    if (libraryNames.isEmpty()) PrepareProgramDir(dir.path());
    ctx = std::make_unique<AppContext>(&dialogs, QString::fromStdString(dir.path()));
    // rescan makes the context find the libraries created above.
    ctx->libraries.rescan();
    if (withMdi) {
        main = std::make_unique<QMainWindow>();
        main->setObjectName("frmMDIMain");
        mdi = new QMdiArea(main.get());
        main->setCentralWidget(mdi);
        main->resize(1024, 768);
        main->show();
        ctx->setMainWindow(main.get());
        ctx->setMdiArea(mdi);
    }
    if (openFirst && !libraryNames.isEmpty()) makeCurrent(libraryNames.first());
}

AppFixture::~AppFixture() {
    if (ctx) ctx->windows().closeAll();
    main.reset();
    ctx.reset();
}

std::unique_ptr<Database> AppFixture::openLibrary() const {
    return Database::open(ctx->libraryPath());
}

bool AppFixture::makeCurrent(const QString& name) {
    // An unknown name gives -1, and the function returns false with the current library unchanged.
    int i = ctx->libraries.indexOfName(name.toStdString());
    if (i < 0) return false;
    ctx->libraries.current = i;
    // Settings are loaded only after `current` points at the new library.
    ctx->loadLibrarySettings();
    return true;
}

} // namespace gv::test
