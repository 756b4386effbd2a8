// Making a library current: the scan report, opening a library, the
// after-open sequence, the Open Library window, the default library at
// start-up, and switching through the main window's selector.
#pragma once

#include <QString>

namespace gv {

class AppContext;

// Scans the library folder again (the current library stays current when
// still listed) and reports scan errors in one message.
void RescanLibraries(AppContext& ctx);
// Makes library i current, or says why it cannot (the current library then
// stays current). True when opened.
bool OpenLibrary(AppContext& ctx, int i);
// Upgrade, settings, then the Recordings, Dates and Songs windows.
void AfterLibraryOpened(AppContext& ctx);
void OpenMainWindows(AppContext& ctx);
// The Open Library window, modally; runs the after-open sequence when a
// library was opened there. True when the window was cancelled (Esc or its
// close box): nothing was opened and the program goes on.
bool ChooseLibrary(AppContext& ctx);
// Closes every child window (once running work has stopped), then
// ChooseLibrary; when that is cancelled, the current library's windows open
// again. Nothing when a window refuses to close.
void CloseAndChooseLibrary(AppContext& ctx);
// The main window's first activation: the library of gvDefLib.txt, or the
// Open Library window.
void RunDefaultLibraryStep(AppContext& ctx);
// The user picked a display name in the main window's selector.
void PickLibrary(AppContext& ctx, const QString& name);
// "Did not match MDBTitle" / "Programming error!", then the program ends.
void ProgrammingError(AppContext& ctx, const QString& text);

} // namespace gv
