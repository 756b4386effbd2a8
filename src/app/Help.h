// Help pages: HTML files in the library folder's Help/, opened in the
// desktop's browser.
#pragma once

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

// The pages the program carries.
QStringList helpPageNames();
// Writes every page that the folder's Help/ lacks (pages already there, the
// collector's own edits included, are left alone). False when the folder
// cannot be written.
bool installHelpPages(const QString& programDir);

} // namespace gv
