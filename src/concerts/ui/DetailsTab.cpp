// The Details tab of the Dates window: panel 0 bound to the current date,
// panel 1 for a new date, and the progress panel of the flag rebuild.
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

const char* kNewDateLock = "Entering New Date details ...";

} // namespace

DetailsTab::DetailsTab(DatesWindow& dates) : dates_(dates), ctx_(dates.context()) {
    QWidget* tab = this;
    tab->setObjectName("tabDetails");
    auto* layout = new QHBoxLayout(tab);
    auto* panels = new QVBoxLayout;
    buildPanel(panel0_, 0);
    buildPanel(panel1_, 1);
    panels->addWidget(panel0_.frame);
    panels->addWidget(panel1_.frame);
    panel1_.frame->hide();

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
    connect(cmdApply_, &QPushButton::clicked, this, &DetailsTab::applyDate);
    connect(stop, &QPushButton::clicked, this, &DetailsTab::buildStopRequested);

    BoundPanel& bound = dates_.datePanel();
    bound.setShow([this](int row) { showDate(row); });
    bound.setCheck([this](int) { return CheckDatePanel(0); });
    bound.setWrite([this](int row) { return writeDate(row); });
    for (QLineEdit* box :
         {panel0_.day, panel0_.month, panel0_.year, panel0_.details, panel0_.user1, panel0_.user2})
        bound.watch(box);
    bound.watch(panel0_.notes);
    bound.watch(panel0_.studio);
    bound.watch(panel0_.interview);
    // A refusal already shown when a box was left keeps the list on the date.
    bound.addLeaveCheck([this] { return !std::exchange(leaveRefused_, false); });
    connect(&bound, &BoundPanel::rowShown, this, [this] { cmdApply_->setEnabled(false); });
    loadUserCaptions();
}

DetailsTab::~DetailsTab() = default;

DateTabHooks DetailsTab::hooks() {
    DateTabHooks h;
    h.copyDetails = [this] { copyDetails(); };
    return h;
}

void DetailsTab::loadUserCaptions() {
    if (!ctx_.hasLibrary()) return;
    if (auto vars = ReadLibraryVariables(ctx_.libraryPath())) {
        if (!vars->datesUser1.empty()) user1Caption_ = qs(vars->datesUser1);
        if (!vars->datesUser2.empty()) user2Caption_ = qs(vars->datesUser2);
    }
    for (Panel* p : {&panel0_, &panel1_}) {
        p->user1Label->setText(user1Caption_);
        p->user2Label->setText(user2Caption_);
    }
}

void DetailsTab::copyDetails() {
    const Panel& p = newDateShowing() ? panel1_ : panel0_;
    DatePanel t = panelTexts(newDateShowing() ? 1 : 0);
    const std::string text =
        DateDetailsCopy(t.parts, t.details, p.tour->currentText().toStdString(), t.notes);
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(QString::fromStdString(text));
}

void DetailsTab::showBuildPanel(bool building) {
    panel0_.frame->setVisible(!building && !newDateShowing());
    cmdNew_->setVisible(!building && !newDateShowing());
    cmdApply_->setVisible(!building && !newDateShowing());
    fraBuild_->setVisible(building);
}

void DetailsTab::setBuildProgress(int64_t done, int64_t total) {
    prgBuild_->setMaximum(int(std::max<int64_t>(total, 1)));
    prgBuild_->setValue(int(done));
}

void DetailsTab::buildPanel(Panel& p, int index) {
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
    p.dateId->setParent(p.frame);
    p.dateId->hide();
    p.day->setMaximumWidth(40);
    p.month->setMaximumWidth(50);
    p.year->setMaximumWidth(60);
    p.user1->setMaximumWidth(60);
    p.user2->setMaximumWidth(60);
    p.user1Label->setBuddy(p.user1);
    p.user2Label->setBuddy(p.user2);
    p.notes->setTabChangesFocus(true);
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

    for (QLineEdit* box : {p.day, p.month, p.year})
        box->installEventFilter(this);
    installNoteFontToggle(p.notes, ctx_);
    if (index == 1) return;

    // Panel 0 edits the current row in place.
    for (QLineEdit* box : {p.day, p.month, p.year, p.details}) {
        connect(box, &QLineEdit::textEdited, this, [this] { cmdApply_->setEnabled(true); });
    }
    connect(p.tour, &QComboBox::activated, this, [this] { dates_.datePanel().markDirty(); });
    connect(p.wanted, &QCheckBox::clicked, this, &DetailsTab::wantedClicked);
}

DatePanel DetailsTab::panelTexts(int index) const {
    const Panel& p = index == 0 ? panel0_ : panel1_;
    DatePanel t;
    t.parts = {ss(p.day->text()), ss(p.month->text()), ss(p.year->text())};
    t.details = ss(p.details->text());
    t.notes = ss(p.notes->toPlainText());
    t.user1 = ss(p.user1->text());
    t.user2 = ss(p.user2->text());
    return t;
}

bool DetailsTab::newDateShowing() const {
    return panel1_.frame && !panel1_.frame->isHidden();
}

