// The Recordings window's Covers tab: the current recording's cover
// pictures in the shared picture box.
#pragma once

#include "app/TabPage.h"

namespace gv {

class PictureBox;
class RecordingsWindow;

class RecordingCoversTab : public TabPage {
    Q_OBJECT
public:
    explicit RecordingCoversTab(RecordingsWindow& window);
    PictureBox& box() { return *box_; }

    void reload(std::optional<int64_t> idRec) override;
    // An unsaved cover title that cannot be written keeps the recording.
    bool refusesLeave() override;

private:
    RecordingsWindow& window_;
    PictureBox* box_ = nullptr;
};

} // namespace gv
