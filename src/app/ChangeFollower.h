// Keeps a window in step with changes made elsewhere. The navigation
// service's change notifications of the kinds a window lists are gathered
// and the window's refresh runs once, from the event loop, with every kind
// that changed meanwhile. Notifications the window sent itself are ignored.
//
// A window that is busy (unsaved edits, an entry mode, long work) is not
// refreshed under the user's hands: the refresh waits until the window is
// free again, tried when the focus comes back into the window and whenever
// the window calls retry() (after its edits were written, say).
//
//   follower_ = new ChangeFollower(ctx, this, ChangeFollower::Dates | ChangeFollower::Songs,
//                                  [this](int kinds) { refreshFromElsewhere(kinds); });
//   follower_->setBusy([this] { return panel_->dirty() || lock_->locked(); });
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace gv {

class AppContext;

class ChangeFollower : public QObject {
    Q_OBJECT
public:
    enum Kind { Dates = 1, Songs = 2, Recordings = 4, Info = 8, All = 15 };

    ChangeFollower(AppContext& ctx, QWidget* window, int kinds, std::function<void(int)> refresh);

    // True while the window must not be refreshed; long work anywhere in
    // the program always counts as busy.
    void setBusy(std::function<bool()> busy) { busy_ = std::move(busy); }
    // Runs a waiting refresh when the window is free now.
    void retry();
    // The kinds changed elsewhere that the window has not caught up with.
    int pending() const { return pending_; }

private:
    void changed(QObject* source, int kind);
    void schedule();
    void run();
    bool busy() const;

    AppContext& ctx_;
    QPointer<QWidget> window_;
    std::function<void(int)> refresh_;
    std::function<bool()> busy_;
    int pending_ = 0;
    bool scheduled_ = false;
};

} // namespace gv
