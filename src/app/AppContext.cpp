/*
 * Builds the one context of a run: it registers itself as the process-wide instance, stores the
 * program folder with a trailing slash, and closes the session whenever a library becomes current.
 * The library accessors read the current entry of the library table and return empty values when
 * none is current. Settings loading takes the picture and sound folders from the current library
 * and resets the note font. Closing all windows and exiting each ask a yes/no question first, then
 * pass the closing to the long-work guard's whenIdle.
 */
#include "app/AppContext.h"

#include "app/StatusPanel.h"
#include "store/Settings.h"
#include "store/jet/JetConvert.h"

#include <QFontDatabase>
#include <QMdiArea>

namespace gv {

namespace {
AppContext* g_context = nullptr;
}

AppContext::AppContext(DialogService* dialogs, const QString& programDir, QObject* parent)
    : QObject(parent), dialogs_(dialogs), navigator_(new Navigator(*this)),
      session_(new Session(*this)), windows_(*this) {
    QString dir = programDir;
    // "C:/lib" becomes "C:/lib/", while an empty folder stays empty rather than turning into a
    // bare "/".
    if (!dir.isEmpty() && !dir.endsWith('/')) dir += '/';
    libraries.programDir = dir.toStdString();
    // Choosers open in the library folder until the collector picks another.
    dialogs_->setHomeFolder(dir);
    g_context = this;
    jet::InstallOldFormatReader(); // the scan lists libraries in the old format too
    // A newly current library gets a connection of its own on first use.
    connect(this, &AppContext::libraryOpened, session_, &Session::close);
}

AppContext::~AppContext() {
    // Cleared only while it still points here, so destroying an older context leaves a newer one
    // registered.
    if (g_context == this) g_context = nullptr;
}

AppContext* AppContext::instance() {
    return g_context;
}

AppContext& appContext() {
    Q_ASSERT(g_context);
    return *g_context;
}

QString AppContext::libraryFile() const {
    return QString::fromStdString(libraryPath());
}

std::string AppContext::libraryPath() const {
    return hasLibrary() ? libraries.currentLibrary().file : std::string();
}

QString AppContext::libraryName() const {
    return hasLibrary() ? QString::fromStdString(libraries.currentLibrary().name) : QString();
}

QString AppContext::defaultNoteFont() {
    const QString courier = QStringLiteral("Courier New");
    for (const QString& family : QFontDatabase::families())
        if (family.compare(courier, Qt::CaseInsensitive) == 0) return courier;
    return QString();
}

void AppContext::loadLibrarySettings() {
    if (hasLibrary()) {
        LibrarySettings s = LoadLibrarySettings(libraryPath(), libraries.programDir);
        pictureDir = QString::fromStdString(s.pictureDir);
        soundDir = QString::fromStdString(s.soundDir);
    }
    // Reset even when no library is current; pictureDir and soundDir then keep their earlier
    // values.
    noteFont = defaultNoteFont();
}

void AppContext::renameCurrentLibrary(const QString& name) {
    if (!hasLibrary()) return;
    // The signed current index is cast and used only after hasLibrary() has passed.
    libraries.libraries[static_cast<size_t>(libraries.current)].name = name.toStdString();
    emit librariesChanged();
}

void AppContext::setMainStatus(const QString& text) {
    if (mainStatus_) mainStatus_->setStatus(text);
}

QString AppContext::mainStatus() const {
    return mainStatus_ ? mainStatus_->status() : QString();
}

void AppContext::CloseAllWindows() {
    if (dialogs_->ask("Close down all windows?", "Close?", MsgButtons::YesNo, MsgAnswer::No,
                      MsgIcon::Question, true) != MsgAnswer::Yes)
        return;
    longWork_.whenIdle([this]() { windows_.closeAll(); });
}

void AppContext::ConfirmExit() {
    if (dialogs_->ask("Do you want to exit Gigvault?", "Exit?", MsgButtons::YesNo, MsgAnswer::No,
                      MsgIcon::Question) != MsgAnswer::Yes)
        return;
    longWork_.whenIdle([this]() {
        if (mainWindow_) mainWindow_->close();
    });
}

} // namespace gv
