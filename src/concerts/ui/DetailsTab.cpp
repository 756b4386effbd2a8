// The Details tab of the Dates window: panel 0 bound to the current date,
// panel 1 for a new date with the automatic choice of its tour, the tour
// combos, and the progress panel of the flag rebuild.
#include "concerts/ui/DetailsTab.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/EntryKeys.h"
#include "app/Session.h"
#include "app/StatusPanel.h"
#include "app/Widgets.h"
#include "concerts/DateClipboard.h"
#include "concerts/DateRecords.h"
#include "concerts/ui/DateFieldsBox.h"
#include "concerts/ui/DateLeaveRules.h"
#include "concerts/ui/DateListModel.h"
#include "concerts/ui/DatesWindow.h"
#include "concerts/ui/ToursTab.h"
#include "store/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

// Status-bar text of the edit lock while panel 1 takes a new date.
const char* kNewDateLock = "Entering New Date details ...";

} // namespace

// Builds panel 0 (the current date), panel 1 (hidden until New), the hidden progress frame and the
// button column. The leave rules are created after both panels because they hold references to
// them. The bound panel is then given its show, check and write steps, and Apply starts disabled.
DetailsTab::DetailsTab(DatesWindow& dates)
    : TabPage("tabDetails"), dates_(dates), ctx_(dates.context()) {
    QWidget* tab = this;
    auto* layout = new QHBoxLayout(tab);
    auto* panels = new QVBoxLayout;
    panel0_ = new DateFieldsBox(0, ctx_, user1Caption_, user2Caption_);
    panel1_ = new DateFieldsBox(1, ctx_, user1Caption_, user2Caption_);
    rules_ = new DateLeaveRules(*this, *panel0_, *panel1_);
    // Panel 0 edits the current row in place.
    for (QLineEdit* box : {panel0_->day, panel0_->month, panel0_->year, panel0_->details}) {
        // textEdited fires only on typing, so showDate's setText calls never enable Apply.
        connect(box, &QLineEdit::textEdited, this, [this] { cmdApply_->setEnabled(true); });
    }
    // The tour combo is not watched by the bound panel, so a chosen tour marks the row dirty here.
    connect(panel0_->tour, &QComboBox::activated, this, [this] { dates_.datePanel().markDirty(); });
    // The wanted flag is not watched either; wantedClicked writes it to the database at once.
    connect(panel0_->wanted, &QCheckBox::clicked, this, &DetailsTab::wantedClicked);
    panels->addWidget(panel0_);
    panels->addWidget(panel1_);
    panel1_->hide();

    fraBuild_ = new QGroupBox("Building recording list (Rec, Own, MP3 columns in list)", tab);
    fraBuild_->setObjectName("fraBuild");
    auto* build = new QHBoxLayout(fraBuild_);
    build->addWidget(new QLabel("Progress:", fraBuild_));
    prgBuild_ = new QProgressBar(fraBuild_);
    prgBuild_->setObjectName("prgBuild");
    build->addWidget(prgBuild_, 1);
    auto* stop = namedButton(fraBuild_, "cmdBstop", "&Stop", {});
    build->addWidget(stop);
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
    cmdApply_->setEnabled(false);

    connect(cmdNew_, &QPushButton::clicked, this, &DetailsTab::newDate);
    connect(cmdAdd_, &QPushButton::clicked, this, &DetailsTab::addDate);
    connect(cmdClear_, &QPushButton::clicked, this, &DetailsTab::ClearNewDate);
    connect(cmdCancel_, &QPushButton::clicked, this, &DetailsTab::EndNewDate);
    cancelOnEscape(tab, cmdCancel_);
    connect(cmdApply_, &QPushButton::clicked, this, &DetailsTab::applyDate);
    // The tab only signals the stop request; it does not stop the rebuild itself.
    connect(stop, &QPushButton::clicked, this, &DetailsTab::buildStopRequested);

    // The bound panel loads a row into panel 0 through showDate, validates it with the rules'
    // panel-0 check and saves it with writeDate. The watched widgets are what count as edits to
    // the row; the key box and the wanted flag are not among them.
    BoundPanel& bound = dates_.datePanel();
    bound.setShow([this](int row) { showDate(row); });
    bound.setCheck([this](int) { return rules_->CheckDatePanel(0); });
    bound.setWrite([this](int row) { return writeDate(row); });
    DateFieldsBox& p = *panel0_;
    for (QLineEdit* box : {p.day, p.month, p.year, p.details, p.user1, p.user2})
        bound.watch(box);
    bound.watch(p.notes);
    bound.watch(p.studio);
    bound.watch(p.interview);
    // A refusal already shown when a box was left keeps the list on the date.
    bound.addLeaveCheck([this] { return !rules_->takeRefusal(); });
    // Apply is turned off whenever a row is shown, since the panel then matches the stored date.
    connect(&bound, &BoundPanel::rowShown, this, [this] { cmdApply_->setEnabled(false); });
    loadUserCaptions();
}

