// The Details tab of the Dates window: panel 0 bound to the current date,
// panel 1 for a new date, and the progress panel of the flag rebuild.
#include "app/AppContext.h"
#include "app/Widgets.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/NoteFont.h"
#include "app/StatusPanel.h"
#include "concerts/DateChecks.h"
#include "concerts/DateRecords.h"
#include "concerts/ui/DateListModel.h"
#include "concerts/ui/DatesWindow.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QComboBox>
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

// Puts the two date panels and the hidden rebuild-progress box in one column beside a column of
// buttons. At first only panel 0, New and a disabled Apply are visible; Add, Clear and Cancel take
// the place of New and Apply only while a new date is being entered.
QWidget* DatesWindow::buildDetailsTab() {
    auto* tab = new QWidget;
    tab->setObjectName("tabDetails");
    auto* layout = new QHBoxLayout(tab);
    auto* panels = new QVBoxLayout;
    buildDatePanel(panel0_, 0);
    buildDatePanel(panel1_, 1);
    panels->addWidget(panel0_.frame);
    panels->addWidget(panel1_.frame);
    // Panel 1 is shown only by newDate and hidden again by EndNewDate.
    panel1_.frame->hide();

    fraBuild_ = new QGroupBox("Building recording list (Rec, Own, MP3 columns in list)", tab);
    fraBuild_->setObjectName("fraBuild");
    auto* build = new QHBoxLayout(fraBuild_);
    build->addWidget(new QLabel("Progress:", fraBuild_));
    prgBuild_ = new QProgressBar(fraBuild_);
    prgBuild_->setObjectName("prgBuild");
    build->addWidget(prgBuild_, 1);
    cmdBstop_ = namedButton(fraBuild_, "cmdBstop", "&Stop", {});
    build->addWidget(cmdBstop_);
    fraBuild_->hide();
    panels->addWidget(fraBuild_);
    layout->addLayout(panels, 1);

    auto* buttons = new QVBoxLayout;
    cmdNew_ = namedButton(tab, "cmdNew", "&New", "Create new date");
    cmdAdd_ = namedButton(tab, "cmdAdd", "&Add", "Add new date");
    cmdClear_ = namedButton(tab, "cmdClear", "Clea&r", "Clear fields");
    cmdCancel_ = namedButton(tab, "cmdCancel", "&Cancel", "Cancel new entry");
    cmdApply_ = namedButton(tab, "cmdApply", "A&pply", "Apply change to listbox");
    for (QPushButton* b : {cmdNew_, cmdAdd_, cmdClear_, cmdCancel_, cmdApply_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    cmdAdd_->hide();
    cmdClear_->hide();
    cmdCancel_->hide();
    // Apply is enabled only by an edit of panel 0: text typed into its day, month, year or details
    // box, a Wanted click, or a day set to 0 when the box is left.
    cmdApply_->setEnabled(false);

    connect(cmdNew_, &QPushButton::clicked, this, &DatesWindow::newDate);
    connect(cmdAdd_, &QPushButton::clicked, this, &DatesWindow::addDate);
    connect(cmdClear_, &QPushButton::clicked, this, &DatesWindow::ClearNewDate);
    connect(cmdCancel_, &QPushButton::clicked, this, &DatesWindow::EndNewDate);
    connect(cmdApply_, &QPushButton::clicked, this, &DatesWindow::applyDate);
    // Stop only raises stopRequested_; nothing is interrupted here.
    connect(cmdBstop_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
    return tab;
}

// Creates one panel's widgets and names each with the panel index as a suffix, such as txtDay_0
// and txtDay_1, so the two panels' boxes keep distinct names.
void DatesWindow::buildDatePanel(DatePanelWidgets& p, int index) {
    const QString n = QString("_%1").arg(index);
    auto named = [&](QWidget* w, const char* base) {
        w->setObjectName(base + n);
        return w;
    };
    p.frame = new QGroupBox;
    named(p.frame, "fraDate");
    auto* g = new QGridLayout(p.frame);
    p.day = new QLineEdit;
    p.month = new QLineEdit;
    p.year = new QLineEdit;
    p.dateId = new QLineEdit;
    p.details = new QLineEdit;
    p.notes = new QPlainTextEdit;
    p.tour = new QComboBox;
    p.studio = new QCheckBox("&Studio session");
    p.interview = new QCheckBox("&Interview");
    p.wanted = new QCheckBox("Date &Wanted");
    p.user1 = new QLineEdit;
    p.user2 = new QLineEdit;
    p.user1Label = new QLabel(user1Caption_);
    p.user2Label = new QLabel(user2Caption_);
    named(p.day, "txtDay");
    named(p.month, "txtMonth");
    named(p.year, "txtYear");
    named(p.dateId, "txtDateID");
    named(p.details, "txtDetails");
    named(p.notes, "txtNotes");
    named(p.tour, "dbcTour");
    named(p.studio, "chkStudio");
    named(p.interview, "chkInterview");
    named(p.wanted, "chkWanted");
    named(p.user1, "txtUser1");
    named(p.user2, "txtUser2");
    named(p.user1Label, "lblUser1");
    named(p.user2Label, "lblUser2");
    // The DateID box belongs to the frame but is not placed in the grid and stays hidden; it only
    // carries the key made from the day, month and year.
    p.dateId->setParent(p.frame);
    p.dateId->hide();
    p.day->setMaximumWidth(40);
    p.month->setMaximumWidth(50);
    p.year->setMaximumWidth(60);
    p.user1->setMaximumWidth(60);
    p.user2->setMaximumWidth(60);
    p.user1Label->setBuddy(p.user1);
    p.user2Label->setBuddy(p.user2);
    // Tab moves the focus out of the notes instead of typing a tab character.
    p.notes->setTabChangesFocus(true);
    // The notes are at least three lines tall plus 12 pixels; with the Ignored vertical policy
    // they take only the height that grid row 6 gives them.
    p.notes->setMinimumHeight(p.notes->fontMetrics().lineSpacing() * 3 + 12);
    p.notes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

    g->addWidget(new QLabel("dd"), 0, 0);
    g->addWidget(new QLabel("mmm"), 0, 1);
    g->addWidget(new QLabel("yyyy"), 0, 2);
    g->addWidget(p.day, 1, 0);
    g->addWidget(p.month, 1, 1);
    g->addWidget(p.year, 1, 2);
    auto* detailsLabel = new QLabel("Details:");
    g->addWidget(detailsLabel, 0, 3);
    g->addWidget(p.details, 1, 3, 1, 3);
    auto* tourLabel = new QLabel("To&ur:");
    tourLabel->setBuddy(p.tour);
    g->addWidget(tourLabel, 2, 0);
    g->addWidget(p.tour, 2, 1, 1, 5);
    g->addWidget(p.studio, 3, 0, 1, 2);
    g->addWidget(p.interview, 3, 2, 1, 2);
    g->addWidget(p.wanted, 3, 4, 1, 2);
    g->addWidget(p.user1Label, 4, 0);
    g->addWidget(p.user1, 4, 1);
    g->addWidget(p.user2Label, 4, 2);
    g->addWidget(p.user2, 4, 3);
    g->addWidget(new QLabel("Notes:"), 5, 0);
    g->addWidget(p.notes, 6, 0, 1, 6);
    g->setColumnStretch(5, 1);
    g->setRowStretch(6, 1);

    // Both panels' day, month and year boxes send their events through this window's event filter.
    for (QLineEdit* box : {p.day, p.month, p.year})
        box->installEventFilter(this);
    installNoteFontToggle(p.notes, ctx_);
    // Panel 1 stops here: it is written only by addDate, so it needs no Apply or dirty tracking.
    if (index == 1) return;

    // Panel 0 edits the current row in place.
    for (QLineEdit* box : {p.day, p.month, p.year, p.details}) {
        connect(box, &QLineEdit::textEdited, this, [this] { cmdApply_->setEnabled(true); });
    }
    // A tour picked in panel 0 marks the bound row dirty.
    connect(p.tour, &QComboBox::activated, this, [this] { datePanel_->markDirty(); });
    // The Wanted box of panel 0 is written to the library at once by wantedClicked instead of
    // waiting for Apply.
    connect(p.wanted, &QCheckBox::clicked, this, &DatesWindow::wantedClicked);
}

// Copies a panel's text boxes into a DatePanel; the tour, the check boxes and the DateID are read
// by each caller on its own.
DatePanel DatesWindow::panelTexts(int index) const {
    const DatePanelWidgets& p = index == 0 ? panel0_ : panel1_;
    DatePanel t;
    t.parts = {ss(p.day->text()), ss(p.month->text()), ss(p.year->text())};
    t.details = ss(p.details->text());
    t.notes = ss(p.notes->toPlainText());
    t.user1 = ss(p.user1->text());
    t.user2 = ss(p.user2->text());
    return t;
}

bool DatesWindow::newDateShowing() const {
    // panel1_.frame is null until the Details tab has been built, so the null test comes first.
    return panel1_.frame && !panel1_.frame->isHidden();
}

// Loads the date at the given list row into panel 0. A negative row, no open library or a failed
// load disables the panel and fills it from an empty DateRecord.
void DatesWindow::showDate(int row) {
    DatePanelWidgets& p = panel0_;
    std::optional<DateRecord> rec;
    if (row >= 0) {
        if (auto db = openDb()) {
            try {
                rec = LoadDate(*db, dates_->value(row, kDateKeyColumn).toLongLong());
            } catch (const DbError& e) {
                showStatus(Status::failure(e.what(), "Database error"));
            }
        }
    }
    p.frame->setEnabled(rec.has_value());
    if (!rec) rec = DateRecord{};
    p.day->setText(qs(rec->panel.parts.day));
    p.month->setText(qs(rec->panel.parts.month));
    p.year->setText(qs(rec->panel.parts.year));
    p.dateId->setText(rec->dateId ? QString::number(*rec->dateId) : QString());
    p.details->setText(qs(rec->panel.details));
    p.notes->setPlainText(qs(rec->panel.notes));
    p.user1->setText(qs(rec->panel.user1));
    p.user2->setText(qs(rec->panel.user2));
    p.studio->setChecked(rec->studio);
    p.interview->setChecked(rec->interview);
    // The check box shows only whether the mark is '*'; the exact stored text is kept in the
    // "stored" property, which writeDate saves back.
    p.wanted->setChecked(rec->wanted == "*");
    p.wanted->setProperty("stored", qs(rec->wanted));
    setComboTour(p.tour, rec->tourId);
    // Loading a date is not an edit, so Apply is turned off again.
    cmdApply_->setEnabled(false);
}

// Asked before the list moves off the current date; true keeps the list there. A refusal already
// shown when a box was left is used up once with no second message, and if forcedDirty_ is set the
// panel's dirty mark is cleared as well; otherwise panel 0 is checked in full.
bool DatesWindow::refusesDate(int) {
    if (leaveRefused_) {
        // The reason was shown when the box was left, or by the tab in front.
        leaveRefused_ = false;
        if (forcedDirty_) {
            forcedDirty_ = false;
            datePanel_->clearDirty();
        }
        return true;
    }
    return CheckDatePanel(0);
}

// Runs the library checks on a panel's texts; true refuses. The month the check hands back is
// written into the box even when the panel passes. On refusal the message is shown, the Details
// tab comes forward, and the focus goes to the day, month or year box the check names; a refusal
// naming any other box leaves the focus where it is.
bool DatesWindow::CheckDatePanel(int index) {
    DatePanelWidgets& p = panel(index);
    DatePanel t = panelTexts(index);
    auto db = openDb();
    // With no library open the panel counts as refused, so nothing is written.
    if (!db) return true;
    DatePanelCheck check = gv::CheckDatePanel(*db, t, ss(user1Caption_), ss(user2Caption_));
    if (qs(t.parts.month) != p.month->text()) p.month->setText(qs(t.parts.month));
    if (!check.refused()) return false;
    ctx_.dialogs().fail(qs(check.status.message), qs(check.status.title), MsgIcon::Warning);
    sstDates_->setCurrentIndex(TabDetails);
    QWidget* focus = nullptr;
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

// Writes panel 0 over the date at the list row, then copies the parts, details and DateID into
// that list row so the grid matches without reloading. False when no library is open or the save
// fails.
bool DatesWindow::writeDate(int row) {
    auto db = openDb();
    if (!db) return false;
    DateRecord d;
    d.idDate = dates_->value(row, kDateKeyColumn).toLongLong();
    d.panel = panelTexts(0);
    // The key follows the boxes as they are written, whichever way the user
    // left them.
    d.dateId = gv::MakeDateID(d.panel.parts);
    // When the boxes give no key, the key already in the hidden DateID box is kept, so the date
    // does not lose its key.
    if (!d.dateId && !panel0_.dateId->text().isEmpty())
        d.dateId = panel0_.dateId->text().toLongLong();
    d.tourId = comboTour(panel0_.tour);
    // Wanted is saved from the stored text, not from the check box.
    d.wanted = ss(panel0_.wanted->property("stored").toString());
    d.studio = panel0_.studio->isChecked();
    d.interview = panel0_.interview->isChecked();
    try {
        SaveDate(*db, d);
    } catch (const DbError& e) {
        showStatus(Status::failure(std::string("Unknown error:  ") + std::to_string(e.code()) +
                                       " " + e.what(),
                                   "Database error"));
        return false;
    }
    DateListRow listed = dates_->row(row);
    listed.parts = d.panel.parts;
    listed.details = d.panel.details;
    listed.dateId = d.dateId;
    dates_->setRow(row, std::move(listed));
    return true;
}

// Apply drops any pending refusal and refreshes the list with -1; only when that succeeds are the
// other windows' date lists refreshed and Apply turned off.
void DatesWindow::applyDate() {
    leaveRefused_ = false;
    if (!RefreshDateList(-1)) return;
    RefreshOtherDateLists(ctx_);
    cmdApply_->setEnabled(false);
}

// Writes the Wanted mark, '*' when checked or a single space when cleared, straight to the Dates
// row with the current ID date, then copies it into the stored property and the list row. With no
// current row or no library nothing changes.
void DatesWindow::wantedClicked(bool checked) {
    const int row = datePanel_->row();
    if (row < 0) return;
    const QString wanted = checked ? "*" : " ";
    auto db = openDb();
    if (!db) return;
    try {
        db->exec("UPDATE Dates SET Wanted = ? WHERE [ID date] = ?", ss(wanted),
                 dates_->value(row, kDateKeyColumn).toLongLong());
    } catch (const DbError& e) {
        showStatus(Status::failure(e.what(), "Database error"));
        return;
    }
    panel0_.wanted->setProperty("stored", wanted);
    DateListRow listed = dates_->row(row);
    listed.wanted = ss(wanted);
    dates_->setRow(row, std::move(listed));
    cmdApply_->setEnabled(true);
}

// --- New date -------------------------------------------------------------------

void DatesWindow::newDate() {
    // When the lock cannot be entered nothing changes; otherwise panel 1 and the Add, Clear and
    // Cancel buttons replace panel 0, New and Apply.
    if (!lock_->enter("Entering New Date details ...")) return;
    panel0_.frame->hide();
    panel1_.frame->show();
    cmdNew_->hide();
    cmdApply_->hide();
    cmdAdd_->show();
    cmdClear_->show();
    cmdCancel_->show();
    panel1_.day->setFocus();
}

// Empties panel 1's day, month, year, key, details and notes and clears its three check boxes; the
// tour and the two user boxes keep their values.
void DatesWindow::ClearNewDate() {
    DatePanelWidgets& p = panel1_;
    for (QLineEdit* box : {p.day, p.month, p.year, p.dateId, p.details})
        box->clear();
    p.notes->clear();
    for (QCheckBox* c : {p.studio, p.interview, p.wanted})
        c->setChecked(false);
    // The focus moves only while the panel is shown.
    if (p.day->isVisible()) p.day->setFocus();
}

// Brings back panel 0 with New and Apply and hides the new-date buttons.
void DatesWindow::EndNewDate() {
    panel0_.frame->show();
    panel1_.frame->hide();
    cmdNew_->show();
    cmdApply_->show();
    cmdAdd_->hide();
    cmdClear_->hide();
    cmdCancel_->hide();
    // A new tour begun while the date was typed keeps its entry mode.
    if (tour1_.frame && !tour1_.frame->isHidden())
        stsDates_->setPanelText(1, "Entering New Tour data ...");
    else
        lock_->release();
}

// Adds panel 1 as a new date. An empty tour needs a Yes, and the day, year and key boxes must be
// filled and pass CheckDatePanel. The key is then made again from the boxes and the record is
// added; after that the list is refreshed with the new ID date, the entry mode ends, the other
// windows' date lists are refreshed, and the focus goes to the date list.
void DatesWindow::addDate() {
    auto& d = ctx_.dialogs();
    DatePanelWidgets& p = panel1_;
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
    Status convert;
    nd.dateId = gv::MakeDateID(nd.panel.parts, &convert);
    p.dateId->setText(QString::number(*nd.dateId));
    nd.tourId = comboTour(p.tour);
    nd.studio = p.studio->isChecked();
    nd.interview = p.interview->isChecked();
    nd.wanted = p.wanted->isChecked();
    auto db = openDb();
    if (!db) return;
    int64_t id = 0;
    try {
        id = AddDate(*db, nd);
    } catch (const DbError& e) {
        showStatus(Status::failure(std::string("Unknown error:  ") + std::to_string(e.code()) +
                                       " " + e.what(),
                                   "Database error"));
        return;
    }
    // The library handle is released before the list is refreshed.
    db.reset();
    RefreshDateList(id);
    p.day->setFocus();
    EndNewDate();
    RefreshOtherDateLists(ctx_);
    flxDates_->setFocus();
}

// --- Leaving the day, month and year boxes ----------------------------------------

void DatesWindow::refuseLeave(QLineEdit* box) {
    // The Details tab comes forward so the refused box can take the focus, even when it was left
    // by a move to another tab.
    sstDates_->setCurrentIndex(TabDetails);
    box->setFocus();
    // When the user left the box by clicking another date, the list stays on
    // the date being edited.
    if (box->parentWidget() && panel0_.frame->isAncestorOf(box)) leaveRefused_ = true;
}

// The day rule: an edited day must pass CheckDay, or the message is shown and leaving is refused.
// An accepted empty day becomes "0", which on panel 0 with a bound row marks it dirty and enables
// Apply; then the key is made again. Unlike month and year, these steps run even when the day was
// not edited, so leaving an untouched empty day box still writes "0".
bool DatesWindow::leaveDay(int index) {
    DatePanelWidgets& p = panel(index);
    const bool changed = p.day->isModified();
    if (changed && !CheckDay(ss(p.day->text()))) {
        Status m = dayEntryError();
        ctx_.dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Warning);
        refuseLeave(p.day);
        return false;
    }
    // Passing a leave rule on panel 0 clears an earlier refusal, so the next move of the list is
    // checked again.
    if (index == 0) leaveRefused_ = false;
    if (p.day->text().isEmpty()) {
        p.day->setText("0");
        if (index == 0 && datePanel_->row() >= 0) {
            datePanel_->markDirty();
            cmdApply_->setEnabled(true);
        }
    }
    p.day->setModified(false);
    MakeDateID(index);
    return true;
}

// Runs only on an edited month. CheckMonth may rewrite the text, writing the month out in full;
// the rewritten text goes into the box, still marked modified, even when the month is refused.
bool DatesWindow::leaveMonth(int index) {
    DatePanelWidgets& p = panel(index);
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

// Runs only on an edited year. On panel 1, once the day is not "0" and the month and year are
// filled, AutoSelectTour is called after the key is made.
bool DatesWindow::leaveYear(int index) {
    DatePanelWidgets& p = panel(index);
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

// Makes the panel's key from its day, month and year. A conversion message is shown as information
// and does not stop the step; when no key results, the DateID box keeps its old value. A new key
// on panel 0 with a bound row marks that row dirty, and an unchanged key does nothing, so leaving
// the same box twice marks nothing.
void DatesWindow::MakeDateID(int index) {
    DatePanelWidgets& p = panel(index);
    Status convert;
    auto key = gv::MakeDateID(panelTexts(index).parts, &convert);
    if (!convert.ok)
        ctx_.dialogs().inform(qs(convert.message), qs(convert.title), MsgIcon::Warning, true);
    if (!key) return;
    const QString text = QString::number(*key);
    if (text == p.dateId->text()) return;
    p.dateId->setText(text);
    if (index == 0 && datePanel_->row() >= 0) datePanel_->markDirty();
}

} // namespace gv
