// The Tours tab of the Dates window, the two tour combos of the date panels
// and the automatic choice of a new date's tour.
#include "app/AppContext.h"
#include "app/Widgets.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/NoteFont.h"
#include "app/StatusPanel.h"
#include "app/WindowGeometry.h"
#include "concerts/Tours.h"
#include "concerts/ui/DatesWindow.h"
#include "store/Database.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

// The lock texts are compared by value: newTour lets a tour be added only while the status panel
// holds exactly kNewDateLock, and EndNewTour writes it back, so both must match the text written
// when a new date starts.
const char* kNewTourLock = "Entering New Tour data ...";
const char* kNewDateLock = "Entering New Date details ...";

// An absent date becomes an invalid QVariant, so the grid cell stays empty instead of holding an
// empty string.
QVariant isoOrNull(const std::optional<CalendarDate>& d) {
    return d ? QVariant(qs(d->iso())) : QVariant();
}

} // namespace

// Panel 0 edits the selected row through a BoundPanel, while panel 1 stays hidden until New swaps
// it in for a fresh entry. The buttons switch between these two modes.
QWidget* DatesWindow::buildToursTab() {
    auto* tab = new QWidget;
    tab->setObjectName("tabTours");
    auto* layout = new QVBoxLayout(tab);
    flxTour_ = new QTableView(tab);
    flxTour_->setObjectName("flxTour");
    tours_ = new QueryTableModel(this);
    tours_->setHeaders({"Tour name", "Start date", "End date", "Notes", "ID Tour"});
    // These are the hidden columns and widths that LayoutTourGrid applies again after each reload.
    setupGrid(flxTour_, tours_, {3, kTourKeyColumn}, {3000, 1500, 1500});
    flxTour_->verticalHeader()->hide();
    flxTour_->setContextMenuPolicy(Qt::CustomContextMenu);
    flxTour_->installEventFilter(this);
    // About six tours show at a time; the tab strip keeps the height of its
    // fullest page.
    flxTour_->setMaximumHeight((flxTour_->fontMetrics().height() + 4) * 7 + 4);
    layout->addWidget(flxTour_, 1);

    auto* lower = new QHBoxLayout;
    auto* panels = new QVBoxLayout;
    // Both panels get the same widgets, with object names ending in _0 and _1, so only the title
    // and the visibility tell them apart.
    buildTourPanel(tour0_, 0);
    buildTourPanel(tour1_, 1);
    tour1_.frame->setTitle("Add new &tour details:");
    tour1_.frame->hide();
    panels->addWidget(tour0_.frame);
    panels->addWidget(tour1_.frame);
    lower->addLayout(panels, 1);
    auto* buttons = new QVBoxLayout;
    auto button = [&](const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, tab);
        b->setObjectName(name);
        b->setToolTip(tip);
        buttons->addWidget(b);
        return b;
    };
    cmdTourNew_ = button("cmdTourNew", "&New", "Create new tour entry");
    cmdTourAdd_ = button("cmdTourAdd", "&Add", "Add new tour");
    cmdTourApply_ = button("cmdTourApply", "A&pply", "Apply change to listbox");
    cmdTourCancel_ = button("cmdTourCancel", "&Cancel", "Cancel new entry");
    buttons->addStretch(1);
    lower->addLayout(buttons);
    layout->addLayout(lower);
    // Add and Cancel appear only in new-tour mode, and Apply waits for the first edit.
    cmdTourAdd_->hide();
    cmdTourCancel_->hide();
    cmdTourApply_->setEnabled(false);

    // The BoundPanel drives panel 0: showTour fills it for a row, refusesTour vetoes leaving a row
    // whose texts fail the checks, and writeTour saves the row before the panel moves on.
    tourPanel_ = new BoundPanel(flxTour_, this);
    tourPanel_->setShow([this](int row) { showTour(row); });
    tourPanel_->setCheck([this](int row) { return refusesTour(row); });
    tourPanel_->setWrite([this](int row) { return writeTour(row); });
    for (QLineEdit* box : {tour0_.name, tour0_.start, tour0_.end}) {
        tourPanel_->watch(box);
        // textEdited fires only for typing, not for setText, so filling the panel in showTour
        // leaves Apply disabled.
        connect(box, &QLineEdit::textEdited, this, [this] { cmdTourApply_->setEnabled(true); });
    }
    tourPanel_->watch(tour0_.notes);
    // A shown row of -1 means there is nothing to show, so no row is selected.
    connect(tourPanel_, &BoundPanel::rowShown, this, [this](int row) {
        if (row >= 0) flxTour_->selectRow(row);
        cmdTourApply_->setEnabled(false);
    });
    connect(flxTour_, &QTableView::customContextMenuRequested, this, [this](const QPoint& pos) {
        QModelIndex idx = flxTour_->indexAt(pos);
        if (!idx.isValid()) return;
        flxTour_->setCurrentIndex(idx);
        // The menu opens only if the panel really moved to the clicked row; if leaving the edited
        // row was refused, the panel stays put and no menu appears.
        if (tourPanel_->row() == idx.row()) mnuTour_->popup(flxTour_->viewport()->mapToGlobal(pos));
    });
    connect(cmdTourNew_, &QPushButton::clicked, this, &DatesWindow::newTour);
    connect(cmdTourAdd_, &QPushButton::clicked, this, &DatesWindow::addTour);
    connect(cmdTourApply_, &QPushButton::clicked, this, &DatesWindow::applyTour);
    connect(cmdTourCancel_, &QPushButton::clicked, this, &DatesWindow::EndNewTour);
    return tab;
}

