// The Copy performances window (frmCpyCn): copies the set list of a chosen
// date into the Dates window's current date, which has none yet.
#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;

namespace gv {

class AppContext;

class CopyPerformancesDialog : public QDialog {
    Q_OBJECT
public:
    // `target` is the date the performances are copied to.
    CopyPerformancesDialog(AppContext& ctx, int64_t target, QWidget* parent = nullptr);

    // Number of performances copied by "&Ok" (0 until then).
    int copied() const { return copied_; }

    // Reloads the date list.
    void refreshDateLists();

protected:
    bool event(QEvent* e) override;

private:
    void ok();

    AppContext& ctx_;
    int64_t target_;
    int copied_ = 0;
    QComboBox* dbcDatesList_;
};

} // namespace gv
