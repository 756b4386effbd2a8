/*
 * Enforces the rules for leaving the day, month and year boxes of both date panels: an event
 * filter catches the user moving focus away and checks the box just left, and a bad entry brings a
 * warning, a switch to the Details tab and focus back in that box. Each accepted leave rebuilds
 * the date key in the hidden box, marking the bound current-date row dirty when it changes, and a
 * complete date in panel 1 triggers the tour auto-select. leaveRefused_ records a refusal in panel
 * 0 until takeRefusal reads and clears it.
 */
#include "concerts/ui/DateLeaveRules.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Session.h"
#include "app/Widgets.h"
#include "concerts/DateRecords.h"
#include "concerts/ui/DateFieldsBox.h"
#include "concerts/ui/DatesWindow.h"
#include "concerts/ui/DetailsTab.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTabWidget>

namespace gv {

DateLeaveRules::DateLeaveRules(DetailsTab& tab, DateFieldsBox& current, DateFieldsBox& entry)
    : QObject(&tab), tab_(tab), current_(current), entry_(entry) {
    for (DateFieldsBox* p : {&current_, &entry_})
        for (QLineEdit* box : {p->day, p->month, p->year})
            box->installEventFilter(this);
}

bool DateLeaveRules::takeRefusal() {
    // Reads and clears the flag in one step, so each refusal is reported once.
    return std::exchange(leaveRefused_, false);
}

bool DateLeaveRules::CheckDatePanel(int index) {
    DateFieldsBox& p = panel(index);
    DatePanel t = p.texts();
    AppContext& ctx = tab_.context();
    Database* db = ctx.session().db();
    // With no open database this returns true without checking.
    if (!db) return true;
    DatePanelCheck check =
        gv::CheckDatePanel(*db, t, ss(tab_.user1Caption()), ss(tab_.user2Caption()));
    // The check may leave a rewritten month in t; the box is updated only when the text differs.
    if (qs(t.parts.month) != p.month->text()) p.month->setText(qs(t.parts.month));
    // False means the panel passed.
    if (!check.refused()) return false;
    ctx.dialogs().fail(qs(check.status.message), qs(check.status.title), MsgIcon::Warning);
    tab_.dates().tabs()->setCurrentIndex(DatesWindow::TabDetails);
    QWidget* focus = nullptr;
    // Focus moves only to the day, month or year box the check names; any other refusal leaves
    // focus where it is.
    switch (check.box) {
    case DateBox::Day:
        focus = p.day;
        break;
    case DateBox::Month:
        focus = p.month;
        break;
    case DateBox::Year:
        focus = p.year;
        break;
    default:
        break;
    }
    if (focus) focus->setFocus();
    return true;
}

void DateLeaveRules::refuseLeave(QLineEdit* box) {
    tab_.dates().tabs()->setCurrentIndex(DatesWindow::TabDetails);
    box->setFocus();
    // When the user left the box by clicking another date, the list stays on
    // the date being edited.
    if (box->parentWidget() && current_.isAncestorOf(box)) leaveRefused_ = true;
}

bool DateLeaveRules::leaveDay(int index) {
    DateFieldsBox& p = panel(index);
    const bool changed = p.day->isModified();
    // An unmodified day is not rechecked, but the empty-to-0 step and the key rebuild below still
    // run.
    if (changed && !CheckDay(ss(p.day->text()))) {
        Status m = dayEntryError();
        tab_.context().dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Warning);
        refuseLeave(p.day);
        return false;
    }
    if (index == 0) leaveRefused_ = false;
    // An empty day becomes 0; in panel 0 on a bound row this counts as an edit, so the row is
    // marked dirty and Apply offered.
    if (p.day->text().isEmpty()) {
        p.day->setText("0");
        BoundPanel& bound = tab_.dates().datePanel();
        if (index == 0 && bound.row() >= 0) {
            bound.markDirty();
            tab_.offerApply();
        }
    }
    p.day->setModified(false);
    MakeDateID(index);
    return true;
}

bool DateLeaveRules::leaveMonth(int index) {
    DateFieldsBox& p = panel(index);
    if (!p.month->isModified()) return true;
    std::string month = ss(p.month->text());
    const bool ok = CheckMonth(month);
    // CheckMonth may rewrite the text; the box stays marked modified so a refused entry is checked
    // again on the next leave.
    if (qs(month) != p.month->text()) {
        p.month->setText(qs(month));
        p.month->setModified(true);
    }
    if (!ok) {
        Status m = monthEntryError();
        tab_.context().dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Warning);
        refuseLeave(p.month);
        return false;
    }
    if (index == 0) leaveRefused_ = false;
    p.month->setModified(false);
    MakeDateID(index);
    return true;
}

bool DateLeaveRules::leaveYear(int index) {
    DateFieldsBox& p = panel(index);
    if (!p.year->isModified()) return true;
    if (!CheckYear(ss(p.year->text()))) {
        Status m = yearEntryError();
        tab_.context().dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Warning);
        refuseLeave(p.year);
        return false;
    }
    if (index == 0) leaveRefused_ = false;
    p.year->setModified(false);
    MakeDateID(index);
    // Auto-select runs only for the new-date panel and only when day, month and year are filled
    // and the day is not 0.
    if (index == 1 && p.day->text() != "0" && !p.month->text().isEmpty() &&
        !p.year->text().isEmpty())
        tab_.AutoSelectTour();
    return true;
}

void DateLeaveRules::MakeDateID(int index) {
    DateFieldsBox& p = panel(index);
    const DateParts parts = p.texts().parts;
    const Status convert = DateIDMonthWarning(parts);
    auto key = gv::MakeDateID(parts);
    if (!convert.ok)
        tab_.context().dialogs().inform(qs(convert.message), qs(convert.title), MsgIcon::Warning,
                                        true);
    // The DateIDMonthWarning message shows even when a key is built; with no key the hidden box
    // keeps its old text.
    if (!key) return;
    const QString text = QString::number(*key);
    // An unchanged key leaves the row clean, so tabbing through the fields does not mark it dirty.
    if (text == p.dateId->text()) return;
    p.dateId->setText(text);
    BoundPanel& bound = tab_.dates().datePanel();
    if (index == 0 && bound.row() >= 0) bound.markDirty();
}

bool DateLeaveRules::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        auto* focus = static_cast<QFocusEvent*>(event);
        // A message box or another window taking the focus is not the user
        // leaving the box.
        if (focus->reason() != Qt::ActiveWindowFocusReason &&
            focus->reason() != Qt::PopupFocusReason) {
            // Each focus-out goes to the leave routine of the panel that owns the box; their
            // results are not used here.
            for (int p = 0; p < 2; ++p) {
                DateFieldsBox& w = panel(p);
                if (watched == w.day)
                    leaveDay(p);
                else if (watched == w.month)
                    leaveMonth(p);
                else if (watched == w.year)
                    leaveYear(p);
            }
        }
    }
    // The event is passed on, so the box still gets its focus-out.
    return QObject::eventFilter(watched, event);
}

} // namespace gv

#include "moc_DateLeaveRules.cpp"
