// The "Tracks" tab of the Recordings window: the current recording's track
// grid (flxTracks) with the bound track panel (picTrack1) and the new-track
// entry (picTrack2), the recording's concerts (dbcDateRec) with the
// concert chooser (dbcDateList), and the links from tracks to concerts.
// Installed into the window by a page installer; its state is its own.
// The tab lays out and connects its parts: the grid (RecordingTrackList),
// the track fields and the new-track entry (RecordingTrackPanel), the list
// commands (RecordingTrackCommands) and the concerts with the links
// (RecordingTrackConcerts); the keys of the grid and the entry are its own.
#pragma once

#include "recordings/Tracks.h"
#include "recordings/ui/RecordingsTabPage.h"

#include <optional>
#include <vector>

namespace gv {

class RecordingTrackCommands;
class RecordingTrackConcerts;
class RecordingTrackList;
class RecordingTrackPanel;

class RecordingTracksTab : public RecordingsTabPage {
    Q_OBJECT
public:
    explicit RecordingTracksTab(RecordingsWindow& window);
    RecordingTabHooks hooks() override;

    // The rows the grid shows.
    const std::vector<TrackRow>& tracks() const;
    // Whether the next track without a concert asks first.
    bool warnsUnlinked() const;

    // What the tab's parts share.
    RecordingsWindow& window() const { return window_; }
    AppContext& context() const { return ctx_; }
    Database* db();
    // Shows a failure; a track check brings the tab to the front.
    void fail(const Status& s, MsgIcon icon = MsgIcon::Warning);
    // Tracks or their links changed: the marks of these dates follow and
    // the other windows hear of it.
    void tracksChanged(const std::vector<int64_t>& idDates = {});
    RecordingTrackPanel& panel() const { return *panel_; }
    RecordingTrackConcerts& concerts() const { return *concerts_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildButtons();
    void reload(std::optional<int64_t> idRec);
    void selectionChanged();
    void showSongTrack(int64_t idSong);
    // Makes that track (its ID rs) current; a date filter that hides it is
    // switched off first.
    void showTrackOf(int64_t idRs);

    RecordingTrackList* list_ = nullptr;
    RecordingTrackPanel* panel_ = nullptr;
    RecordingTrackCommands* commands_ = nullptr;
    RecordingTrackConcerts* concerts_ = nullptr;
};

} // namespace gv
