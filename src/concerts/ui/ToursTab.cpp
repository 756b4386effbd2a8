// The Tours tab of the Dates window.
#include "concerts/ui/ToursTab.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/EntryKeys.h"
#include "app/Grid.h"
#include "app/NoteFont.h"
#include "app/Session.h"
#include "app/StatusPanel.h"
#include "app/Widgets.h"
#include "app/WindowGeometry.h"
#include "concerts/DateClipboard.h"
#include "concerts/ui/DatesWindow.h"
#include "concerts/ui/DetailsTab.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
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

// newTour compares the edit lock's text with this string to tell new-date entry apart. EndNewTour
// puts the string back in the status bar, so both must stay identical.
const char* kNewDateLock = "Entering New Date details ...";

QVariant isoOrNull(const std::optional<CalendarDate>& d) {
    // A missing date gives a null cell rather than an empty string.
    return d ? QVariant(qs(d->iso())) : QVariant();
}

// Column 4, and any column past it, gives the tour's ID as a number, which currentKey and findRow
// rely on.
QVariant tourCell(const TourRecord& t, int column) {
    switch (column) {
    case 0:
        return qs(t.name);
    case 1:
        return isoOrNull(t.start);
    case 2:
        return isoOrNull(t.end);
    case 3:
        return qs(t.notes);
    default:
        return QVariant::fromValue<qlonglong>(t.idTour);
    }
}

} // namespace

ToursTab::ToursTab(DatesWindow& dates) : TabPage("tabTours"), dates_(dates), ctx_(dates.context()) {
    QWidget* tab = this;
    auto* layout = new QVBoxLayout(tab);
    flxTour_ = new QTableView(tab);
    flxTour_->setObjectName("flxTour");
    tours_ = new RowModel<TourRecord>({"Tour name", "Start date", "End date", "Notes", "ID Tour"},
                                      tourCell, this);
    // Column 3 (notes) and the key column are listed as hidden; LayoutTourGrid hides them again
    // after every refresh.
    setupGrid(flxTour_, tours_, {3, kTourKeyColumn}, {3000, 1500, 1500}, 0);
    flxTour_->verticalHeader()->hide();
    flxTour_->setContextMenuPolicy(Qt::CustomContextMenu);
    flxTour_->installEventFilter(this);
    // About six tours show at a time; the tab strip keeps the height of its
    // fullest page.
    flxTour_->setMaximumHeight((flxTour_->fontMetrics().height() + 4) * 7 + 4);
    layout->addWidget(flxTour_, 1);

    auto* lower = new QHBoxLayout;
    auto* panels = new QVBoxLayout;
    // Panel 0 edits the tour shown in the grid. Panel 1 holds a new tour and stays hidden until
    // New is pressed.
    buildPanel(tour0_, 0);
    buildPanel(tour1_, 1);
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
    // Add and Cancel exist only in new-tour mode. Apply stays off until a line box is edited.
    cmdTourAdd_->hide();
    cmdTourCancel_->hide();
    cmdTourApply_->setEnabled(false);

    // The panel follows the grid's current row. CheckTourPanel returns true when the check fails,
    // and writeTour saves the row's edits.
    panel_ = new BoundPanel(flxTour_, this);
    panel_->setShow([this](int row) { showTour(row); });
    panel_->setCheck([this](int) { return CheckTourPanel(0); });
    panel_->setWrite([this](int row) { return writeTour(row); });
    // All four boxes mark the panel dirty, but only the three line boxes enable Apply.
    for (QLineEdit* box : {tour0_.name, tour0_.start, tour0_.end}) {
        panel_->watch(box);
        connect(box, &QLineEdit::textEdited, this, [this] { cmdTourApply_->setEnabled(true); });
    }
    panel_->watch(tour0_.notes);
    connect(panel_, &BoundPanel::rowShown, this, [this](int row) {
        // Showing a row, including after a refresh, turns Apply off again.
        if (row >= 0) flxTour_->selectRow(row);
        cmdTourApply_->setEnabled(false);
    });
    connect(flxTour_, &QTableView::customContextMenuRequested, this, [this](const QPoint& pos) {
        QModelIndex idx = flxTour_->indexAt(pos);
        if (!idx.isValid()) return;
        flxTour_->setCurrentIndex(idx);
        // The menu opens only if the panel actually moved to the clicked row. Delete therefore
        // always acts on the tour being shown.
        if (panel_->row() == idx.row()) mnuTour_->popup(flxTour_->viewport()->mapToGlobal(pos));
    });
    mnuTour_ = new QMenu("&Tour", this);
    mnuTour_->setObjectName("mnuTour");
    QAction* del = mnuTour_->addAction("&Delete tour");
    del->setObjectName("mnuTourDelete");
    connect(del, &QAction::triggered, this, &ToursTab::TourDelete);
    QAction* refresh = mnuTour_->addAction("&Refresh");
    refresh->setObjectName("mnuTourRefresh");
    connect(refresh, &QAction::triggered, this, [this] { RefreshTourList(-1); });
    connect(cmdTourNew_, &QPushButton::clicked, this, &ToursTab::newTour);
    connect(cmdTourAdd_, &QPushButton::clicked, this, &ToursTab::addTour);
    connect(cmdTourApply_, &QPushButton::clicked, this, &ToursTab::applyTour);
    connect(cmdTourCancel_, &QPushButton::clicked, this, &ToursTab::EndNewTour);
    // Escape presses Cancel.
    cancelOnEscape(this, cmdTourCancel_);
}

