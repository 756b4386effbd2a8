// The Recordings window's Covers tab: the current recording's cover
// pictures in the shared picture box. Installed into every Recordings
// window by a page installer.
#pragma once

#include <QWidget>

namespace gv {

class PictureBox;
class RecordingsWindow;

class RecordingCoversTab : public QWidget {
    Q_OBJECT
public:
    explicit RecordingCoversTab(RecordingsWindow& window);
    PictureBox& box() { return *box_; }
    // Makes the tab and installs it into `window`.
    static void install(RecordingsWindow& window);

private:
    void reload(std::optional<int64_t> idRec);

    RecordingsWindow& window_;
    PictureBox* box_ = nullptr;
};

} // namespace gv
