/*
 * Binds Escape, within a panel and its children, to clicking a cancel button, and chains Tab order
 * through a list of fields. The shortcut's enabled state tracks the button through an event
 * filter, so while the button is hidden Escape goes to other handlers.
 */
#include "app/EntryKeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QShortcut>
#include <QWidget>

namespace gv {

namespace {

// Keeps the shortcut on exactly while the button is shown, so that Escape
// is taken only during the entry.
class FollowButton : public QObject {
public:
    FollowButton(QAbstractButton* button, QShortcut* shortcut)
        : QObject(shortcut), shortcut_(shortcut) {
        button->installEventFilter(this);
        // The state is set once from the current visibility; after that the filter keeps it in
        // step.
        shortcut_->setEnabled(!button->isHidden());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            shortcut_->setEnabled(!static_cast<QWidget*>(watched)->isHidden());
        // False lets the button still receive every event.
        return false;
    }

private:
    QShortcut* shortcut_;
};

} // namespace

void cancelOnEscape(QWidget* scope, QAbstractButton* cancel) {
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), scope);
    esc->setObjectName(cancel->objectName() + "Escape");
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    // The follower is parented to the shortcut, so it is deleted with it.
    new FollowButton(cancel, esc);
    QObject::connect(esc, &QShortcut::activated, cancel, [cancel] {
        // Checked again on activation, so a button that is disabled or not visible (for instance,
        // inside a hidden parent) is not clicked.
        if (cancel->isVisible() && cancel->isEnabled()) cancel->click();
    });
}

void tabInOrder(std::initializer_list<QWidget*> fields) {
    QWidget* before = nullptr;
    for (QWidget* w : fields) {
        // Consecutive fields are linked in pairs: for a, b, c the calls are (a,b) then (b,c).
        if (before) QWidget::setTabOrder(before, w);
        before = w;
    }
}

} // namespace gv
