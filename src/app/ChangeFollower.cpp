/*
 * Subscribes to the navigator's change signals for the chosen kind bits and gathers the kinds into
 * one mask. The refresh callback runs from a zero-delay timer, and scheduled_ allows only one
 * queued run at a time. A run that finds the window gone or the program busy leaves the mask
 * untouched. A later notification, a retry(), or focus entering the window or one of its children
 * schedules it again.
 */
#include "app/ChangeFollower.h"

#include "app/AppContext.h"
#include "app/LongWork.h"
#include "app/Navigator.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace gv {

ChangeFollower::ChangeFollower(AppContext& ctx, QWidget* window, int kinds,
                               std::function<void(int)> refresh)
    : QObject(window), ctx_(ctx), window_(window), refresh_(std::move(refresh)) {
    Navigator& nav = ctx_.navigator();
    if (kinds & Dates)
        connect(&nav, &Navigator::datesChanged, this, [this](QObject* s) { changed(s, Dates); });
    if (kinds & Songs)
        connect(&nav, &Navigator::songsChanged, this, [this](QObject* s) { changed(s, Songs); });
    if (kinds & Recordings)
        connect(&nav, &Navigator::recordingsChanged, this,
                [this](QObject* s) { changed(s, Recordings); });
    if (kinds & Info)
        connect(&nav, &Navigator::infoChanged, this, [this](QObject* s) { changed(s, Info); });
    // The user coming back to the window is the moment a waiting refresh
    // is wanted.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (pending_ && now && window_ && (now == window_ || window_->isAncestorOf(now)))
            schedule();
    });
}

void ChangeFollower::changed(QObject* source, int kind) {
    if (!window_ || source == window_) return;
    // Dates then Songs before the timer fires gives pending_ 1|2 = 3, so one refresh sees both.
    pending_ |= kind;
    schedule();
}

void ChangeFollower::retry() {
    if (pending_) schedule();
}

void ChangeFollower::schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, &ChangeFollower::run);
}

bool ChangeFollower::busy() const {
    return ctx_.longWork().running() || (busy_ && busy_());
}

void ChangeFollower::run() {
    scheduled_ = false;
    if (!window_ || !pending_ || busy()) return;
    // The mask is zeroed before refresh_ runs, so changes signalled during the refresh form a new
    // pending set.
    const int kinds = std::exchange(pending_, 0);
    // Reading a window again must not take the focus from where the user is.
    QPointer<QWidget> focus = QApplication::focusWidget();
    refresh_(kinds);
    // Focus is put back only when the widget still exists and the refresh moved it away.
    if (focus && QApplication::focusWidget() != focus) focus->setFocus();
}

} // namespace gv