void DatesWindow::buildTourPanel(TourPanelWidgets& p, int index) {
    const QString n = QString("_%1").arg(index);
    p.frame = new QGroupBox;
    p.frame->setObjectName("fraTour" + n);
    auto* g = new QGridLayout(p.frame);
    p.name = new QLineEdit;
    p.name->setObjectName("txtTourName" + n);
    p.start = new QLineEdit;
    p.start->setObjectName("txtStart" + n);
    p.end = new QLineEdit;
    p.end->setObjectName("txtEnd" + n);
    p.notes = new QPlainTextEdit;
    p.notes->setObjectName("txtTourNotes" + n);
    p.notes->setTabChangesFocus(true);
    // The notes box is three text lines tall plus 12 pixels for its frame and margins.
    p.notes->setFixedHeight(p.notes->fontMetrics().lineSpacing() * 3 + 12);
    auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    g->addWidget(label("&Tour name:", p.name), 0, 0);
    g->addWidget(p.name, 0, 1, 1, 3);
    g->addWidget(label("&Start date", p.start), 1, 0);
    g->addWidget(p.start, 1, 1);
    g->addWidget(label("&End date", p.end), 1, 2);
    g->addWidget(p.end, 1, 3);
    g->addWidget(label("&Notes:", p.notes), 2, 0);
    g->addWidget(p.notes, 3, 0, 1, 4);
    // Each date box also records its raw text in the matching TourDateBox, so VerifyDate and
    // tourPanelTexts see what was typed.
    for (QLineEdit* box : {p.start, p.end}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this,
                [this, box](const QString& t) { tourDateEdited(box, t); });
    }
    installNoteFontToggle(p.notes, ctx_);
}

// --- The grid -----------------------------------------------------------------------

void DatesWindow::ensureToursLoaded() {
    // The tour list is read only on the first visit; -2 asks for no particular key, so the first
    // row is chosen.
    if (toursVisited_) return;
    toursVisited_ = true;
    RefreshTourList(-2);
}

void DatesWindow::LayoutTourGrid() {
    flxTour_->setColumnWidth(0, twipsToPixels(3000));
    flxTour_->setColumnWidth(1, twipsToPixels(1500));
    flxTour_->setColumnWidth(2, twipsToPixels(1500));
    flxTour_->setColumnHidden(3, true);
    flxTour_->setColumnHidden(kTourKeyColumn, true);
    flxTour_->setToolTip(QString("%1 records").arg(tours_->rowCount()));
}

