// The Performances tab's set list grid (flxLive): the current date's
// performances, reloading and reselecting them, renumbering, deleting the
// selected rows, copying a whole set list from another date, the pop-up
// menu with the jumps to a song's lyrics or to the recording that has it
// as an MP3 file, and the set list's clipboard copy.
#pragma once

#include "concerts/SetList.h"

#include <QObject>

#include <optional>
#include <vector>

class QAction;
class QMenu;
class QPoint;
class QPushButton;
class QTableView;
class QWidget;

namespace gv {

class BoundPanel;
class PerformancesTab;
template <typename Row> class RowModel;

class PerformanceList : public QObject {
    Q_OBJECT
public:
    // Makes the grid as a child of the tab.
    explicit PerformanceList(PerformancesTab& tab);
    // Copy and Renumber, children of `parent`.
    std::vector<QPushButton*> buildButtons(QWidget* parent);
    // The grid's pop-up menu (mnuLive).
    void buildMenu();
    // The bound panel of the grid, made once the panel's fields exist.
    BoundPanel& bind();
    BoundPanel& bound() const { return *bound_; }

    QTableView* view() const { return flxLive_; }
    RowModel<LiveRow>& model() const { return *liveModel_; }
    bool empty() const;
    std::optional<int64_t> date() const { return idDate_; }
    // More than one row is selected.
    bool severalSelected() const;
    // Copy shows and GoTo Lyrics works for one row only.
    void selectionChanged(bool several);
    // Copy is for an empty set list, Renumber for one with rows.
    void updateButtons();
    // Hides the key columns and shows the number of rows in the tool tip.
    void LayoutLiveGrid();

    // Loads the set list of a date (nullopt: the library has no dates).
    void FillLiveList(std::optional<int64_t> idDate);
    // Reloads and reselects: an ID live, -1 for the current performance, -2
    // for none. False when the current performance's edits were refused.
    bool RefreshLiveList(qlonglong idLive);
    void LiveRenumber();
    void LiveDelete();
    // PageUp/PageDown: one row up or down (a beep at either end).
    void stepRow(int delta);
    // Makes the first performance of the song current (when it is listed).
    void showSong(int64_t idSong);
    void copyList();

signals:
    // The grid was loaded anew.
    void reloaded();

private:
    void loadRows();
    void selectLiveRow(int row, bool scroll);
    void copyPerformances();
    void showMenu(const QPoint& pos);
    void goToLyrics();
    void goToMp3();

    PerformancesTab& tab_;
    std::optional<int64_t> idDate_;
    QTableView* flxLive_ = nullptr;
    RowModel<LiveRow>* liveModel_ = nullptr;
    BoundPanel* bound_ = nullptr;
    QPushButton* cmdCopy_ = nullptr;
    QPushButton* cmdRenumber_ = nullptr;
    QMenu* mnuLive_ = nullptr;
    QAction* actGoToLyrics_ = nullptr;
    QAction* actGoToMp3_ = nullptr;
};

} // namespace gv
