// The Recordings window's Edit menu copies and the pop-up listing a
// recording's songs from one concert.
#include "recordings/ui/RecordingsWindow.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/ListWindow.h"
#include "app/Session.h"
#include "app/Widgets.h"
#include "recordings/RecordingClipboard.h"
#include "recordings/Tracks.h"
#include "recordings/ui/RecordingDetailsTab.h"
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
    if (!copyDetailsAction()->isEnabled()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The Tracks tab copies the Details tab's fields.
    if (!currentTab()->editCopyDetails()) details_->editCopyDetails();
    QApplication::restoreOverrideCursor();
}

void RecordingsWindow::copyList() {
    if (!copyListAction()->isEnabled()) return;
    // The Details and Tracks tabs copy the whole list.
    if (!currentTab()->editCopyList()) CopyRecordingList();
}

void RecordingsWindow::CopyRecordingList() {
    if (lock().refuseWhenLocked()) return;
    // Pending edits are written first, so the copy shows what the list shows.
    if (!panel().apply()) return;
    Database* d = db();
    if (!d) return;
    auto rows = FillRecordingList(*d);
    if (!ctx_.session().report(rows)) return;
    runListCopy(
        [&](const StatusTextFn& status, const std::function<bool()>& keepGoing) {
            return gv::CopyRecordingList(*rows, status, keepGoing);
        },
        Status::failure(
            "Reached maximum string length for clipboard.  Select a subset (View Type, View "
            "Status, etc.), or use Reports window to get the info you require.  Clipboard text "
            "has been truncated at this point!",
            "Limit reached!"));
}

} // namespace gv
