/*
 * Builds a small tool window holding one monospaced list and fills it with the lines
 * gv::FillDateListing reads for the window's ID rec and ID song from the library, opened
 * read-only. The list is refilled each time the window is activated, and the window closes itself
 * as soon as it is deactivated; since it carries WA_DeleteOnClose, that close also deletes it.
 */
#include "concerts/ui/DateListing.h"

#include "app/AppContext.h"
#include "concerts/SetList.h"
#include "store/Database.h"

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace gv {

DateListingWindow::DateListingWindow(AppContext& ctx, qlonglong idRec, qlonglong idSong, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ctx_(ctx), idRec_(idRec), idSong_(idSong) {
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
    // The window keeps its 420 by 220 size and cannot be resized.
    setFixedSize(size());
    FillDateListing();
}

void DateListingWindow::FillDateListing() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lstDate_->clear();
    Status err;
    try {
        auto db = Database::open(ctx_.libraryPath(), Database::Mode::ReadOnly);
        for (const auto& line : gv::FillDateListing(*db, idRec_, idSong_, &err))
            lstDate_->addItem(QString::fromStdString(line));
    } catch (const DbError& e) {
        // An error opening or reading the library becomes the same Status the listing reports, so
        // a single message path covers both.
        err = Status::failure(e.what(), "Database error", e.code());
    }
    // The cursor is restored before any message box is shown.
    QApplication::restoreOverrideCursor();
    if (!err) ctx_.dialogs().fail(QString::fromStdString(err.message), QString::fromStdString(err.title));
}

bool DateListingWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) FillDateListing();
    // A click in any other window deactivates this one and so closes it.
    if (e->type() == QEvent::WindowDeactivate) close();
    return QWidget::event(e);
}

} // namespace gv
