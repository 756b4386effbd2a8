#include "app/BoundPanel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>

namespace gv {

BoundPanel::BoundPanel(QTableView* view, QObject* parent) : QObject(parent), view_(view) {
    rebind();
}

void BoundPanel::rebind() {
    disconnect(selectionConnection_);
    if (!view_ || !view_->selectionModel()) return;
    selectionConnection_ =
        connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& cur, const QModelIndex&) { currentChanged(cur); });
    shown_ = QPersistentModelIndex();
}

void BoundPanel::markDirty() {
    if (showing_ || dirty_) return;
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
        if (!check()) return false;
    return apply();
}

void BoundPanel::currentChanged(const QModelIndex& current) {
    if (reverting_ || !view_) return;
    if (shown_.isValid() && current.row() == shown_.row()) return;
    if (shown_.isValid() && !mayLeave()) {
        // Refused: back to the row being edited, its edits kept.
        reverting_ = true;
        QModelIndex back =
            view_->model()->index(shown_.row(), qMax(0, view_->currentIndex().column()));
        view_->setCurrentIndex(back);
        view_->selectRow(shown_.row());
        reverting_ = false;
        return;
    }
    showRow(current);
}

} // namespace gv
