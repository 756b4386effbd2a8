#include "app/Help.h"

#include "app/AppContext.h"
#include "app/ChildWindows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Resources of a static library are registered by hand.
static void initHelpResources() {
    Q_INIT_RESOURCE(help);
}

namespace gv {

QString helpPagePath(const QString& programDir, const QString& page) {
    QString dir = programDir;
    while (dir.endsWith('/'))
        dir.chop(1);
    return dir + "/Help/" + (page.trimmed().isEmpty() ? QStringLiteral("index.htm") : page);
}

void OpenHelpPage(AppContext& ctx, const QString& page) {
    const QString path = helpPagePath(ctx.programDir(), page);
    DialogService& d = ctx.dialogs();
    if (!d.canOpenDocument(path)) {
        // The page is there but no browser: the program's own viewer shows it.
        if (QFileInfo::exists(path)) {
            d.showHelp(path);
            return;
        }
        d.fail("A Web browser is required to view the help file!", "Browser not found!",
               MsgIcon::Warning);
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
    return {"index.htm", "Dates.htm",       "Songs.htm",   "Recordings.htm",
            "MP3.htm",   "Information.htm", "Reports.htm", "gigvault.css"};
}

bool installHelpPages(const QString& programDir) {
    const QString dir = helpPagePath(programDir, "index.htm").section('/', 0, -2);
    initHelpResources();
    if (!QDir().mkpath(dir)) return false;
    bool ok = true;
    for (const QString& name : helpPageNames()) {
        const QString target = dir + "/" + name;
        if (QFileInfo::exists(target)) continue;
        QFile source(":/help/" + name);
        if (!source.open(QIODevice::ReadOnly)) {
            ok = false;
            continue;
        }
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(source.readAll()) < 0) ok = false;
    }
    return ok;
}

} // namespace gv