ToursTab::~ToursTab() = default;

void ToursTab::entered() {
    // The tour list is read the first time the tab is entered, not when it is built.
    ensureLoaded();
    if (flxTour_->isEnabled()) flxTour_->setFocus();
}

bool ToursTab::editCopyDetails() {
    copyDetails();
    return true;
}

bool ToursTab::editCopyList() {
    copyList();
    return true;
}

bool ToursTab::newTourShowing() const {
    // Guards against a call made before buildPanel has created the frame.
    return tour1_.frame && !tour1_.frame->isHidden();
}

bool ToursTab::apply() {
    return panel_->apply();
}

bool ToursTab::mayClose(DialogService& dialogs) {
    return panel_->mayClose(dialogs);
}

void ToursTab::copyDetails() {
    // While a new tour is being typed, the copy comes from that panel.
    const Panel& p = newTourShowing() ? tour1_ : tour0_;
    const std::string text =
        TourDetailsCopy(p.name->text().toStdString(), p.start->text().toStdString(),
                        p.end->text().toStdString(), p.notes->toPlainText().toStdString());
    putOnClipboard(text);
}

void ToursTab::copyList() {
    ensureLoaded();
    dates_.putListCopy(TourListCopy(tours_->rows()));
}

bool ToursTab::eventFilter(QObject* watched, QEvent* event) {
    // The Delete key on the grid deletes only when the Tours tab is the current tab, and the key
    // is then consumed.
    if (event->type() == QEvent::KeyPress && watched == flxTour_ &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
        dates_.tabs()->currentIndex() == DatesWindow::TabTours) {
        TourDelete();
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A message box or another window taking the focus is not the user
        // leaving the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            for (QLineEdit* box : {tour0_.start, tour0_.end, tour1_.start, tour1_.end})
                if (watched == box && box->isModified()) VerifyDate(box);
    }
    // Every other event continues as normal.
    return QWidget::eventFilter(watched, event);
}

void ToursTab::buildPanel(Panel& p, int index) {
    // The suffix, _0 or _1, keeps the object names of the two panels distinct.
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
    // Sized for three lines of notes plus 12 pixels.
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
    for (QLineEdit* box : {p.start, p.end}) {
        // Each date box is filtered for focus loss and tracks its typed text in its TourDateBox.
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this,
                [this, box](const QString& t) { dateEdited(box, t); });
    }
    installNoteFontToggle(p.notes, ctx_);
}

// --- The grid -----------------------------------------------------------------------

bool ToursTab::editing() const {
    // New-tour mode counts as editing even before anything is typed.
    return newTourShowing() || panel_->dirty();
}

void ToursTab::reloadIfLoaded() {
    // Before the first load, nothing is read; ensureLoaded reads the list later.
    if (loaded_) RefreshTourList(-1);
}

void ToursTab::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    // The -2 id reads the list without reselecting a tour, which still lands on the first row.
    RefreshTourList(-2);
}

void ToursTab::LayoutTourGrid() {
    flxTour_->setColumnHidden(3, true);
    flxTour_->setColumnHidden(kTourKeyColumn, true);
    flxTour_->setToolTip(QString("%1 records").arg(tours_->rowCount()));
}

