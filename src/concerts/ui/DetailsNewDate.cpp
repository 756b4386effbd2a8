// The Details tab of the Dates window: typing a new date, the leave rules of
// the day, month and year boxes, and the tour combos with the automatic
// choice of a new date's tour.
#include "concerts/ui/DetailsTab.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/NoteFont.h"
#include "app/Session.h"
#include "app/StatusPanel.h"
#include "app/Widgets.h"
#include "concerts/DateClipboard.h"
#include "concerts/DateRecords.h"
#include "concerts/ui/DateListModel.h"
#include "concerts/ui/DatesWindow.h"
#include "concerts/ui/ToursTab.h"
#include "store/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

// Text the edit lock shows while a new date is typed; newDate takes the lock with it, and only
// EndNewDate gives the lock back (or hands it to a new tour still being typed).
const char* kNewDateLock = "Entering New Date details ...";

} // namespace

// --- New date -------------------------------------------------------------------

void DetailsTab::newDate() {
    // When the edit lock is already held by another entry, enter fails and nothing changes;
    // otherwise panel 0 gives way to panel 1, and New and Apply give way to Add, Clear and Cancel.
    if (!dates_.editLock().enter(kNewDateLock)) return;
    panel0_.frame->hide();
    panel1_.frame->show();
    cmdNew_->hide();
    cmdApply_->hide();
    cmdAdd_->show();
    cmdClear_->show();
    cmdCancel_->show();
    panel1_.day->setFocus();
}

// Empties panel 1's boxes and flags but leaves its tour combo as chosen. The focus moves to the
// day box only while that box is visible, so clearing a hidden panel moves no focus.
void DetailsTab::ClearNewDate() {
    Panel& p = panel1_;
    for (QLineEdit* box : {p.day, p.month, p.year, p.dateId, p.details})
        box->clear();
    p.notes->clear();
    for (QCheckBox* c : {p.studio, p.interview, p.wanted})
        c->setChecked(false);
    if (p.day->isVisible()) p.day->setFocus();
}

// Undoes newDate's layout; Cancel calls it, and so does addDate after a date was added.
void DetailsTab::EndNewDate() {
    panel0_.frame->show();
    panel1_.frame->hide();
    cmdNew_->show();
    cmdApply_->show();
    cmdAdd_->hide();
    cmdClear_->hide();
    cmdCancel_->hide();
    // A new tour begun while the date was typed keeps its entry mode.
    if (dates_.tours().newTourShowing())
        dates_.statusBar()->setPanelText(1, ToursTab::kNewTourLock);
    else
        dates_.editLock().release();
}

// Adds the date typed in panel 1. An empty tour must be confirmed (No is the default answer), the
// key, day and year boxes must be filled, and a true result from CheckDatePanel(1) stops the add.
// On success the list is reloaded on the new date, the entry ends and the other windows are told.
void DetailsTab::addDate() {
    auto& d = ctx_.dialogs();
    Panel& p = panel1_;
    if (p.tour->currentText().isEmpty() &&
        d.ask("No Tour information entered - do you wish to continue?", "No Tour!",
              MsgButtons::YesNo, MsgAnswer::No, MsgIcon::Question, true) != MsgAnswer::Yes)
        return;
    // A date needs a day (0 when unknown) and a year; the key is computed
    // again from the boxes, so a box changed without being left (or emptied
    // after a key was made) never adds a date under a stale key.
    if (p.dateId->text().isEmpty() || p.day->text().isEmpty() || p.year->text().isEmpty()) {
        d.fail("Date details have not been inserted correctly.", "Please correct!",
               MsgIcon::Warning);
        return;
    }
    if (CheckDatePanel(1)) return;
    NewDate nd;
    nd.panel = panelTexts(1);
    nd.dateId = gv::MakeDateID(nd.panel.parts);
    p.dateId->setText(QString::number(*nd.dateId));
    // The empty first entry of the combo carries no data, so leaving it chosen gives a date with
    // no tour (nullopt).
    nd.tourId = comboTour(p.tour);
    nd.studio = p.studio->isChecked();
    nd.interview = p.interview->isChecked();
    nd.wanted = p.wanted->isChecked();
    Database* db = ctx_.session().db();
    if (!db) return;
    auto added = AddDate(*db, nd);
    // On a failed add the function returns before EndNewDate, so panel 1 stays open with its text
    // and the edit lock stays held.
    if (!ctx_.session().report(added)) return;
    dates_.RefreshDateList(*added);
    p.day->setFocus();
    EndNewDate();
    dates_.datesChanged();
    dates_.dateGrid()->setFocus();
}

