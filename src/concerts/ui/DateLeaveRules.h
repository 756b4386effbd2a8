// The Details tab's rules for leaving the day, month and year boxes of both
// date panels: a box left with a wrong value is refused with its message
// (the focus goes back to it, and a move of the list stays on the date),
// an empty day becomes 0, the month is written out, and the date's key
// follows the boxes. Also the check of a whole panel before it is written.
#pragma once

#include <QObject>

class QLineEdit;

namespace gv {

class DateFieldsBox;
class DetailsTab;

class DateLeaveRules : public QObject {
    Q_OBJECT
public:
    // Watches the day, month and year boxes of panel 0 (the current date)
    // and panel 1 (a new date).
    DateLeaveRules(DetailsTab& tab, DateFieldsBox& current, DateFieldsBox& entry);

    // The panel's checks with their message; true when refused.
    bool CheckDatePanel(int index);
    // A box of panel 0 was refused when left: true once, for the next move
    // of the list, which then stays on the date without a second message.
    bool takeRefusal();
    void clearRefusal() { leaveRefused_ = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DateFieldsBox& panel(int index) const { return index == 0 ? current_ : entry_; }
    // The leave rules of the day, month and year boxes; false when refused.
    bool leaveDay(int panel);
    bool leaveMonth(int panel);
    bool leaveYear(int panel);
    void MakeDateID(int panel);
    // Back on the refused box (and the list back on the edited date).
    void refuseLeave(QLineEdit* box);

    DetailsTab& tab_;
    DateFieldsBox& current_;
    DateFieldsBox& entry_;
    bool leaveRefused_ = false;
};

} // namespace gv
