// The Statistics window (frmStats): the tabs "Songs" (the song table with a
// filter, the current song's figures, history and chart), "Years" (the year
// chart and table, and the concerts no year counts) and "Tours" (the tour
// table and the songs of the current tour). The frame owns the menus, the
// tab strip and the reload after changes elsewhere; each tab is a class of
// its own.
#pragma once

#include "app/TabPage.h"
#include "stats/Overview.h"

#include <QPointer>
#include <QWidget>

class QTabWidget;
class QTimer;

namespace gv {

class AppContext;
class Database;
class StatsTableView;

inline constexpr const char* kStatsWindow = "frmStats";

// The tab base with what every tab of this window adds: the figures and
// the table the Edit menu acts on.
class StatsTabPage : public TabPage {
    Q_OBJECT
public:
    using TabPage::TabPage;
    // Shows the figures read from the library (the window reads them once
    // for every tab).
    virtual void showFigures(const stats::Overview& figures) = 0;
    // The table Copy and Export act on: the one last focused, else the
    // first of the tab's tables.
    StatsTableView* currentTable() const;

protected:
    // The tab's tables, the main one first (called once they are made).
    void setTables(QList<StatsTableView*> tables);

private:
    QList<StatsTableView*> tables_;
    StatsTableView* lastFocused_ = nullptr;
};

class StatsWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatsWindow(AppContext& ctx, QWidget* parent = nullptr);

    AppContext& context() { return ctx_; }
    QSize sizeHint() const override;
    // Reads every tab's figures from the open library.
    void reload();

private:
    StatsTabPage* currentPage() const;

    AppContext& ctx_;
    QTabWidget* sstStats_ = nullptr;
    QTimer* reloadLater_ = nullptr;
};

} // namespace gv
