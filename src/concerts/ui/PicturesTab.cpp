#include "concerts/ui/PicturesTab.h"

#include "app/AppContext.h"
#include "app/PictureBox.h"
#include "concerts/ui/DatesWindow.h"

#include <QVBoxLayout>

namespace gv {

namespace {

PictureBoxLayout datePictureSpec() {
    PictureBoxLayout s = pictureBoxNames("imgDatePic", "DP", 3540, 2655);
    s.imageTip =
        "Double-click to spawn external viewer - drag image files from Explorer to link with "
        "Gigvault";
    s.title = "txtPicTitle";
    s.titleCaption = "Title for picture:";
    s.addCaption = "&New";
    s.addTip = "Create new picture entry";
    s.removeCaption = "&Delete";
    s.removeTip = "Delete this picture";
    s.notes = {"[Images can be BMP, WMF, GIF, JPG]",
               "To add files click on \"New\" or drag image files from Explorer to the picture "
               "window"};
    s.lockText = "Entering New Date Picture ...";
    s.chooserErrorTitle = "Pictures Error!";
    s.deleteFirstLine = "Delete Date picture and delete from hard disk (Yes)";
    s.deleteTitle = "Delete Date picture?";
    return s;
}

// Every Dates window gets the tab.
const bool installed = [] {
    DatesWindow::addPageInstaller([](DatesWindow& w) { PicturesTab::install(w); });
    return true;
}();

} // namespace

PicturesTab::PicturesTab(DatesWindow& dates) : QWidget(&dates), dates_(dates) {
    setObjectName("picturesTab");
    box_ = new PictureBox(dates.context(), dates.editLock(), kDatePictures, AddDatePicture,
                          datePictureSpec(), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);
}

void PicturesTab::install(DatesWindow& dates) {
    (void)installed;
    auto* tab = new PicturesTab(dates);
    DateTabHooks hooks;
    hooks.reload = [tab](std::optional<int64_t> idDate) {
        tab->box_->setOwner(idDate, tab->dates_.currentDateDetails());
    };
    hooks.refusesLeave = [tab] { return !tab->box_->saveTitle(); };
    dates.installTabPage(DatesWindow::TabPictures, tab, hooks);
}

} // namespace gv
