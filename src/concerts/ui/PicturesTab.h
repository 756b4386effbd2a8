// The Dates window's Pictures tab: the current concert's pictures in the
// shared picture box, with a title box per picture. Installed into every
// Dates window by a page installer.
#pragma once

#include <QWidget>

namespace gv {

class DatesWindow;
class PictureBox;

class PicturesTab : public QWidget {
    Q_OBJECT
public:
    explicit PicturesTab(DatesWindow& dates);
    PictureBox& box() { return *box_; }
    // Makes the tab and installs it into `dates`.
    static void install(DatesWindow& dates);

private:
    DatesWindow& dates_;
    PictureBox* box_ = nullptr;
};

} // namespace gv
