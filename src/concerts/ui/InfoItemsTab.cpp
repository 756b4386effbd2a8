/*
 * The Information window's "Info" tab: a combo list of info items with stepping buttons, title and
 * notes editors, a separate pair of editors for a new item, and a `PictureBox` for the shown
 * item's pictures. `items_` holds the rows `FillInfoList` read and `current_` indexes it, with -1
 * meaning nothing is shown. `dirty_` marks unsaved edits, and `saveCurrent` writes them before any
 * move to another item or a reload. `filling_` stops the change handlers from reacting while the
 * code fills widgets itself. Entering a new item runs between taking the window's lock in
 * `newInfo` and releasing it in `EndNewInfo`, and `setEntering` swaps which widgets are visible.
 */
#include "concerts/ui/InfoItemsTab.h"

#include "app/AppContext.h"
#include "app/EntryKeys.h"
#include "app/NoteFont.h"
#include "app/PictureBox.h"
#include "app/Widgets.h"
#include "concerts/ui/InfoWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

namespace {

// These are the captions, tips and messages the `PictureBox` shows for info pictures. The `&` in a
// caption marks its Alt key.
PictureBoxLayout infoPictureSpec() {
    PictureBoxLayout s = pictureBoxNames("imgInfo", "IP", 2745, 2055);
    s.imageTip = "Double-click to spawn external viewer - drag image files from Explorer to link "
                 "images to Gigvault";
    s.addCaption = "Ne&w";
    s.addTip = "Add new picture";
    s.removeCaption = "D&elete";
    s.removeTip = "Delete picture";
    s.notes = {"[Images can be BMP, WMF, GIF, or JPG  Click \"new\" to add images or drag files "
               "from Explorer to picture window]"};
    s.lockText = "Entering New Info picture ...";
    s.chooserErrorTitle = "Info picture Error!";
    s.deleteFirstLine = "Delete Info picture and delete from hard disk (Yes)";
    s.deleteTitle = "Delete Info picture?";
    s.stepOnlyWithRows = true;
    return s;
}

} // namespace

InfoItemsTab::InfoItemsTab(InfoWindow& window)
    : QWidget(&window), window_(window), ctx_(window.context()) {
    setObjectName("tabInfo");
    dbcInfo_ = new QComboBox(this);
    dbcInfo_->setObjectName("dbcInfo");
    cmdBack_ = namedButton(this, "cmdBack", "<<", "Step back");
    cmdForward_ = namedButton(this, "cmdForward", ">>", "Step forward");
    txtTitle_ = new QLineEdit(this);
    txtTitle_->setObjectName("txtTitle");
    txtNotes_ = new QPlainTextEdit(this);
    txtNotes_->setObjectName("txtNotes");
    txtNewTitle_ = new QLineEdit(this);
    txtNewTitle_->setObjectName("txtNewTitle");
    txtNewNotes_ = new QPlainTextEdit(this);
    txtNewNotes_->setObjectName("txtNewNotes");
    txtNewNotes_->setTabChangesFocus(true); // Tab goes on to the buttons
    cmdNew_ = namedButton(this, "cmdNew", "&New", "Create new Info item");
    cmdAdd_ = namedButton(this, "cmdAdd", "&Add", "Add new Info item");
    cmdCancel_ = namedButton(this, "cmdCancel", "&Cancel", "Cancel new entry");
    cmdDelete_ = namedButton(this, "cmdDelete", "&Delete", "Delete Info item");
    cmdApply_ = namedButton(this, "cmdApply", "A&pply", "Apply changes to database");
    pictures_ =
        new PictureBox(ctx_, window.lock(), kInfoPictures, AddInfoPicture, infoPictureSpec(), this);
    installNoteFontToggle(txtNotes_, ctx_);
    installNoteFontToggle(txtNewNotes_, ctx_);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* nav = new QHBoxLayout;
    // The stepping buttons stay narrow so the item list shows its titles.
    for (QPushButton* b : {cmdBack_, cmdForward_})
        b->setMaximumWidth(fontMetrics().horizontalAdvance(">>") * 3);
    // The combo is kept at least 16 characters wide so titles stay readable beside the stepping
    // buttons.
    dbcInfo_->setMinimumContentsLength(16);
    nav->addWidget(cmdBack_);
    nav->addWidget(dbcInfo_, 1);
    nav->addWidget(cmdForward_);
    left->addLayout(nav);
    left->addWidget(new QLabel("Title:", this));
    left->addWidget(txtTitle_);
    left->addWidget(txtNewTitle_);
    left->addWidget(txtNotes_, 1);
    left->addWidget(txtNewNotes_, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdNew_, cmdAdd_, cmdCancel_, cmdDelete_, cmdApply_})
        buttons->addWidget(b);
    left->addLayout(buttons);
    layout->addLayout(left, 1);
    layout->addWidget(pictures_);

    // The item data is the item's key, stored as `qlonglong` in `RefreshInfoList`.
    connect(dbcInfo_, &QComboBox::activated, this, [this](int i) {
        if (!filling_) showItem(dbcInfo_->itemData(i).toLongLong());
    });
    connect(cmdBack_, &QPushButton::clicked, this, [this] { step(-1); });
    connect(cmdForward_, &QPushButton::clicked, this, [this] { step(1); });
    // `textEdited` fires only on user typing, not on `setText`, so no `filling_` check is needed
    // here. Notes changes set `dirty_` but do not turn Apply on.
    connect(txtTitle_, &QLineEdit::textEdited, this, [this] {
        dirty_ = true;
        cmdApply_->setEnabled(true);
    });
    connect(txtNotes_, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_) dirty_ = true;
    });
    // `RefreshInfoList(-1)` saves the edits through `saveCurrent`, reloads the list and shows the
    // same item again.
    connect(cmdApply_, &QPushButton::clicked, this, [this] {
        RefreshInfoList(-1);
        cmdApply_->setEnabled(false);
    });
    connect(cmdNew_, &QPushButton::clicked, this, &InfoItemsTab::newInfo);
    connect(cmdAdd_, &QPushButton::clicked, this, &InfoItemsTab::AddInfo);
    connect(cmdCancel_, &QPushButton::clicked, this, &InfoItemsTab::EndNewInfo);
    cancelOnEscape(this, cmdCancel_);
    connect(cmdDelete_, &QPushButton::clicked, this, &InfoItemsTab::DeleteInfo);
    connect(pictures_, &PictureBox::busyChanged, this, &InfoItemsTab::setPictureBusy);
    setEntering(false);
}

