/*
 * Shows every stage announcement in a grid whose hidden columns carry its ids, with the current
 * row's text in an editor below. A BoundPanel checks and writes that editor back to the database.
 * A separate new-entry panel with a date combo replaces the editor while entering_ is set.
 * newStagetalk takes the window's edit lock, AddStagetalk stores the text and reloads the grid on
 * the new id, and EndNewStagetalk restores the buttons, releasing the lock only if it was taken.
 * Refresh, new entry and delete all go through the panel's pending edits first.
 */
#include "concerts/ui/InfoTalkTab.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/EntryKeys.h"
#include "app/Grid.h"
#include "app/NoteFont.h"
#include "app/Widgets.h"
#include "concerts/ConcertDate.h"
#include "concerts/DateRecords.h"
#include "concerts/ui/InfoWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

// Columns 3 to 5 return the ids as qlonglong, so key lookups by kTalkKeyColumn compare numbers;
// any other column gives an empty value.
QVariant talkCell(const StagetalkRow& r, int column) {
    switch (column) {
    case 0:
        return qs(r.dateText);
    case 1:
        return qs(r.details);
    case 2:
        return qs(r.text);
    case 3:
        return QVariant::fromValue<qlonglong>(r.dateId);
    case 4:
        return QVariant::fromValue<qlonglong>(r.idDate);
    case 5:
        return QVariant::fromValue<qlonglong>(r.idTlk);
    default:
        return {};
    }
}

} // namespace

InfoTalkTab::InfoTalkTab(InfoWindow& window)
    : QWidget(&window), window_(window), ctx_(window.context()) {
    setObjectName("tabAnnouncements");
    flxStagetalk_ = new QTableView(this);
    flxStagetalk_->setObjectName("flxStagetalk");
    model_ = new RowModel<StagetalkRow>(
        {"Date", "Details", "Stagetalk", "DateID", "ID Date", "ID tlk"}, talkCell, this);
    setupGrid(flxStagetalk_, model_, {2, 3, 4, 5}, {1200, 3500}, 1);
    flxStagetalk_->verticalHeader()->hide();
    flxStagetalk_->setContextMenuPolicy(Qt::CustomContextMenu);
    panel_ = new BoundPanel(flxStagetalk_, this);

    txtStagetalk_ = new QPlainTextEdit(this);
    txtStagetalk_->setObjectName("txtStagetalk");
    newPanel_ = new QWidget(this);
    newPanel_->setObjectName("fraNewTalk");
    dbcDateTalk_ = new QComboBox(newPanel_);
    dbcDateTalk_->setObjectName("dbcDateTalk");
    dbcDateTalk_->setToolTip("Select Stagetalk date");
    txtNewTalk_ = new QPlainTextEdit(newPanel_);
    txtNewTalk_->setObjectName("txtNewTalk");
    txtNewTalk_->setTabChangesFocus(true); // Tab goes on to the buttons
    auto* np = new QVBoxLayout(newPanel_);
    np->setContentsMargins(0, 0, 0, 0);
    np->addWidget(dbcDateTalk_);
    np->addWidget(txtNewTalk_, 1);
    installNoteFontToggle(txtStagetalk_, ctx_);
    installNoteFontToggle(txtNewTalk_, ctx_);

    cmdNew_ = namedButton(this, "cmdTalkNew", "&New", "Create new entry");
    cmdAdd_ = namedButton(this, "cmdTalkAdd", "&Add", "Add new entry");
    cmdDelete_ = namedButton(this, "cmdTalkDelete", "&Delete", "Delete entry");
    cmdCancel_ = namedButton(this, "cmdTalkCancel", "&Cancel", "Cancel new entry");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flxStagetalk_, 3);
    layout->addWidget(txtStagetalk_, 2);
    layout->addWidget(newPanel_, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdNew_, cmdAdd_, cmdDelete_, cmdCancel_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // For row -1 (no current row) the editor is cleared.
    panel_->setShow([this](int row) {
        txtStagetalk_->setPlainText(row >= 0 ? qs(model_->row(row).text) : QString());
    });
    // Note the sense: a passing check returns false, while a failing one is reported and returns
    // true.
    panel_->setCheck([this](int) {
        Status s = CheckStagetalk(ss(txtStagetalk_->toPlainText()));
        if (s) return false;
        ctx_.session().report(s);
        return true;
    });
    // Only the text is saved, under the row's idTlk. The model row is updated after a successful
    // save, so a failed save leaves the row as it was.
    panel_->setWrite([this](int row) {
        Database* db = ctx_.session().db();
        if (!db) return false;
        StagetalkRow r = model_->row(row);
        r.text = ss(txtStagetalk_->toPlainText());
        if (!ctx_.session().report(SaveStagetalk(*db, r.idTlk, r.text))) return false;
        model_->setRow(row, r);
        return true;
    });
    panel_->watch(txtStagetalk_);

    connect(cmdNew_, &QPushButton::clicked, this, &InfoTalkTab::newStagetalk);
    connect(cmdAdd_, &QPushButton::clicked, this, &InfoTalkTab::AddStagetalk);
    connect(cmdCancel_, &QPushButton::clicked, this, &InfoTalkTab::EndNewStagetalk);
    cancelOnEscape(this, cmdCancel_);
    connect(cmdDelete_, &QPushButton::clicked, this, &InfoTalkTab::DeleteStagetalk);
    connect(flxStagetalk_, &QWidget::customContextMenuRequested, this, &InfoTalkTab::showMenu);
    // Starts outside entry mode; entering_ is still false here, so no lock is released.
    EndNewStagetalk();
}

