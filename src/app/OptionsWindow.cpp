/*
 * Builds and runs the modal options dialog. The constructor places path rows with "..." choosers,
 * the CD player row, the default-library and note-font combos and a masked setlist.fm key box
 * inside a scroll area. load() then fills them from the session's program variables, the
 * default-library file, the font database and the secret store. The chooser methods only change
 * the boxes. done() calls save() once, which writes the library's settings through the session,
 * the default-library file, the context's note font and the key. fitToScreen limits the scroll
 * area's height to the screen, both at construction and when the window is shown.
 */
#include "app/OptionsWindow.h"
#include "app/Widgets.h"

#include "app/AppContext.h"
#include "app/DirectoryWindow.h"
#include "app/SecretStore.h"
#include "store/Database.h"
#include "store/Libraries.h"
#include "store/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace gv {

// Sizes the settings' scroll area: all of them when the screen has room.
static void fitToScreen(QDialog* dialog);

// The window lives on the stack for the modal run and saves itself as it closes.
void ShowOptions(AppContext& ctx) {
    OptionsWindow w(ctx, ctx.mainWindow());
    ctx.dialogs().execDialog(&w);
}

PathParts splitPath(const QString& path) {
    PathParts p;
    // An empty path gives three empty parts.
    if (path.isEmpty()) return p;
    // The later of the two separators wins. "C:/music\a.mp3" gives dir "C:/music\" and file
    // "a.mp3". With no separator, slash is -1, dir is empty and file is the whole path.
    const int slash = qMax(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    p.dir = slash >= 0 ? path.left(slash + 1) : QString();
    p.file = path.mid(slash + 1);
    const int dot = path.indexOf('.');
    // For "C:\music\a.mp3" the extension is ".mp3"; with no '.' it is empty.
    p.ext = dot >= 0 ? path.mid(dot) : QString();
    return p;
}

namespace {

// A path box that is set only through its "..." chooser, and looks it: the
// window's colour behind the text, no stop for the Tab key (a click still
// selects the text for copying), and a tip that names the button.
void makeChooserBox(QLineEdit* text) {
    text->setReadOnly(true);
    text->setFocusPolicy(Qt::ClickFocus);
    QPalette p = text->palette();
    // Only the Active and Inactive groups take the Window colour as their Base; the Disabled group
    // keeps its own.
    for (auto group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::Base, p.color(group, QPalette::Window));
    text->setPalette(p);
    text->setToolTip("Set with the \"...\" button beside it");
}

} // namespace

// Each path row uses two grid rows: the label spans both columns at row*2, then the box and a
// 32-pixel "..." button sit at row*2+1. Row 2, for example, fills grid rows 4 and 5.
QLineEdit* OptionsWindow::addPathRow(QGridLayout* grid, int row, const QString& label,
                                     const char* textName, const char* buttonName,
                                     void (OptionsWindow::*choose)()) {
    auto* l = new QLabel(label, this);
    auto* text = new QLineEdit(this);
    text->setObjectName(textName);
    makeChooserBox(text);
    auto* button = new QPushButton("...", this);
    button->setObjectName(buttonName);
    button->setFixedWidth(32);
    // The button calls the given member chooser on this window.
    connect(button, &QPushButton::clicked, this, choose);
    grid->addWidget(l, row * 2, 0, 1, 2);
    grid->addWidget(text, row * 2 + 1, 0);
    grid->addWidget(button, row * 2 + 1, 1);
    return text;
}

OptionsWindow::OptionsWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), ctx_(ctx) {
    setObjectName("frmOptions");
    setWindowTitle("Set Options");
    setModal(true);

    auto* grid = new QGridLayout;
    txtPicDlg_ = addPathRow(grid, 0, "Directory for picture files:", "txtPicDlg", "cmdPicDlg",
                            &OptionsWindow::choosePictureDir);
    txtSndDlg_ = addPathRow(grid, 1, "Directory for sound files:", "txtSndDlg", "cmdSndDlg",
                            &OptionsWindow::chooseSoundDir);
    txtRADlg_ = addPathRow(grid, 2, "Program to open RealAudio ( .RA) sound files:", "txtRADlg",
                           "cmdRADlg", &OptionsWindow::chooseRAProgram);
    txtMP3Dlg_ = addPathRow(grid, 3, "Program to open MP3 sound files:", "txtMP3Dlg", "cmdMP3Dlg",
                            &OptionsWindow::chooseMP3Program);
    txtMP3dir_ = addPathRow(grid, 4, "Hard drive/path for MP3 files or CD-ROM drive:", "txtMP3dir",
                            "cmdMP3path", &OptionsWindow::chooseMP3Location);

    // The CD player row is built by hand because its checkbox shares a line with the path box.
    chkCDext_ = new QCheckBox("Use external CD player:", this);
    chkCDext_->setObjectName("chkCDext");
    txtCDDlg_ = new QLineEdit(this);
    txtCDDlg_->setObjectName("txtCDDlg");
    makeChooserBox(txtCDDlg_);
    auto* cmdCDDlg = new QPushButton("...", this);
    cmdCDDlg->setObjectName("cmdCDDlg");
    cmdCDDlg->setFixedWidth(32);
    connect(cmdCDDlg, &QPushButton::clicked, this, &OptionsWindow::chooseCDPlayer);
    auto* cdRow = new QHBoxLayout;
    cdRow->addWidget(chkCDext_);
    cdRow->addWidget(txtCDDlg_, 1);
    cdRow->addWidget(cmdCDDlg);

    chkDefLibrary_ = new QCheckBox("Tick and select default startup library:", this);
    chkDefLibrary_->setObjectName("chkDefLibrary");
    cmbDefLibrary_ = new QComboBox(this);
    cmbDefLibrary_->setObjectName("cmbDefLibrary");
    auto* defRow = new QHBoxLayout;
    defRow->addWidget(chkDefLibrary_);
    defRow->addWidget(cmbDefLibrary_, 1);

    auto* fontLabel =
        new QLabel("Font to be used when toggling fonts in note boxes using CTRL-ALT-f key "
                   "(usually use courier new fixed width font):",
                   this);
    fontLabel->setWordWrap(true);
    cmbFontList_ = new QComboBox(this);
    cmbFontList_->setObjectName("cmbFontList");

    // The setlist.fm API key: shown masked, kept in the credential store.
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel("setlist.fm API key:", this));
    txtSetlistFmKey_ = new QLineEdit(this);
    txtSetlistFmKey_->setObjectName("txtSetlistFmKey");
    txtSetlistFmKey_->setEchoMode(QLineEdit::Password);
    keyRow->addWidget(txtSetlistFmKey_, 1);
    lblKeyStore_ = new QLabel(this);
    lblKeyStore_->setObjectName("lblKeyStore");
    lblKeyStore_->setWordWrap(true);

    cmdClose_ = new QPushButton("&Close", this);
    cmdClose_->setObjectName("cmdClose");
    // Close goes through done(), which saves.
    connect(cmdClose_, &QPushButton::clicked, this, [this]() { done(QDialog::Accepted); });
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(cmdClose_);

    // The settings scroll when the screen is too low for all of them; Close
    // stays in sight below.
    auto* form = new QWidget(this);
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addLayout(grid);
    formLayout->addLayout(cdRow);
    formLayout->addLayout(defRow);
    formLayout->addWidget(fontLabel);
    formLayout->addWidget(cmbFontList_);
    formLayout->addLayout(keyRow);
    formLayout->addWidget(lblKeyStore_);
    // A minimum width of 480 keeps the form from shrinking. Horizontal scrolling is off, so only
    // the height ever scrolls.
    form->setMinimumWidth(480);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("scrOptions");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addLayout(closeRow);

    // load() runs before fitting, so the filled combos and the key-store label's visibility count
    // in the size hints.
    load();
    fitToScreen(this);
    // Once fitted, the layout fixes the dialog at its size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    centreOnScreen(this);
}

