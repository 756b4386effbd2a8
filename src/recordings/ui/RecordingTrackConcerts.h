// The Tracks tab's concerts: the chooser of every concert (dbcDateList),
// the recording's own concerts (dbcDateRec) with adding and removing one,
// linking and unlinking the selected tracks, the filter of the grid by
// concert and the jump to a concert's set list.
#pragma once

#include <QWidget>

#include <optional>

class QComboBox;
class QListWidget;
class QMenu;
class QPushButton;

namespace gv {

class RecordingTrackList;
class RecordingTracksTab;

class RecordingTrackConcerts : public QWidget {
    Q_OBJECT
public:
    // The box of the concert lists and their buttons, a child of the tab.
    RecordingTrackConcerts(RecordingTracksTab& tab, RecordingTrackList& list);

    // Reloads the chooser of every concert.
    void FillDateList();
    // Reloads the recording's concerts; the first one becomes current.
    void FillRecordingDates();
    // A recording with one concert has it selected, so new tracks are
    // linked to it.
    void selectOnlyConcert();
    int count() const;
    // The highlighted concert of the recording's list.
    std::optional<int64_t> selectedConcert() const;
    void selectConcert(std::optional<int64_t> idDate);
    void clearSelection();
    // The list's current concert (clicked or added; the first after a
    // load), as against the highlighted one.
    std::optional<int64_t> currentConcert() const { return currentConcert_; }
    // Highlights the concert of the grid's current track.
    void ShowTrackConcert();
    // Shows only the current concert's tracks (on) or all of them.
    void filterByConcert(bool on);

private:
    void addDate();
    void removeDate();
    void linkTracks();
    void unlinkTracks();
    void dateContextMenu(const QPoint& pos);
    void goToLive();

    RecordingTracksTab& tab_;
    RecordingTrackList& list_;
    QComboBox* dbcDateList_ = nullptr;
    QPushButton* cmdAddDate_ = nullptr;
    QListWidget* dbcDateRec_ = nullptr;
    QPushButton* cmdCDel_ = nullptr;
    QPushButton* cmdTLink_ = nullptr;
    QPushButton* cmdTUnlink_ = nullptr;
    QMenu* mnuDateRec_ = nullptr;
    std::optional<int64_t> currentConcert_;
};

} // namespace gv
