#include "app/Startup.h"

#include "app/Help.h"
#include "store/LibraryFiles.h"

#include <QFileInfo>

#include <unistd.h>

namespace gv {

QString programDirFromArguments(const QStringList& arguments) {
    QString dir;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--dir" && i + 1 < arguments.size()) dir = arguments[i + 1];
        else if (arguments[i].startsWith("--dir=")) dir = arguments[i].mid(6);
    }
    return QString::fromStdString(ResolveProgramDir(dir.toStdString()));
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
