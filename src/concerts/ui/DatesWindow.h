// The Dates window (frmDates): the list of every concert date of the open
// library above a tab strip with the current date's details, its set list,
// the tours, the recordings that contain it and its pictures.
//
// The frame (ListWindow) owns the list, the tab strip, the status bar, the
// edit lock and the Edit menu's copies; each tab (DetailsTab,
// PerformancesTab, ToursTab, RelatedTab, PicturesTab) is a TabPage of its
// own, built in the constructor, that keeps its state.
#pragma once

#include "app/ListWindow.h"
#include "app/Navigator.h"
#include "concerts/ConcertDate.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace gv {

class DateListModel;
class DetailsTab;
struct DateListRow;
class PerformancesTab;
class PicturesTab;
class RelatedTab;
class ToursTab;
struct ListCopy;

class DatesWindow : public ListWindow, public ConcertView {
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

    QTableView* dateGrid() const { return listGrid(); }
    DateListModel& dateList() { return *dates_; }
    BoundPanel& datePanel() const { return panel(); }
    EditLock& editLock() const { return lock(); }
    DetailsTab& details() { return *details_; }
    ToursTab& tours() { return *tours_; }
    RelatedTab& related() { return *related_; }
    // ID date of the date shown; nullopt when there are no dates.
    std::optional<int64_t> currentDateId() const;
    std::optional<int64_t> currentRecordId() const override { return currentDateId(); }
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
    // The Details tab's list copy: every date, Esc stops it.
    void copyWholeList();
    // Puts a list copy on the clipboard, after saying when it was cut short.
    void putListCopy(const ListCopy& copy);

protected:
    void showEvent(QShowEvent* event) override;
    void deleteCurrent() override { DeleteDate(); }
    void refreshByKey() override { RefreshDateList(currentDateId().value_or(-2)); }
    void rowShown(int row) override;
    void changedElsewhere(int kinds) override;
    bool busy() const override;
    bool mayClose() override;

private:
    void buildMenus();
    void SetDateSources();
    // A page of the list's rows, read when the grid first shows them.
    std::vector<DateListRow> readListRows(const std::vector<int64_t>& keys);
    void LayoutDateGrid();
    void selectDateRow(int row);
    void showDateListMenu(const QPoint& pos);
    void showBuildPanel(bool building);

    DateListModel* dates_ = nullptr;
    DetailsTab* details_ = nullptr;
    PerformancesTab* performances_ = nullptr;
    ToursTab* tours_ = nullptr;
    RelatedTab* related_ = nullptr;
    PicturesTab* pictures_ = nullptr;

    bool stopRequested_ = false;
    bool building_ = false;
    bool placed_ = false;
};

} // namespace gv
