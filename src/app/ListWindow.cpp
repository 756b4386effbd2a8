/*
 * Base of the list windows: a menu bar, a grid of records, a tab strip of detail pages and a
 * status bar, made in the constructor and wired by later calls. setListModel must run before
 * finishFrame and followChanges, because both use the BoundPanel that it creates. When the panel
 * shows a row, and when a tab comes to the front, the front tab reloads for the current record.
 * busy() gathers the copy flag, unsaved panel edits, the edit lock and any editing tab, and is
 * handed to the change follower.
 */
#include "app/ListWindow.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/ChangeFollower.h"
#include "app/ChildWindows.h"
#include "app/Grid.h"
#include "app/LongWork.h"
#include "app/Navigator.h"
#include "app/Session.h"
#include "app/ShellCommands.h"
#include "app/StatusPanel.h"
#include "app/Widgets.h"
#include "concerts/DateClipboard.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

ListWindow::ListWindow(AppContext& ctx, const QString& name, int statusPanels, QWidget* parent)
    : QWidget(parent), ctx_(ctx) {
    layout_ = new QVBoxLayout(this);
    menuBar_ = new QMenuBar(this);
    layout_->setMenuBar(menuBar_);
    grid_ = new QTableView(this);
    grid_->setObjectName("flx" + name);
    status_ = new PanelStatusBar(statusPanels, this);
    status_->setObjectName("sts" + name);
    // The edit lock reports through this window's status bar and dialogs.
    lock_ = std::make_unique<EditLock>(status_, &ctx_.dialogs());
    // The tab strip is made here but placed in the window only by finishFrame.
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("sst" + name);
}

ListWindow::~ListWindow() = default;

Database* ListWindow::db() {
    return ctx_.session().db();
}

TabPage* ListWindow::tabAt(int index) const {
    // Gives null for a page that is not a TabPage and for an index out of range.
    return qobject_cast<TabPage*>(tabs_->widget(index));
}

TabPage* ListWindow::currentTab() const {
    return tabAt(tabs_->currentIndex());
}

void ListWindow::setListModel(QAbstractItemModel* model, const QList<int>& hidden,
                              const QList<int>& widthsTwips, int stretchColumn) {
    setupGrid(grid_, model, hidden, widthsTwips, stretchColumn);
    grid_->verticalHeader()->hide();
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter takes Delete and F5 on the grid; see eventFilter.
    grid_->installEventFilter(this);
    // panel_ exists only from here on, and finishFrame, busy and closeEvent use it.
    panel_ = new BoundPanel(grid_, this);
}

void ListWindow::addTab(TabPage* tab, const QString& caption) {
    tabs_->addTab(tab, caption);
}

QMenu* ListWindow::addEditMenu() {
    mnuEdit_ = menuBar_->addMenu("&Edit");
    mnuEdit_->setObjectName("mnuEdit");
    return mnuEdit_;
}

void ListWindow::setCopyActions(QAction* copyDetails, QAction* copyList,
                                std::vector<CopyCaptions> perTab) {
    copyDetails_ = copyDetails;
    copyList_ = copyList;
    captions_ = std::move(perTab);
}

void ListWindow::finishFrame(QWidget* top) {
    // The list and the tab strip share the window through a movable split;
    // the list takes the room the tab strip does not need.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName("splList");
    split->setChildrenCollapsible(false);
    // A subclass may pass its own top widget instead of the bare grid.
    split->addWidget(top ? top : grid_);
    layout_->addWidget(split, 1);
    split->addWidget(tabs_);
    // With stretch 1 for the list and 0 for the tabs, extra height goes to the list.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    layout_->addWidget(status_);
    addTabKeys(tabs_, this);

    // The tab in front may keep the list on the current record.
    panel_->addLeaveCheck([this] {
        TabPage* tab = currentTab();
        // With no tab in front, leaving the record is allowed.
        return !(tab && tab->refusesLeave());
    });
    connect(panel_, &BoundPanel::rowShown, this, &ListWindow::onRowShown);
    connect(tabs_, &QTabWidget::currentChanged, this, &ListWindow::tabChanged);
}

void ListWindow::followChanges(int kinds) {
    follower_ =
        new ChangeFollower(ctx_, this, kinds, [this](int changed) { changedElsewhere(changed); });
    follower_->setBusy([this] { return busy(); });
    connect(panel_, &BoundPanel::dirtyChanged, follower_, [this](bool dirty) {
        // Only the change to clean triggers a retry; becoming dirty does nothing.
        if (!dirty) follower_->retry();
    });
}

bool ListWindow::busy() const {
    if (copying_ || panel_->dirty() || lock_->locked()) return true;
    for (int t = 0; t < tabs_->count(); ++t)
        if (TabPage* tab = tabAt(t); tab && tab->editing()) return true;
    return false;
}

void ListWindow::onRowShown(int row) {
    rowShown(row);
    if (TabPage* tab = currentTab()) tab->reload(currentRecordId());
}

void ListWindow::tabChanged(int index) {
    if (index < 0 || index >= tabs_->count()) return;
    // A tab beyond the captions list leaves the copy actions as they were, and a null caption
    // keeps the current text.
    if (size_t(index) < captions_.size()) {
        const CopyCaptions& c = captions_[size_t(index)];
        copyDetails_->setEnabled(c.detailsOn);
        if (c.details) copyDetails_->setText(c.details);
        copyList_->setEnabled(c.listOn);
        if (c.list) copyList_->setText(c.list);
    }
    // tabShown runs first, then the tab reloads for the current record, and only then is it told
    // it was entered.
    tabShown(index);
    if (TabPage* tab = tabAt(index)) {
        tab->reload(currentRecordId());
        tab->entered();
    }
}

void ListWindow::runListCopy(const ListCopyRun& run, const Status& limit) {
    // copying_ keeps busy() true while the copy runs.
    copying_ = true;
    ListCopy copy;
    {
        LongOperation op(ctx_, this);
        op.stopOnEscape();
        copy = run([this](const std::string& s) { status_->setStatus(qs(s)); },
                   [&] {
                       // Each step answers false once a stop was requested, for example by Escape.
                       op.step();
                       return !op.stopRequested();
                   });
    }
    copying_ = false;
    if (copy.cancelled) ctx_.dialogs().beep();
    if (copy.truncated) ctx_.dialogs().fail(qs(limit.message), qs(limit.title), MsgIcon::Warning);
    // The text goes on the clipboard even when the copy was cancelled or truncated.
    putOnClipboard(copy.text);
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            deleteCurrent();
            // Returning true keeps Delete and F5 from reaching the grid itself.
            return true;
        }
        if (key->key() == Qt::Key_F5) {
            refreshByKey();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ListWindow::closeEvent(QCloseEvent* event) {
    // Unsaved edits are written; a refused one keeps the window open unless
    // the user closes without it.
    if (!panel_->mayClose(ctx_.dialogs()) || !mayClose()) {
        event->ignore();
        return;
    }
    // Tabs are told of the close only after both checks pass, so an ignored close leaves them
    // untouched.
    for (int t = 0; t < tabs_->count(); ++t)
        if (TabPage* tab = tabAt(t)) tab->closing();
    // The Find window is closed along with this one.
    if (QWidget* find = ctx_.windows().find(kFindWindow)) frameOf(find)->close();
    event->accept();
}

} // namespace gv
