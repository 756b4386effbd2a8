// The Recordings window (frmRecordings): the list of every recording above
// the tabs "Details", "Tracks", "Categories", "Related", "Covers" and "MP3".
// The frame (ListWindow) owns the list, the tab strip, the status bar, the
// edit lock and the Edit menu's copies; each tab is a TabPage of its own,
// built in the constructor, that keeps its state.
#pragma once

#include "app/DialogService.h"
#include "app/ListWindow.h"
#include "app/Navigator.h"
#include "app/StatusPanel.h"
#include "recordings/Recordings.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace gv {

class RecordingCategoriesTab;
class RecordingCoversTab;
class RecordingDetailsTab;
class RecordingMp3Tab;
class RecordingRelatedTab;
class RecordingTracksTab;
class RecordingListModel;

class RecordingsWindow : public ListWindow, public RecordingView {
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
    void fail(const Status& s, MsgIcon icon = MsgIcon::Critical);
    RecordingListModel& recordingList() { return *list_; }
    int sortColumn() const { return sortColumn_; }
    std::optional<int64_t> currentRecordingId() const;
    std::optional<int64_t> currentRecordId() const override { return currentRecordingId(); }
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
    void deleteCurrent() override { DeleteRecording(); }
    void refreshByKey() override;
    void rowShown(int row) override;
    void tabShown(int index) override;
    void changedElsewhere(int kinds) override;
    bool busy() const override;

private:
    void buildMenus();
    void fillList();
    // A page of the list's rows, read when the grid first shows them.
    std::vector<RecordingRow> readListRows(const std::vector<int64_t>& keys);
    void DeleteRecording();
    void copyDetails();
    void copyList();
    void CopyRecordingList();
    void listContextMenu(const QPoint& pos);
    void selectRow(int row);
    void selectFirstOrNone();
    void setTabsForList();

    RecordingListModel* list_ = nullptr;
    RecordingDetailsTab* details_ = nullptr;
    RecordingTracksTab* tracks_ = nullptr;
    RecordingMp3Tab* mp3_ = nullptr;
    std::array<std::vector<std::string>, 3> lookups_;

    int sortColumn_ = 2;
    int64_t remembered_ = -1;
    bool entryMode_ = false;
    bool deleting_ = false;
};

} // namespace gv