// The id selects the row to show: -1 keeps the current tour's key, -2 asks for none, and any other
// value is a tour key. Pending edits are applied first; if they are refused, nothing reloads.
void DatesWindow::RefreshTourList(int64_t id) {
    if (!tourPanel_->apply()) return;
    if (id == -1) {
        QVariant key = currentKey(flxTour_, kTourKeyColumn);
        id = key.isValid() ? key.toLongLong() : -2;
    }
    std::vector<TourRecord> tours;
    if (auto db = openDb()) {
        try {
            // A database error leaves the list empty, so the grid is cleared rather than left
            // stale.
            tours = LoadTours(*db);
        } catch (const DbError& e) {
            showStatus(Status::failure(e.what(), "Database error"));
        }
    }
    QList<QVector<QVariant>> rows;
    for (const auto& t : tours)
        rows << QVector<QVariant>{qs(t.name), isoOrNull(t.start), isoOrNull(t.end), qs(t.notes),
                                  QVariant::fromValue<qlonglong>(t.idTour)};
    tours_->setRows({"Tour name", "Start date", "End date", "Notes", "ID Tour"}, rows);
    LayoutTourGrid();
    int row = id == -2 ? -1 : tours_->rowOfKey(kTourKeyColumn, QVariant::fromValue<qlonglong>(id));
    // A key that is missing or -2 falls back to the first row. For example, deleting the only tour
    // gives rowCount 0, and no row is selected.
    if (row < 0 && tours_->rowCount() > 0) row = 0;
    if (row >= 0) {
        flxTour_->setCurrentIndex(tours_->index(row, 0));
        flxTour_->selectRow(row);
        // The row above the chosen one goes to the top: choosing row 5 puts row 4 at the top.
        flxTour_->scrollTo(tours_->index(std::max(0, row - 1), 0),
                           QAbstractItemView::PositionAtTop);
    }
    tourPanel_->showCurrent();
}

// With row -1 the frame is disabled and every box is cleared. The date boxes show the text of a
// TourDateBox built from the parsed cell, not the raw cell text.
void DatesWindow::showTour(int row) {
    TourPanelWidgets& p = tour0_;
    std::optional<CalendarDate> start, end;
    if (row >= 0) {
        start = parseIsoDate(ss(tours_->value(row, 1).toString()));
        end = parseIsoDate(ss(tours_->value(row, 2).toString()));
    }
    p.frame->setEnabled(row >= 0);
    p.name->setText(row >= 0 ? tours_->value(row, 0).toString() : QString());
    p.notes->setPlainText(row >= 0 ? tours_->value(row, 3).toString() : QString());
    p.startBox = TourDateBox::of(start);
    p.endBox = TourDateBox::of(end);
    p.start->setText(qs(p.startBox.text));
    p.end->setText(qs(p.endBox.text));
    cmdTourApply_->setEnabled(false);
}

TourPanel DatesWindow::tourPanelTexts(int index) const {
    const TourPanelWidgets& p = index == 0 ? tour0_ : tour1_;
    // The box states carry the last verified dates, but their text is replaced by what the boxes
    // hold now, so text typed and not yet verified is still checked.
    TourPanel t{ss(p.name->text()), p.startBox, p.endBox, ss(p.notes->toPlainText())};
    t.start.text = ss(p.start->text());
    t.end.text = ss(p.end->text());
    return t;
}

// Returns true when the panel is refused, and that includes having no database. A failed check
// warns the user and brings the Tours tab forward so the offending texts can be seen.
bool DatesWindow::CheckTourPanel(int index) {
    auto db = openDb();
    if (!db) return true;
    Status s = gv::CheckTourPanel(*db, tourPanelTexts(index));
    if (s.ok) return false;
    ctx_.dialogs().fail(qs(s.message), qs(s.title), MsgIcon::Warning);
    sstDates_->setCurrentIndex(TabTours);
    return true;
}

// The row is ignored because panel 0 always holds the row being left.
bool DatesWindow::refusesTour(int) {
    return CheckTourPanel(0);
}

// The key comes from the row's hidden key column. After a successful save the grid row is rebuilt
// from the panel values, using the verified dates, so no reload is needed. Returns false when
// there is no database or the save fails.
bool DatesWindow::writeTour(int row) {
    auto db = openDb();
    if (!db) return false;
    const int64_t id = tours_->value(row, kTourKeyColumn).toLongLong();
    TourPanel t = tourPanelTexts(0);
    try {
        SaveTour(*db, id, t);
    } catch (const DbError& e) {
        showStatus(Status::failure(e.what(), "Database error"));
        return false;
    }
    tours_->setRow(row, {qs(t.name), isoOrNull(t.start.value()), isoOrNull(t.end.value()),
                         qs(t.notes), QVariant::fromValue<qlonglong>(id)});
    return true;
}

// --- Date boxes ------------------------------------------------------------------------

