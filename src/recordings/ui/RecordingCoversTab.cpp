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

// Every Recordings window gets the tab.
const bool installed = [] {
    RecordingsWindow::addPageInstaller([](RecordingsWindow& w) { RecordingCoversTab::install(w); });
    return true;
}();

} // namespace

RecordingCoversTab::RecordingCoversTab(RecordingsWindow& window)
    : QWidget(&window), window_(window) {
    setObjectName("coversTab");
    box_ = new PictureBox(window.context(), window.lock(), kCoverPictures, AddCoverPicture,
                          coverSpec(), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);
}

void RecordingCoversTab::reload(std::optional<int64_t> idRec) {
    const int row = window_.panel().row();
    const QString title = row >= 0 ? qs(window_.recordingList().row(row).title) : QString();
    box_->setOwner(idRec, title);
}

void RecordingCoversTab::install(RecordingsWindow& window) {
    (void)installed;
    auto* tab = new RecordingCoversTab(window);
    RecordingTabHooks hooks;
    hooks.reload = [tab](std::optional<int64_t> idRec) { tab->reload(idRec); };
    hooks.refusesLeave = [tab] { return !tab->box_->saveTitle(); };
    window.installTabPage(RecordingsWindow::TabCovers, tab, hooks);
}

} // namespace gv
