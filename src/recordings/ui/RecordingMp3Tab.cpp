#include "recordings/ui/RecordingMp3Tab.h"

#include "recordings/ui/RecordingMp3Files.h"
#include "recordings/ui/RecordingMp3Source.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

namespace {

// The tab joins every Recordings window.
const bool kInstalled = [] {
    RecordingsWindow::addPageInstaller([](RecordingsWindow& window) {
        auto* tab = new RecordingMp3Tab(window);
        window.installTabPage(RecordingsWindow::TabMp3, tab, tab->hooks());
    });
    return true;
}();

} // namespace

RecordingMp3Tab::RecordingMp3Tab(RecordingsWindow& window)
    : QWidget(&window), window_(window), ctx_(window.context()) {
    setObjectName("fraMP3");
    source_ = new RecordingMp3Source(*this);
    files_ = new RecordingMp3Files(*this, *source_);

    // Fields and buttons above; the files and the tracks take the free room.
    QLayout* fields = source_->buildFieldLayout();
    auto* buttons = new QGridLayout;
    std::vector<QPushButton*> order = source_->buttons();
    const std::vector<QPushButton*> fileButtons = files_->buttons();
    // New, Apply, Cancel, Delete, Play, Refresh in pairs; Fill track times below.
    order.insert(order.end(), fileButtons.begin(), fileButtons.end() - 1);
    for (int i = 0; i < int(order.size()); ++i)
        buttons->addWidget(order[size_t(i)], i / 2, i % 2);
    buttons->addWidget(fileButtons.back(), 3, 0, 1, 2);
    buttons->setRowStretch(4, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addLayout(files_->buildListLayout(), 1);

    source_->setShown(false);
    files_->setShown(false);
}

RecordingTabHooks RecordingMp3Tab::hooks() {
    RecordingTabHooks h;
    h.reload = [this](std::optional<int64_t> idRec) {
        if (!source_->entering()) FillMP3Source(idRec);
    };
    h.refusesLeave = [this] { return !source_->saveBound(); };
    h.showSong = [this](int64_t idSong) { files_->showSong(idSong); };
    return h;
}

void RecordingMp3Tab::FillMP3Source(std::optional<int64_t> idRec) {
    source_->load(idRec);
    const bool has = source_->source().has_value();
    source_->setShown(has);
    files_->setShown(has);
    if (has)
        files_->FillMP3Tracks(-2);
    else
        files_->clear();
}

void RecordingMp3Tab::FillMP3Tracks(int64_t target) {
    files_->FillMP3Tracks(target);
}

void RecordingMp3Tab::AttachMP3File(int row, const QString& name, int listRow) {
    files_->AttachMP3File(row, name, listRow);
}

void RecordingMp3Tab::hideEvent(QHideEvent* event) {
    // Leaving the tab (or closing the window) writes the source's edits.
    if (!event->spontaneous()) source_->saveBound();
    QWidget::hideEvent(event);
}

} // namespace gv
