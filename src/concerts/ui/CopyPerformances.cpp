/*
 * A modal dialog that lists the standard dates, starts on the target date and, on Ok, copies the
 * chosen date's set list onto the target through CopySetList. The list reloads from the session
 * database on construction and whenever the navigator reports changed dates, and event puts the
 * selection back on the target each time the window is shown or activated. copied reports how many
 * performances the successful Ok added.
 */
#include "concerts/ui/CopyPerformances.h"
#include "app/Widgets.h"

#include "app/AppContext.h"
#include "app/Navigator.h"
#include "app/Session.h"
#include "concerts/DateRecords.h"
#include "concerts/SetList.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

CopyPerformancesDialog::CopyPerformancesDialog(AppContext& ctx, int64_t target, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ctx_(ctx), target_(target) {
    setObjectName("frmCpyCn");
    setWindowTitle("Select Concert Date");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("Select date to copy performances from:", this);
    label->setObjectName("lblCpyCn");
    layout->addWidget(label);
    dbcDatesList_ = new QComboBox(this);
    dbcDatesList_->setObjectName("dbcDatesList");
    layout->addWidget(dbcDatesList_);
    auto* buttons = new QHBoxLayout;
    auto* okButton = new QPushButton("&Ok", this);
    okButton->setObjectName("cmdOk");
    okButton->setDefault(true);
    auto* close = new QPushButton("&Close", this);
    close->setObjectName("cmdClose");
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &CopyPerformancesDialog::ok);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Dates added or changed elsewhere show in the list.
    connect(&ctx_.navigator(), &Navigator::datesChanged, this,
            &CopyPerformancesDialog::refreshDateLists);
    refreshDateLists();
    // At least 420 pixels wide; the height follows the layout.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
    centreOnScreen(this);
}

void CopyPerformancesDialog::refreshDateLists() {
    dbcDatesList_->clear();
    Database* db = ctx_.session().db();
    // With no open database the list stays empty, and Ok then stops at the no-selection message.
    if (!db) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto list = LoadStandardDateList(*db);
    QApplication::restoreOverrideCursor();
    // When report returns false the load failed and the list stays empty.
    if (!ctx_.session().report(list)) return;
    for (const auto& e : *list)
        dbcDatesList_->addItem(qs(e.text), qlonglong(e.idDate));
    // If the target is not in the list, findData gives -1, which leaves nothing selected.
    dbcDatesList_->setCurrentIndex(dbcDatesList_->findData(qlonglong(target_)));
}

bool CopyPerformancesDialog::event(QEvent* e) {
    // Each time the window comes forward its list stands on the target date.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        dbcDatesList_->setCurrentIndex(dbcDatesList_->findData(qlonglong(target_)));
    return QDialog::event(e);
}

void CopyPerformancesDialog::ok() {
    const int i = dbcDatesList_->currentIndex();
    if (i < 0) {
        ctx_.dialogs().fail("Please select a Concert Date before proceeding!", "No date selected!");
        return;
    }
    Database* db = ctx_.session().db();
    if (!db) return;
    // The source is the chosen entry's date ID, stored as its item data.
    CopySetListResult r = CopySetList(*db, dbcDatesList_->itemData(i).toLongLong(), target_);
    if (!r.status) {
        ctx_.session().report(r.status);
        return;
    }
    // copied_ changes only after a successful copy, and accept then closes the dialog.
    copied_ = r.added;
    accept();
}

} // namespace gv