// This returns -1 when nothing is shown, which `RefreshInfoList` then treats as a key no item has.
int64_t InfoItemsTab::currentId() const {
    return current_ >= 0 ? items_[size_t(current_)].id : -1;
}

// This returns true when there is nothing to write. The cached item is replaced only after a
// successful save; on failure the edits stay in the boxes and `dirty_` stays set.
bool InfoItemsTab::saveCurrent() {
    if (!dirty_ || current_ < 0) return true;
    Database* db = ctx_.session().db();
    if (!db) return false;
    InfoItem& item = items_[size_t(current_)];
    InfoItem edited{item.id, ss(txtTitle_->text()), ss(txtNotes_->toPlainText())};
    if (!ctx_.session().report(SaveInfo(*db, edited))) return false;
    item = edited;
    dirty_ = false;
    return true;
}

// `id` -1 must be resolved before `items_` is cleared, since `currentId` reads it. A key found in
// no item, such as the header's -2, falls back to index 0, or to -1 when the list is empty.
void InfoItemsTab::RefreshInfoList(int64_t id) {
    saveCurrent();
    if (id == -1) id = currentId();
    items_.clear();
    if (Database* db = ctx_.hasLibrary() ? ctx_.session().db() : nullptr) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto read = FillInfoList(*db);
        QApplication::restoreOverrideCursor();
        // On a failed read the error is reported and the list stays empty.
        if (ctx_.session().report(read)) items_ = std::move(*read);
    }
    filling_ = true;
    dbcInfo_->clear();
    for (const InfoItem& item : items_)
        dbcInfo_->addItem(qs(item.title), QVariant::fromValue<qlonglong>(item.id));
    filling_ = false;
    int index = items_.empty() ? -1 : 0;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].id == id) index = int(i);
    showIndex(index);
}

// Saving happens only once the key is found, so an unknown key leaves the shown item and its edits
// untouched.
bool InfoItemsTab::showItem(int64_t idInfo) {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].id == idInfo) {
            saveCurrent();
            showIndex(int(i));
            return true;
        }
    return false;
}

// `setText` and `setPlainText` fire the notes' change signal, and `filling_` keeps that from
// marking the item dirty.
void InfoItemsTab::showIndex(int index) {
    current_ = index;
    filling_ = true;
    if (index >= 0) {
        txtTitle_->setText(qs(items_[size_t(index)].title));
        txtNotes_->setPlainText(qs(items_[size_t(index)].notes));
        dbcInfo_->setCurrentIndex(index);
    } else {
        txtTitle_->clear();
        txtNotes_->clear();
        dbcInfo_->setCurrentIndex(-1);
    }
    filling_ = false;
    dirty_ = false;
    cmdApply_->setEnabled(false);
    FillInfoPictures();
}

void InfoItemsTab::FillInfoPictures() {
    if (current_ >= 0)
        pictures_->setOwner(items_[size_t(current_)].id);
    else
        pictures_->setOwner(std::nullopt);
}