// --- Leaving the day, month and year boxes ----------------------------------------

void DetailsTab::refuseLeave(QLineEdit* box) {
    // Brings the Details tab forward and puts the focus back into the refused box, so the user is
    // made to correct it.
    dates_.tabs()->setCurrentIndex(DatesWindow::TabDetails);
    box->setFocus();
    // When the user left the box by clicking another date, the list stays on
    // the date being edited.
    if (box->parentWidget() && panel0_.frame->isAncestorOf(box)) leaveRefused_ = true;
}

// The day is checked only when it was edited. An empty day becomes "0" (day unknown); for panel 0
// with a row shown, that change counts as an edit and marks the row dirty. Example: a user clears
// "12" and tabs away, the box shows "0" and Apply is enabled. The key is rebuilt in every case.
bool DetailsTab::leaveDay(int index) {
    Panel& p = panel(index);
    const bool changed = p.day->isModified();
    if (changed && !CheckDay(ss(p.day->text()))) {
        Status m = dayEntryError();
        ctx_.dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Warning);
        refuseLeave(p.day);
        return false;
    }
    // Leaving a panel-0 box with valid text clears an earlier refusal, so the list may move to
    // another date again.
    if (index == 0) leaveRefused_ = false;
    if (p.day->text().isEmpty()) {
        p.day->setText("0");
        if (index == 0 && dates_.datePanel().row() >= 0) {
            dates_.datePanel().markDirty();
            cmdApply_->setEnabled(true);
        }
    }
    p.day->setModified(false);
    MakeDateID(index);
    return true;
}

// CheckMonth takes a std::string it may rewrite; any rewritten text is put back into the box even
// when refused, and marked modified so the next leave checks it again.
bool DetailsTab::leaveMonth(int index) {
    Panel& p = panel(index);
    if (!p.month->isModified()) return true;
    std::string month = ss(p.month->text());
    const bool ok = CheckMonth(month);
    if (qs(month) != p.month->text()) {
        p.month->setText(qs(month));
        p.month->setModified(true);
    }
    if (!ok) {
        Status m = monthEntryError();
        ctx_.dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Warning);
        refuseLeave(p.month);
        return false;
    }
    if (index == 0) leaveRefused_ = false;
    p.month->setModified(false);
    MakeDateID(index);
    return true;
}

// Only panel 1 chooses a tour here, and only with a known day (not "0") and a month and year
// filled; a date whose day is unknown gets no automatic tour.
bool DetailsTab::leaveYear(int index) {
    Panel& p = panel(index);
    if (!p.year->isModified()) return true;
    if (!CheckYear(ss(p.year->text()))) {
        Status m = yearEntryError();
        ctx_.dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Warning);
        refuseLeave(p.year);
        return false;
    }
    if (index == 0) leaveRefused_ = false;
    p.year->setModified(false);
    MakeDateID(index);
    if (index == 1 && p.day->text() != "0" && !p.month->text().isEmpty() &&
        !p.year->text().isEmpty())
        AutoSelectTour();
    return true;
}

