// Helpers for the Dates window tests: finding controls, typing into a box as
// the user does and leaving it.
#pragma once

#include "app/AppContext.h"
#include "concerts/ui/DatesWindow.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace gv::test {

inline DatesWindow* openDates(AppFixture& f) {
    return qobject_cast<DatesWindow*>(f.ctx->ShowChildWindow("frmDates"));
}

// Replaces the text as typed keys, so the box counts as changed by the user.
inline void type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(box, text);
}

// The focus leaving the box (by the Tab key or a click elsewhere).
inline void leave(QWidget* box) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

inline void typeAndLeave(QLineEdit* box, const QString& text) {
    type(box, text);
    leave(box);
}

inline void click(QWidget* w, const QString& button) {
    child<QPushButton>(w, button)->click();
}

inline int currentListRow(DatesWindow* w) {
    return w->dateGrid()->currentIndex().row();
}

} // namespace gv::test