// -1 keeps the current tour, and -2 asks for none. Pending edits are applied first, and a refusal
// leaves the grid as it is. A failed read shows an empty grid.
void ToursTab::RefreshTourList(int64_t id) {
    if (!panel_->apply()) return;
    if (id == -1) {
        QVariant key = currentKey(flxTour_, kTourKeyColumn);
        // With no current row, -1 turns into -2.
        id = key.isValid() ? key.toLongLong() : -2;
    }
    std::vector<TourRecord> tours;
    if (Database* db = ctx_.session().db()) {
        auto read = LoadTours(*db);
        if (ctx_.session().report(read)) tours = std::move(*read);
    }
    tours_->setRows(std::move(tours));
    LayoutTourGrid();
    // Both -2 and an ID that is no longer listed fall back to the first row when any exist. For
    // example, -2 with five tours shows row 0.
    int row = id == -2 ? -1 : tours_->findRow([id](const TourRecord& t) { return t.idTour == id; });
    if (row < 0 && tours_->rowCount() > 0) row = 0;
    goToRow(row);
    panel_->showCurrent();
}

void ToursTab::goToRow(int row) {
    if (row < 0) return;
    flxTour_->setCurrentIndex(tours_->index(row, 0));
    flxTour_->selectRow(row);
    // The row above is scrolled to the top, so one earlier tour stays visible. For example, row 5
    // puts row 4 at the top.
    flxTour_->scrollTo(tours_->index(std::max(0, row - 1), 0), QAbstractItemView::PositionAtTop);
}

void ToursTab::selectTour(int64_t idTour) {
    ensureLoaded();
    // An unknown ID gives -1, which goToRow ignores.
    goToRow(tours_->findRow([idTour](const TourRecord& t) { return t.idTour == idTour; }));
}

void ToursTab::showTour(int row) {
    Panel& p = tour0_;
    // With no row, an empty record is shown and the panel is disabled.
    const TourRecord shown = row >= 0 ? tours_->row(row) : TourRecord{};
    p.frame->setEnabled(row >= 0);
    p.name->setText(qs(shown.name));
    p.notes->setPlainText(qs(shown.notes));
    // The date states keep the stored date. The boxes show only their text.
    p.startBox = TourDateBox::of(shown.start);
    p.endBox = TourDateBox::of(shown.end);
    p.start->setText(qs(p.startBox.text));
    p.end->setText(qs(p.endBox.text));
    cmdTourApply_->setEnabled(false);
}

TourPanel ToursTab::panelTexts(int index) const {
    const Panel& p = index == 0 ? tour0_ : tour1_;
    // The dates keep their stored state, but their text is replaced by what the boxes now show, so
    // unverified typing reaches the check.
    TourPanel t{ss(p.name->text()), p.startBox, p.endBox, ss(p.notes->toPlainText())};
    t.start.text = ss(p.start->text());
    t.end.text = ss(p.end->text());
    return t;
}

bool ToursTab::CheckTourPanel(int index) {
    Database* db = ctx_.session().db();
    // Without a database the check counts as failed.
    if (!db) return true;
    Status s = gv::CheckTourPanel(*db, panelTexts(index));
    if (s.ok) return false;
    ctx_.dialogs().fail(qs(s.message), qs(s.title), MsgIcon::Warning);
    // A failed check brings the Tours tab to the front, so the warning points at the panel it
    // concerns.
    dates_.tabs()->setCurrentIndex(DatesWindow::TabTours);
    return true;
}

bool ToursTab::writeTour(int row) {
    Database* db = ctx_.session().db();
    if (!db) return false;
    const int64_t id = tours_->row(row).idTour;
    TourPanel t = panelTexts(0);
    if (!ctx_.session().report(SaveTour(*db, id, t))) return false;
    // The row is replaced in place from the saved panel values, which keeps the grid's selection.
    tours_->setRow(row, TourRecord{id, t.name, t.start.value(), t.end.value(), t.notes});
    return true;
}

// --- Date boxes ------------------------------------------------------------------------

TourDateBox* ToursTab::boxOf(QLineEdit* box) {
    // Maps a line edit to its date state; any other widget gives nullptr.
    if (box == tour0_.start) return &tour0_.startBox;
    if (box == tour0_.end) return &tour0_.endBox;
    if (box == tour1_.start) return &tour1_.startBox;
    if (box == tour1_.end) return &tour1_.endBox;
    return nullptr;
}

void ToursTab::dateEdited(QLineEdit* box, const QString& text) {
    if (TourDateBox* state = boxOf(box)) {
        state->text = ss(text);
        // Typing only records the text. Verification happens when the box loses the focus.
        state->edited = true;
    }
}

