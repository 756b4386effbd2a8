#include "app/ChildWindows.h"

#include "app/AppContext.h"
#include "app/WindowGeometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

#include <memory>

namespace gv {

namespace {

struct Registered {
    ChildWindowFactory factory;
    ChildWindowOptions options;
};

std::map<QString, Registered>& registry() {
    static std::map<QString, Registered> r;
    return r;
}

const char* kHelpPageProperty = "gvHelpPage";

// Writes the window's position into the library when its frame closes.
// It follows the frame's last normal (not maximised, not minimised)
// geometry, so that a window closed maximised keeps the place it returns
// to when it is restored.
class GeometryKeeper : public QObject {
public:
    GeometryKeeper(AppContext& ctx, QWidget* frame, QWidget* window, QString key)
        : QObject(frame), ctx_(ctx), frame_(frame), window_(window), key_(std::move(key)),
          normal_(frame->geometry()) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent() || !window_) return false;
        const auto type = event->type();
        if ((type == QEvent::Resize || type == QEvent::Move) && isNormal())
            normal_ = frame_->geometry();
        if (type == QEvent::Close && !ctx_.longWork().runningIn(window_))
            saveWindowGeometry(ctx_, window_, key_, normal_);
        return false;
    }

private:
    bool isNormal() const {
        return frame_->isVisible() &&
               !(frame_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    }
    AppContext& ctx_;
    QPointer<QWidget> frame_;
    QPointer<QWidget> window_;
    QString key_;
    QRect normal_;
};

// What an MDI frame holds: the window in a scroll area, so that a frame
// smaller than the window's form needs (a small screen, a maximised frame
// in a small main window) scrolls instead of cutting controls off. It
// carries the window's title and icon for the frame, and closing the frame
// closes the window (which may refuse).
class ChildScroller : public QScrollArea {
public:
    explicit ChildScroller(QWidget* window) : window_(window) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        // A window never shrinks below what its layout needs: the scroll
        // bars take over there.
        window->setMinimumSize(window->minimumSize().expandedTo(window->minimumSizeHint()));
        setWidget(window);
        setWindowTitle(window->windowTitle());
        setWindowIcon(window->windowIcon());
        // A size the window gave itself is the frame's first size.
        if (window->testAttribute(Qt::WA_Resized)) resize(window->size());
    }

    QSize sizeHint() const override {
        if (!window_) return QScrollArea::sizeHint();
        QSize hint = window_->sizeHint();
        if (!hint.isValid()) hint = window_->size();
        return hint.expandedTo(window_->minimumSize());
    }
    QSize minimumSizeHint() const override { return QSize(160, 120); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            switch (event->type()) {
            case QEvent::WindowTitleChange:
                setWindowTitle(window_->windowTitle());
                break;
            case QEvent::WindowIconChange:
                setWindowIcon(window_->windowIcon());
                break;
            case QEvent::HideToParent:
                // The window closed itself: its frame goes too.
                if (!closing_ && isVisible())
                    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
                        QTimer::singleShot(0, sub, [sub] { sub->close(); });
                break;
            default:
                break;
            }
        }
        return QScrollArea::eventFilter(watched, event);
    }
    void closeEvent(QCloseEvent* event) override {
        closing_ = true;
        const bool closed = !window_ || window_->isHidden() || window_->close();
        closing_ = false;
        if (!closed) {
            event->ignore();
            return;
        }
        event->accept();
    }

private:
    QPointer<QWidget> window_;
    bool closing_ = false;
};

bool canMaximise(const QMdiSubWindow* sub) {
    const Qt::WindowFlags flags = sub->windowFlags();
    if ((flags & Qt::CustomizeWindowHint) && !(flags & Qt::WindowMaximizeButtonHint)) return false;
    return sub->minimumSize() != sub->maximumSize();
}

// Frames follow a maximised frame as Qt's MDI area does, except those that
// cannot be maximised (a fixed border): they open as normal framed windows
// over the maximised ones, which stay maximised.
void followMaximisedFrames(QMdiArea* area) {
    const char* installed = "gvFollowMaximised";
    if (area->property(installed).toBool()) return;
    area->setProperty(installed, true);
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    auto last = std::make_shared<QPointer<QMdiSubWindow>>();
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [last](QMdiSubWindow* sub) {
        if (!sub) return; // the main window lost the focus
        QPointer<QMdiSubWindow> before = *last;
        *last = sub;
        if (before && before != sub && before->isVisible() && before->isMaximized() &&
            !sub->isMaximized() && !sub->isMinimized() && canMaximise(sub))
            sub->showMaximized();
    });
}

// A window without a kept position opens one title bar below and right of
// the last free cascade place, never exactly on top of another window.
void cascade(QMdiSubWindow* sub) {
    QMdiArea* area = sub->mdiArea();
    if (!area) return;
    int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    if (step <= 0) step = 24;
    QList<QPoint> taken;
    for (QMdiSubWindow* other : area->subWindowList())
        if (other != sub && !other->isHidden()) taken << other->pos();
    int k = 0;
    while (taken.contains(QPoint(k * step, k * step)))
        ++k;
    sub->move(k * step, k * step);
}

} // namespace

