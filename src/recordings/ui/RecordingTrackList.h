// The Tracks tab's track grid (flxTracks): the current recording's tracks,
// all of them or those of one concert, the bound panel that shows and
// writes the current track, and the selection the track commands act on.
#pragma once

#include "recordings/Tracks.h"

#include <QObject>

#include <optional>
#include <utility>
#include <vector>

class QTableView;

namespace gv {

class BoundPanel;
class RecordingTracksTab;
template <typename Row> class RowModel;

class RecordingTrackList : public QObject {
    Q_OBJECT
public:
    // Makes the grid as a child of the tab.
    explicit RecordingTrackList(RecordingTracksTab& tab);

    // The bound panel of the grid, made once the panel's fields exist.
    BoundPanel& bind();
    BoundPanel& bound() const { return *bound_; }
    QTableView* view() const { return flxTracks_; }
    RowModel<TrackRow>& model() const { return *model_; }
    const std::vector<TrackRow>& rows() const;
    int rowCount() const;

    // The recording shown (nothing: no recordings); a new one shows all tracks.
    std::optional<int64_t> recording() const { return idRec_; }
    void setRecording(std::optional<int64_t> idRec);
    // The concert the grid is filtered by; nothing: all tracks.
    std::optional<int64_t> dateFilter() const { return dateFilter_; }
    void setDateFilter(std::optional<int64_t> idDate) { dateFilter_ = idDate; }

    // Reloads the grid (keeping the date filter) and selects a track: its
    // ID rs, -1 for the current one, -2 for none in particular.
    void RefreshTrackList(int64_t target);
    std::optional<int64_t> currentTrackId() const;
    // The grid rows from the lower to the higher end of the selection.
    std::pair<int, int> selectedRange() const;
    std::vector<int64_t> selectedTrackIds() const;
    bool severalSelected() const;
    // PageUp/PageDown: one row up or down (a beep at either end).
    void moveRow(int by);
    // Makes the row current and scrolls it near the top.
    void selectTrackRow(int row);
    // The grid row of a track (its ID rs); -1 when not shown.
    int rowOf(int64_t idRs) const;

signals:
    // The grid was reloaded.
    void refreshed();

private:
    RecordingTracksTab& tab_;
    QTableView* flxTracks_ = nullptr;
    RowModel<TrackRow>* model_ = nullptr;
    BoundPanel* bound_ = nullptr;
    std::optional<int64_t> idRec_;
    std::optional<int64_t> dateFilter_;
};

} // namespace gv
