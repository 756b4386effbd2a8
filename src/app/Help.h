// Help pages: HTML files in the library folder's Help/, opened in the
// desktop's browser.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace gv {

class AppContext;
class DialogService;

// Full path of a page; an empty page name means "index.htm".
QString helpPagePath(const QString& programDir, const QString& page);
// Opens the page in the browser or says why it cannot.
void OpenHelpPage(AppContext& ctx, const QString& page);
// Page of the toolbar's Help for the active child window ("index.htm" when
// no window with a page of its own is active).
QString contextHelpPage(AppContext& ctx);

// The pages the program carries (every file of the help resources).
QStringList helpPageNames();
// When this program was made: its file's time.
QDateTime programTime();
// Lays every page the program carries into the folder's Help/: a page that
// is missing, and one older than `programTime` whose text differs (a newer
// program brings its pages up to date). A page written after that time, a
// collector's edit included, stays. False when a page cannot be written.
bool installHelpPages(const QString& programDir, const QDateTime& programTime = gv::programTime());

} // namespace gv