void InfoTalkTab::FillStagetalkList() {
    std::vector<StagetalkRow> rows;
    // With no library or no database the grid is emptied rather than left stale.
    if (Database* db = ctx_.hasLibrary() ? ctx_.session().db() : nullptr) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto read = gv::FillStagetalkList(*db);
        QApplication::restoreOverrideCursor();
        // A failed read is reported and also leaves the grid empty.
        if (ctx_.session().report(read)) rows = std::move(*read);
    }
    model_->setRows(std::move(rows));
    flxStagetalk_->setToolTip(QString("%1 records").arg(model_->rowCount()));
}

void InfoTalkTab::FillDateList() {
    // The chosen date id is read before clearing. If that id is gone after the reload, findData
    // gives -1 and nothing is chosen, and AddStagetalk then does nothing.
    const QVariant chosen = dbcDateTalk_->currentData();
    dbcDateTalk_->clear();
    Database* db = ctx_.hasLibrary() ? ctx_.session().db() : nullptr;
    if (!db) return;
    auto dates = LoadDateListRows(*db);
    if (!ctx_.session().report(dates)) return;
    for (const DateListRow& d : *dates)
        dbcDateTalk_->addItem(qs(ListText(d.parts, d.details)),
                              QVariant::fromValue<qlonglong>(d.idDate));
    // The combo keeps its choice.
    dbcDateTalk_->setCurrentIndex(chosen.isValid() ? dbcDateTalk_->findData(chosen) : -1);
}

bool InfoTalkTab::apply() {
    return panel_->apply();
}

bool InfoTalkTab::editing() const {
    return panel_->dirty();
}

// Pending edits are written first. If they are refused, nothing reloads, so they are not lost. -1
// becomes the current row's key, or -2 when nothing is current. An id not found after reloading
// falls back to the first row.
void InfoTalkTab::RefreshStagetalkList(int64_t id) {
    if (!panel_->apply()) return;
    if (id == -1) {
        const QVariant key = currentKey(flxStagetalk_, kTalkKeyColumn);
        id = key.isValid() ? key.toLongLong() : -2;
    }
    FillStagetalkList();
    if (id == -2 || !showTalk(id)) {
        if (model_->rowCount() > 0) flxStagetalk_->selectRow(0);
    }
    panel_->showCurrent();
}

bool InfoTalkTab::showTalk(int64_t idTlk) {
    return selectRowByKey(flxStagetalk_, kTalkKeyColumn, QVariant::fromValue<qlonglong>(idTlk));
}

void InfoTalkTab::newStagetalk() {
    // Pending edits are written and the edit lock is taken before entry mode starts. Either
    // refusal stops here, so entering_ is set only while the lock is held.
    if (!panel_->apply()) return;
    if (!window_.lock().enter("Entering New Stagetalk ...")) return;
    entering_ = true;
    cmdCancel_->show();
    cmdAdd_->show();
    cmdNew_->hide();
    cmdDelete_->hide();
    // The grid is disabled so its current row cannot move during entry.
    flxStagetalk_->setEnabled(false);
    txtStagetalk_->hide();
    txtNewTalk_->clear();
    newPanel_->show();
}

