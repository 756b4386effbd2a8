// The "Tracks" tab of the Recordings window: the current recording's track
// grid (flxTracks) with the bound track panel (picTrack1) and the new-track
// entry (picTrack2), the recording's concerts (dbcDateRec) with the
// concert chooser (dbcDateList), and the links from tracks to concerts.
// Built by the window in its constructor; its state is its own.
// The tab lays out and connects its parts: the grid (RecordingTrackList),
// the track fields and the new-track entry (RecordingTrackPanel), the list
// commands (RecordingTrackCommands) and the concerts with the links
// (RecordingTrackConcerts); the keys of the grid and the entry are its own.
#pragma once

#include "recordings/Tracks.h"
#include "recordings/ui/RecordingsWindow.h"

#include <optional>
#include <vector>

namespace gv {

class RecordingTrackCommands;
class RecordingTrackConcerts;
class RecordingTrackList;
class RecordingTrackPanel;

class RecordingTracksTab : public TabPage {
    Q_OBJECT
public:
    explicit RecordingTracksTab(RecordingsWindow& window);
    void reload(std::optional<int64_t> idRec) override;
    bool editing() const override;
    // Jumps from other windows: the song's first track; that very track
    // (its ID rs), a date filter that hides it switched off first.
    void showSongTrack(int64_t idSong);
    void showTrackOf(int64_t idRs);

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
    void selectionChanged();

    RecordingsWindow& window_;
    AppContext& ctx_;

    RecordingTrackList* list_ = nullptr;
    RecordingTrackPanel* panel_ = nullptr;
    RecordingTrackCommands* commands_ = nullptr;
    RecordingTrackConcerts* concerts_ = nullptr;
    bool choicesFilled_ = false;
};

} // namespace gv