void DetailsTab::showDate(int row) {
    Panel& p = panel0_;
    std::optional<DateRecord> rec;
    if (row >= 0) {
        if (Database* db = ctx_.session().db()) {
            auto read = LoadDate(*db, dates_.dateList().row(row).idDate);
            if (ctx_.session().report(read)) rec = *read;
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
    p.wanted->setChecked(rec->wanted == "*");
    p.wanted->setProperty("stored", qs(rec->wanted));
    setComboTour(p.tour, rec->tourId);
    cmdApply_->setEnabled(false);
}

bool DetailsTab::CheckDatePanel(int index) {
    Panel& p = panel(index);
    DatePanel t = panelTexts(index);
    Database* db = ctx_.session().db();
    if (!db) return true;
    DatePanelCheck check = gv::CheckDatePanel(*db, t, ss(user1Caption_), ss(user2Caption_));
    if (qs(t.parts.month) != p.month->text()) p.month->setText(qs(t.parts.month));
    if (!check.refused()) return false;
    ctx_.dialogs().fail(qs(check.status.message), qs(check.status.title), MsgIcon::Warning);
    dates_.tabs()->setCurrentIndex(DatesWindow::TabDetails);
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

bool DetailsTab::writeDate(int row) {
    Database* db = ctx_.session().db();
    if (!db) return false;
    DateRecord d;
    d.idDate = dates_.dateList().row(row).idDate;
    d.panel = panelTexts(0);
    // The key follows the boxes as they are written, whichever way the user
    // left them.
    d.dateId = gv::MakeDateID(d.panel.parts);
    if (!d.dateId && !panel0_.dateId->text().isEmpty())
        d.dateId = panel0_.dateId->text().toLongLong();
    d.tourId = comboTour(panel0_.tour);
    d.wanted = ss(panel0_.wanted->property("stored").toString());
    d.studio = panel0_.studio->isChecked();
    d.interview = panel0_.interview->isChecked();
    if (!ctx_.session().report(SaveDate(*db, d))) return false;
    DateListRow listed = dates_.dateList().row(row);
    listed.parts = d.panel.parts;
    listed.details = d.panel.details;
    listed.dateId = d.dateId;
    dates_.dateList().setRow(row, std::move(listed));
    return true;
}

void DetailsTab::applyDate() {
    leaveRefused_ = false;
    if (!dates_.RefreshDateList(-1)) return;
    dates_.datesChanged();
    cmdApply_->setEnabled(false);
}

void DetailsTab::wantedClicked(bool checked) {
    const int row = dates_.datePanel().row();
    if (row < 0) return;
    const QString wanted = checked ? "*" : " ";
    Database* db = ctx_.session().db();
    if (!db) return;
    if (!ctx_.session().report(SetDateWanted(*db, dates_.dateList().row(row).idDate, ss(wanted))))
        return;
    panel0_.wanted->setProperty("stored", wanted);
    DateListRow listed = dates_.dateList().row(row);
    listed.wanted = ss(wanted);
    dates_.dateList().setRow(row, std::move(listed));
    cmdApply_->setEnabled(true);
}

// --- New date -------------------------------------------------------------------

void DetailsTab::newDate() {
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

void DetailsTab::ClearNewDate() {
    Panel& p = panel1_;
    for (QLineEdit* box : {p.day, p.month, p.year, p.dateId, p.details})
        box->clear();
    p.notes->clear();
    for (QCheckBox* c : {p.studio, p.interview, p.wanted})
        c->setChecked(false);
    if (p.day->isVisible()) p.day->setFocus();
}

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
    nd.tourId = comboTour(p.tour);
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

// --- Leaving the day, month and year boxes ----------------------------------------

void DetailsTab::refuseLeave(QLineEdit* box) {
    dates_.tabs()->setCurrentIndex(DatesWindow::TabDetails);
    box->setFocus();
    // When the user left the box by clicking another date, the list stays on
    // the date being edited.
    if (box->parentWidget() && panel0_.frame->isAncestorOf(box)) leaveRefused_ = true;
}

bool DetailsTab::leaveDay(int index) {
    Panel& p = panel(index);
    const bool changed = p.day->isModified();
    if (changed && !CheckDay(ss(p.day->text()))) {
        Status m = dayEntryError();
        ctx_.dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Warning);
        refuseLeave(p.day);
        return false;
    }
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
    const QVariant keep = combo->currentData();
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(QString());
    for (const auto& e : list)
        combo->addItem(qs(e.text), QVariant::fromValue<qlonglong>(e.idTour));
    int i = keep.isValid() ? combo->findData(keep) : 0;
    combo->setCurrentIndex(i < 0 ? 0 : i);
}

void DetailsTab::setComboTour(QComboBox* combo, std::optional<int64_t> idTour) {
    int i = idTour ? combo->findData(QVariant::fromValue<qlonglong>(*idTour)) : 0;
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(i < 0 ? 0 : i);
}

std::optional<int64_t> DetailsTab::comboTour(const QComboBox* combo) const {
    QVariant v = combo->currentData();
    if (!v.isValid()) return std::nullopt;
    return v.toLongLong();
}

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

void DetailsTab::afterTourChange() {
    FillTourLists();
    if (newDateShowing()) {
        setComboTour(panel1_.tour, std::nullopt);
        if (panel1_.day->text() != "0" && !panel1_.month->text().isEmpty() &&
            !panel1_.year->text().isEmpty())
            AutoSelectTour();
    }
}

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
