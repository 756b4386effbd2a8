// The "Sounds" tab of the Songs window: a song's clips, played inside
// (wave, and MIDI where the system can) or handed to the external RealAudio
// and MP3 players of the library settings.
#pragma once

#include "app/TabPage.h"
#include "songs/Sounds.h"

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace gv {

class AppContext;
class SongsWindow;

class SongsSoundsTab : public TabPage {
    Q_OBJECT
public:
    explicit SongsSoundsTab(SongsWindow& window);

    void reload(std::optional<int64_t>) override { load(); }
    void closing() override;

private:
    SongsWindow& window_;
    AppContext& ctx_;
    void load();
    void LoadSound();
    void AddSound();
    void DelSound();
    void launchSound();
    void playSound();
    void pauseSound();
    void stopSound();
    void closeSound();

    QListWidget* dblSoundFile_ = nullptr;
    QPushButton* cmdSndNew_ = nullptr;
    QPushButton* cmdSndDelete_ = nullptr;
    QWidget* mmcSong_ = nullptr;
    QPushButton* cmdLaunch_ = nullptr;
    QLabel* lblElapsedTime_ = nullptr;
    QLabel* lblSoundLength_ = nullptr;
    std::vector<SoundRow> sounds_;
    SoundPlan soundPlan_;
    QString soundPath_;
    bool soundOpen_ = false;
    bool soundPlaying_ = false;
    bool soundPaused_ = false;
};

} // namespace gv
