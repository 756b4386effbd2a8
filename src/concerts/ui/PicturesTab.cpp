/*
 * Builds the Dates window's Pictures tab around a single picture box, configured with the
 * captions, tips and prompts for date pictures. The box shares the window's context and edit lock.
 * Each reload hands it the current date and that date's details line. A leave check is refused
 * when the box cannot save a pending picture title.
 */
#include "concerts/ui/PicturesTab.h"

#include "app/AppContext.h"
#include "app/PictureBox.h"
#include "concerts/ui/DatesWindow.h"

#include <QVBoxLayout>

namespace gv {

namespace {

// Collects every caption, tip and prompt the box shows for date pictures. The widget names and
// sizes are passed to pictureBoxNames unchanged.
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

} // namespace

// The box gets the Dates window's edit lock, so picture entry goes through the same lock as the
// window's other entry modes.
PicturesTab::PicturesTab(DatesWindow& dates) : TabPage("picturesTab"), dates_(dates) {
    box_ = new PictureBox(dates.context(), dates.editLock(), kDatePictures, AddDatePicture,
                          datePictureSpec(), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box_);
}

void PicturesTab::reload(std::optional<int64_t> idDate) {
    box_->setOwner(idDate, dates_.currentDateDetails());
}

// Returns true (stay on the date) exactly when saveTitle reports failure.
bool PicturesTab::refusesLeave() {
    return !box_->saveTitle();
}

} // namespace gv
