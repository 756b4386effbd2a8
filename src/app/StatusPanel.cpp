/*
 * Implements numbered status-bar panels and an edit lock whose whole state is the first panel's
 * text.
 */
#include "app/StatusPanel.h"

#include "app/DialogService.h"

#include <QLabel>

namespace gv {

PanelStatusBar::PanelStatusBar(int panels, QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    // At least one panel is always made, even when panels is zero or negative.
    for (int i = 0; i < qMax(1, panels); ++i) {
        auto* label = new QLabel(this);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        panels_ << label;
        // The labels exist before the bar has a name, so each one is renamed whenever the bar's
        // name changes. For example, bar "sb" gives "sbPanel1".
        connect(this, &QObject::objectNameChanged, label, [label, i](const QString& name) {
            label->setObjectName(name + "Panel" + QString::number(i + 1));
        });
        if (i == 0) {
            label->setMinimumWidth(120);
            addWidget(label, 1);
        } else {
            addPermanentWidget(label);
        }
    }
}

QLabel* PanelStatusBar::panel(int number) const {
    // Numbers outside 1..count give nullptr, so the setters ignore them and panelText returns an
    // empty string.
    return panels_.value(number - 1, nullptr);
}

void PanelStatusBar::setPanelText(int number, const QString& text) {
    if (QLabel* l = panel(number)) l->setText(text);
}

QString PanelStatusBar::panelText(int number) const {
    QLabel* l = panel(number);
    return l ? l->text() : QString();
}

void PanelStatusBar::setStatus(const QString& text) {
    setPanelText(1, text);
    // Repaints at once so the text shows during long work without returning to the event loop.
    if (QLabel* l = panel(1)) l->repaint();
}

bool EditLock::enter(const QString& modeText) {
    if (refuseWhenLocked()) return false;
    bar_->setPanelText(1, modeText);
    return true;
}

bool EditLock::refuseWhenLocked() {
    if (!locked()) return false;
    // The beep is skipped when no DialogService was given; the command is refused all the same.
    if (dialogs_) dialogs_->beep();
    return true;
}

} // namespace gv
