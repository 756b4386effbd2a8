// The frame of a list window (Dates, Songs, Recordings): the list grid over
// the tab strip in a movable split, the bound panel on the list, the status
// bar with the edit lock, the Edit menu whose two copies follow the tab in
// front, Delete and F5 on the list, the calls to the tab in front, the
// follow-up of changes made elsewhere, the list copy as long work and the
// close checks. A window derives from it and, in its constructor, builds
// its menus, sets the list's model, makes its tabs in tab order and calls
// finishFrame(). See README-windows.md.
#pragma once

#include "app/TabPage.h"
#include "store/Status.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractItemModel;
class QAction;
class QMenu;
class QMenuBar;
class QTabWidget;
class QTableView;
class QVBoxLayout;

namespace gv {

class AppContext;
class BoundPanel;
class ChangeFollower;
class Database;
class EditLock;
class PanelStatusBar;
struct ListCopy;

class ListWindow : public QWidget {
    Q_OBJECT
public:
    ~ListWindow() override;

    AppContext& context() { return ctx_; }
    // The open library's connection; nullptr when the user was told why.
    Database* db();
    QTableView* listGrid() const { return grid_; }
    BoundPanel& panel() const { return *panel_; }
    EditLock& lock() const { return *lock_; }
    PanelStatusBar* statusBar() const { return status_; }
    QTabWidget* tabs() const { return tabs_; }
    TabPage* tabAt(int index) const;
    TabPage* currentTab() const;
    // The key of the record shown; nullopt while the list is empty.
    virtual std::optional<int64_t> currentRecordId() const = 0;

protected:
    // `name` names the controls: flx<name> (the list), sst<name> (the tab
    // strip), sts<name> (the status bar of `statusPanels` panels).
    ListWindow(AppContext& ctx, const QString& name, int statusPanels, QWidget* parent);

    // The window's layout (its menu bar set) and its menu bar.
    QVBoxLayout* frameLayout() const { return layout_; }
    QMenuBar* frameMenuBar() const { return menuBar_; }
    // The list's model and columns (see setupGrid), then the bound panel.
    void setListModel(QAbstractItemModel* model, const QList<int>& hidden,
                      const QList<int>& widthsTwips, int stretchColumn);
    void addTab(TabPage* tab, const QString& caption);
    // The Edit menu (mnuEdit), also the list's pop-up menu.
    QMenu* addEditMenu();
    QMenu* editMenu() const { return mnuEdit_; }
    // The captions of the two copies per tab (nullptr keeps the caption).
    struct CopyCaptions {
        const char* details;
        bool detailsOn;
        const char* list;
        bool listOn;
    };
    void setCopyActions(QAction* copyDetails, QAction* copyList, std::vector<CopyCaptions> perTab);
    QAction* copyDetailsAction() const { return copyDetails_; }
    QAction* copyListAction() const { return copyList_; }
    // Puts the list (or `top`: the list with what stands beside it) over
    // the tab strip and the status bar below; the tab in front may then
    // keep the list on its record; Ctrl+PageUp/PageDown move between tabs.
    void finishFrame(QWidget* top = nullptr);
    // Changes of these kinds (ChangeFollower::Kind) made elsewhere run
    // changedElsewhere() once the window is not busy().
    void followChanges(int kinds);

    // What a window adds to the frame.
    virtual void deleteCurrent() {} // Delete on the list
    virtual void refreshByKey() {}  // F5 on the list
    // The bound panel shows another row (before the tab in front reloads).
    virtual void rowShown(int row) { (void)row; }
    // Another tab came to the front (after the copy captions, before the
    // tab's reload()).
    virtual void tabShown(int index) { (void)index; }
    virtual void changedElsewhere(int kinds) { (void)kinds; }
    // Not refreshed from elsewhere: a list copy, unsaved edits, an entry
    // mode, a tab editing.
    virtual bool busy() const;
    // A further check before closing (after the bound panel's).
    virtual bool mayClose() { return true; }
    // Shows the tab in front as when it came to the front: the copy
    // captions, tabShown(), the tab's reload() and entered().
    void tabChanged(int index);

    // Copies a list to the clipboard as long work: `run` gets the status
    // text setter and the keep-going check; Esc in the window or Stop ends
    // it with a beep, a copy cut at the clipboard's limit shows `limit`.
    using ListCopyRun =
        std::function<ListCopy(const StatusTextFn& status, const std::function<bool()>& keepGoing)>;
    void runListCopy(const ListCopyRun& run, const Status& limit);
    bool copying() const { return copying_; }

    AppContext& ctx_;

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onRowShown(int row);

    QVBoxLayout* layout_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QTableView* grid_ = nullptr;
    BoundPanel* panel_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    PanelStatusBar* status_ = nullptr;
    std::unique_ptr<EditLock> lock_;
    QMenu* mnuEdit_ = nullptr;
    QAction* copyDetails_ = nullptr;
    QAction* copyList_ = nullptr;
    std::vector<CopyCaptions> captions_;
    ChangeFollower* follower_ = nullptr;
    bool copying_ = false;
};

} // namespace gv
