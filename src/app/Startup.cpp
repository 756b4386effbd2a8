#include "app/Startup.h"

#include "app/Help.h"
#include "store/LibraryFiles.h"

#include <QFileInfo>
#include <QLockFile>

#include <unistd.h>

namespace gv {

QString programDirFromArguments(const QStringList& arguments) {
    QString dir;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--dir" && i + 1 < arguments.size())
            dir = arguments[i + 1];
        else if (arguments[i].startsWith("--dir="))
            dir = arguments[i].mid(6);
    }
    return QString::fromStdString(ResolveProgramDir(dir.toStdString()));
}

struct FolderLock::Impl {
    explicit Impl(const QString& path) : lock(path) {}
    QLockFile lock;
};

FolderLock::FolderLock(const QString& programDir)
    : impl_(new Impl(programDir + ".gigvault.lock")), dir_(programDir) {
    // A lock left by a program that is no longer running is taken over.
    impl_->lock.setStaleLockTime(0);
    if (!impl_->lock.tryLock(0)) acquired_ = impl_->lock.error() != QLockFile::LockFailedError;
}

FolderLock::~FolderLock() {
    delete impl_;
}

QString FolderLock::message() const {
    return "Gigvault is already running on the library folder " + dir_ +
           ".  Please use that window, or close it first.";
}

QString prepareLibraryFolder(const QString& programDir) {
    Status s = PrepareProgramDir(programDir.toStdString());
    if (!s.ok) return QString::fromStdString(s.message);
    if (::access(QFile::encodeName(programDir).constData(), W_OK) != 0)
        return "The library folder " + programDir +
               " cannot be written to.  Libraries there can be listed but not opened or changed.";
    if (!installHelpPages(programDir))
        return "The help pages could not be written into " + programDir + "Help/.";
    return {};
}

} // namespace gv
