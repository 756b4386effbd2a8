// The application context every window reaches: the library tables and the
// current library with its session (the connection), the navigation service, the run-time settings
// (PictureDir, SoundDir, NoteFont), the dialog service, the main window's status panel and MDI
// area, the child windows and the long-work guard.
//
// One context exists per run (and per window test); appContext() returns it.
#pragma once

#include "app/ChildWindows.h"
#include "app/DialogService.h"
#include "app/LongWork.h"
#include "app/Navigator.h"
#include "app/Session.h"
#include "store/Libraries.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QMdiArea>
#include <QWidget>

namespace gv {

class PanelStatusBar;

class AppContext : public QObject {
    Q_OBJECT
public:
    // `dialogs` must outlive the context. `programDir` is the library
    // folder (ends in '/').
    AppContext(DialogService* dialogs, const QString& programDir, QObject* parent = nullptr);
    ~AppContext() override;

    // The context of this run; nullptr before one is made.
    static AppContext* instance();

    DialogService& dialogs() { return *dialogs_; }
    // The typed navigation between windows and the change notifications.
    Navigator& navigator() { return *navigator_; }
    // The open library's connection for the windows.
    Session& session() { return *session_; }

    // --- libraries -------------------------------------------------------
    LibraryTable libraries;
    QString programDir() const { return QString::fromStdString(libraries.programDir); }
    bool hasLibrary() const { return libraries.hasCurrent(); }
    // File and display name of the current library (empty when none).
    QString libraryFile() const;
    std::string libraryPath() const; // the same for the core
    QString libraryName() const;
    // The current library got a new display name (its Artist was written
    // by the caller): the tables and every library list follow.
    void renameCurrentLibrary(const QString& name);
    // The last open attempt made through the Open Library window succeeded.
    bool libraryOpen = false;

    // --- run-time settings -----------------------------------------------
    QString pictureDir;
    QString soundDir;
    QString noteFont; // empty: the note-box font toggle does nothing

    // PictureDir and SoundDir from the current library, and NoteFont reset
    // to "Courier New" when installed, else empty.
    void loadLibrarySettings();
    // "Courier New" when the font list holds it, else empty.
    static QString defaultNoteFont();

    // --- the main window's pieces ----------------------------------------
    void setMainWindow(QWidget* w) { mainWindow_ = w; }
    QWidget* mainWindow() const { return mainWindow_; }
    void setMdiArea(QMdiArea* area) { mdiArea_ = area; }
    QMdiArea* mdiArea() const { return mdiArea_; }
    void setMainStatusBar(PanelStatusBar* bar) { mainStatus_ = bar; }
    PanelStatusBar* mainStatusBar() const { return mainStatus_; }
    // First panel of the main status bar; repaints at once. Empty clears.
    void setMainStatus(const QString& text);
    QString mainStatus() const;

    // --- child windows and long work --------------------------------------
    ChildWindows& windows() { return windows_; }
    LongWork& longWork() { return longWork_; }

    // Shorthands for every window's menus.
    QWidget* ShowChildWindow(const QString& tag) { return windows_.show(tag); }
    bool IsWindowOpen(const QString& tag) const { return windows_.isOpen(tag); }
    // "Close down all windows?" then closes every child window.
    void CloseAllWindows();
    // "Do you want to exit Gigvault?" then closes the main window.
    void ConfirmExit();

signals:
    // A library became current (the menus and toolbar come alive).
    void libraryOpened();
    // The display names changed (new scan or a renamed library).
    void librariesChanged();
    // The selector must show this name (empty: no selection).
    void selectLibraryInSelector(const QString& name);
    // The after-open sequence has run: the library's windows are open.
    void libraryReady();

private:
    DialogService* dialogs_;
    Navigator* navigator_;
    Session* session_;
    QPointer<QWidget> mainWindow_;
    QPointer<QMdiArea> mdiArea_;
    PanelStatusBar* mainStatus_ = nullptr;
    ChildWindows windows_;
    LongWork longWork_;
};

// The context of this run (asserts that one exists).
AppContext& appContext();

} // namespace gv
