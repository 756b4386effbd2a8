// The Dates window (frmDates): the list of every concert date of the open
// library above a tab strip with the current date's details, its set list,
// the tours, the recordings that contain it and its pictures.
//
// The Performances and Pictures tabs are filled by their own subsystems
// through installTabPage(): a page widget plus hooks the window calls when
// the current date changes, before the list leaves a date and for the Edit
// menu copies. A subsystem can install its page in every Dates window by
// registering an installer once (addPageInstaller), from a static object in
// its own source file.
#pragma once

#include "concerts/ConcertDate.h"
#include "concerts/DateChecks.h"
#include "concerts/Tours.h"
#include "concerts/ui/DateLists.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;

namespace gv {

class AppContext;
class BoundPanel;
class Database;
class EditLock;
class PanelStatusBar;
class DateListModel;
class QueryTableModel;
class RelatedModel;

// What the window asks of a tab page that another subsystem fills.
struct DateTabHooks {
    // The current date changed while the tab is in front, or the tab came to
    // the front: reload for this ID date (nullopt: the library has no dates).
    std::function<void(std::optional<int64_t> idDate)> reload;
    // The list is about to leave the current date while the tab is in front:
    // true keeps the list on it (the hook has shown why).
    std::function<bool()> refusesLeave;
    // The Edit menu's two copies while the tab is in front.
    std::function<void()> copyDetails;
    std::function<void()> copyList;
};

class DatesWindow : public QWidget {
    Q_OBJECT
public:
    enum Tab { TabDetails = 0, TabPerformances = 1, TabTours = 2, TabRelated = 3, TabPictures = 4 };
    // Hidden key columns of the grids.
    static constexpr int kDateKeyColumn = 9;
    static constexpr int kTourKeyColumn = 4;
    static constexpr int kRelatedKeyColumn = 10;

    explicit DatesWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~DatesWindow() override;

    QSize sizeHint() const override;

    // --- for the other tabs and windows -----------------------------------
    // Puts `page` into the Performances or Pictures tab (the window takes it).
    void installTabPage(Tab tab, QWidget* page, DateTabHooks hooks);
    using PageInstaller = std::function<void(DatesWindow&)>;
    // Runs for every Dates window made from now on, at the end of its set-up.
    static void addPageInstaller(PageInstaller installer);

    AppContext& context() { return ctx_; }
    QTableView* dateGrid() const { return flxDates_; }
    QTabWidget* tabs() const { return sstDates_; }
    EditLock& editLock() { return *lock_; }
    PanelStatusBar* statusBar() const { return stsDates_; }
    // ID date of the list's current row; nullopt when there are no dates.
    std::optional<int64_t> currentDateId() const;
    // Day, month, year and details of the current date as the list shows them.
    DateParts currentDateParts() const;
    QString currentDateDetails() const;

    // --- routines of the window --------------------------------------------
    // Reloads the list and selects the date `id` (-1: the current date,
    // -2: the first row). False when the current date's edits were refused.
    bool RefreshDateList(int64_t id);
    bool DeleteDate();
    void BuildRecordingFlags();
    void CopyDateDetails();
    void CopyDateList();
    void RelDatesSort(int column);
    void FillRelatedCDs();
    void FillRelatedCDsAccurate();
    // Tours (the Tours tab).
    bool VerifyDate(QLineEdit* box);
    void TourDelete();
    void RefreshTourList(int64_t id);
    void AfterTourChange();
    void FillTourLists();
    void AutoSelectTour();
    // Sets the stop flag of a running date-list copy (Esc on the Details tab).
    void requestCancel() { cancelRequested_ = true; }

signals:
    // A date was shown in the Details tab (after every successful move).
    void dateShown(std::optional<int64_t> idDate);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DatePanelWidgets {
        QGroupBox* frame = nullptr;
        QLineEdit* day = nullptr;
        QLineEdit* month = nullptr;
        QLineEdit* year = nullptr;
        QLineEdit* dateId = nullptr; // hidden key box
        QLineEdit* details = nullptr;
        QPlainTextEdit* notes = nullptr;
        QComboBox* tour = nullptr;
        QCheckBox* studio = nullptr;
        QCheckBox* interview = nullptr;
        QCheckBox* wanted = nullptr;
        QLabel* user1Label = nullptr;
        QLabel* user2Label = nullptr;
        QLineEdit* user1 = nullptr;
        QLineEdit* user2 = nullptr;
    };
    struct TourPanelWidgets {
        QGroupBox* frame = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* start = nullptr;
        QLineEdit* end = nullptr;
        QPlainTextEdit* notes = nullptr;
        TourDateBox startBox, endBox;
    };
    struct TabPage {
        QWidget* page = nullptr;
        DateTabHooks hooks;
    };

