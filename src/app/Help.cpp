/*
 * Finds, opens and reinstalls the HTML help pages kept in the program folder's Help subfolder.
 * helpPagePath builds every path. OpenHelpPage first lays the shipped pages down again through
 * installHelpPages when a page is absent, then opens it in the desktop browser or, with none, in
 * the program's own viewer. installHelpPages copies each page compiled into the help resources,
 * taking their names from helpPageNames.
 */
#include "app/Help.h"

#include "app/AppContext.h"
#include "app/ChildWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Resources of a static library are registered by hand.
static void initHelpResources() {
    Q_INIT_RESOURCE(help);
}

namespace gv {

QString helpPagePath(const QString& programDir, const QString& page) {
    QString dir = programDir;
    // Trailing slashes are dropped, so programDir "a/b//" with page " " gives
    // "a/b/Help/index.htm".
    while (dir.endsWith('/'))
        dir.chop(1);
    return dir + "/Help/" + (page.trimmed().isEmpty() ? QStringLiteral("index.htm") : page);
}

void OpenHelpPage(AppContext& ctx, const QString& page) {
    QString path = helpPagePath(ctx.programDir(), page);
    DialogService& d = ctx.dialogs();
    // A shipped page that went missing from the folder is laid down again.
    if (!QFileInfo::exists(path)) installHelpPages(ctx.programDir());
    // Checked again, because the install may have failed or may not carry a page of this name.
    if (!QFileInfo::exists(path)) {
        d.fail("The help page " + QDir::toNativeSeparators(path) + " is missing!",
               "Help file not found!", MsgIcon::Warning);
        return;
    }
    if (!d.canOpenDocument(path)) {
        // No browser: the program's own viewer shows the page.
        d.showHelp(path);
        return;
    }
    LaunchResult r = d.openDocument(path);
    if (!r.ok)
        d.fail("Could not open Help file!  Code = " + QString::number(r.code),
               "Help file not found!", MsgIcon::Critical);
}

QString contextHelpPage(AppContext& ctx) {
    QString page = helpPageOf(ctx.windows().active());
    return page.isEmpty() ? QStringLiteral("index.htm") : page;
}

QStringList helpPageNames() {
    // The resources are registered before the folder is listed.
    initHelpResources();
    QStringList names;
    QDirIterator it(":/help", QDir::Files);
    while (it.hasNext())
        names << it.next().section('/', -1);
    names.sort();
    return names;
}

QDateTime programTime() {
    return QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
}

bool installHelpPages(const QString& programDir, const QDateTime& programTime) {
    // The folder is the index path without its last part: ".../Help/index.htm" gives ".../Help".
    const QString dir = helpPagePath(programDir, "index.htm").section('/', 0, -2);
    if (!QDir().mkpath(dir)) return false;
    bool ok = true;
    for (const QString& name : helpPageNames()) {
        QFile source(":/help/" + name);
        if (!source.open(QIODevice::ReadOnly)) {
            ok = false;
            continue;
        }
        const QString target = dir + "/" + name;
        // With no valid program time, any page already there is left as it is.
        const QFileInfo there(target);
        // A page written after this program was made (by an earlier start,
        // or edited by the collector) stays.
        if (there.exists() && (!programTime.isValid() || there.lastModified() >= programTime))
            continue;
        const QByteArray page = source.readAll();
        if (there.exists()) {
            QFile old(target);
            // An older page with the same bytes is not rewritten, so it keeps its older time.
            if (old.open(QIODevice::ReadOnly) && old.readAll() == page) continue;
        }
        // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
        // write leaves the old page in place.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(page) != page.size() || !out.commit())
            ok = false;
    }
    // False if any page could not be read or written; the remaining pages are still tried.
    return ok;
}

} // namespace gv
