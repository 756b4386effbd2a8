// The bound panel: fields that show the current row of a grid. Edits are
// written when the user moves to another row or presses Apply; before that a
// check may refuse, which puts the grid back on the row being edited.
//
//   auto* panel = new gv::BoundPanel(flxDates, this);
//   panel->setShow([this](int row) { txtDetails->setText(...); });   // row -1: none
//   panel->setCheck([this](int row) { return detailsTooLong(); });   // true: refused
//   panel->setWrite([this](int row) { return writeDate(row); });     // false: failed
//   panel->watch(txtDetails);                                        // edits mark it dirty
//   connect(cmdApply, &QPushButton::clicked, panel, &gv::BoundPanel::apply);
#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableView;
class QTextEdit;

namespace gv {

class DialogService;

class BoundPanel : public QObject {
    Q_OBJECT
public:
    // Call after the view has its model.
    explicit BoundPanel(QTableView* view, QObject* parent = nullptr);

    void setShow(std::function<void(int row)> show) { show_ = std::move(show); }
    // Returns true when the edits are NOT acceptable, after showing why.
    void setCheck(std::function<bool(int row)> refuses) { check_ = std::move(refuses); }
    // Writes the edits of the row; false when that failed (after showing why).
    void setWrite(std::function<bool(int row)> write) { write_ = std::move(write); }

    // A tab with edits of its own (a set list, a new entry) is asked before
    // the panel leaves the shown row: it returns false to stay on the row,
    // after saying why. The tab's state stays private to the tab.
    // `discard` drops the tab's edits when the user closes without them.
    void addLeaveCheck(std::function<bool()> mayLeave, std::function<void()> discard = {}) {
        leaveChecks_.push_back({std::move(mayLeave), std::move(discard)});
    }
    // True when the shown row may be left: every leave check agrees and the
    // row's own edits are written (or there are none).
    bool mayLeave();
    // Before the window closes: true when nothing is left unsaved. When the
    // edits are refused (after the message saying why), the user chooses
    // between closing without them and going back to editing, so a window
    // never refuses to close without a way out.
    bool mayClose(DialogService& dialogs);
    // Drops the edits of the row and of every tab; the fields show the row
    // again.
    void discard();

    // Edits of these fields mark the panel dirty (not while it shows a row).
    void watch(QLineEdit* edit);
    void watch(QTextEdit* edit);
    void watch(QPlainTextEdit* edit);
    void watch(QAbstractButton* check);
    void watch(QComboBox* combo);
    void watch(QSpinBox* spin);

    bool dirty() const { return dirty_; }
    void markDirty();
    void clearDirty() { dirty_ = false; }
    // Row shown in the fields; -1 when none.
    int row() const { return shown_.isValid() ? shown_.row() : -1; }
    // Shows the view's current row (call after loading the model).
    void showCurrent();
    // Call when the view got a new model.
    void rebind();

public slots:
    // Checks and writes the shown row when it has edits; true when nothing
    // is left unsaved.
    bool apply();

signals:
    void rowShown(int row);
    void rowWritten(int row);
    void dirtyChanged(bool dirty);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepHighlight();
    void currentChanged(const QModelIndex& current);
    void showRow(const QModelIndex& index);
    void revertToShown();

    QPointer<QTableView> view_;
    std::function<void(int)> show_;
    std::function<bool(int)> check_;
    std::function<bool(int)> write_;
    struct LeaveCheck {
        std::function<bool()> mayLeave;
        std::function<void()> discard;
    };
    std::vector<LeaveCheck> leaveChecks_;
    QPersistentModelIndex shown_;
    QMetaObject::Connection selectionConnection_;
    QMetaObject::Connection highlightConnection_;
    bool viewportWatched_ = false;
    // A move was refused and the view may still select the refused row.
    bool holding_ = false;
    bool dirty_ = false;
    bool showing_ = false;
    bool reverting_ = false;
};

} // namespace gv
