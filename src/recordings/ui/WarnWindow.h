// The warning shown when a new track is about to be added without a
// concert (frmWarn): proceed, proceed and stop warning, or cancel.
#pragma once

#include <QDialog>

class QRadioButton;

namespace gv {

class WarnWindow : public QDialog {
    Q_OBJECT
public:
    // The answers: 0 the window was closed without Ok, then the three
    // choices in the order shown.
    enum Answer { Closed = 0, Proceed = 1, ProceedAndStopWarning = 2, Cancel = 3 };

    explicit WarnWindow(QWidget* parent = nullptr);
    int answer() const { return answer_; }

private:
    QRadioButton* options_[3] = {};
    int answer_ = Closed;
};

} // namespace gv
