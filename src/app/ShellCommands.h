// Commands that every window's menus offer besides the main window's:
// About, and the Window menu (arrange icons, cascade, the open windows).
//
//   File:   "&Open Library" -> CloseAndChooseLibrary(ctx)  (LibrarySwitch.h)
//           "Close All &Windows" -> ctx.CloseAllWindows(), "E&xit" -> ctx.ConfirmExit()
//   View:   ctx.ShowChildWindow("frmDates") ..., "&Options" -> ShowOptions(ctx) (OptionsWindow.h)
//   Window: addWindowMenuEntries(menu, ctx) from the menu's aboutToShow
//   Help:   OpenHelpPage(ctx, "Dates.htm") (Help.h), "&About Gigvault" -> ShowAbout(ctx)
#pragma once

class QMenu;

namespace gv {

class AppContext;

// The About window (the splash as a normal window); one at a time.
void ShowAbout(AppContext& ctx);
// Lines up the minimised child windows along the bottom of the main window.
void ArrangeIcons(AppContext& ctx);
void CascadeWindows(AppContext& ctx);
// Clears the menu and fills it with "&Arrange icons", "&Cascade" and one
// entry per open child window (the active one ticked).
void fillWindowMenu(QMenu* menu, AppContext& ctx);

} // namespace gv
