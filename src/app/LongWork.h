// Long work inside a window (a flag rebuild, a list copy, an export, an
// import, a report) runs on the user-interface thread and lets events through
// after each step. The guard below tells the rest of the program that it
// runs, so that switching library, "Close All &Windows" and Exit first ask
// the work to stop and act only once it has ended, and closing the window
// that runs it never pulls the window out from under its own loop.
//
//   gv::LongOperation op(ctx, this);     // this: the window running the work
//   for (...) {
//       ...one step...
//       op.step();                       // processes pending input
//       if (op.stopRequested()) break;   // Stop, Esc, closing, switching
//   }
//
// op.stopOnEscape() makes Esc pressed anywhere in the owner window a stop
// request while the work runs (a list copy).
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace gv {

class AppContext;
class LongOperation;

class LongWork {
public:
    bool running() const { return !ops_.isEmpty(); }
    bool runningIn(const QWidget* window) const;
    // Asks every running operation to stop.
    void requestStop();
    // Runs `action` at once when no work runs; otherwise asks the work to
    // stop and runs `action` from the event loop once the last operation
    // has ended.
    void whenIdle(std::function<void()> action);

private:
    friend class LongOperation;
    void started(LongOperation* op) { ops_.append(op); }
    void ended(LongOperation* op);

    QList<LongOperation*> ops_;
    QList<std::function<void()>> pending_;
};

class LongOperation : public QObject {
    Q_OBJECT
public:
    // `owner` is the window that runs the work; a close of that window is
    // turned into a stop request and carried out when the work has ended.
    LongOperation(AppContext& ctx, QWidget* owner);
    ~LongOperation() override;

    bool stopRequested() const { return stop_; }
    void requestStop() { stop_ = true; }
    // From now on Esc pressed in the owner window (any of its controls)
    // asks the work to stop; the key goes no further.
    void stopOnEscape();
    // Lets pending events (input, repaint) through.
    void step();
    QWidget* owner() const { return owner_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppContext& ctx_;
    QPointer<QWidget> owner_;
    bool stop_ = false;
    bool closeWanted_ = false;
    bool stopOnEscape_ = false;
};

} // namespace gv
