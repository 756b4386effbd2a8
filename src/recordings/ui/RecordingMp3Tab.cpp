/*
 * Builds the MP3 tab from two parts that share it: a RecordingMp3Source with the source fields and
 * their buttons, and a RecordingMp3Files with the track and file lists. The files part is given
 * both the tab and the source, so the source is created first. Reloading, leaving and hiding the
 * tab go to the source. Loading a source decides whether either part shows and whether the tracks
 * are reloaded or cleared.
 */
#include "recordings/ui/RecordingMp3Tab.h"

#include "recordings/ui/RecordingMp3Files.h"
#include "recordings/ui/RecordingMp3Source.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

RecordingMp3Tab::RecordingMp3Tab(RecordingsWindow& window)
    : TabPage("fraMP3", &window), window_(window), ctx_(window.context()) {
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
    // Row 3 across both columns sits below the pairs only while they fill rows 0 to 2, which is
    // six buttons at most.
    buttons->addWidget(fileButtons.back(), 3, 0, 1, 2);
    // The empty row 4 takes the spare height, which keeps the buttons at the top.
    buttons->setRowStretch(4, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttons);
    // The page's own margins and 4 more.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(layout->contentsMargins() + QMargins(4, 4, 4, 4));
    layout->addLayout(top);
    layout->addLayout(files_->buildListLayout(), 1);

    source_->setShown(false);
    files_->setShown(false);
}

void RecordingMp3Tab::reload(std::optional<int64_t> idRec) {
    // While the source is in a new entry, a change of recording does not reload it, so the entry
    // is kept.
    if (!source_->entering()) FillMP3Source(idRec);
}

bool RecordingMp3Tab::refusesLeave() {
    // Leaving is refused when the source's edits cannot be written.
    return !source_->saveBound();
}

void RecordingMp3Tab::showSong(int64_t idSong) {
    files_->showSong(idSong);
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
