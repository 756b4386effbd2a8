/*
 * Builds the Statistics window: a menu bar over a strip of three tabs, each a StatsTabPage, and
 * registers the window so the app can open it by its object name. reload reads one overview of
 * figures from the session's database and hands the same figures to every tab. Changes that the
 * Navigator reports from other windows start a zero-interval single-shot timer, so several signals
 * in one pass of the event loop end in one reload. Each tab page tracks which of its tables last
 * had the focus, and the Edit menu's Copy and Export act on that table of the current tab.
 */
#include "stats/ui/StatsWindow.h"

#include "app/AppContext.h"
#include "app/ChildWindows.h"
#include "app/Navigator.h"
#include "app/ShellCommands.h"
#include "app/Widgets.h"
#include "app/WindowGeometry.h"
#include "stats/ui/StatsSongsTab.h"
#include "stats/ui/StatsTableView.h"
#include "stats/ui/StatsToursTab.h"
#include "stats/ui/StatsYearsTab.h"

#include <QApplication>
#include <QMenuBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace gv {

namespace {

ChildWindowOptions statsWindowOptions() {
    ChildWindowOptions o;
    o.geometryKey = "Stats";
    o.defaultHeightTwips = 0; // its own size: the tables and charts need the room
    o.helpPage = "Statistics.htm";
    return o;
}

// Hands ChildWindowRegistrar the window's name, a factory that builds a new StatsWindow on the
// given context, and the options above.
ChildWindowRegistrar statsRegistrar(
    kStatsWindow, [](AppContext& ctx) -> QWidget* { return new StatsWindow(ctx); },
    statsWindowOptions());

} // namespace

void StatsTabPage::setTables(QList<StatsTableView*> tables) {
    tables_ = std::move(tables);
    // Watches focus changes across the whole application for as long as this page lives. Only a
    // move onto one of this tab's tables updates lastFocused_, so focus moving to a menu or to
    // another window leaves the last table in place for Copy and Export.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (StatsTableView* t : tables_)
            if (now == t) lastFocused_ = t;
    });
}

StatsTableView* StatsTabPage::currentTable() const {
    // Before any table has been focused, this falls back to the first table. value(0) gives
    // nullptr for a tab with no tables, which the Edit actions test for.
    return lastFocused_ ? lastFocused_ : tables_.value(0);
}

StatsWindow::StatsWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(kStatsWindow);
    setWindowTitle("Statistics");
    // Closing destroys the window, so the timer and the connections made below go with it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);

    sstStats_ = new QTabWidget(this);
    sstStats_->setObjectName("sstStats");
    sstStats_->addTab(new StatsSongsTab(*this), "Songs");
    sstStats_->addTab(new StatsYearsTab(*this), "Years");
    sstStats_->addTab(new StatsToursTab(*this), "Tours");
    layout->addWidget(sstStats_, 1);
    addTabKeys(sstStats_, this);

    addChildFileMenu(bar, ctx_, this, "&Close Statistics");
    QMenu* edit = bar->addMenu("&Edit");
    edit->setObjectName("mnuEdit");
    // Both Edit actions go through currentPage, so they act on the tab shown at the moment of the
    // click.
    addMenuAction(edit, this, "mnuEditCopy", "&Copy Table", [this] {
        if (auto* t = currentPage()->currentTable()) t->copyRows();
    });
    addMenuAction(edit, this, "mnuEditExport", "&Export Table as CSV...", [this] {
        if (auto* t = currentPage()->currentTable()) t->exportCsv();
    });
    edit->addSeparator();
    addMenuAction(edit, this, "mnuEditRefresh", "&Refresh\tF5", [this] { reload(); });
    // F5 only while this window has the focus: the other windows use it too.
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    refresh->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, &StatsWindow::reload);
    addChildViewMenu(bar, ctx_, this,
                     {{"mnuViewDates", "&Dates", kDatesWindow},
                      {"mnuViewSongs", "&Songs", kSongsWindow},
                      {"mnuViewRecordings", "&Recordings", kRecordingsWindow}});
    addChildWindowMenu(bar, ctx_, this);
    addChildHelpMenu(bar, ctx_, this, "Statistics.htm");

    // Changes elsewhere are gathered and read once the event loop is free.
    reloadLater_ = new QTimer(this);
    reloadLater_->setSingleShot(true);
    reloadLater_->setInterval(0);
    connect(reloadLater_, &QTimer::timeout, this, &StatsWindow::reload);
    // The signals carry their sender, and a change that this window itself reports is ignored.
    // start on a running timer only restarts it, so a burst of signals gives one reload.
    auto later = [this](QObject* from) {
        if (from != this) reloadLater_->start();
    };
    connect(&ctx_.navigator(), &Navigator::datesChanged, this, later);
    connect(&ctx_.navigator(), &Navigator::songsChanged, this, later);
    connect(&ctx_.navigator(), &Navigator::recordingsChanged, this, later);

    // The window is sized from sizeHint (16500 by 10500 twips) before the first reload.
    resize(sizeHint());
    // The tabs are filled here, so they show figures as soon as the window opens.
    reload();
}

QSize StatsWindow::sizeHint() const {
    return {twipsToPixels(16500), twipsToPixels(10500)};
}

StatsTabPage* StatsWindow::currentPage() const {
    // Every tab added in the constructor derives from StatsTabPage, which is what makes this
    // static_cast hold.
    return static_cast<StatsTabPage*>(sstStats_->currentWidget());
}

void StatsWindow::reload() {
    Database* db = ctx_.session().db();
    // With no open library, the tabs keep what they showed.
    if (!db) return;
    auto figures = stats::ReadOverview(*db);
    // When report returns false, no tab is updated.
    if (!ctx_.session().report(figures)) return;
    // One read serves all tabs, which are filled in tab order.
    for (int i = 0; i < sstStats_->count(); ++i)
        static_cast<StatsTabPage*>(sstStats_->widget(i))->showFigures(*figures);
}

} // namespace gv
