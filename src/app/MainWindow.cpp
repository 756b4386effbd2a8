/*
 * Builds the main window and registers its MDI area and status bar with the shared context. The
 * File, View, Window and Help menus and the toolbar are built here. The View entries and the
 * toolbar buttons all go through toolbarClicked, which shows a child window by its tag or handles
 * the CD player and Help keys. The library selector is refilled and reselected when the context
 * signals a change. The syncingSelector_ flag keeps those programmatic changes from opening a
 * library. The default-library step runs once, deferred to the event loop, on first show or
 * activation. Closing waits for long work to end, then closes the child windows in a fixed order
 * and emits closed() once.
 */
#include "app/MainWindow.h"

#include "app/AppContext.h"
#include "app/Help.h"
#include "app/LibrarySwitch.h"
#include "app/OptionsWindow.h"
#include "app/ShellCommands.h"
#include "app/SplashWindow.h"
#include "app/StatusPanel.h"
#include "app/ToolbarIcons.h"
#include "store/Settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

namespace gv {

namespace {

// Toolbar keys and menu entries that show a child window.
struct ChildEntry {
    const char* key;
    const char* tag;
    const char* caption;
};
// Each key names both a toolbar action and a View menu target. "CDPlayer" and "Help" have no entry
// here and are handled separately in toolbarClicked.
const ChildEntry kChildren[] = {
    {"Dates", "frmDates", "Dates"},           {"Recordings", "frmRecordings", "Recordings"},
    {"Songs", "frmSongs", "Songs"},           {"Find", "frmFind", "Find"},
    {"Reports", "frmRept", "Reports"},        {"Info", "frmInfo", "Information"},
    {"Import", "frmImport", "Import/Export"}, {"Stats", "frmStats", "Statistics"},
};

// Returns nullptr for any key not in the table, such as "CDPlayer".
const ChildEntry* childByKey(const QString& key) {
    for (const auto& c : kChildren)
        if (key == c.key) return &c;
    return nullptr;
}

} // namespace

MainWindow::MainWindow(AppContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx) {
    setObjectName("frmMDIMain");
    setWindowTitle("Gigvault");
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName("mdiArea");
    // A window reaching past the area (a small screen) can be scrolled to.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    stsMain_ = new PanelStatusBar(1, this);
    stsMain_->setObjectName("stsMain");
    setStatusBar(stsMain_);

    // The context holds these so other code can reach the main window, its MDI area and its status
    // bar.
    ctx_.setMainWindow(this);
    ctx_.setMdiArea(mdi_);
    ctx_.setMainStatusBar(stsMain_);

    buildMenus();
    buildToolbar();
    fillSelector();
    // An empty name sets the selector to index -1, so nothing appears chosen.
    selectInSelector(ctx_.libraryName()); // none at start-up
    setLibraryCommandsEnabled(ctx_.hasLibrary());

    // The library commands are only enabled here in response to an opened library.
    connect(&ctx_, &AppContext::libraryOpened, this, [this]() { setLibraryCommandsEnabled(true); });
    connect(&ctx_, &AppContext::selectLibraryInSelector, this, &MainWindow::selectInSelector);
    // fillSelector leaves no item chosen, so the open library is reselected right after.
    connect(&ctx_, &AppContext::librariesChanged, this, [this]() {
        fillSelector();
        selectInSelector(ctx_.libraryName());
    });
    resize(1024, 720);
}

MainWindow::~MainWindow() {
    // The context's status bar is cleared only if it is still this one.
    if (ctx_.mainStatusBar() == stsMain_) ctx_.setMainStatusBar(nullptr);
}

void MainWindow::buildMenus() {
    // Creates a menu entry with an object name and connects its trigger to `slot`, which may be
    // any callable.
    auto add = [this](QMenu* menu, const char* name, const QString& caption, auto slot) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    add(file, "mnuFileOpen", "&Open Library", [this]() { openLibraryCommand(); });
    add(file, "mnuFileCloseAll", "Close All &Windows", [this]() { ctx_.CloseAllWindows(); });
    file->addSeparator();
    add(file, "mnuFileExit", "E&xit Gigvault", [this]() { ctx_.ConfirmExit(); });

    mnuView_ = menuBar()->addMenu("&View");
    mnuView_->setObjectName("mnuView");
    add(mnuView_, "mnuViewDates", "&Dates", [this]() { toolbarClicked("Dates"); });
    add(mnuView_, "mnuViewFind", "&Find", [this]() { toolbarClicked("Find"); });
    add(mnuView_, "mnuViewReports", "Re&ports", [this]() { toolbarClicked("Reports"); });
    add(mnuView_, "mnuViewRecordings", "&Recordings", [this]() { toolbarClicked("Recordings"); });
    add(mnuView_, "mnuViewSongs", "&Songs", [this]() { toolbarClicked("Songs"); });
    add(mnuView_, "mnuViewStats", "S&tatistics", [this]() { toolbarClicked("Stats"); });
    mnuView_->addSeparator();
    add(mnuView_, "mnuViewOptions", "&Options", [this]() { ShowOptions(ctx_); });

    mnuWindow_ = menuBar()->addMenu("&Window");
    mnuWindow_->setObjectName("mnuWindow");
    // The Window menu is rebuilt each time it opens, so it lists the child windows open at that
    // moment.
    connect(mnuWindow_, &QMenu::aboutToShow, this, &MainWindow::fillWindowMenu);
    fillWindowMenu();

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("mnuHelp");
    add(help, "mnuHelpContents", "Gigvault &Help", [this]() { OpenHelpPage(ctx_, "index.htm"); });
    add(help, "mnuHelpAbout", "&About Gigvault", [this]() { showAbout(); });
}

void MainWindow::fillWindowMenu() {
    gv::fillWindowMenu(mnuWindow_, ctx_);
}

void MainWindow::buildToolbar() {
    tlbMain_ = addToolBar("Main");
    tlbMain_->setObjectName("tlbMain");
    tlbMain_->setMovable(false);
    struct Button {
        const char* key;
        const char* tip;
    };
    auto add = [this](const Button& b) {
        QAction* a = tlbMain_->addAction(toolbarIcon(b.key), b.tip);
        a->setObjectName(b.key);
        a->setToolTip(b.tip);
        const QString key = b.key;
        connect(a, &QAction::triggered, this, [this, key]() { toolbarClicked(key); });
    };
    // Every window of the View menu has its button, each its own picture.
    add({"Dates", "Dates"});
    add({"Recordings", "Recordings"});
    add({"Songs", "Songs"});
    tlbMain_->addSeparator();
    add({"Find", "Find"});
    add({"Reports", "Reports"});
    add({"Stats", "Statistics"});
    tlbMain_->addSeparator();
    add({"CDPlayer", "CD Player"});
    add({"Info", "Information"});
    add({"Import", "Import/Export"});
    tlbMain_->addSeparator();

    cmbLibrary_ = new QComboBox(tlbMain_);
    cmbLibrary_->setObjectName("cmbLibrary");
    cmbLibrary_->setToolTip("Select database");
    cmbLibrary_->setEditable(false);
    cmbLibrary_->setMinimumContentsLength(20);
    cmbLibrary_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    tlbMain_->addWidget(cmbLibrary_);
    connect(cmbLibrary_, &QComboBox::activated, this, [this](int index) {
        // The selector is ignored while it is being refilled or reselected in code, before the
        // first activation has run, and when no item is given.
        if (syncingSelector_ || firstActivation_ || index < 0) return;
        PickLibrary(ctx_, cmbLibrary_->itemText(index));
    });
    add({"Help", "Help"});
}

// The View menu is disabled both as a menu and through its menu-bar entry; the Window menu only
// through its entry. Disabling the toolbar disables every widget on it, the selector included.
void MainWindow::setLibraryCommandsEnabled(bool on) {
    mnuView_->setEnabled(on);
    mnuView_->menuAction()->setEnabled(on);
    mnuWindow_->menuAction()->setEnabled(on);
    tlbMain_->setEnabled(on);
}

void MainWindow::fillSelector() {
    syncingSelector_ = true;
    cmbLibrary_->clear();
    for (const auto& n : ctx_.libraries.sortedNames())
        cmbLibrary_->addItem(QString::fromStdString(n));
    // After a refill, nothing is chosen until selectInSelector runs.
    cmbLibrary_->setCurrentIndex(-1);
    syncingSelector_ = false;
}

void MainWindow::selectInSelector(const QString& name) {
    syncingSelector_ = true;
    // findText gives -1 for a name not in the list, which also leaves nothing chosen.
    cmbLibrary_->setCurrentIndex(
        name.isEmpty() ? -1
                       : cmbLibrary_->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    syncingSelector_ = false;
}

void MainWindow::showChild(const QString& tag, const QString& caption) {
    // When the window cannot be shown, a message appears in the status bar.
    if (!ctx_.ShowChildWindow(tag)) {
        stsMain_->setStatus("The " + caption + " window is not available yet");
        QPointer<PanelStatusBar> bar = stsMain_;
        const QString text = bar->status();
        // After 3 seconds, the message is cleared only if the bar still exists and still shows
        // this same text, so a newer status is kept.
        QTimer::singleShot(3000, this, [bar, text]() {
            if (bar && bar->status() == text) bar->setStatus(QString());
        });
    }
}

void MainWindow::toolbarClicked(const QString& key) {
    if (const ChildEntry* c = childByKey(key)) {
        showChild(c->tag, c->caption);
    } else if (key == "CDPlayer") {
        launchCdPlayer();
    } else if (key == "Help") {
        OpenHelpPage(ctx_, contextHelpPage(ctx_));
    } else {
        // A key that matches no child, "CDPlayer" or "Help" reaches this branch.
        ctx_.dialogs().inform("Toolbar error", "Gigvault", MsgIcon::Critical);
    }
}

void MainWindow::launchCdPlayer() {
    auto v = ctx_.session().variables();
    // A launch is tried only when the session has variables, the CD extension flag is on and a
    // player path is set.
    if (v && v->cdExt && !v->cdPlayer.empty()) {
        LaunchResult r = ctx_.dialogs().startProgram(QString::fromStdString(v->cdPlayer), {});
        if (!r.ok)
            ctx_.dialogs().inform("Error " + QString::number(r.code) + " occurred, reason " +
                                      r.error,
                                  "CD player launch failed", MsgIcon::Warning);
        return;
    }
    ctx_.dialogs().fail(
        "Please set up name of external CD Player (eg Windows Media Player) in View-Options!",
        "No CD player set up!");
}

void MainWindow::openLibraryCommand() {
    // The library is chosen directly only when no child window is open and no long work runs.
    // Otherwise the close-and-choose path is taken.
    if (ctx_.windows().open().isEmpty() && !ctx_.longWork().running())
        ChooseLibrary(ctx_);
    else
        CloseAndChooseLibrary(ctx_);
}

void MainWindow::showAbout() {
    ShowAbout(ctx_);
}

void MainWindow::firstActivation() {
    // Later calls return here, so the default-library step runs at most once.
    if (!firstActivation_) return;
    firstActivation_ = false;
    RunDefaultLibraryStep(ctx_);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Both showEvent and changeEvent may queue a call. Whichever runs second finds the flag
    // cleared and does nothing.
    if (firstActivation_) QTimer::singleShot(0, this, [this]() { firstActivation(); });
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The call is deferred so the step runs after this event has been handled.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && firstActivation_)
        QTimer::singleShot(0, this, [this]() { firstActivation(); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close is refused for now and retried through whenIdle once the running work has stopped
    // and ended.
    if (ctx_.longWork().running()) {
        // Stop the running work first; close once it has ended.
        event->ignore();
        ctx_.longWork().whenIdle([this]() { close(); });
        return;
    }
    // Each child saves what it saves on closing, in this order.
    for (const char* tag :
         {"frmImport", "frmRecordings", "frmSongs", "frmDates", "frmRept", "frmInfo"}) {
        if (!ctx_.windows().close(tag)) {
            event->ignore();
            return;
        }
    }
    // Any child window not named above is closed here, and it can still cancel the close.
    if (!ctx_.windows().closeAll()) {
        event->ignore();
        return;
    }
    event->accept();
    // closed() is emitted only on the first accepted close.
    if (!closing_) {
        closing_ = true;
        emit closed();
    }
}

} // namespace gv
