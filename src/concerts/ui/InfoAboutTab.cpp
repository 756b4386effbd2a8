/*
 * The Information window's "About" tab: it shows the library's general comment and writes it back
 * when edited, and it holds a password-gated maintainer panel. `dirty_` records whether the
 * comment box differs from what was loaded, so `saveComment` writes only real edits.
 * `showMaintainerPanel` swaps the comment for the password row, and `checkPassword` either checks
 * the stored maintainer code or stores the first one typed. On success, `setUnlocked` makes the
 * window's version boxes editable and shows Update and Cancel. `updateLibraries` then writes those
 * fields, asks for confirmation, closes the session's connection and clears user fields in every
 * configured library.
 */
#include "concerts/ui/InfoAboutTab.h"

#include "app/AppContext.h"
#include "app/EntryKeys.h"
#include "app/NoteFont.h"
#include "app/Widgets.h"
#include "concerts/Information.h"
#include "concerts/ui/InfoMaintainerCode.h"
#include "concerts/ui/InfoWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

// The constructor ends with `hideMaintainerPanel`, so the tab opens on the comment view with the
// panel hidden and locked.
InfoAboutTab::InfoAboutTab(InfoWindow& window)
    : QWidget(&window), window_(window), ctx_(window.context()) {
    setObjectName("tabAbout");
    lblComment_ = new QLabel(
        "General comments about this database (for compatibility with previous versions):", this);
    lblComment_->setWordWrap(true);
    txtAboutDB_ = new QPlainTextEdit(this);
    txtAboutDB_->setObjectName("txtAboutDB");
    installNoteFontToggle(txtAboutDB_, ctx_);

    panel_ = new QWidget(this);
    panel_->setObjectName("fraMaintainer");
    lblPassword_ = new QLabel("Enter password:", panel_);
    lblPassword_->setObjectName("lblPassword");
    txtPassword_ = new QLineEdit(panel_);
    txtPassword_->setObjectName("txtPassword");
    txtPassword_->setEchoMode(QLineEdit::Password);
    cmdOk_ = namedButton(panel_, "cmdOk", "&Ok");
    cmdOk_->setDefault(true);
    cmdUpdate_ = namedButton(panel_, "cmdUpdate", "&Update");
    cmdCancel_ = namedButton(panel_, "cmdMaintCancel", "&Cancel");
    chkClearUser_ = new QCheckBox("Clear user database fields", panel_);
    chkClearUser_->setObjectName("chkClearUser");
    chkClearMp3_ = new QCheckBox("Clear MP3 info", panel_);
    chkClearMp3_->setObjectName("chkClearMp3");
    auto* grid = new QGridLayout(panel_);
    grid->addWidget(lblPassword_, 0, 0);
    grid->addWidget(txtPassword_, 0, 1);
    grid->addWidget(cmdOk_, 0, 2);
    grid->addWidget(chkClearUser_, 1, 0, 1, 2);
    grid->addWidget(chkClearMp3_, 2, 0, 1, 2);
    grid->addWidget(cmdUpdate_, 1, 2);
    grid->addWidget(cmdCancel_, 2, 2);
    grid->setRowStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblComment_);
    layout->addWidget(txtAboutDB_, 1);
    layout->addWidget(panel_, 1);

    // `setPlainText` in `FillComment` also fires this, which is why `FillComment` clears `dirty_`
    // after loading.
    connect(txtAboutDB_, &QPlainTextEdit::textChanged, this, [this] { dirty_ = true; });
    connect(txtPassword_, &QLineEdit::returnPressed, this, &InfoAboutTab::checkPassword);
    connect(cmdOk_, &QPushButton::clicked, this, &InfoAboutTab::checkPassword);
    connect(cmdCancel_, &QPushButton::clicked, this, &InfoAboutTab::cancelMaintainer);
    // Cancel is harmless outside maintainer mode, because `cancelMaintainer` returns at once when
    // the panel is hidden.
    cancelOnEscape(this, cmdCancel_);
    connect(cmdUpdate_, &QPushButton::clicked, this, &InfoAboutTab::updateLibraries);
    hideMaintainerPanel();
}

// The box is left empty when no library is open or the read fails, and `dirty_` is cleared so
// loaded text is never written back as an edit.
void InfoAboutTab::FillComment() {
    QString text;
    if (Database* db = ctx_.hasLibrary() ? ctx_.session().db() : nullptr) {
        auto f = FillLibraryFields(*db);
        if (f) text = qs(f->aboutDb);
    }
    txtAboutDB_->setPlainText(text);
    dirty_ = false;
}

// This returns true without writing when nothing changed. On failure `dirty_` stays set, so a
// later call tries again.
bool InfoAboutTab::saveComment() {
    if (!dirty_) return true;
    Database* db = ctx_.session().db();
    if (!db || !ctx_.session().report(SaveAboutComment(*db, ss(txtAboutDB_->toPlainText()))))
        return false;
    dirty_ = false;
    return true;
}

QString InfoAboutTab::comment() const {
    return txtAboutDB_->toPlainText();
}