// For example, with 3 items, `current_` 2 and `by` +1, `next` is 3, which is not below 3, so it
// beeps. With `current_` 0 and `by` -1, `next` is -1 and it beeps too. It also beeps when nothing
// is shown.
void InfoItemsTab::step(int by) {
    const int next = current_ + by;
    if (current_ < 0 || next < 0 || next >= int(items_.size())) {
        ctx_.dialogs().beep();
        return;
    }
    saveCurrent();
    showIndex(next);
}

// The two widget sets are shown exclusively: entering shows only the new-item editors with Add and
// Cancel.
void InfoItemsTab::setEntering(bool on) {
    entering_ = on;
    for (QWidget* w : {static_cast<QWidget*>(cmdNew_), static_cast<QWidget*>(cmdApply_),
                       static_cast<QWidget*>(cmdDelete_), static_cast<QWidget*>(pictures_),
                       static_cast<QWidget*>(dbcInfo_), static_cast<QWidget*>(txtTitle_),
                       static_cast<QWidget*>(txtNotes_), static_cast<QWidget*>(cmdBack_),
                       static_cast<QWidget*>(cmdForward_)})
        w->setVisible(!on);
    for (QWidget* w : {static_cast<QWidget*>(cmdAdd_), static_cast<QWidget*>(cmdCancel_),
                       static_cast<QWidget*>(txtNewTitle_), static_cast<QWidget*>(txtNewNotes_)})
        w->setVisible(on);
}

// If the window's lock cannot be taken, nothing happens. The shown item is saved first because its
// editors are hidden during entry.
void InfoItemsTab::newInfo() {
    if (!window_.lock().enter("Entering New Info ...")) return;
    saveCurrent();
    txtNewTitle_->clear();
    txtNewNotes_->clear();
    setEntering(true);
    txtNewTitle_->setFocus();
}

// If the insert fails, entry mode stays on with the typed text kept. On success, entry ends and
// the lock is released before the list is reloaded onto the new key.
void InfoItemsTab::AddInfo() {
    if (!entering_) return;
    Database* db = ctx_.session().db();
    if (!db) return;
    auto id = gv::AddInfo(*db, ss(txtNewTitle_->text()), ss(txtNewNotes_->toPlainText()));
    if (!ctx_.session().report(id)) return;
    EndNewInfo();
    RefreshInfoList(*id);
    ctx_.navigator().notifyInfoChanged(&window_);
}

void InfoItemsTab::EndNewInfo() {
    setEntering(false);
    cmdApply_->setEnabled(false);
    window_.lock().release();
}

// The key of the item before the deleted one is shown next, or -2 when the first was deleted, so
// the first remaining item shows. Clearing `current_` and `dirty_` keeps `RefreshInfoList`'s
// `saveCurrent` from writing the deleted row.
void InfoItemsTab::DeleteInfo() {
    if (items_.empty() || current_ < 0) return;
    if (ctx_.dialogs().ask("Do you wish to remove this Information item?", "Delete Information?",
                           MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
        return;
    Database* db = ctx_.session().db();
    if (!db) return;
    const int64_t before = current_ > 0 ? items_[size_t(current_ - 1)].id : -2;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Status s = gv::DeleteInfo(*db, items_[size_t(current_)].id);
    QApplication::restoreOverrideCursor();
    if (!ctx_.session().report(s)) return;
    dirty_ = false;
    current_ = -1;
    RefreshInfoList(before);
    ctx_.navigator().notifyInfoChanged(&window_);
}

// While the picture box is busy, navigation, New, Add and Delete are disabled. Apply is turned off
// in both cases, and the title's next edit turns it on again.
void InfoItemsTab::setPictureBusy(bool busy) {
    for (QWidget* w : {static_cast<QWidget*>(cmdBack_), static_cast<QWidget*>(cmdForward_),
                       static_cast<QWidget*>(dbcInfo_), static_cast<QWidget*>(cmdDelete_),
                       static_cast<QWidget*>(cmdAdd_), static_cast<QWidget*>(cmdNew_)})
        w->setEnabled(!busy);
    cmdApply_->setEnabled(false);
}

// During entry this returns the new item's text. Otherwise it returns the shown item's text with
// title and notes joined by CRLF, or only the notes box when nothing is shown.
std::string InfoItemsTab::detailsText() const {
    if (entering_) return ss(txtNewTitle_->text()) + "\r\n" + ss(txtNewNotes_->toPlainText());
    if (current_ < 0) return ss(txtNotes_->toPlainText());
    return ss(txtTitle_->text()) + "\r\n" + ss(txtNotes_->toPlainText());
}

} // namespace gv
