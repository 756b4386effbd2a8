// Small conversions and widget makers every window uses.
#pragma once

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QString>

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

// Places a window in the middle of the screen.
inline void centreOnScreen(QWidget* w) {
    if (QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

} // namespace gv