void fitToScreen(QDialog* dialog) {
    auto* scroll = dialog->findChild<QScrollArea*>("scrOptions");
    if (!scroll || !scroll->widget()) return;
    QWidget* form = scroll->widget();
    // The content size is the largest of the form's size hint, minimum size hint and minimum size.
    const QSize content =
        form->sizeHint().expandedTo(form->minimumSizeHint()).expandedTo(form->minimumSize());
    int height = content.height();
    // Uses the dialog's own screen if it has one, else the primary screen; with neither, the full
    // content height is kept.
    QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // Room for the title bar, the margins and the Close row.
        const QMargins m = dialog->layout()->contentsMargins();
        const int around = 48 + m.top() + m.bottom() + dialog->layout()->spacing() +
                           dialog->findChild<QPushButton*>("cmdClose")->sizeHint().height();
        // Example: a content height of 900, with 800 available and 120 needed around, gives 680,
        // so the area scrolls.
        height = std::min(height, screen->availableGeometry().height() - around);
    }
    // A vertical bar's width is added only when the height was cut, so the bar does not narrow the
    // content.
    const int bar = height < content.height() ? scroll->verticalScrollBar()->sizeHint().width() : 0;
    // Never lower than 120 pixels, even on a very low screen.
    scroll->setFixedSize(content.width() + bar, std::max(height, 120));
}

void OptionsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Fitted again once shown, then resized and centred with the sizes known at that moment.
    fitToScreen(this);
    adjustSize();
    centreOnScreen(this);
}

void OptionsWindow::load() {
    // A wait cursor shows while the lists and the font database are read, and is restored at the
    // end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList names;
    for (const auto& n : ctx_.libraries.sortedNames())
        names << QString::fromStdString(n);
    cmbDefLibrary_->addItems(names);
    // -1 shows no library until a default is found below.
    cmbDefLibrary_->setCurrentIndex(-1);

    for (QLineEdit* t : {txtPicDlg_, txtSndDlg_, txtRADlg_, txtMP3Dlg_})
        t->clear();
    // Path boxes are filled only with an open library whose variables can be read; otherwise they
    // stay empty.
    if (ctx_.hasLibrary()) {
        if (auto v = ctx_.session().variables()) {
            // A missing picture or sound path shows as an empty box.
            txtPicDlg_->setText(QString::fromStdString(v->picturePath.value_or("")));
            txtSndDlg_->setText(QString::fromStdString(v->soundPath.value_or("")));
            txtRADlg_->setText(QString::fromStdString(v->raProgram));
            txtMP3Dlg_->setText(QString::fromStdString(v->mp3Program));
            txtMP3dir_->setText(QString::fromStdString(v->mp3Base));
            txtCDDlg_->setText(QString::fromStdString(v->cdPlayer));
            chkCDext_->setChecked(v->cdExt);
        }
    }

    chkDefLibrary_->setChecked(false);
    // A default counts only with its flag set and a non-empty name.
    if (auto def = ReadDefaultLibrary(ctx_.libraries.programDir);
        def && def->flag && !def->name.empty()) {
        chkDefLibrary_->setChecked(true);
        // The match is exact and case-sensitive. A name no longer listed gives -1, an empty
        // choice, and save() then writes no default.
        cmbDefLibrary_->setCurrentIndex(cmbDefLibrary_->findText(
            QString::fromStdString(def->name), Qt::MatchExactly | Qt::MatchCaseSensitive));
    }

    QStringList fonts = QFontDatabase::families();
    fonts.sort(Qt::CaseInsensitive);
    cmbFontList_->addItems(fonts);
    // An empty note font, or one not installed, leaves no font selected; save() then keeps the
    // current note font.
    cmbFontList_->setCurrentIndex(ctx_.noteFont.isEmpty() ? -1
                                                          : cmbFontList_->findText(ctx_.noteFont));
    SecretStore& secrets = secretStore();
    txtSetlistFmKey_->setText(secrets.read(kSetlistFmKeyName));
    // The label shows only when the secret store is not persistent.
    lblKeyStore_->setText(secrets.persistent()
                              ? QString()
                              : "No credential store is available: the key is kept until the "
                                "program ends.");
    lblKeyStore_->setVisible(!lblKeyStore_->text().isEmpty());
    QApplication::restoreOverrideCursor();
}

void OptionsWindow::chooseDir(QLineEdit* text, const QString& title) {
    // A folder chooser; the setting keeps the folder with its closing '/'.
    // Without a folder yet: where the dialog service opens choosers.
    const QString start = text->text().isEmpty() ? QString() : splitPath(text->text()).dir;
    auto chosen = ctx_.dialogs().chooseDirectory(title, start);
    if (!chosen || chosen->isEmpty()) return;
    // Native separators become '/' and a closing '/' is added, so a chosen "C:\Pics" on Windows is
    // stored as "C:/Pics/".
    QString dir = QDir::fromNativeSeparators(*chosen);
    if (!dir.endsWith('/')) dir += '/';
    // A typed folder must exist.
    if (!QDir(dir).exists()) {
        ctx_.dialogs().fail("Please enter a valid filename and try again!", "Invalid filename!");
        return;
    }
    text->setText(dir);
}

