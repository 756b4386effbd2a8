#include "app/LongWork.h"

#include "app/AppContext.h"
#include "app/ChildWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

namespace gv {

bool LongWork::runningIn(const QWidget* window) const {
    for (const LongOperation* op : ops_)
        if (op->owner() == window) return true;
    return false;
}

void LongWork::requestStop() {
    for (LongOperation* op : ops_)
        op->requestStop();
}

void LongWork::whenIdle(std::function<void()> action) {
    if (ops_.isEmpty()) {
        action();
        return;
    }
    pending_.append(std::move(action));
    requestStop();
}

void LongWork::ended(LongOperation* op) {
    ops_.removeAll(op);
    if (!ops_.isEmpty() || pending_.isEmpty()) return;
    // Run from the event loop, once the work's own stack has unwound.
    auto actions = std::move(pending_);
    pending_.clear();
    QTimer::singleShot(0, [actions]() {
        for (const auto& a : actions)
            a();
    });
}

LongOperation::LongOperation(AppContext& ctx, QWidget* owner) : ctx_(ctx), owner_(owner) {
    ctx_.longWork().started(this);
    if (owner_) owner_->installEventFilter(this);
}

LongOperation::~LongOperation() {
    if (owner_) owner_->removeEventFilter(this);
    if (stopOnEscape_) qApp->removeEventFilter(this);
    ctx_.longWork().ended(this);
    if (closeWanted_ && owner_) {
        QPointer<QWidget> w = owner_;
        QTimer::singleShot(0, [w]() {
            if (w) frameOf(w)->close();
        });
    }
}

void LongOperation::step() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void LongOperation::stopOnEscape() {
    if (stopOnEscape_) return;
    stopOnEscape_ = true;
    // The key goes to the control with the focus: watched application-wide
    // and kept when that control is inside the owner window.
    qApp->installEventFilter(this);
}

bool LongOperation::eventFilter(QObject* watched, QEvent* event) {
    if (stopOnEscape_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && owner_ && (w == owner_ || owner_->isAncestorOf(w))) {
            stop_ = true;
            return true;
        }
    }
    if (watched == owner_ && event->type() == QEvent::Close) {
        // Closing the window stops its work; the window closes once the
        // work's loop has ended.
        event->ignore();
        closeWanted_ = true;
        stop_ = true;
        return true;
    }
    return false;
}

} // namespace gv