DetailsTab::~DetailsTab() = default;

bool DetailsTab::editCopyDetails() {
    copyDetails();
    return true;
}

bool DetailsTab::editCopyList() {
    dates_.copyWholeList();
    return true;
}

void DetailsTab::offerApply() {
    cmdApply_->setEnabled(true);
}

// Library variables that are empty keep the default captions; both panels receive the resulting
// captions.
void DetailsTab::loadUserCaptions() {
    if (!ctx_.hasLibrary()) return;
    if (auto vars = ctx_.session().variables()) {
        if (!vars->datesUser1.empty()) user1Caption_ = qs(vars->datesUser1);
        if (!vars->datesUser2.empty()) user2Caption_ = qs(vars->datesUser2);
    }
    for (DateFieldsBox* p : {panel0_, panel1_})
        p->setUserCaptions(user1Caption_, user2Caption_);
}

void DetailsTab::copyDetails() {
    // While a new date is typed, the copy takes panel 1; otherwise panel 0. The tour is copied as
    // the combo's text.
    const DateFieldsBox& p = newDateShowing() ? *panel1_ : *panel0_;
    DatePanel t = p.texts();
    const std::string text =
        DateDetailsCopy(t.parts, t.details, p.tour->currentText().toStdString(), t.notes);
    putOnClipboard(text);
}

void DetailsTab::showBuildPanel(bool building) {
    // During a rebuild the panels, New and Apply are hidden. Afterwards they return only when no
    // new date is being typed; panel 1 itself is not touched here.
    panel0_->setVisible(!building && !newDateShowing());
    cmdNew_->setVisible(!building && !newDateShowing());
    cmdApply_->setVisible(!building && !newDateShowing());
    fraBuild_->setVisible(building);
}

void DetailsTab::setBuildProgress(int64_t done, int64_t total) {
    // A maximum of at least 1 keeps a total of 0 from giving the range 0 to 0, which QProgressBar
    // shows as a busy indicator. Both values are cut to int.
    prgBuild_->setMaximum(int(std::max<int64_t>(total, 1)));
    prgBuild_->setValue(int(done));
}

bool DetailsTab::newDateShowing() const {
    // False while panel 1 does not yet exist.
    return panel1_ && !panel1_->isHidden();
}

// --- The current date -----------------------------------------------------------

void DetailsTab::showDate(int row) {
    DateFieldsBox& p = *panel0_;
    std::optional<DateRecord> rec;
    if (row >= 0) {
        if (Database* db = ctx_.session().db()) {
            auto read = LoadDate(*db, dates_.dateList().row(row).idDate);
            if (ctx_.session().report(read)) rec = *read;
        }
    }
    p.setEnabled(rec.has_value());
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
    p.wanted->setChecked(rec->wanted == "*");
    p.wanted->setProperty("stored", qs(rec->wanted));
    p.setTour(rec->tourId);
    cmdApply_->setEnabled(false);
}

// The key comes from the written parts; only when they give none does the key box's text stand.
// After the save, the list row is patched in place instead of the list being reloaded.
bool DetailsTab::writeDate(int row) {
    Database* db = ctx_.session().db();
    if (!db) return false;
    const DateFieldsBox& p = *panel0_;
    DateRecord d;
    d.idDate = dates_.dateList().row(row).idDate;
    d.panel = p.texts();
    // The key follows the boxes as they are written, whichever way the user
    // left them.
    d.dateId = gv::MakeDateID(d.panel.parts);
    if (!d.dateId && !p.dateId->text().isEmpty()) d.dateId = p.dateId->text().toLongLong();
    d.tourId = p.tourChosen();
    d.wanted = ss(p.wanted->property("stored").toString());
    d.studio = p.studio->isChecked();
    d.interview = p.interview->isChecked();
    if (!ctx_.session().report(SaveDate(*db, d))) return false;
    DateListRow listed = dates_.dateList().row(row);
    listed.parts = d.panel.parts;
    listed.details = d.panel.details;
    listed.dateId = d.dateId;
    dates_.dateList().setRow(row, std::move(listed));
    return true;
}