TourDateBox* DatesWindow::tourBoxOf(QLineEdit* box) {
    // Maps a date box to its state in either panel; any other widget gives nullptr.
    if (box == tour0_.start) return &tour0_.startBox;
    if (box == tour0_.end) return &tour0_.endBox;
    if (box == tour1_.start) return &tour1_.startBox;
    if (box == tour1_.end) return &tour1_.endBox;
    return nullptr;
}

void DatesWindow::tourDateEdited(QLineEdit* box, const QString& text) {
    if (TourDateBox* state = tourBoxOf(box)) {
        state->text = ss(text);
        // The edited flag marks that the text no longer matches the stored date.
        state->edited = true;
    }
}

// On success the box takes the normalised text that verify left in the state. On failure the box
// is marked modified and gets focus back, so the user stays on the bad date.
bool DatesWindow::VerifyDate(QLineEdit* box) {
    TourDateBox* state = tourBoxOf(box);
    if (!state) return false;
    state->text = ss(box->text());
    if (state->verify()) {
        box->setText(qs(state->text));
        return true;
    }
    Status m = badTourDateMessage();
    ctx_.dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Warning);
    box->setModified(true);
    box->setFocus();
    return false;
}

// --- New tour, apply, delete ---------------------------------------------------------------

void DatesWindow::newTour() {
    // A tour may be added while a new date is being typed (so that the date
    // finds it); every other entry mode keeps the lock.
    if (lock_->locked() && lock_->text() != kNewDateLock) {
        beep();
        return;
    }
    // The shown tour is checked only when there is one, so an empty list goes straight into
    // new-tour mode; a refused tour keeps the user on it.
    if (tours_->rowCount() > 0 && tourPanel_->row() >= 0 && CheckTourPanel(0)) return;
    stsDates_->setPanelText(1, kNewTourLock);
    tour0_.frame->hide();
    tour1_.frame->show();
    cmdTourAdd_->show();
    cmdTourCancel_->show();
    cmdTourNew_->hide();
    cmdTourApply_->hide();
    // The grid is disabled so no row change can happen while panel 1 is in use.
    flxTour_->setEnabled(false);
    tour1_.name->setFocus();
}

void DatesWindow::addTour() {
    // A missing name is refused here, before the general panel check.
    if (tour1_.name->text().isEmpty()) {
        Status m = tourNameMissingMessage();
        ctx_.dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Warning);
        tour1_.name->setFocus();
        return;
    }
    if (CheckTourPanel(1)) return;
    auto db = openDb();
    if (!db) return;
    int64_t id = 0;
    try {
        id = AddTour(*db, tourPanelTexts(1));
    } catch (const DbError& e) {
        showStatus(Status::failure(e.what(), "Database error"));
        return;
    }
    // The handle is released before RefreshTourList, which opens its own, selects the new tour by
    // its returned id and then refreshes the date panels' combos.
    db.reset();
    RefreshTourList(id);
    AfterTourChange();
    ClearNewTour();
    EndNewTour();
}

void DatesWindow::ClearNewTour() {
    for (QLineEdit* box : {tour1_.name, tour1_.start, tour1_.end})
        box->clear();
    tour1_.notes->clear();
    tour1_.startBox = {};
    tour1_.endBox = {};
    // Focus moves only when panel 1 is visible; while it is hidden, isVisible is false.
    if (tour1_.start->isVisible()) tour1_.start->setFocus();
}

void DatesWindow::EndNewTour() {
    tour0_.frame->show();
    tour1_.frame->hide();
    cmdTourAdd_->hide();
    cmdTourCancel_->hide();
    cmdTourNew_->show();
    cmdTourApply_->show();
    // Back to the new date when one was being typed.
    stsDates_->setPanelText(1, newDateShowing() ? kNewDateLock : "");
    flxTour_->setEnabled(true);
    flxTour_->setFocus();
}

void DatesWindow::applyTour() {
    // Reloading applies the pending edits through writeTour. If they were refused, the panel stays
    // dirty and the combos are left as they are.
    RefreshTourList(-1);
    if (tourPanel_->dirty()) return; // refused
    AfterTourChange();
    cmdTourApply_->setEnabled(false);
}

