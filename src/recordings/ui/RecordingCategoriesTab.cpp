/*
 * The Categories tab stacks three lookup-list widgets in one grid cell and shows only the one
 * whose radio button is chosen; New, Change and Delete act on that list, using the text box as
 * input. Each action sends a failing Status to report, which picks the message icon from the
 * status title. On success it asks the window to reload its lookups, and the window's
 * lookupsChanged signal calls fillLists, so all three widgets follow. Change first applies pending
 * panel edits, then refreshes and re-sorts the recording list, because the rename rewrites
 * recordings.
 */
#include "recordings/ui/RecordingCategoriesTab.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Session.h"
#include "app/Widgets.h"
#include "recordings/RecordingClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace gv {

RecordingCategoriesTab::RecordingCategoriesTab(RecordingsWindow& window)
    : TabPage("tabCategories", &window), window_(window), ctx_(window.context()) {
    auto* grid = new QGridLayout(this);
    static const char* const kCaptions[] = {"&Source and My source", "&Issue", "S&tatus"};
    static const char* const kLists[] = {"dblSource", "dblIssue", "dblStatus"};
    for (int i = 0; i < 3; ++i) {
        optList_[i] = new QRadioButton(kCaptions[i], this);
        optList_[i]->setObjectName(QString("optList_%1").arg(i));
        grid->addWidget(optList_[i], i, 0);
        lists_[i] = new QListWidget(this);
        lists_[i]->setObjectName(kLists[i]);
        // All three lists share cell (0,1) across four rows; chooseList hides all but one, so they
        // look like a single list.
        grid->addWidget(lists_[i], 0, 1, 4, 1);
        connect(optList_[i], &QRadioButton::clicked, this,
                [this, i] { chooseList(LookupList(i)); });
    }
    txtNewEntry_ = new QLineEdit(this);
    txtNewEntry_->setObjectName("txtNewEntry");
    auto* label = new QLabel("New &Entry, or Change to:", this);
    label->setBuddy(txtNewEntry_);
    grid->addWidget(label, 4, 0);
    grid->addWidget(txtNewEntry_, 4, 1);
    cmdLBNew_ = namedButton(this, "cmdLBNew", "&New", "Create new entry");
    cmdLBchange_ =
        namedButton(this, "cmdLBchange", "C&hange", "Change selected entry to text below");
    cmdLBDelete_ = namedButton(this, "cmdLBDelete", "&Delete", "Delete selected entry");
    grid->addWidget(cmdLBNew_, 0, 2);
    grid->addWidget(cmdLBchange_, 1, 2);
    grid->addWidget(cmdLBDelete_, 2, 2);
    connect(cmdLBNew_, &QPushButton::clicked, this, &RecordingCategoriesTab::newEntry);
    connect(cmdLBchange_, &QPushButton::clicked, this, &RecordingCategoriesTab::changeEntry);
    connect(cmdLBDelete_, &QPushButton::clicked, this, &RecordingCategoriesTab::deleteEntry);
    connect(&window, &RecordingsWindow::lookupsChanged, this, &RecordingCategoriesTab::fillLists);
    optList_[0]->setChecked(true);
    // The lists are filled before Source is chosen, which matches the radio button checked just
    // above.
    fillLists();
    chooseList(LookupList::Source);
}

bool RecordingCategoriesTab::editCopyList() {
    // current_ indexes lookupEntries the same way fillLists does, so the copied entries are those
    // of the visible list.
    putOnClipboard(CopyLookupList(current_, window_.lookupEntries(int(current_))));
    return true;
}

void RecordingCategoriesTab::fillLists() {
    for (int i = 0; i < 3; ++i) {
        lists_[i]->clear();
        for (const std::string& e : window_.lookupEntries(i))
            lists_[i]->addItem(qs(e));
    }
}

// Selections are cleared on every switch, so selectedEntry is empty until the user picks again;
// Change or Delete cannot act on an entry left selected in a hidden list.
void RecordingCategoriesTab::chooseList(LookupList list) {
    current_ = list;
    for (int i = 0; i < 3; ++i) {
        lists_[i]->setVisible(i == int(list));
        lists_[i]->clearSelection();
        lists_[i]->setCurrentRow(-1);
    }
}