bool ToursTab::VerifyDate(QLineEdit* box) {
    TourDateBox* state = boxOf(box);
    if (!state) return false;
    state->text = ss(box->text());
    // verify may rewrite the text, and the rewritten text is shown in the box.
    if (state->verify()) {
        box->setText(qs(state->text));
        return true;
    }
    Status m = badTourDateMessage();
    ctx_.dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Warning);
    // The box stays marked as modified and keeps the focus, so the next focus loss checks it
    // again.
    box->setModified(true);
    box->setFocus();
    return false;
}

// --- New tour, apply, delete ---------------------------------------------------------------

void ToursTab::newTour() {
    // A tour may be added while a new date is being typed (so that the date
    // finds it); every other entry mode keeps the lock.
    EditLock& lock = dates_.editLock();
    if (lock.locked() && lock.text() != kNewDateLock) {
        ctx_.dialogs().beep();
        return;
    }
    // The tour being shown must pass its check before the panel is swapped; a failure keeps the
    // user on it.
    if (tours_->rowCount() > 0 && panel_->row() >= 0 && CheckTourPanel(0)) return;
    dates_.statusBar()->setPanelText(1, kNewTourLock);
    tour0_.frame->hide();
    tour1_.frame->show();
    cmdTourAdd_->show();
    cmdTourCancel_->show();
    cmdTourNew_->hide();
    cmdTourApply_->hide();
    // The grid is disabled so the current row cannot change while the new tour is typed.
    flxTour_->setEnabled(false);
    tour1_.name->setFocus();
}

void ToursTab::addTour() {
    // An empty name is refused before the full check runs.
    if (tour1_.name->text().isEmpty()) {
        Status m = tourNameMissingMessage();
        ctx_.dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Warning);
        tour1_.name->setFocus();
        return;
    }
    if (CheckTourPanel(1)) return;
    Database* db = ctx_.session().db();
    if (!db) return;
    auto id = AddTour(*db, panelTexts(1));
    if (!ctx_.session().report(id)) return;
    // The list is reloaded with the new tour selected. toursChanged then lets listeners read the
    // new list.
    RefreshTourList(*id);
    emit toursChanged();
    ClearNewTour();
    EndNewTour();
}

void ToursTab::ClearNewTour() {
    for (QLineEdit* box : {tour1_.name, tour1_.start, tour1_.end})
        box->clear();
    tour1_.notes->clear();
    tour1_.startBox = {};
    tour1_.endBox = {};
    // In addTour the frame is still visible here. EndNewTour then moves the focus to the grid.
    if (tour1_.start->isVisible()) tour1_.start->setFocus();
}

void ToursTab::EndNewTour() {
    tour0_.frame->show();
    tour1_.frame->hide();
    cmdTourAdd_->hide();
    cmdTourCancel_->hide();
    cmdTourNew_->show();
    cmdTourApply_->show();
    // Back to the new date when one was being typed.
    dates_.statusBar()->setPanelText(1, dates_.details().newDateShowing() ? kNewDateLock : "");
    flxTour_->setEnabled(true);
    flxTour_->setFocus();
}

void ToursTab::applyTour() {
    // The refresh applies the panel's edits and reloads, keeping the current tour.
    RefreshTourList(-1);
    // A panel still dirty after the refresh means its edits were refused, so Apply stays on.
    if (panel_->dirty()) return; // refused
    emit toursChanged();
    cmdTourApply_->setEnabled(false);
}

void ToursTab::TourDelete() {
    // Needs a shown tour that passes its check.
    if (tours_->rowCount() == 0 || panel_->row() < 0) return;
    if (CheckTourPanel(0)) return;
    const int row = panel_->row();
    const int64_t id = tours_->row(row).idTour;
    Database* db = ctx_.session().db();
    if (!db) return;
    auto& d = ctx_.dialogs();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A status that is not ok is a refusal and is reported as it stands.
    Status refusal = CheckTourDelete(*db, id);
    QApplication::restoreOverrideCursor();
    if (!refusal.ok) {
        ctx_.session().report(refusal);
        return;
    }
    Status q = tourDeleteQuestion();
    if (d.ask(qs(q.message), qs(q.title), MsgButtons::YesNo, MsgAnswer::Yes, MsgIcon::Question,
              true) != MsgAnswer::Yes)
        return;
    // The tour above becomes current after the deletion. Deleting row 0 gives -2, and the refresh
    // then lands on the first remaining row.
    const int64_t previous = row > 0 ? tours_->row(row - 1).idTour : -2;
    if (!ctx_.session().report(DeleteTourRow(*db, id))) return;
    // The panel is marked clean so the refresh's apply does not try to write edits for the deleted
    // tour.
    panel_->clearDirty();
    RefreshTourList(previous);
    emit toursChanged();
}

} // namespace gv
