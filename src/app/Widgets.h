// Small conversions and widget makers every window uses.
#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QString>
#include <QTabWidget>

#include <string>

namespace gv {

inline QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string ss(const QString& s) {
    return s.toStdString();
}

// A push button carrying its control name, caption and tool tip.
inline QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption,
                                const QString& tip = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    return b;
}

// Replaces what the clipboard holds with `text` (UTF-8): every window's copy
// commands end here.
inline void putOnClipboard(const std::string& text) {
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(QString::fromStdString(text));
}

// Places a window in the middle of the screen.
inline void centreOnScreen(QWidget* w) {
    if (QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

// Ctrl+PageDown and Ctrl+PageUp anywhere in `window` bring the next or the
// previous enabled tab of `tabs` to the front (the MDI area keeps Ctrl+Tab
// for moving between windows).
inline void addTabKeys(QTabWidget* tabs, QWidget* window) {
    auto step = [tabs](int by) {
        const int n = tabs->count();
        for (int i = 1; i < n; ++i) {
            const int t = ((tabs->currentIndex() + by * i) % n + n) % n;
            if (tabs->isTabEnabled(t)) {
                tabs->setCurrentIndex(t);
                return;
            }
        }
    };
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), window);
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), window);
    for (QShortcut* s : {next, previous})
        s->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(next, &QShortcut::activated, tabs, [step] { step(1); });
    QObject::connect(previous, &QShortcut::activated, tabs, [step] { step(-1); });
}

} // namespace gv