// The month warning is shown even when a key can still be made. When no key can be made, the key
// box keeps its previous text. Panel 0's row is marked dirty only when the key text really
// changed, so leaving a box unchanged leaves the row clean.
void DetailsTab::MakeDateID(int index) {
    Panel& p = panel(index);
    const DateParts parts = panelTexts(index).parts;
    const Status convert = DateIDMonthWarning(parts);
    auto key = gv::MakeDateID(parts);
    if (!convert.ok)
        ctx_.dialogs().inform(qs(convert.message), qs(convert.title), MsgIcon::Warning, true);
    if (!key) return;
    const QString text = QString::number(*key);
    if (text == p.dateId->text()) return;
    p.dateId->setText(text);
    if (index == 0 && dates_.datePanel().row() >= 0) dates_.datePanel().markDirty();
}

// The filter never consumes an event and ignores the leave functions' results; a refusal works by
// moving the focus back into the box.
bool DetailsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        auto* focus = static_cast<QFocusEvent*>(event);
        // A message box or another window taking the focus is not the user
        // leaving the box.
        if (focus->reason() != Qt::ActiveWindowFocusReason &&
            focus->reason() != Qt::PopupFocusReason) {
            for (int p = 0; p < 2; ++p) {
                Panel& w = panel(p);
                if (watched == w.day)
                    leaveDay(p);
                else if (watched == w.month)
                    leaveMonth(p);
                else if (watched == w.year)
                    leaveYear(p);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Tour combos and the automatic choice ----------------------------------------------------

void DetailsTab::fillTourCombo(QComboBox* combo, const std::vector<TourListEntry>& list) {
    // Rebuilds the combo with an empty first entry and keeps the chosen tour by its id. When that
    // tour is gone (findData gives -1), or the empty entry was chosen, index 0 is selected.
    // Signals are blocked so the rebuild raises no index-change signals.
    const QVariant keep = combo->currentData();
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(QString());
    for (const auto& e : list)
        combo->addItem(qs(e.text), QVariant::fromValue<qlonglong>(e.idTour));
    int i = keep.isValid() ? combo->findData(keep) : 0;
    combo->setCurrentIndex(i < 0 ? 0 : i);
}

// nullopt, or an id not in the list, selects the empty entry.
void DetailsTab::setComboTour(QComboBox* combo, std::optional<int64_t> idTour) {
    int i = idTour ? combo->findData(QVariant::fromValue<qlonglong>(*idTour)) : 0;
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(i < 0 ? 0 : i);
}

// The empty entry has no data, so it reads as nullopt.
std::optional<int64_t> DetailsTab::comboTour(const QComboBox* combo) const {
    QVariant v = combo->currentData();
    if (!v.isValid()) return std::nullopt;
    return v.toLongLong();
}

// Without a library both combos get only the empty entry. With a library but no database, or a
// failed read, both combos are left untouched. The wait cursor covers only the read.
void DetailsTab::FillTourLists() {
    std::vector<TourListEntry> list;
    if (ctx_.hasLibrary()) {
        Database* db = ctx_.session().db();
        if (!db) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto read = LoadTourList(*db);
        QApplication::restoreOverrideCursor();
        if (!ctx_.session().report(read)) return;
        list = std::move(*read);
    }
    fillTourCombo(panel0_.tour, list);
    fillTourCombo(panel1_.tour, list);
}

// A new date's tour is cleared and then chosen again only when day, month and year are complete,
// as in leaveYear.
void DetailsTab::afterTourChange() {
    FillTourLists();
    if (newDateShowing()) {
        setComboTour(panel1_.tour, std::nullopt);
        if (panel1_.day->text() != "0" && !panel1_.month->text().isEmpty() &&
            !panel1_.year->text().isEmpty())
            AutoSelectTour();
    }
}

// Dates that calendarDate rejects get no choice. When the lookup finds no tour, the combo keeps
// its current entry.
void DetailsTab::AutoSelectTour() {
    DatePanel t = panelTexts(1);
    if (!calendarDate(t.parts)) return;
    Database* db = ctx_.session().db();
    if (!db) return;
    TourChoice choice = TourForDate(*db, t.parts);
    if (!choice.status.ok) {
        ctx_.dialogs().fail(qs(choice.status.message), qs(choice.status.title), MsgIcon::Warning);
        return;
    }
    if (choice.tourId) setComboTour(panel1_.tour, choice.tourId);
}

} // namespace gv
