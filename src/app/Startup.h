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

// The program's shipped data: <prefix>/share/gigvault beside <prefix>/bin,
// found from where the program itself is, never from the source folder.
QString installedDataDir();

// A folder without libraries gets the demo library on the first start of an
// installed program: gigvault-cli make-demo with the installed samples.
// Does nothing when the folder holds a library or no samples are installed
// (a program run from its build folder: ./run.sh makes the demo there).
void makeDemoOnFirstStart(const QString& programDir);

// One program per library folder: a second one would write the same
// libraries and scan log behind the first one's back. Holds the folder's
// lock file while the object lives.
class FolderLock {
public:
    explicit FolderLock(const QString& programDir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // False only when another running program holds the folder (a folder
    // that cannot take the lock file is not refused here).
    bool acquired() const { return acquired_; }
    // "Gigvault is already running on the library folder ..."
    QString message() const;

private:
    struct Impl;
    Impl* impl_;
    QString dir_;
    bool acquired_ = true;
};

} // namespace gv
