/*
 * A small tool window listing, in a fixed-width font, the concerts linked to one recording's
 * tracks of one song. It refills itself each time it is activated, and closes as soon as it is
 * deactivated; WA_DeleteOnClose then destroys it.
 */
#include "songs/ui/DateListingPopup.h"

#include "app/Widgets.h"
#include "songs/Songs.h"
#include "songs/ui/SongsWindow.h"

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace gv {

DateListingPopup::DateListingPopup(SongsWindow& window, qint64 idRec, qint64 idSong)
    : QWidget(&window,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      window_(window), idRec_(idRec), idSong_(idSong) {
    setObjectName("frmLtSCD");
    setWindowTitle("Date listing");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    lstDate_ = new QListWidget(this);
    lstDate_->setObjectName("lstDate");
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::TypeWriter);
    lstDate_->setFont(fixed);
    layout->addWidget(lstDate_);
    resize(420, 220);
    setFixedSize(size());
    FillDateListing();
}

void DateListingPopup::FillDateListing() {
    lstDate_->clear();
    Database* d = window_.db();
    if (!d) return;
    // The wait cursor is restored before any error is reported, so the message box does not appear
    // under it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto lines = SongDateListing(*d, idRec_, idSong_);
    QApplication::restoreOverrideCursor();
    if (!lines) {
        window_.fail(lines.status());
        return;
    }
    for (const auto& line : *lines)
        lstDate_->addItem(qs(line));
}

bool DateListingPopup::event(QEvent* e) {
    // Refilling on every activation picks up links changed elsewhere while the pop-up was in the
    // background.
    if (e->type() == QEvent::WindowActivate) FillDateListing();
    if (e->type() == QEvent::WindowDeactivate) close();
    return QWidget::event(e);
}

} // namespace gv
