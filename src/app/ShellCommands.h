// Commands that every window's menus offer besides the main window's:
// About, and the Window menu (arrange icons, cascade, the open windows).
//
//   File:   "&Open Library" -> CloseAndChooseLibrary(ctx)  (LibrarySwitch.h)
//           "Close All &Windows" -> ctx.CloseAllWindows(), "E&xit" -> ctx.ConfirmExit()
//   View:   ctx.ShowChildWindow("frmDates") ..., "&Options" -> ShowOptions(ctx) (OptionsWindow.h)
//   Window: addWindowMenuEntries(menu, ctx) from the menu's aboutToShow
//   Help:   OpenHelpPage(ctx, "Dates.htm") (Help.h), "&About Gigvault" -> ShowAbout(ctx)
#pragma once

#include <QAction>
#include <QMenu>
#include <QString>

#include <functional>
#include <initializer_list>

class QMenuBar;
class QWidget;

namespace gv {

class AppContext;

// The menus every child window has in common, so that a new window builds
// them in a few lines:
//
//   addChildFileMenu(bar, ctx, this, "&Close Songs");
//   ... the window's own Edit menu with addMenuAction ...
//   addChildViewMenu(bar, ctx, this, {{"mnuViewDates", "&Dates", kDatesWindow}, ...});
//   addChildWindowMenu(bar, ctx, this);
//   addChildHelpMenu(bar, ctx, this, "Songs.htm");

// An entry named `name` that runs `slot` (in `owner`'s lifetime).
template <typename Slot>
QAction* addMenuAction(QMenu* menu, QObject* owner, const char* name, const QString& text,
                       Slot slot) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, owner, slot);
    return a;
}

// File: "&Open Library", `closeText` (closes the window's frame), "Close All
// &Windows", "E&xit"; the separator before Close All, or before Exit with
// `separatorBeforeExit`.
QMenu* addChildFileMenu(QMenuBar* bar, AppContext& ctx, QWidget* window, const QString& closeText,
                        bool separatorBeforeExit = false);
// View: one entry per window (object name, caption, window tag), then
// "&Options".
struct ViewMenuEntry {
    const char* name;
    const char* text;
    const char* tag;
};
QMenu* addChildViewMenu(QMenuBar* bar, AppContext& ctx, QWidget* window,
                        std::initializer_list<ViewMenuEntry> entries);
// Window: "&Arrange icons", "&Cascade" and the open windows, kept current.
QMenu* addChildWindowMenu(QMenuBar* bar, AppContext& ctx, QWidget* window);
// Help: "Gigvault &Help" (named `contentsName`) opening `page`, and "&About
// Gigvault".
QMenu* addChildHelpMenu(QMenuBar* bar, AppContext& ctx, QWidget* window, const QString& page,
                        const char* contentsName = "mnuHelpHelp");
// The same with the page chosen when the entry is used (a window whose page
// depends on the tab in front).
QMenu* addChildHelpMenu(QMenuBar* bar, AppContext& ctx, QWidget* window,
                        std::function<QString()> page, const char* contentsName = "mnuHelpHelp");

// The About window (the splash as a normal window); one at a time.
void ShowAbout(AppContext& ctx);
// Lines up the minimised child windows along the bottom of the main window.
void ArrangeIcons(AppContext& ctx);
void CascadeWindows(AppContext& ctx);
// Clears the menu and fills it with "&Arrange icons", "&Cascade" and one
// entry per open child window (the active one ticked).
void fillWindowMenu(QMenu* menu, AppContext& ctx);

} // namespace gv
