// The Dates window (frmDates): the list of every concert date of the open
// library above a tab strip with the current date's details, its set list,
// the tours, the recordings that contain it and its pictures.
//
// The window is the frame: the list, the tab strip, the menus, the keys and
// the geometry. Each tab is a class of its own (DetailsTab, PerformancesTab,
// ToursTab, RelatedTab) that keeps its state; the window reaches a tab only
// through its DateTabHooks. The Pictures tab is filled by another subsystem
// through installTabPage(), from an installer registered once
// (addPageInstaller).
#pragma once

#include "app/Navigator.h"
#include "concerts/ConcertDate.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTabWidget;
class QTableView;

namespace gv {

class AppContext;
class BoundPanel;
class ChangeFollower;
class DateListModel;
class DetailsTab;
class EditLock;
class PanelStatusBar;
class PerformancesTab;
class RelatedTab;
class ToursTab;
struct ListCopy;

// What the window asks of a tab page.
struct DateTabHooks {
    // The current date changed while the tab is in front, or the tab came to
    // the front: reload for this ID date (nullopt: the library has no dates).
    std::function<void(std::optional<int64_t> idDate)> reload;
    // The tab came to the front (after reload).
    std::function<void()> entered;
    // The list is about to leave the current date while the tab is in front:
    // true keeps the list on it (the hook has shown why).
    std::function<bool()> refusesLeave;
    // The Edit menu's two copies while the tab is in front; a tab without
    // them beeps and empties the clipboard.
    std::function<void()> copyDetails;
    std::function<void()> copyList;
};

class DatesWindow : public QWidget, public ConcertView {
    Q_OBJECT
public:
    enum Tab {
        TabDetails = DatesTab::Details,
        TabPerformances = DatesTab::Performances,
        TabTours = DatesTab::Tours,
        TabRelated = DatesTab::Related,
        TabPictures = DatesTab::Pictures
    };
    // Hidden key column of the date list.
    static constexpr int kDateKeyColumn = 9;
    // Rows of the list the window shows at its first size.
    static constexpr int kListRows = 15;

    explicit DatesWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~DatesWindow() override;

    QSize sizeHint() const override;

    // Selects the concert, shows `tab` and, with idSong > 0, that song's
    // set-list row.
    void showConcert(qint64 idDate, int tab, qint64 idSong) override;
    // Shows the Tours tab with that tour current (the Find window's tour hits).
    void showTour(qint64 idTour) override;

    // Puts `page` into the Performances or Pictures tab (the window takes it)
    // and lets `hooks` answer for that tab.
    void installTabPage(Tab tab, QWidget* page, DateTabHooks hooks);
    using PageInstaller = std::function<void(DatesWindow&)>;
    // Runs for every Dates window made from now on, at the end of its set-up.
    static void addPageInstaller(PageInstaller installer);

    AppContext& context() { return ctx_; }
    QTableView* dateGrid() const { return flxDates_; }
    DateListModel& dateList() { return *dates_; }
    BoundPanel& datePanel() { return *datePanel_; }
    QTabWidget* tabs() const { return sstDates_; }
    EditLock& editLock() { return *lock_; }
    PanelStatusBar* statusBar() const { return stsDates_; }
    DetailsTab& details() { return *details_; }
    ToursTab& tours() { return *tours_; }
    RelatedTab& related() { return *related_; }
    // ID date of the date shown; nullopt when there are no dates.
    std::optional<int64_t> currentDateId() const;
    // Day, month, year and details of the current date as the list shows them.
    DateParts currentDateParts() const;
    QString currentDateDetails() const;

    // Reloads the list and selects the date `id` (-1: the current date,
    // -2: the first row). False when the current date's edits were refused.
    bool RefreshDateList(int64_t id);
    // Tells the other windows that dates changed.
    void datesChanged();
    bool DeleteDate();
    void BuildRecordingFlags();
    // The Edit menu's copies: to the tab in front.
    void CopyDateDetails();
    void CopyDateList();
    // Puts a list copy on the clipboard, after saying when it was cut short.
    void putListCopy(const ListCopy& copy);
    // Sets the stop flag of a running date-list copy (Esc on the Details tab).

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus(QMenuBar* bar);
    QWidget* emptyPage(const char* name);
    void SetDateSources();
    void LayoutDateGrid();
    void selectDateRow(int row);
    // False for a tab whose page nobody installed (Pictures).
    bool tabReady(int tab) const;
    void onDateShown(int row);
    void onTabChanged(int index);
    void showDateListMenu(const QPoint& pos);
    void showBuildPanel(bool building);
    // Records changed in another window: the list, the tours and the tab in
    // front are read again, the current date and tour kept.
    void followChanges(int kinds);
    bool busy() const;
    // The Details tab's list copy: every date, Esc stops it.
    void copyWholeList();

    AppContext& ctx_;
    QTableView* flxDates_ = nullptr;
    DateListModel* dates_ = nullptr;
    BoundPanel* datePanel_ = nullptr;
    QTabWidget* sstDates_ = nullptr;
    PanelStatusBar* stsDates_ = nullptr;
    std::unique_ptr<EditLock> lock_;
    QMenu* mnuEdit_ = nullptr;
    QAction* mnuEditCopyDetails_ = nullptr;
    QAction* mnuEditCopyList_ = nullptr;

    DetailsTab* details_ = nullptr;
    PerformancesTab* performances_ = nullptr;
    ToursTab* tours_ = nullptr;
    RelatedTab* related_ = nullptr;
    std::array<QWidget*, 5> pages_{};
    std::array<DateTabHooks, 5> hooks_;

    bool cancelRequested_ = false;
    bool stopRequested_ = false;
    bool building_ = false;
    bool copying_ = false;
    bool placed_ = false;
    bool picturesInstalled_ = false;
    QLabel* lblPicturesEmpty_ = nullptr;
    ChangeFollower* follower_ = nullptr;
};

} // namespace gv