bool InfoAboutTab::maintainerShown() const {
    return !panel_->isHidden();
}

// The comment is saved first because its box is hidden while the panel shows. The password row is
// shown again because `checkPassword` hid it.
void InfoAboutTab::showMaintainerPanel() {
    saveComment();
    txtAboutDB_->hide();
    lblComment_->hide();
    panel_->show();
    // The first time, the password typed becomes the maintainer's code.
    lblPassword_->setText(hasMaintainerCode(ctx_.programDir()) ? "Enter password:"
                                                               : "Choose a maintainer password:");
    for (QWidget* w : {static_cast<QWidget*>(lblPassword_), static_cast<QWidget*>(txtPassword_),
                       static_cast<QWidget*>(cmdOk_)})
        w->show();
    txtPassword_->clear();
    setUnlocked(false);
    txtPassword_->setFocus();
}

// The typed text is taken out of the box before checking. When no code exists yet,
// `setMaintainerCode` stores the typed text and its result counts as the answer. A wrong password
// closes the panel, so it must be opened again to retry.
void InfoAboutTab::checkPassword() {
    const QString typed = txtPassword_->text();
    txtPassword_->clear();
    for (QWidget* w : {static_cast<QWidget*>(lblPassword_), static_cast<QWidget*>(txtPassword_),
                       static_cast<QWidget*>(cmdOk_)})
        w->hide();
    const QString dir = ctx_.programDir();
    const bool right =
        hasMaintainerCode(dir) ? checkMaintainerCode(dir, typed) : setMaintainerCode(dir, typed);
    if (!right) {
        hideMaintainerPanel();
        return;
    }
    setUnlocked(true);
}

// The read-only state of the version boxes doubles as the unlock flag that `saveVersionFields`
// tests. "Clear user" is unticked on each unlock so clearing must be chosen anew, while the MP3
// box keeps its state.
void InfoAboutTab::setUnlocked(bool on) {
    window_.versionBox()->setReadOnly(!on);
    window_.updatesBox()->setReadOnly(!on);
    cmdUpdate_->setVisible(on);
    cmdCancel_->setVisible(on);
    chkClearUser_->setVisible(on);
    chkClearMp3_->setVisible(on);
    if (on) chkClearUser_->setChecked(false);
}

void InfoAboutTab::hideMaintainerPanel() {
    setUnlocked(false);
    panel_->hide();
    lblComment_->show();
    txtAboutDB_->show();
}

void InfoAboutTab::saveVersionFields() {
    if (window_.versionBox()->isReadOnly()) return;
    if (Database* db = ctx_.session().db())
        ctx_.session().report(SaveVersionFields(*db, ss(window_.versionBox()->text()),
                                                ss(window_.updatesBox()->text())));
}

void InfoAboutTab::cancelMaintainer() {
    if (panel_->isHidden()) return;
    saveVersionFields();
    hideMaintainerPanel();
}

// Locking first makes the version boxes read-only, so no later call writes them a second time.
void InfoAboutTab::updateLibraries() {
    // The version fields edited while unlocked are written first.
    saveVersionFields();
    const bool clearUser = chkClearUser_->isChecked();
    const bool clearMp3 = chkClearMp3_->isChecked();
    setUnlocked(false);
    auto finish = [this] { hideMaintainerPanel(); };
    // This is used when "Clear user" is unticked or the question is declined. Ticking only "Clear
    // MP3" therefore does nothing.
    auto noAction = [this, &finish] {
        ctx_.dialogs().fail("No action!", "Not cleared!", MsgIcon::Warning);
        finish();
    };
    if (!clearUser) return noAction();
    std::vector<std::string> files;
    QString names;
    // Every configured library is listed, each name on its own indented line of the question.
    for (const LibraryEntry& e : ctx_.libraries.libraries) {
        files.push_back(e.file);
        names += "\r    " + qs(e.name);
    }
    const QString question =
        "Are you sure you want to clear the database fields, application path " +
        ctx_.programDir() +
        "?\r\rThese libraries are cleared, each after a backup copy beside it:" + names;
    if (ctx_.dialogs().ask(question, "Clear user fields?", MsgButtons::YesNo, MsgAnswer::No) !=
        MsgAnswer::Yes)
        return noAction();
    // The session's connection is closed so that no statement of it is
    // pending while the libraries are copied and cleared.
    ctx_.session().close();
    // The date is passed in ISO form (yyyy-MM-dd).
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto done = ClearUserFields(files, clearMp3, ss(QDate::currentDate().toString(Qt::ISODate)));
    QApplication::restoreOverrideCursor();
    // Settings are reloaded and the window refilled whether or not clearing worked. The other
    // windows are told of changed recordings and dates only on success.
    ctx_.loadLibrarySettings();
    if (ctx_.session().report(done, "Not cleared!")) {
        ctx_.navigator().notifyRecordingsChanged(&window_);
        ctx_.navigator().notifyDatesChanged(&window_);
    }
    window_.FillLibraryFields();
    finish();
}

} // namespace gv