std::optional<std::string> RecordingCategoriesTab::selectedEntry() const {
    // Only the visible list is read, and only its first selected item.
    const QList<QListWidgetItem*> items = lists_[int(current_)]->selectedItems();
    if (items.isEmpty()) return std::nullopt;
    return ss(items.first()->text());
}

void RecordingCategoriesTab::report(const Status& s) {
    MsgIcon icon = MsgIcon::Warning;
    // Icon by title: "Re-enter!" gets none, any title starting "Cannot delete" (rfind at 0 is a
    // prefix test) gets Information, "Database error" gets Critical, and anything else stays
    // Warning.
    if (s.title == "Re-enter!")
        icon = MsgIcon::None;
    else if (s.title.rfind("Cannot delete", 0) == 0)
        icon = MsgIcon::Information;
    else if (s.title == "Database error")
        icon = MsgIcon::Critical;
    window_.fail(s, icon);
}

void RecordingCategoriesTab::newEntry() {
    Database* db = window_.db();
    if (!db) return;
    LookupAddResult r = AddLookupEntry(*db, current_, ss(txtNewEntry_->text()));
    // The box shows the text returned by AddLookupEntry, even when the add fails.
    txtNewEntry_->setText(qs(r.text));
    if (!r.status) {
        report(r.status);
        return;
    }
    window_.FillLookupLists();
}

void RecordingCategoriesTab::changeEntry() {
    Database* db = window_.db();
    if (!db) return;
    // Pending edits of the shown recording are written before the rename
    // rewrites recordings, so that neither undoes the other.
    if (!window_.panel().apply()) return;
    // The wait cursor is restored before any message box is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LookupRenameResult r =
        RenameLookupEntry(*db, current_, selectedEntry(), ss(txtNewEntry_->text()));
    QApplication::restoreOverrideCursor();
    txtNewEntry_->setText(qs(r.text));
    // Lists are reloaded whenever r.added is set, before the status check, so an entry that was
    // added still appears when the status fails.
    if (r.added) window_.FillLookupLists();
    if (!r.status) {
        report(r.status);
        return;
    }
    // The rewritten recordings show their new category.
    window_.RefreshRecordingList(-1);
    window_.SortRecordingGrid(window_.sortColumn());
    window_.recordingsChanged();
}

void RecordingCategoriesTab::deleteEntry() {
    Database* db = window_.db();
    if (!db) return;
    const std::optional<std::string> entry = selectedEntry();
    // With nothing selected, the message comes from CheckLookupDelete given the empty entry, and
    // the user is not asked anything.
    if (!entry) {
        report(CheckLookupDelete(*db, current_, entry));
        return;
    }
    auto& d = ctx_.dialogs();
    LookupText q = LookupDeleteQuestion(current_);
    // The first question defaults to No; only Yes goes on.
    if (d.ask(qs(q.message), qs(q.title), MsgButtons::YesNo, MsgAnswer::No, MsgIcon::Question,
              true) != MsgAnswer::Yes)
        return;
    // The delete check runs only after the first Yes.
    Status s = CheckLookupDelete(*db, current_, entry);
    if (!s) {
        report(s);
        return;
    }
    auto exists = LookupEntryExists(*db, current_, *entry);
    // The function stops if the lookup fails (the session reports it) or if the entry no longer
    // exists.
    if (!ctx_.session().report(exists) || !*exists) return;
    // A second confirmation names the entry; it also defaults to No.
    LookupText c = LookupDeleteConfirmation(current_, *entry);
    if (d.ask(qs(c.message), qs(c.title), MsgButtons::YesNo, MsgAnswer::No, MsgIcon::None) !=
        MsgAnswer::Yes)
        return;
    if (!ctx_.session().report(DeleteLookupEntry(*db, current_, entry))) return;
    window_.FillLookupLists();
}

} // namespace gv
