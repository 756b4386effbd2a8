// A window's control by its objectName; the test stops when it is missing.
#pragma once

#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace gv::test {

template <typename T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    if (!c) qFatal("no child %s", name);
    return c;
}

template <typename T> T* child(QWidget* w, const QString& name) {
    return child<T>(w, qPrintable(name));
}

} // namespace gv::test