    // Set-up (DatesWindow.cpp, DatesDetails.cpp, DatesTours.cpp, DatesRelated.cpp).
    void buildMenus(QMenuBar* bar);
    QWidget* buildDetailsTab();
    void buildDatePanel(DatePanelWidgets& p, int index);
    QWidget* buildToursTab();
    void buildTourPanel(TourPanelWidgets& p, int index);
    QWidget* buildRelatedTab();
    void loadUserCaptions();

    // The library, opened for one operation; null after telling the user.
    std::unique_ptr<Database> openDb();
    void showStatus(const Status& s);
    void beep();

    // The date list.
    void SetDateSources();
    void LayoutDateGrid();
    void selectDateRow(int row);
    void onDateShown(int row);
    void onTabChanged(int index);
    void showDateListMenu(const QPoint& pos);

    // Panel 0 (the current date).
    void showDate(int row);
    bool refusesDate(int row);
    bool writeDate(int row);
    void applyDate();
    void wantedClicked(bool checked);
    // Panel 1 (a new date).
    void newDate();
    void addDate();
    void ClearNewDate();
    void EndNewDate();
    bool newDateShowing() const;
    // The leave rules of the day, month and year boxes; false when refused.
    bool leaveDay(int panel);
    bool leaveMonth(int panel);
    bool leaveYear(int panel);
    void MakeDateID(int panel);
    DatePanelWidgets& panel(int index) { return index == 0 ? panel0_ : panel1_; }
    DatePanel panelTexts(int index) const;
    // CheckDatePanel with its message; true when refused.
    bool CheckDatePanel(int index);
    // Panel 1 back on its day box (and the list back on the edited date).
    void refuseLeave(QLineEdit* box);

    // Recording flags.
    void showBuildPanel(bool building);

    // Tours.
    void ensureToursLoaded();
    void LayoutTourGrid();
    void showTour(int row);
    bool refusesTour(int row);
    bool writeTour(int row);
    TourPanel tourPanelTexts(int index) const;
    bool CheckTourPanel(int index);
    void newTour();
    void addTour();
    void ClearNewTour();
    void EndNewTour();
    void applyTour();
    void tourDateEdited(QLineEdit* box, const QString& text);
    TourDateBox* tourBoxOf(QLineEdit* box);
    void fillTourCombo(QComboBox* combo, const std::vector<TourListEntry>& list);
    void setComboTour(QComboBox* combo, std::optional<int64_t> idTour);
    std::optional<int64_t> comboTour(const QComboBox* combo) const;

    // Related tab.
    void loadRelated(bool accurate);
    void showRelatedMenu(const QPoint& pos);
    void goToRecording(int recordingTab);

    AppContext& ctx_;
    QMenuBar* menuBar_ = nullptr;
    QTableView* flxDates_ = nullptr;
    DateListModel* dates_ = nullptr;
    BoundPanel* datePanel_ = nullptr;
    QTabWidget* sstDates_ = nullptr;
    PanelStatusBar* stsDates_ = nullptr;
    std::unique_ptr<EditLock> lock_;

    // Menus.
    QMenu* mnuEdit_ = nullptr;
    QAction* mnuEditCopyDetails_ = nullptr;
    QAction* mnuEditCopyList_ = nullptr;
    QMenu* mnuTour_ = nullptr;
    QMenu* mnuRelatedCD_ = nullptr;
    QAction* mnuRelatedMp3_ = nullptr;

    // Details tab.
    DatePanelWidgets panel0_, panel1_;
    QPushButton* cmdNew_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
    QGroupBox* fraBuild_ = nullptr;
    QProgressBar* prgBuild_ = nullptr;
    QPushButton* cmdBstop_ = nullptr;
    QString user1Caption_ = "User &1:";
    QString user2Caption_ = "User &2:";

    // Other subsystems' tab pages.
    TabPage performances_, pictures_;

    // Tours tab.
    QTableView* flxTour_ = nullptr;
    QueryTableModel* tours_ = nullptr;
    BoundPanel* tourPanel_ = nullptr;
    TourPanelWidgets tour0_, tour1_;
    QPushButton* cmdTourNew_ = nullptr;
    QPushButton* cmdTourAdd_ = nullptr;
    QPushButton* cmdTourApply_ = nullptr;
    QPushButton* cmdTourCancel_ = nullptr;
    bool toursVisited_ = false;

    // Related tab.
    QTableView* flxRelated_ = nullptr;
    RelatedModel* related_ = nullptr;
    int relatedSortColumn_ = 3;
    bool relatedSortBusy_ = false;

    // Window state.
    bool cancelRequested_ = false;
    bool stopRequested_ = false;
    bool building_ = false;
    bool copying_ = false;
    // A refusal already shown for the move under way: the date check then
    // refuses without a second message.
    bool leaveRefused_ = false;
    bool forcedDirty_ = false;
    bool placed_ = false;
};

} // namespace gv
