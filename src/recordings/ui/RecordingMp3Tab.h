// The MP3 tab of the Recordings window: where the recording's MP3 files lie
// (a folder below the library's base directory, or a CD found by its label),
// the files of that folder no track uses yet, attaching them to tracks by
// dragging, removing them, playing tracks or files in the player of the
// library settings, and filling empty track times from the files.
// The tab lays out and connects its two parts: the source with its fields
// (RecordingMp3Source) and the tracks with the files (RecordingMp3Files).
#pragma once

#include "recordings/ui/RecordingsWindow.h"

#include <optional>

namespace gv {

class RecordingMp3Files;
class RecordingMp3Source;

class RecordingMp3Tab : public TabPage {
    Q_OBJECT
public:
    explicit RecordingMp3Tab(RecordingsWindow& window);
    void reload(std::optional<int64_t> idRec) override;
    bool refusesLeave() override;
    // A jump from another window: the song's first track.
    void showSong(int64_t idSong);

    // Loads the recording's source (FillMP3Source); nothing: no recordings.
    void FillMP3Source(std::optional<int64_t> idRec);
    // Reloads the tracks: an ID rs to reselect, -1 the current one, -2 none.
    void FillMP3Tracks(int64_t target);
    // Attaches a dropped file to the track on grid row `row`.
    void AttachMP3File(int row, const QString& name, int listRow);

    // What the tab's parts share.
    RecordingsWindow& window() const { return window_; }
    AppContext& context() const { return ctx_; }
    RecordingMp3Files& files() const { return *files_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    RecordingsWindow& window_;
    AppContext& ctx_;
    RecordingMp3Source* source_ = nullptr;
    RecordingMp3Files* files_ = nullptr;
};

} // namespace gv
