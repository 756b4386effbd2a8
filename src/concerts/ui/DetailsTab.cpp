// The Details tab of the Dates window: panel 0 bound to the current date,
// panel 1 for a new date, and the progress panel of the flag rebuild.
#include "concerts/ui/DetailsTab.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/EntryKeys.h"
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

DetailsTab::DetailsTab(DatesWindow& dates)
    : TabPage("tabDetails"), dates_(dates), ctx_(dates.context()) {
    QWidget* tab = this;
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
    cancelOnEscape(tab, cmdCancel_);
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

bool DetailsTab::editCopyDetails() {
    copyDetails();
    return true;
}

bool DetailsTab::editCopyList() {
    dates_.copyWholeList();
    return true;
}

void DetailsTab::loadUserCaptions() {
    if (!ctx_.hasLibrary()) return;
    if (auto vars = ctx_.session().variables()) {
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
    putOnClipboard(text);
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
    // A few lines of notes; the list above gets the window's height, and the
    // box grows when the split is moved up.
    p.notes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    p.notes->setMinimumHeight(p.notes->fontMetrics().lineSpacing() * 4 + 8);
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

} // namespace gv
