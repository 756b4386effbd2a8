/*
 * The Covers tab wraps a PictureBox set up for cover pictures: coverSpec supplies its object
 * names, captions, tips and messages, and the box gets the window's lock, the cover picture table
 * and AddCoverPicture. reload passes the recording id and the title of the panel's current row.
 */
#include "recordings/ui/RecordingCoversTab.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/PictureBox.h"
#include "app/Widgets.h"
#include "recordings/Covers.h"
#include "recordings/ui/RecordingModels.h"
#include "recordings/ui/RecordingsWindow.h"

#include <QVBoxLayout>

namespace gv {

namespace {

PictureBoxLayout coverSpec() {
    PictureBoxLayout s = pictureBoxNames("imgCover", "CV", 3135, 3135);
    s.imageTip =
        "Double-click to spawn external viewer - drag image files from Explorer to link with "
        "Gigvault";
    s.title = "txtCoverTitle";
    s.titleCaption = "Title for Cover:";
    s.numberTip = "Cover count";
    s.countTip = "Total number of covers for this CD";
    s.addCaption = "&New";
    s.addTip = "Create new cover";
    s.removeCaption = "&Delete";
    s.removeTip = "Delete selected cover";
    s.notes = {"[Images can be BMP, WMF, GIF, or JPG]",
               "Click on \"New\" to add an image, or drag file(s) from Explorer to the image "
               "Window"};
    s.lockText = "Entering New Cover picture ...";
    s.chooserErrorTitle = "Pictures Error!";
    s.deleteFirstLine = "Delete Cover picture and delete from hard disk (Yes)";
    s.deleteTitle = "Delete Cover picture?";
    return s;
}

} // namespace

RecordingCoversTab::RecordingCoversTab(RecordingsWindow& window)
    : TabPage("coversTab", &window), window_(window) {
    box_ = new PictureBox(window.context(), window.lock(), kCoverPictures, AddCoverPicture,
                          coverSpec(), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box_);
}

void RecordingCoversTab::reload(std::optional<int64_t> idRec) {
    const int row = window_.panel().row();
    // With no current row (row -1) the box gets an empty title.
    const QString title = row >= 0 ? qs(window_.recordingList().row(row).title) : QString();
    box_->setOwner(idRec, title);
}

bool RecordingCoversTab::refusesLeave() {
    // A title that saveTitle cannot write makes the tab refuse the leave.
    return !box_->saveTitle();
}

} // namespace gv