void DatesWindow::TourDelete() {
    if (tours_->rowCount() == 0 || tourPanel_->row() < 0) return;
    if (CheckTourPanel(0)) return;
    const int row = tourPanel_->row();
    const int64_t id = tours_->value(row, kTourKeyColumn).toLongLong();
    auto db = openDb();
    if (!db) return;
    auto& d = ctx_.dialogs();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Status refusal = CheckTourDelete(*db, id);
        QApplication::restoreOverrideCursor();
        if (!refusal.ok) {
            d.fail(qs(refusal.message), qs(refusal.title), MsgIcon::Critical);
            return;
        }
        Status q = tourDeleteQuestion();
        // The question's default answer is Yes, unlike the date deletion, which defaults to No.
        if (d.ask(qs(q.message), qs(q.title), MsgButtons::YesNo, MsgAnswer::Yes, MsgIcon::Question,
                  true) != MsgAnswer::Yes)
            return;
        // The tour above takes the selection after the delete; deleting the first row passes -2,
        // so the new first row is chosen.
        const int64_t previous = row > 0 ? tours_->value(row - 1, kTourKeyColumn).toLongLong() : -2;
        DeleteTourRow(*db, id);
        db.reset();
        // The pending edits of the deleted row are dropped, so the reload does not try to write
        // them.
        tourPanel_->clearDirty();
        RefreshTourList(previous);
        AfterTourChange();
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        showStatus(Status::failure(e.what(), "Database error"));
    }
}

// --- Tour combos and the automatic choice ----------------------------------------------------

void DatesWindow::fillTourCombo(QComboBox* combo, const std::vector<TourListEntry>& list) {
    // The choice is kept by tour key across the refill, and signals are blocked so clearing and
    // refilling do not look like user choices. The first item is blank and has no data, meaning no
    // tour. For example, if the kept key 7 is no longer listed, findData gives -1 and the blank
    // item is chosen.
    const QVariant keep = combo->currentData();
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(QString());
    for (const auto& e : list)
        combo->addItem(qs(e.text), QVariant::fromValue<qlonglong>(e.idTour));
    int i = keep.isValid() ? combo->findData(keep) : 0;
    combo->setCurrentIndex(i < 0 ? 0 : i);
}

void DatesWindow::setComboTour(QComboBox* combo, std::optional<int64_t> idTour) {
    // Both nullopt and an unknown key select the blank item.
    int i = idTour ? combo->findData(QVariant::fromValue<qlonglong>(*idTour)) : 0;
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(i < 0 ? 0 : i);
}

std::optional<int64_t> DatesWindow::comboTour(const QComboBox* combo) const {
    QVariant v = combo->currentData();
    // The blank item has no data, so it reads as nullopt.
    if (!v.isValid()) return std::nullopt;
    return v.toLongLong();
}

void DatesWindow::FillTourLists() {
    std::vector<TourListEntry> list;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Without a library the list stays empty, and both combos keep only the blank item.
    if (ctx_.hasLibrary()) {
        if (auto db = openDb()) {
            try {
                list = LoadTourList(*db);
            } catch (const DbError& e) {
                QApplication::restoreOverrideCursor();
                showStatus(Status::failure(e.what(), "Database error"));
                // On a read error both combos keep their old items.
                return;
            }
        }
    }
    fillTourCombo(panel0_.tour, list);
    fillTourCombo(panel1_.tour, list);
    QApplication::restoreOverrideCursor();
}

void DatesWindow::AfterTourChange() {
    FillTourLists();
    if (newDateShowing()) {
        // The new date's tour is cleared, then chosen again only when day, month and year have all
        // been entered; a day of "0" counts as not entered.
        setComboTour(panel1_.tour, std::nullopt);
        if (panel1_.day->text() != "0" && !panel1_.month->text().isEmpty() &&
            !panel1_.year->text().isEmpty())
            AutoSelectTour();
    }
}

void DatesWindow::AutoSelectTour() {
    DatePanel t = panelTexts(1);
    // Only a real calendar date is looked up. If no tour is found, the combo stays blank.
    if (!calendarDate(t.parts)) return;
    auto db = openDb();
    if (!db) return;
    TourChoice choice = TourForDate(*db, t.parts);
    if (!choice.status.ok) {
        ctx_.dialogs().fail(qs(choice.status.message), qs(choice.status.title), MsgIcon::Warning);
        return;
    }
    if (choice.tourId) setComboTour(panel1_.tour, choice.tourId);
}

} // namespace gv
