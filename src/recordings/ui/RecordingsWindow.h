// The Recordings window (frmRecordings): the list of every recording above
// the tabs "Details", "Tracks", "Categories", "Related", "Covers" and "MP3".
// The frame owns the list, the tab strip, the menus, the keys and the bound
// panel; each tab keeps its own state. Tracks, Covers and MP3 are filled by
// pages installed through installTabPage() with their RecordingTabHooks.
#pragma once

#include "app/DialogService.h"
#include "app/Navigator.h"
#include "app/StatusPanel.h"
#include "recordings/Recordings.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QTabWidget;
class QTableView;

namespace gv {

class AppContext;
class BoundPanel;
class ChangeFollower;
class Database;
class RecordingCategoriesTab;
class RecordingDetailsTab;
class RecordingRelatedTab;
template <typename Row> class BoldHeaderModel;
using RecordingListModel = BoldHeaderModel<RecordingRow>;

// What the window asks of a tab page.
struct RecordingTabHooks {
    // The current recording changed while the tab is in front, or the tab
    // came to the front: reload for this ID rec (nullopt: no recordings).
    std::function<void(std::optional<int64_t> idRec)> reload;
    // The list is about to leave the current recording while the tab is in
    // front: true keeps the list on it (the hook has shown why).
    std::function<bool()> refusesLeave;
    // True while the tab holds unsaved edits of its own (a changed track).
    std::function<bool()> editing;
    // A jump asked for this song's first track on the tab.
    std::function<void(int64_t idSong)> showSong;
    // A jump asked for this track (its ID rs) on the tab.
    std::function<void(int64_t idRs)> showTrack;
    // The Edit menu's two copies while the tab is in front.
    std::function<void()> copyDetails;
    std::function<void()> copyList;
};

class RecordingsWindow : public QWidget, public RecordingView {
    Q_OBJECT
public:
    enum Tab {
        TabDetails = 0,
        TabTracks = 1,
        TabCategories = 2,
        TabRelated = 3,
        TabCovers = 4,
        TabMp3 = 5
    };
    static constexpr int kTabs = 6;

    explicit RecordingsWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~RecordingsWindow() override;

    void showRecording(qint64 idRec, int tab, qint64 idSong, qint64 idTrack) override;
    void showRecordingSongs(qint64 idRec, qint64 idDate) override;

    // Puts `page` into the Tracks, Covers or MP3 tab (the window takes it,
    // the placeholder goes) and lets `hooks` answer for that tab.
    void installTabPage(Tab tab, QWidget* page, RecordingTabHooks hooks);
    using PageInstaller = std::function<void(RecordingsWindow&)>;
    // Runs for every Recordings window made from now on, at the end of its set-up.
    static void addPageInstaller(PageInstaller installer);

    // Reloads the list and selects a recording: its ID, -1 for the current
    // one, -2 for none in particular. False when the shown recording's edits
    // were refused (nothing reloaded).
    bool RefreshRecordingList(int64_t target);
    // Sorts the list by a column (0 to 8), the header of that column bold,
    // keeping the remembered recording current.
    void SortRecordingGrid(int column);
    // Makes the recording's row current (the row above it at the top);
    // false when it is not listed or the edits of the shown one were refused.
    bool goToRecording(int64_t idRec);

    // --- For the tabs.
    AppContext& context() { return ctx_; }
    Database* db();
    void fail(const Status& s, MsgIcon icon = MsgIcon::Critical);
    QTableView* listGrid() const { return flxRecordings_; }
    RecordingListModel& recordingList() { return *list_; }
    BoundPanel& panel() { return *panel_; }
    EditLock& lock() { return *lock_; }
    PanelStatusBar* statusBar() const { return stsRecordings_; }
    QTabWidget* tabs() const { return sstRecordings_; }
    int sortColumn() const { return sortColumn_; }
    std::optional<int64_t> currentRecordingId() const;
    // The entries of the lookup lists (Type, Issue, Status), alphabetical.
    const std::vector<std::string>& lookupEntries(int list) const { return lookups_[size_t(list)]; }
    // Reloads the lookup lists; the combo boxes follow.
    void FillLookupLists();
    // An entry mode of the Details tab: only tabs 0 and 2 and no list.
    void setEntryMode(bool on);
    // Recordings or their concert links changed: the marks of these dates
    // are set again and the other windows hear of it.
    void recordingsChanged(const std::vector<int64_t>& idDates = {});
    // A recording's fields or concert links were written: the marks of
    // the concerts it touches follow.
    void recordingSaved(int64_t idRec);
    bool deleting() const { return deleting_; }

signals:
    void lookupsChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus(QMenuBar* bar);
    void buildList();
    void fillList();
    void recordingShown();
    void tabChanged(int index);
    void DeleteRecording();
    void copyDetails();
    void copyList();
    void CopyRecordingList();
    void listContextMenu(const QPoint& pos);
    void selectRow(int row);
    void selectFirstOrNone();
    void setTabsForList();
    // Records changed in another window: the list, the lookup lists and the
    // tab in front are read again, the current recording kept.
    void followChanges(int kinds);
    bool busy() const;

    AppContext& ctx_;
    QTableView* flxRecordings_ = nullptr;
    RecordingListModel* list_ = nullptr;
    BoundPanel* panel_ = nullptr;
    QTabWidget* sstRecordings_ = nullptr;
    PanelStatusBar* stsRecordings_ = nullptr;
    std::unique_ptr<EditLock> lock_;
    RecordingDetailsTab* details_ = nullptr;
    RecordingCategoriesTab* categories_ = nullptr;
    RecordingRelatedTab* related_ = nullptr;
    std::array<QWidget*, kTabs> pages_{};
    std::array<RecordingTabHooks, kTabs> hooks_;
    std::array<std::vector<std::string>, 3> lookups_;

    QMenu* mnuEdit_ = nullptr;
    QAction* mnuEditCopy_ = nullptr;
    QAction* mnuEditCopyList_ = nullptr;

    int sortColumn_ = 2;
    int64_t remembered_ = -1;
    bool entryMode_ = false;
    bool deleting_ = false;
    bool copying_ = false;
    bool cancelRequested_ = false;
    ChangeFollower* follower_ = nullptr;
};

} // namespace gv