// The refusal is dropped first so it cannot block the reload. A false RefreshDateList(-1) means
// the edits were refused, and Apply stays enabled.
void DetailsTab::applyDate() {
    rules_->clearRefusal();
    if (!dates_.RefreshDateList(-1)) return;
    dates_.datesChanged();
    cmdApply_->setEnabled(false);
}

// Writes "*" or " " at once, then updates the stored property and the list row to match. Without a
// row, or on a failed write, nothing changes.
void DetailsTab::wantedClicked(bool checked) {
    const int row = dates_.datePanel().row();
    if (row < 0) return;
    const QString wanted = checked ? "*" : " ";
    Database* db = ctx_.session().db();
    if (!db) return;
    if (!ctx_.session().report(SetDateWanted(*db, dates_.dateList().row(row).idDate, ss(wanted))))
        return;
    panel0_->wanted->setProperty("stored", wanted);
    DateListRow listed = dates_.dateList().row(row);
    listed.wanted = ss(wanted);
    dates_.dateList().setRow(row, std::move(listed));
    cmdApply_->setEnabled(true);
}

// --- New date -------------------------------------------------------------------

void DetailsTab::newDate() {
    // When the edit lock is already held, enter fails and the tab stays as it is.
    if (!dates_.editLock().enter(kNewDateLock)) return;
    panel0_->hide();
    panel1_->show();
    cmdNew_->hide();
    cmdApply_->hide();
    cmdAdd_->show();
    cmdClear_->show();
    cmdCancel_->show();
    panel1_->day->setFocus();
}

// Focus moves to the day box only while that box is visible; the tour combo keeps its choice.
void DetailsTab::ClearNewDate() {
    DateFieldsBox& p = *panel1_;
    for (QLineEdit* box : {p.day, p.month, p.year, p.dateId, p.details})
        box->clear();
    p.notes->clear();
    for (QCheckBox* c : {p.studio, p.interview, p.wanted})
        c->setChecked(false);
    if (p.day->isVisible()) p.day->setFocus();
}

void DetailsTab::EndNewDate() {
    panel0_->show();
    panel1_->hide();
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

// Checks run in this order: the no-tour question, the filled boxes, then the rules' panel-1 check
// (true stops the add). A failed database add keeps panel 1 open.
void DetailsTab::addDate() {
    auto& d = ctx_.dialogs();
    DateFieldsBox& p = *panel1_;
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
    if (rules_->CheckDatePanel(1)) return;
    NewDate nd;
    nd.panel = p.texts();
    nd.dateId = gv::MakeDateID(nd.panel.parts);
    p.dateId->setText(QString::number(*nd.dateId));
    // The empty combo entry gives a date with no tour.
    nd.tourId = p.tourChosen();
    nd.studio = p.studio->isChecked();
    nd.interview = p.interview->isChecked();
    nd.wanted = p.wanted->isChecked();
    Database* db = ctx_.session().db();
    if (!db) return;
    auto added = AddDate(*db, nd);
    if (!ctx_.session().report(added)) return;
    dates_.RefreshDateList(*added);
    p.day->setFocus();
    EndNewDate();
    dates_.datesChanged();
    dates_.dateGrid()->setFocus();
}

// --- Tour combos and the automatic choice ----------------------------------------------------

void DetailsTab::FillTourLists() {
    // With no library both combos get only the empty entry. A failed read, or a library with no
    // database, leaves them untouched.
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
    panel0_->fillTours(list);
    panel1_->fillTours(list);
}

// A new date's tour is cleared and chosen again only when day, month and year are complete.
void DetailsTab::afterTourChange() {
    FillTourLists();
    if (newDateShowing()) {
        panel1_->setTour(std::nullopt);
        if (panel1_->day->text() != "0" && !panel1_->month->text().isEmpty() &&
            !panel1_->year->text().isEmpty())
            AutoSelectTour();
    }
}

void DetailsTab::AutoSelectTour() {
    DatePanel t = panel1_->texts();
    // No choice for dates calendarDate rejects; when no tour is found, the combo keeps its entry.
    if (!calendarDate(t.parts)) return;
    Database* db = ctx_.session().db();
    if (!db) return;
    TourChoice choice = TourForDate(*db, t.parts);
    if (!choice.status.ok) {
        ctx_.dialogs().fail(qs(choice.status.message), qs(choice.status.title), MsgIcon::Warning);
        return;
    }
    if (choice.tourId) panel1_->setTour(choice.tourId);
}

} // namespace gv
