#include "app/BoundPanel.h"

#include "app/DialogService.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

namespace gv {

namespace {
constexpr const char* kDiscardQuestion =
    "The changes to this record cannot be saved as they are.\n\n"
    "Close the window without them? (No goes back to editing.)";
constexpr const char* kDiscardTitle = "Discard changes?";
} // namespace

BoundPanel::BoundPanel(QTableView* view, QObject* parent) : QObject(parent), view_(view) {
    rebind();
}

void BoundPanel::rebind() {
    disconnect(selectionConnection_);
    if (!view_ || !view_->selectionModel()) return;
    selectionConnection_ =
        connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& cur, const QModelIndex&) { currentChanged(cur); });
    disconnect(highlightConnection_);
    highlightConnection_ = connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged,
                                   this, [this] { keepHighlight(); });
    if (!viewportWatched_) {
        view_->viewport()->installEventFilter(this);
        viewportWatched_ = true;
    }
    shown_ = QPersistentModelIndex();
    holding_ = false;
}

bool BoundPanel::eventFilter(QObject* watched, QEvent* event) {
    // The click that was refused ends with its release; the view may still
    // select on release, so the edited row is put back after it.
    if (holding_ && view_ && watched == view_->viewport() &&
        event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, this, [this] {
            revertToShown();
            holding_ = false;
        });
    return QObject::eventFilter(watched, event);
}

void BoundPanel::keepHighlight() {
    // While a refused move is being undone (a mouse press selects the
    // clicked row after the refusal, even when the message box ran its own
    // event loop), the highlight stays on the edited row.
    if (!holding_ || reverting_ || !view_ || !shown_.isValid()) return;
    if (view_->currentIndex().row() != shown_.row()) return;
    const auto rows = view_->selectionModel()->selectedRows();
    if (rows.size() == 1 && rows.first().row() == shown_.row()) return;
    revertToShown();
}

void BoundPanel::markDirty() {
    // With no row shown there is nothing the edits could be written to.
    if (showing_ || dirty_ || !shown_.isValid()) return;
    dirty_ = true;
    emit dirtyChanged(true);
}

void BoundPanel::watch(QLineEdit* e) {
    connect(e, &QLineEdit::textEdited, this, &BoundPanel::markDirty);
}
void BoundPanel::watch(QTextEdit* e) {
    connect(e, &QTextEdit::textChanged, this, &BoundPanel::markDirty);
}
void BoundPanel::watch(QPlainTextEdit* e) {
    connect(e, &QPlainTextEdit::textChanged, this, &BoundPanel::markDirty);
}
void BoundPanel::watch(QAbstractButton* b) {
    connect(b, &QAbstractButton::clicked, this, &BoundPanel::markDirty);
}
void BoundPanel::watch(QComboBox* c) {
    connect(c, &QComboBox::currentIndexChanged, this, &BoundPanel::markDirty);
    if (c->isEditable()) connect(c, &QComboBox::editTextChanged, this, &BoundPanel::markDirty);
}
void BoundPanel::watch(QSpinBox* s) {
    connect(s, &QSpinBox::valueChanged, this, &BoundPanel::markDirty);
}

void BoundPanel::showRow(const QModelIndex& index) {
    shown_ = index.isValid() ? QPersistentModelIndex(index.sibling(index.row(), 0))
                             : QPersistentModelIndex();
    showing_ = true;
    if (show_) show_(row());
    showing_ = false;
    if (dirty_) {
        dirty_ = false;
        emit dirtyChanged(false);
    }
    emit rowShown(row());
}

void BoundPanel::showCurrent() {
    if (!view_) return;
    showRow(view_->currentIndex());
}

bool BoundPanel::apply() {
    if (!dirty_) return true;
    const int r = row();
    if (check_ && check_(r)) return false;
    if (write_ && !write_(r)) return false;
    dirty_ = false;
    emit dirtyChanged(false);
    emit rowWritten(r);
    return true;
}

bool BoundPanel::mayLeave() {
    for (const auto& check : leaveChecks_)
        if (check.mayLeave && !check.mayLeave()) return false;
    return apply();
}

bool BoundPanel::mayClose(DialogService& dialogs) {
    if (mayLeave()) return true;
    if (dialogs.ask(QString::fromUtf8(kDiscardQuestion), QString::fromUtf8(kDiscardTitle),
                    MsgButtons::YesNo, MsgAnswer::No, MsgIcon::Question) != MsgAnswer::Yes)
        return false;
    discard();
    return true;
}

void BoundPanel::discard() {
    for (const auto& check : leaveChecks_)
        if (check.discard) check.discard();
    showCurrent();
}

void BoundPanel::revertToShown() {
    if (!view_ || !shown_.isValid()) return;
    reverting_ = true;
    QModelIndex back = view_->model()->index(shown_.row(), qMax(0, view_->currentIndex().column()));
    view_->setCurrentIndex(back);
    view_->selectRow(shown_.row());
    reverting_ = false;
}

void BoundPanel::currentChanged(const QModelIndex& current) {
    if (reverting_ || !view_) return;
    if (shown_.isValid() && current.row() == shown_.row()) return;
    if (shown_.isValid() && !mayLeave()) {
        // Refused: back to the row being edited, its edits kept. A mouse
        // click selects the clicked row after this signal, so the row is
        // put back once more when the click is done: the highlighted row is
        // always the row being edited.
        holding_ = true;
        revertToShown();
        QTimer::singleShot(0, this, [this] { revertToShown(); });
        return;
    }
    holding_ = false;
    showRow(current);
}

} // namespace gv
