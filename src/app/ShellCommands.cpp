/*
 * Builds the File, View, Window and Help menus that child windows share, and the commands behind
 * the Window and Help entries. Each entry goes through addMenuAction with the window as the
 * connection's context, so its connection ends when the window is destroyed. Every lambda captures
 * the AppContext by reference, so the context must outlive the windows. The Window menu is
 * refilled by fillWindowMenu each time it is about to show, so its list follows subwindows opening
 * and closing. ShowAbout keeps at most one About window through a static guarded pointer.
 */
#include "app/ShellCommands.h"

#include "app/AppContext.h"
#include "app/ChildWindows.h"
#include "app/Help.h"
#include "app/LibrarySwitch.h"
#include "app/OptionsWindow.h"
#include "app/SplashWindow.h"

#include <QMenuBar>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace gv {

QMenu* addChildFileMenu(QMenuBar* bar, AppContext& ctx, QWidget* window, const QString& closeText,
                        bool separatorBeforeExit) {
    QMenu* file = bar->addMenu("&File");
    file->setObjectName("mnuFile");
    addMenuAction(file, window, "mnuFileOpen", "&Open Library",
                  [&ctx] { CloseAndChooseLibrary(ctx); });
    // Closes the frame that frameOf finds for the window, not the window widget itself; when
    // frameOf yields nothing, the entry does nothing.
    addMenuAction(file, window, "mnuFileClose", closeText, [window] {
        if (QWidget* frame = frameOf(window)) frame->close();
    });
    // Exactly one separator is added: before Close All by default, or before Exit when
    // separatorBeforeExit is set.
    if (!separatorBeforeExit) file->addSeparator();
    addMenuAction(file, window, "mnuFileCloseAll", "Close All &Windows",
                  [&ctx] { ctx.CloseAllWindows(); });
    if (separatorBeforeExit) file->addSeparator();
    addMenuAction(file, window, "mnuFileExit", "E&xit", [&ctx] { ctx.ConfirmExit(); });
    return file;
}

QMenu* addChildViewMenu(QMenuBar* bar, AppContext& ctx, QWidget* window,
                        std::initializer_list<ViewMenuEntry> entries) {
    QMenu* view = bar->addMenu("&View");
    view->setObjectName("mnuView");
    for (const ViewMenuEntry& e : entries) {
        // The tag is copied into the lambda because the entries' initializer_list storage ends
        // with this call.
        const QString tag = QString::fromLatin1(e.tag);
        addMenuAction(view, window, e.name, QString::fromUtf8(e.text),
                      [&ctx, tag] { ctx.ShowChildWindow(tag); });
    }
    addMenuAction(view, window, "mnuViewOptions", "&Options", [&ctx] { ShowOptions(ctx); });
    return view;
}

QMenu* addChildWindowMenu(QMenuBar* bar, AppContext& ctx, QWidget* window) {
    QMenu* menu = bar->addMenu("&Window");
    menu->setObjectName("mnuWindow");
    // Refilled on every aboutToShow so the numbered list matches the subwindows open at that
    // moment.
    QObject::connect(menu, &QMenu::aboutToShow, window,
                     [menu, &ctx] { fillWindowMenu(menu, ctx); });
    // Filled once now as well, so the menu's actions exist before it is first shown.
    fillWindowMenu(menu, ctx);
    return menu;
}

QMenu* addChildHelpMenu(QMenuBar* bar, AppContext& ctx, QWidget* window, const QString& page,
                        const char* contentsName) {
    // Wraps the fixed page in a lambda returning a copy of it, so both overloads share one
    // builder.
    return addChildHelpMenu(
        bar, ctx, window, [page] { return page; }, contentsName);
}

QMenu* addChildHelpMenu(QMenuBar* bar, AppContext& ctx, QWidget* window,
                        std::function<QString()> page, const char* contentsName) {
    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("mnuHelp");
    addMenuAction(help, window, contentsName, "Gigvault &Help",
                  [&ctx, page] { OpenHelpPage(ctx, page()); });
    addMenuAction(help, window, "mnuHelpAbout", "&About Gigvault", [&ctx] { ShowAbout(ctx); });
    return help;
}

void ShowAbout(AppContext& ctx) {
    // The guarded pointer becomes null when the window is deleted. The About form sets
    // WA_DeleteOnClose, so after a close the next call creates a new one.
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
    // Minimised subwindows are laid left to right in creation order along the viewport's bottom
    // edge. For example, two minimised windows 160 wide go to x = 0 and x = 160, each at viewport
    // height minus its own height.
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
    // clear() deletes the actions the menu created with addAction, and their connections go with
    // them, so refilling does not pile up entries.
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
        // The number carries the mnemonic: "&1 title". From the tenth window on, "&10" marks only
        // the digit 1.
        QAction* a = menu->addAction(QString("&%1 %2").arg(n++).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdi->activeSubWindow());
        // The guarded pointer lets a subwindow closed after the menu was filled make its entry do
        // nothing.
        QPointer<QMdiSubWindow> target = sub;
        QObject::connect(a, &QAction::triggered, menu, [mdi, target]() {
            if (!target) return;
            // A minimised subwindow is restored first so that activating it shows it.
            if (target->isMinimized()) target->showNormal();
            mdi->setActiveSubWindow(target);
        });
    }
}

} // namespace gv