void registerChildWindow(const QString& tag, ChildWindowFactory factory,
                         ChildWindowOptions options) {
    registry()[tag] = Registered{std::move(factory), std::move(options)};
}

bool isChildWindowRegistered(const QString& tag) {
    return registry().count(tag) > 0;
}

void unregisterChildWindow(const QString& tag) {
    registry().erase(tag);
}

void setHelpPage(QWidget* window, const QString& page) {
    window->setProperty(kHelpPageProperty, page);
}

QString helpPageOf(const QWidget* window) {
    return window ? window->property(kHelpPageProperty).toString() : QString();
}

QWidget* frameOf(QWidget* window) {
    if (!window) return nullptr;
    // An MDI frame holds the window directly or in its scroll area.
    for (QWidget* p = window->parentWidget(); p && !window->isWindow(); p = p->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) return sub;
        if (p->isWindow()) break;
    }
    return window;
}

void ChildWindows::prune() const {
    for (int i = open_.size() - 1; i >= 0; --i)
        if (!open_[i].window) open_.removeAt(i);
}

QWidget* ChildWindows::find(const QString& tag) const {
    prune();
    for (const auto& e : open_)
        if (e.tag == tag) return e.window;
    return nullptr;
}

QList<QWidget*> ChildWindows::open() const {
    prune();
    QList<QWidget*> out;
    for (const auto& e : open_)
        out << e.window.data();
    return out;
}

QStringList ChildWindows::openTags() const {
    prune();
    QStringList out;
    for (const auto& e : open_)
        out << e.tag;
    return out;
}

QWidget* ChildWindows::active() const {
    prune();
    // A separate child window (Find) that has the focus comes first.
    QWidget* activeTop = QApplication::activeWindow();
    for (const auto& e : open_)
        if (e.window == activeTop) return e.window;
    if (QMdiArea* area = ctx_.mdiArea()) {
        if (QMdiSubWindow* sub = area->activeSubWindow()) {
            for (const auto& e : open_)
                if (frameOf(e.window) == sub) return e.window;
        }
    }
    return nullptr;
}

QWidget* ChildWindows::show(const QString& tag) {
    QWidget* w = find(tag);
    if (!w) {
        auto it = registry().find(tag);
        if (it == registry().end()) return nullptr;
        const ChildWindowOptions& opt = it->second.options;
        w = it->second.factory(ctx_);
        if (!w) return nullptr;
        if (w->objectName().isEmpty()) w->setObjectName(tag);
        if (!opt.helpPage.isEmpty() && helpPageOf(w).isEmpty()) setHelpPage(w, opt.helpPage);
        w->setAttribute(Qt::WA_DeleteOnClose);
        QMdiArea* area = ctx_.mdiArea();
        QWidget* frame = w;
        if (opt.topLevel || !area) {
            Qt::WindowFlags flags = Qt::Window;
            if (opt.stayOnTop) flags |= Qt::WindowStaysOnTopHint;
            w->setParent(ctx_.mainWindow(), flags);
        } else {
            followMaximisedFrames(area);
            auto* scroller = new ChildScroller(w);
            QMdiSubWindow* sub = area->addSubWindow(scroller);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->setWindowIcon(w->windowIcon());
            frame = sub;
        }
        open_.append(Entry{tag, w});
        bool kept = false;
        if (!opt.geometryKey.isEmpty()) {
            kept = ctx_.hasLibrary() &&
                   readWindowGeometry(ctx_, opt.geometryKey.toStdString()).has_value();
            int height = opt.defaultHeightTwips < 0 ? childHeightTwips() : opt.defaultHeightTwips;
            restoreWindowGeometry(ctx_, w, opt.geometryKey, height);
            frame->installEventFilter(new GeometryKeeper(ctx_, frame, w, opt.geometryKey));
        }
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && !kept) cascade(sub);
    }
    QWidget* frame = frameOf(w);
    if (frame->property(kShowMaximisedProperty).toBool()) {
        frame->setProperty(kShowMaximisedProperty, false);
        frame->showMaximized();
    } else if (frame->isMinimized()) {
        frame->showNormal();
    } else {
        frame->show();
    }
    w->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && ctx_.mdiArea())
        ctx_.mdiArea()->setActiveSubWindow(sub);
    frame->raise();
    frame->activateWindow();
    w->setFocus();
    return w;
}

bool ChildWindows::close(const QString& tag) {
    prune();
    for (int i = 0; i < open_.size(); ++i) {
        if (open_[i].tag != tag) continue;
        if (!frameOf(open_[i].window)->close()) return false;
        open_.removeAt(i);
        return true;
    }
    return true;
}

bool ChildWindows::closeAll() {
    prune();
    for (int i = open_.size() - 1; i >= 0; --i) {
        QPointer<QWidget> w = open_[i].window;
        if (!w) continue;
        if (!frameOf(w)->close()) return false;
        // Closed: forget it now rather than when its deferred deletion runs.
        open_.removeAt(i);
    }
    prune();
    return true;
}

} // namespace gv