void OptionsWindow::chooseProgram(QLineEdit* text, const QString& title) {
    FileRequest r;
    r.title = title;
    // An empty box starts the file dialog on the "*.exe" pattern; otherwise it starts on the
    // current program's folder and file name.
    if (text->text().isEmpty()) {
        r.fileName = "*.exe";
    } else {
        PathParts p = splitPath(text->text());
        r.directory = p.dir;
        r.fileName = p.file;
    }
    // There are two filter entries, .exe programs first (index 0) and then all files, and the
    // chosen file must exist.
    r.filter = "*.exe|*.exe|*.*|*.*";
    r.filterIndex = 0;
    r.mustExist = true;
    auto chosen = ctx_.dialogs().openFile(r);
    // Cancel or an empty answer leaves the box as it was.
    if (chosen && !chosen->isEmpty()) text->setText(*chosen);
}

void OptionsWindow::chooseMP3Location() {
    // The directory window starts from the current MP3 location and the program folder, and
    // reports which choice ended it.
    DirectoryWindow w(txtMP3dir_->text(), ctx_.programDir(), this);
    ctx_.dialogs().execDialog(&w);
    switch (w.dirChoice()) {
    case DirectoryWindow::Chosen: {
        // A trailing separator is trimmed, so "D:/music/" is shown as "D:/music".
        QString dir = w.chosenDir();
        // The root folder keeps its only separator.
        if (dir.size() > 1 && (dir.endsWith('/') || dir.endsWith('\\'))) dir.chop(1);
        txtMP3dir_->setText(dir);
        break;
    }
    case DirectoryWindow::Cleared:
        txtMP3dir_->clear();
        break;
    default:
        break; // Cancel, or the window's close box
    }
}

// Every way of closing passes through done(), because QDialog's accept and reject call it. The
// settings are therefore saved after Close, Esc or the close box alike.
void OptionsWindow::done(int result) {
    // saved_ keeps save() to one call even if done() runs again.
    if (!saved_) {
        saved_ = true;
        save();
    }
    QDialog::done(result);
}

void OptionsWindow::save() {
    // The library's settings, in one write.
    if (ctx_.hasLibrary()) {
        const QString pic = txtPicDlg_->text(), snd = txtSndDlg_->text();
        const QString ra = txtRADlg_->text(), mp3 = txtMP3Dlg_->text(), cd = txtCDDlg_->text();
        ProgramSettingsEdit edit;
        edit.picturePath = pic.toStdString();
        edit.soundPath = snd.toStdString();
        edit.raProgram = ra.toStdString();
        edit.mp3Program = mp3.toStdString();
        edit.cdPlayer = cd.toStdString();
        edit.mp3Base = txtMP3dir_->text().toStdString();
        edit.cdExt = chkCDext_->isChecked();
        Database* db = ctx_.session().db();
        // The context's picture and sound folders change only when the write succeeds, and only
        // for non-empty boxes, in the form NormalisePath gives.
        if (db && ctx_.session().report(SaveProgramSettings(*db, edit))) {
            if (!pic.isEmpty())
                ctx_.pictureDir = QString::fromStdString(NormalisePath(pic.toStdString()));
            if (!snd.isEmpty())
                ctx_.soundDir = QString::fromStdString(NormalisePath(snd.toStdString()));
        }
    }
    // The default library; a failed write keeps the old file.
    DefaultLibrary def;
    // Unticked, or ticked with no library chosen, writes the DefaultLibrary as
    // default-constructed.
    if (chkDefLibrary_->isChecked() && cmbDefLibrary_->currentIndex() >= 0) {
        def.flag = true;
        def.name = cmbDefLibrary_->currentText().toStdString();
    }
    WriteDefaultLibrary(ctx_.libraries.programDir, def);

    // With no font chosen, ctx_.noteFont is kept; the note-box toggle reads it at its next key
    // press.
    if (cmbFontList_->currentIndex() >= 0) ctx_.noteFont = cmbFontList_->currentText();
    const QString key = txtSetlistFmKey_->text().trimmed();
    // The trimmed key is written only when it differs from the stored one. An emptied box writes
    // an empty key; an unchanged box writes nothing.
    if (key != secretStore().read(kSetlistFmKeyName)) secretStore().write(kSetlistFmKeyName, key);
}

} // namespace gv
