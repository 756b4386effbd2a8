#include "app/ShellCommands.h"

#include "app/AppContext.h"
#include "app/SplashWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace gv {

void ShowAbout(AppContext& ctx) {
    static QPointer<SplashWindow> about;
    if (!about) about = new SplashWindow(ctx, false, ctx.mainWindow());
    about->show();
    about->raise();
    about->activateWindow();
}

void ArrangeIcons(AppContext& ctx) {
    QMdiArea* mdi = ctx.mdiArea();
    if (!mdi) return;
    int x = 0;
    for (QMdiSubWindow* sub : mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized()) continue;
        sub->move(x, mdi->viewport()->height() - sub->height());
        x += sub->width();
    }
}

void CascadeWindows(AppContext& ctx) {
    if (QMdiArea* mdi = ctx.mdiArea()) mdi->cascadeSubWindows();
}

void fillWindowMenu(QMenu* menu, AppContext& ctx) {
    menu->clear();
    QAction* arrange = menu->addAction("&Arrange icons");
    arrange->setObjectName("mnuWindowArrange");
    QObject::connect(arrange, &QAction::triggered, menu, [&ctx]() { ArrangeIcons(ctx); });
    QAction* cascade = menu->addAction("&Cascade");
    cascade->setObjectName("mnuWindowCascade");
    QObject::connect(cascade, &QAction::triggered, menu, [&ctx]() { CascadeWindows(ctx); });
    QMdiArea* mdi = ctx.mdiArea();
    if (!mdi) return;
    const auto subs = mdi->subWindowList(QMdiArea::CreationOrder);
    if (!subs.isEmpty()) menu->addSeparator();
    int n = 1;
    for (QMdiSubWindow* sub : subs) {
        QAction* a = menu->addAction(QString("&%1 %2").arg(n++).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdi->activeSubWindow());
        QPointer<QMdiSubWindow> target = sub;
        QObject::connect(a, &QAction::triggered, menu, [mdi, target]() {
            if (!target) return;
            if (target->isMinimized()) target->showNormal();
            mdi->setActiveSubWindow(target);
        });
    }
}

} // namespace gv
