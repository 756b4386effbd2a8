/*
 * Builds a modal warning with three radio choices and an Ok button. The answer is set only when Ok
 * is clicked, as the choice's index plus one, so closing the window any other way leaves Closed.
 */
#include "recordings/ui/WarnWindow.h"

#include "app/Widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gv {

WarnWindow::WarnWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("frmWarn");
    setWindowTitle("Warning!");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        "You are not linking this track to any concert.  Is this what you wish to do?", this);
    text->setObjectName("lblWarn");
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(new QLabel("Make selection below and click Ok.", this));
    static const char* const kChoices[] = {"Yes, proceed without link",
                                           "Yes, proceed and don't display this box again",
                                           "No, cancel this operation"};
    for (int i = 0; i < 3; ++i) {
        options_[i] = new QRadioButton(kChoices[i], this);
        options_[i]->setObjectName(QString("optWarn_%1").arg(i));
        layout->addWidget(options_[i]);
    }
    // Cancel starts checked, so pressing Ok without choosing never proceeds.
    options_[2]->setChecked(true);
    QPushButton* ok = namedButton(this, "cmdOk", "&Ok");
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    connect(ok, &QPushButton::clicked, this, [this] {
        // Radio buttons with the same parent are exclusive, so one is checked; index i gives
        // answer i + 1, matching the Answer enum.
        for (int i = 0; i < 3; ++i)
            if (options_[i]->isChecked()) answer_ = i + 1;
        accept();
    });
    adjustSize();
    centreOnScreen(this);
}

} // namespace gv
