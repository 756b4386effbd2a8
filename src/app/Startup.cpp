/*
 * Start-up helpers around the library folder: choosing it from the arguments, guarding it with a
 * write lock, preparing it, and seeding a demo library. FolderLock keeps a WriteLock in its Impl
 * for the object's lifetime. When the lock cannot be taken, it records who holds the folder, and
 * message() picks its wording from that holder. makeDemoOnFirstStart runs the command-line tool
 * and waits for it.
 */
#include "app/Startup.h"

#include "app/Help.h"
#include "store/LibraryFiles.h"
#include "store/WriteLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace gv {

QString programDirFromArguments(const QStringList& arguments) {
    QString dir;
    // Later options override earlier ones. For example, "--dir /a --dir=/b" gives "/b". A trailing
    // "--dir" with no value is ignored.
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--dir" && i + 1 < arguments.size())
            dir = arguments[i + 1];
        else if (arguments[i].startsWith("--dir="))
            dir = arguments[i].mid(6);
    }
    return QString::fromStdString(ResolveProgramDir(dir.toStdString()));
}

struct FolderLock::Impl {
    WriteLock lock;
    QString holder; // who has the folder when it could not be taken
};

FolderLock::FolderLock(const QString& programDir) : impl_(new Impl), dir_(programDir) {
    // The same lock the command-line tools take before they write; the
    // kernel drops it when a program ends, so none is ever stale.
    auto taken = AcquireWriteLock(programDir.toStdString(), "Gigvault");
    if (taken)
        impl_->lock = std::move(*taken);
    else
        impl_->holder = QString::fromStdString(WriteLockHolder(programDir.toStdString()));
    // Refused only when a holder was found. A lock that failed with no known holder still counts
    // as acquired.
    acquired_ = impl_->holder.isEmpty();
}

FolderLock::~FolderLock() {
    delete impl_;
}

QString FolderLock::message() const {
    // An empty holder, or one starting with the program's own name, gets the "already running"
    // wording; any other holder is named.
    if (!impl_->holder.isEmpty() && !impl_->holder.startsWith("Gigvault"))
        return "The library folder " + dir_ + " is in use by " + impl_->holder +
               ".  Please wait until it has finished, and start Gigvault again.";
    return "Gigvault is already running on the library folder " + dir_ +
           ".  Please use that window, or close it first.";
}

QString prepareLibraryFolder(const QString& programDir) {
    Status s = PrepareProgramDir(programDir.toStdString());
    if (!s.ok) return QString::fromStdString(s.message);
    // QFile::encodeName gives the file-system encoding; access() checks write permission for the
    // real user.
    if (::access(QFile::encodeName(programDir).constData(), W_OK) != 0)
        return "The library folder " + programDir +
               " cannot be written to.  Libraries there can be listed but not opened or changed.";
    if (!installHelpPages(programDir))
        return "The help pages could not be written into " + programDir + "Help/.";
    return {};
}

QString installedDataDir() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/gigvault");
}

void makeDemoOnFirstStart(const QString& programDir) {
    const QString samples = installedDataDir() + "/samples";
    const QString cli = QCoreApplication::applicationDirPath() + "/gigvault-cli";
    // Both the sample updates file and an executable command-line tool next to the program are
    // required.
    if (!QFileInfo::exists(samples + "/demo-updates.txt") || !QFileInfo(cli).isExecutable()) return;
    const QStringList libraries =
        QDir(programDir).entryList({"*.mdb"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // Any .mdb other than the model database, compared case-insensitively, means a library exists,
    // and nothing is made.
    for (const QString& name : libraries)
        if (name.compare("gvmodel.mdb", Qt::CaseInsensitive) != 0) return;
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The tool's output is discarded while its errors are forwarded to this program's stderr.
    make.setStandardOutputFile(QProcess::nullDevice());
    make.start(cli, {"--dir", programDir, "make-demo", samples});
    // Blocks for up to 120 s (120000 ms); a tool still running after that is killed.
    if (!make.waitForFinished(120000)) make.kill();
}

} // namespace gv
