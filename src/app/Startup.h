// Start-up of the desktop program: the library folder, the splash, the scan
// and the main window.
#pragma once

#include <QString>
#include <QStringList>

namespace gv {

class AppContext;

// The library folder from the command line (--dir DIR), else
// $GIGVAULT_DIR, else the user's data folder. Ends in '/'.
QString programDirFromArguments(const QStringList& arguments);

// Seeds the folder (Pictures/, Sounds/, the model database, the help pages).
// Returns a message for the user when the folder cannot be prepared or
// written; empty when all is well.
QString prepareLibraryFolder(const QString& programDir);

} // namespace gv
