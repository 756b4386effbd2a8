// Child windows: a registry of window factories that subsystem windows join
// without editing the main window, and the windows open in this run.
//
// A subsystem registers its window once, from a static registrar in its own
// source file:
//
//   static gv::ChildWindowRegistrar reg("frmDates", [](gv::AppContext& ctx) {
//       return new DatesWindow(ctx);
//   });
//
// The main window's View menu, toolbar and after-open sequence then show it
// through ShowChildWindow("frmDates").
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>

namespace gv {

class AppContext;

using ChildWindowFactory = std::function<QWidget*(AppContext&)>;

struct ChildWindowOptions {
    // A separate top-level window (the Find window) instead of an MDI child.
    bool topLevel = false;
    bool stayOnTop = false;
    // Page the toolbar's Help opens while this window is active; a window
    // can override it at any time with setHelpPage().
    QString helpPage;
    // Row of the library's Defaults table that keeps the window's position
    // and size ("Dates", "Songs", "Recordings", "Info"): read when the window
    // opens, written when it closes unless minimised. Empty: none kept.
    QString geometryKey;
    // Height (twips) when the library keeps no position yet: 0 for the
    // window's own size, -1 for the main window's ChildHeight.
    int defaultHeightTwips = 0;
};

void registerChildWindow(const QString& tag, ChildWindowFactory factory,
                         ChildWindowOptions options = {});
bool isChildWindowRegistered(const QString& tag);
void unregisterChildWindow(const QString& tag); // for tests

struct ChildWindowRegistrar {
    ChildWindowRegistrar(const QString& tag, ChildWindowFactory factory,
                         ChildWindowOptions options = {}) {
        registerChildWindow(tag, std::move(factory), std::move(options));
    }
};

// The help page a window asks for (see ChildWindowOptions::helpPage).
void setHelpPage(QWidget* window, const QString& page);
QString helpPageOf(const QWidget* window);

class ChildWindows {
public:
    explicit ChildWindows(AppContext& ctx) : ctx_(ctx) {}

    // Shows the window (creating it when needed), restores it when it is
    // minimised and gives it the focus. Nothing when no window of that tag
    // is registered.
    QWidget* show(const QString& tag);
    // The open window of that tag, or nullptr.
    QWidget* find(const QString& tag) const;
    bool isOpen(const QString& tag) const { return find(tag) != nullptr; }
    // Open windows, oldest first.
    QList<QWidget*> open() const;
    QStringList openTags() const;
    // The child window that is active (MDI's active child, or an active
    // top-level child window); nullptr when none.
    QWidget* active() const;
    // Closes the window of that tag; false when it refused (true when none
    // was open).
    bool close(const QString& tag);
    // Closes every child window, the most recently created first; false
    // when one refused to close (it stays open with the ones before it).
    bool closeAll();

private:
    struct Entry {
        QString tag;
        QPointer<QWidget> window;
    };
    void prune() const;

    AppContext& ctx_;
    mutable QList<Entry> open_;
};

// The MDI frame of a child window, or the window itself when it has none.
QWidget* frameOf(QWidget* window);

} // namespace gv
