// The Recordings window's Edit menu copies and the pop-up listing a
// recording's songs from one concert.
#include "recordings/ui/RecordingsWindow.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/LongWork.h"
#include "app/Session.h"
#include "app/Widgets.h"
#include "recordings/RecordingClipboard.h"
#include "recordings/Tracks.h"
#include "recordings/ui/RecordingModels.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gv {

void RecordingsWindow::showRecordingSongs(qint64 idRec, qint64 idDate) {
    Database* d = db();
    if (!d) return;
    auto tracks = FillTracks(*d, idRec, idDate);
    if (!ctx_.session().report(tracks)) return;
    auto* popup = new QWidget(nullptr, Qt::Popup);
    popup->setObjectName("frmLtDCD");
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    auto* list = new QListWidget(popup);
    list->setObjectName("lstSong");
    for (const TrackRow& t : *tracks)
        list->addItem(qs(std::to_string(t.track) + t.medley + "  " + t.songTitle));
    layout->addWidget(list);
    const int row = list_->rowOfKey(idRec);
    popup->setWindowTitle("Songs on:  " + (row >= 0 ? qs(list_->row(row).title) : QString()));
    // Closed when another window is used, or with this one.
    connect(this, &QObject::destroyed, popup, &QWidget::close);
    popup->move(QCursor::pos());
    popup->show();
}

// --------------------------------------------------------------- clipboard

void RecordingsWindow::copyDetails() {
    const auto& copy = hooks_[size_t(std::max(0, sstRecordings_->currentIndex()))].copyDetails;
    if (!copy || !mnuEditCopy_->isEnabled()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    copy();
    QApplication::restoreOverrideCursor();
}

void RecordingsWindow::copyList() {
    const auto& copy = hooks_[size_t(std::max(0, sstRecordings_->currentIndex()))].copyList;
    if (!copy || !mnuEditCopyList_->isEnabled()) return;
    copy();
}

void RecordingsWindow::CopyRecordingList() {
    if (lock_->refuseWhenLocked()) return;
    // Pending edits are written first, so the copy shows what the list shows.
    if (!panel_->apply()) return;
    Database* d = db();
    if (!d) return;
    auto rows = FillRecordingList(*d);
    if (!ctx_.session().report(rows)) return;
    copying_ = true;
    cancelRequested_ = false;
    // Esc anywhere in the window ends the copy.
    qApp->installEventFilter(this);
    ListCopy copy;
    {
        LongOperation op(ctx_, this);
        copy = gv::CopyRecordingList(
            *rows, [this](const std::string& s) { stsRecordings_->setStatus(qs(s)); },
            [&] {
                op.step();
                return !cancelRequested_ && !op.stopRequested();
            });
    }
    qApp->removeEventFilter(this);
    copying_ = false;
    if (copy.cancelled) ctx_.dialogs().beep();
    if (copy.truncated) {
        ctx_.dialogs().fail(
            "Reached maximum string length for clipboard.  Select a subset (View Type, View "
            "Status, etc.), or use Reports window to get the info you require.  Clipboard text "
            "has been truncated at this point!",
            "Limit reached!", MsgIcon::Warning);
    }
    putOnClipboard(copy.text);
}

} // namespace gv