void InfoTalkTab::AddStagetalk() {
    // Needs entry mode and a chosen date. The combo item's data is the idDate the new entry is
    // stored under.
    if (!entering_ || dbcDateTalk_->currentIndex() < 0) return;
    const std::string text = ss(txtNewTalk_->toPlainText());
    if (Status s = CheckStagetalk(text); !s) {
        ctx_.session().report(s);
        return;
    }
    Database* db = ctx_.session().db();
    if (!db) return;
    auto id = gv::AddStagetalk(*db, dbcDateTalk_->currentData().toLongLong(), text);
    if (!ctx_.session().report(id)) return;
    // Entry mode ends and the lock is released before reloading. The grid then selects the new
    // entry by its returned id, and other windows are told the information changed.
    EndNewStagetalk();
    RefreshStagetalkList(*id);
    ctx_.navigator().notifyInfoChanged(&window_);
}

void InfoTalkTab::EndNewStagetalk() {
    // Cancel, Escape and the constructor all call this, but only newStagetalk takes the lock, so
    // it is released only when entry mode was on.
    const bool wasEntering = entering_;
    entering_ = false;
    cmdCancel_->hide();
    cmdAdd_->hide();
    cmdNew_->show();
    cmdDelete_->show();
    flxStagetalk_->setEnabled(true);
    txtStagetalk_->show();
    newPanel_->hide();
    if (wasEntering) window_.lock().release();
}

void InfoTalkTab::DeleteStagetalk() {
    const int row = panel_->row();
    if (model_->rowCount() == 0 || row < 0) return;
    if (ctx_.dialogs().ask("Do you wish to remove this Stagetalk?", "Delete Stagetalk?",
                           MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
        return;
    Database* db = ctx_.session().db();
    if (!db) return;
    // The row above is noted so the reload lands on it; deleting row 0 gives -2, which selects the
    // new first row.
    const int64_t before = row > 0 ? model_->row(row - 1).idTlk : -2;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Status s = gv::DeleteStagetalk(*db, model_->row(row).idTlk);
    QApplication::restoreOverrideCursor();
    if (!ctx_.session().report(s)) return;
    // The deleted row's edits are dropped so the apply in RefreshStagetalkList has nothing to
    // write for it.
    panel_->clearDirty();
    RefreshStagetalkList(before);
    ctx_.navigator().notifyInfoChanged(&window_);
}

void InfoTalkTab::showMenu(const QPoint& pos) {
    const QModelIndex idx = flxStagetalk_->indexAt(pos);
    if (!idx.isValid() || model_->rowCount() == 0) return;
    // Moving the current index lets the panel deal with the old row's edits. If it keeps that row,
    // the check below opens no menu.
    flxStagetalk_->setCurrentIndex(idx);
    if (panel_->row() != idx.row()) return; // the edited row was kept
    QMenu menu(this);
    menu.addAction("&Delete", this, &InfoTalkTab::DeleteStagetalk);
    menu.addAction("&Refresh", this, [this] { RefreshStagetalkList(-1); });
    menu.exec(flxStagetalk_->viewport()->mapToGlobal(pos));
}

std::string InfoTalkTab::detailsText() const {
    // In entry mode this gives the chosen date's text and the new text. Otherwise it gives the
    // row's date and details, then the editor's text, which may include unsaved edits. Lines are
    // joined with CR LF.
    if (entering_) return ss(dbcDateTalk_->currentText()) + "\r\n" + ss(txtNewTalk_->toPlainText());
    const int row = panel_->row();
    if (row < 0) return ss(txtStagetalk_->toPlainText());
    const StagetalkRow& r = model_->row(row);
    return r.dateText + "  " + r.details + "\r\n" + ss(txtStagetalk_->toPlainText());
}

std::string InfoTalkTab::listText() const {
    // With no rows the result is empty, without the heading.
    if (model_->rowCount() == 0) return {};
    std::string text = "There are Announcements for these dates:\r\n";
    for (int i = 0; i < model_->rowCount(); ++i)
        text += model_->row(i).dateText + "  " + model_->row(i).details + "\r\n";
    return text;
}

} // namespace gv
