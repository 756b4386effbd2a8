// The Dates window's Pictures tab: the current concert's pictures in the
// shared picture box, with a title box per picture.
#pragma once

#include "app/TabPage.h"

namespace gv {

class DatesWindow;
class PictureBox;

class PicturesTab : public TabPage {
    Q_OBJECT
public:
    explicit PicturesTab(DatesWindow& dates);
    PictureBox& box() { return *box_; }

    void reload(std::optional<int64_t> idDate) override;
    // An unsaved picture title that cannot be written keeps the date.
    bool refusesLeave() override;

private:
    DatesWindow& dates_;
    PictureBox* box_ = nullptr;
};

} // namespace gv
