/*
 * Implements the dialog service. The base class turns inform, fail and ask into one MessageRequest
 * for message(). It also wraps each chooser so that it opens in a settled folder and records the
 * folder of whatever was chosen. QtDialogService carries those requests out with Qt widgets,
 * parenting each box to the active modal widget or the active window. It adds program launching,
 * documents, URLs, a reused help viewer and sound through a player built on first use. The home
 * and last folders live in the base class, so every chooser of one service shares them.
 */
#include "app/DialogService.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <algorithm>

#ifdef GV_HAVE_MULTIMEDIA
#include <QAudioOutput>
#include <QMediaPlayer>
#endif

namespace gv {

DialogService::~DialogService() = default;

void DialogService::inform(const QString& text, const QString& title, MsgIcon icon, bool withBeep) {
    // inform offers a single Ok button and beeps only when asked; the Ok default answer always
    // matches that button.
    message({text, title, icon, MsgButtons::Ok, MsgAnswer::Ok, withBeep});
}

void DialogService::fail(const QString& text, const QString& title, MsgIcon icon) {
    // This is the same single-Ok box as inform, but the beep is forced on.
    message({text, title, icon, MsgButtons::Ok, MsgAnswer::Ok, true});
}

MsgAnswer DialogService::ask(const QString& text, const QString& title, MsgButtons buttons,
                             MsgAnswer defaultAnswer, MsgIcon icon, bool withBeep) {
    return message({text, title, icon, buttons, defaultAnswer, withBeep});
}

// ---------------------------------------------------------------------------
// Where choosers open.

namespace {

bool isFolder(const QString& dir) {
    // Empty text never counts as a folder, whatever QFileInfo would make of it.
    return !dir.isEmpty() && QFileInfo(dir).isDir();
}

// The working directory is where the program happened to be started (its
// build folder, say), never a folder the collector chose.
bool isWorkingDirectory(const QString& dir) {
    // Both sides are made absolute and cleaned, so "." or a trailing slash still compares equal to
    // the current directory.
    return QDir::cleanPath(QFileInfo(dir).absoluteFilePath()) ==
           QDir::cleanPath(QDir::currentPath());
}

} // namespace

QString DialogService::startFolder(const QString& requested) const {
    const QString asked = QDir::fromNativeSeparators(requested);
    // The fallback order is the requested folder (unless it is missing or is the working
    // directory), then the last folder chosen in this run, then the home folder, then the working
    // directory. The check uses forward slashes, but the requested string is returned unchanged.
    // Example: requested "" with an existing lastFolder_ "/music" gives "/music".
    if (isFolder(asked) && !isWorkingDirectory(asked)) return requested;
    if (isFolder(lastFolder_)) return lastFolder_;
    if (isFolder(homeFolder_)) return homeFolder_;
    return QDir::currentPath();
}

FileRequest DialogService::placed(const FileRequest& request) const {
    // Only the directory changes; title, filter, index, file name and mustExist reach the picker
    // as given.
    FileRequest r = request;
    r.directory = startFolder(request.directory);
    return r;
}

void DialogService::noteFolder(const QString& folder) {
    // A path that is not an existing folder is ignored, so lastFolder_ keeps its earlier value.
    if (isFolder(folder)) lastFolder_ = folder;
}

std::optional<QString> DialogService::openFile(const FileRequest& request) {
    auto file = pickOpenFile(placed(request));
    // A cancelled chooser (nullopt) or an empty name leaves the last folder alone; otherwise the
    // chosen file's parent folder becomes the next start folder.
    if (file && !file->isEmpty()) noteFolder(QFileInfo(*file).absolutePath());
    return file;
}

std::optional<QStringList> DialogService::openFiles(const FileRequest& request) {
    auto files = pickOpenFiles(placed(request));
    // Only the first selected file's folder is recorded.
    if (files && !files->isEmpty()) noteFolder(QFileInfo(files->first()).absolutePath());
    return files;
}

std::optional<QString> DialogService::saveFile(const FileRequest& request) {
    auto file = pickSaveFile(placed(request));
    if (file && !file->isEmpty()) noteFolder(QFileInfo(*file).absolutePath());
    return file;
}

std::optional<QString> DialogService::chooseDirectory(const QString& title,
                                                      const QString& startDir) {
    auto dir = pickDirectory(title, startFolder(startDir));
    // For a directory choice, the chosen folder itself, not its parent, becomes the last folder.
    if (dir && !dir->isEmpty()) noteFolder(QFileInfo(*dir).absoluteFilePath());
    return dir;
}

QStringList qtNameFilters(const QString& pairs) {
    QStringList parts = pairs.split('|');
    QStringList out;
    // Walks the parts two at a time as caption and pattern; a trailing caption without a pattern
    // is dropped. "*.*" becomes "*" so that names without a dot also match, and semicolons become
    // spaces, which is how Qt separates patterns. Example: "Audio|*.wav;*.mid|All|*.*" gives
    // "Audio (*.wav *.mid)" and "All (*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        if (pattern == "*.*") pattern = "*";
        out << parts[i] + " (" + pattern.replace(';', ' ') + ")";
    }
    return out;
}

int titleBarWidth(const QString& title) {
    // Window managers draw titles bold and often a size larger than the
    // program's font, beside an icon and three buttons.
    QFont font = QApplication::font();
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(title);
    // The estimate adds a quarter of the bold text width for a larger title font, plus 150 pixels
    // for the icon and buttons. Example: a title 200 pixels wide gives 200 + 50 + 150 = 400. When
    // a primary screen exists, the width is capped at nine tenths of its available width.
    int width = text + text / 4 + 150;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    return width;
}

// ---------------------------------------------------------------------------

struct QtDialogService::Player {
#ifdef GV_HAVE_MULTIMEDIA
    // The player and its audio output exist only when Qt Multimedia is built in; otherwise Player
    // is empty and playSound reports that playback is unavailable.
    QMediaPlayer media;
    QAudioOutput audio;
#endif
};

QtDialogService::QtDialogService(QObject* parent) : DialogService(parent) {}

QtDialogService::~QtDialogService() {
    // player_ is created on the first playSound and owned here; deleting it while still null is a
    // no-op.
    delete player_;
}

static QWidget* activeParent() {
    // A modal widget is preferred as parent so that a new box stacks above an open dialog; with
    // neither a modal widget nor an active window, the box has no parent.
    QWidget* w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    return w;
}

void QtDialogService::beep() {
    QApplication::beep();
}

MsgAnswer QtDialogService::message(const MessageRequest& r) {
    // The beep comes before exec, so it sounds as the box appears rather than after it closes.
    if (r.beep) beep();
    QMessageBox box(activeParent());
    box.setWindowTitle(r.title);
    box.setText(r.text);
    switch (r.icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    // toButton maps an answer to the matching Qt button; the final return only covers values
    // outside the enum.
    auto toButton = [](MsgAnswer a) {
        switch (a) {
        case MsgAnswer::Ok:
            return QMessageBox::Ok;
        case MsgAnswer::Cancel:
            return QMessageBox::Cancel;
        case MsgAnswer::Yes:
            return QMessageBox::Yes;
        case MsgAnswer::No:
            return QMessageBox::No;
        }
        return QMessageBox::Ok;
    };
    QMessageBox::StandardButtons buttons;
    switch (r.buttons) {
    case MsgButtons::Ok:
        buttons = QMessageBox::Ok;
        break;
    case MsgButtons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MsgButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MsgButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    box.setStandardButtons(buttons);
    // The default is set only when that button is in the box, so a Yes default on an OkCancel box
    // leaves Qt's own choice.
    if (buttons.testFlag(toButton(r.defaultAnswer)))
        box.setDefaultButton(toButton(r.defaultAnswer));
    // A short text would give a box narrower than its title; a strut in the
    // box's own layout keeps it wide enough (the box sets its size itself).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(titleBarWidth(r.title), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    // Any result other than the four buttons is read from the box's buttons: YesNo gives No, Ok
    // gives Ok, and OkCancel or YesNoCancel give Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    default: // closed by Esc or the close box
        if (r.buttons == MsgButtons::YesNo) return MsgAnswer::No;
        return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
}

std::optional<QString> QtDialogService::input(const QString& prompt, const QString& title,
                                              const QString& defaultText) {
    QInputDialog dlg(activeParent());
    dlg.setWindowTitle(title);
    dlg.setLabelText(prompt);
    dlg.setTextValue(defaultText);
    // The box's layout sets its size from its controls: the prompt is
    // made wide enough for the title.
    if (auto* label = dlg.findChild<QLabel*>()) label->setMinimumWidth(titleBarWidth(title) - 24);
    // Cancel yields nullopt, while an accepted empty text yields an empty string, so callers can
    // tell the two apart.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.textValue();
}

static void prepare(QFileDialog& dlg, const FileRequest& r) {
    dlg.setWindowTitle(r.title);
    // An empty directory falls back to the working directory.
    dlg.setDirectory(r.directory.isEmpty() ? QDir::currentPath() : r.directory);
    QStringList filters = qtNameFilters(r.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // A filterIndex outside the list selects the first filter.
        dlg.selectNameFilter(filters.value(r.filterIndex, filters.first()));
    }
    // A pre-filled name holding '*' is treated as a pattern and not put in the name box.
    if (!r.fileName.isEmpty() && !r.fileName.contains('*')) dlg.selectFile(r.fileName);
    // ReadOnly is switched off, leaving the dialog's file model writable.
    dlg.setOption(QFileDialog::ReadOnly, false);
}

std::optional<QString> QtDialogService::pickOpenFile(const FileRequest& r) {
    QFileDialog dlg(activeParent());
    prepare(dlg, r);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // mustExist chooses between existing files only and any name, so with false the user may type
    // a file that is not there yet.
    dlg.setFileMode(r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // An accepted dialog with no selected file is treated like Cancel.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first();
}

std::optional<QStringList> QtDialogService::pickOpenFiles(const FileRequest& r) {
    QFileDialog dlg(activeParent());
    prepare(dlg, r);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // Several files must always exist; mustExist is not consulted here.
    dlg.setFileMode(QFileDialog::ExistingFiles);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles();
}

std::optional<QString> QtDialogService::pickSaveFile(const FileRequest& r) {
    QFileDialog dlg(activeParent());
    prepare(dlg, r);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first();
}

std::optional<QString> QtDialogService::pickDirectory(const QString& title,
                                                      const QString& startDir) {
    // Qt returns an empty string on Cancel, which becomes nullopt here.
    QString d = QFileDialog::getExistingDirectory(activeParent(), title, startDir);
    if (d.isEmpty()) return std::nullopt;
    return d;
}

int QtDialogService::execDialog(QDialog* dialog) {
    // exec blocks in a nested event loop; the dialog is neither deleted nor given any result
    // beyond exec's.
    return dialog->exec();
}

LaunchResult QtDialogService::startProgram(const QString& program, const QStringList& arguments) {
    LaunchResult r;
    QFileInfo fi(program);
    // A program counts as found when its path exists or the executable search path finds it;
    // otherwise the result is code 2.
    if (!fi.exists() && QStandardPaths::findExecutable(program).isEmpty()) {
        return {false, 2, "The program " + program + " was not found"};
    }
    // The program is started detached, so there is no wait and no exit code; a start failure is
    // code 5.
    if (!QProcess::startDetached(program, arguments)) {
        return {false, 5, "The program " + program + " could not be started"};
    }
    // A default LaunchResult means success with code 0.
    return r;
}

bool QtDialogService::canOpenDocument(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    // The file must exist and xdg-open must be on the path; the check does not ask which program
    // would open this file.
    return !QStandardPaths::findExecutable("xdg-open").isEmpty();
}

LaunchResult QtDialogService::openDocument(const QString& path) {
    if (!QFileInfo::exists(path)) return {false, 2, "File not found"};
    // A failure from QDesktopServices maps to code 31.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return {false, 31, "No program is associated with this file"};
    return {};
}

void QtDialogService::showHelp(const QString& path) {
    // One viewer window, reused for every page; its links stay inside it.
    static QPointer<QTextBrowser> viewer;
    // The static QPointer is shared by every service and turns null once the viewer closes and
    // deletes itself, so the next call builds a fresh window.
    if (!viewer) {
        viewer = new QTextBrowser;
        viewer->setObjectName("frmHelpViewer");
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->setOpenExternalLinks(false);
        viewer->resize(760, 640);
    }
    viewer->setSource(QUrl::fromLocalFile(path));
    // The title is read after setSource, so it shows the loaded page's own document title.
    viewer->setWindowTitle("Gigvault Help - " + viewer->documentTitle());
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

LaunchResult QtDialogService::openUrl(const QString& url) {
    // Unlike openDocument, no existence check is made; any failure to open is code 31.
    if (!QDesktopServices::openUrl(QUrl(url))) return {false, 31, "No program opens " + url};
    return {};
}

LaunchResult QtDialogService::playSound(const QString& path) {
#ifdef GV_HAVE_MULTIMEDIA
    if (!QFileInfo::exists(path)) return {false, 2, "File not found"};
    // The player and its two connections are made once, on the first play; later calls reuse them,
    // so the signals are not connected twice.
    if (!player_) {
        player_ = new Player;
        player_->media.setAudioOutput(&player_->audio);
        connect(&player_->media, &QMediaPlayer::positionChanged, this,
                [this](qint64 pos) { emit soundPosition(pos, player_->media.duration()); });
        connect(&player_->media, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus s) {
                    // Only the EndOfMedia status emits soundFinished.
                    if (s == QMediaPlayer::EndOfMedia) emit soundFinished();
                });
    }
    // Setting a new source replaces any clip still playing.
    player_->media.setSource(QUrl::fromLocalFile(path));
    player_->media.play();
    if (player_->media.error() != QMediaPlayer::NoError)
        return {false, static_cast<int>(player_->media.error()), player_->media.errorString()};
    return {};
#else
    Q_UNUSED(path);
    // Code 1 marks a build without Qt Multimedia.
    return {false, 1, "Sound playback is not available in this build"};
#endif
}

void QtDialogService::stopSound() {
#ifdef GV_HAVE_MULTIMEDIA
    // Before the first playSound there is no player, so stop and pause do nothing.
    if (player_) player_->media.stop();
#endif
}

void QtDialogService::pauseSound() {
#ifdef GV_HAVE_MULTIMEDIA
    if (player_) player_->media.pause();
#endif
}

bool QtDialogService::resumeSound() {
#ifdef GV_HAVE_MULTIMEDIA
    // Resume acts only from the paused state, so a stopped or finished clip is not restarted and
    // false is returned.
    if (!player_ || player_->media.playbackState() != QMediaPlayer::PausedState) return false;
    player_->media.play();
    return true;
#else
    return false;
#endif
}

void QtDialogService::endProgram(int exitCode) {
    // The flag and code are stored first, then the windows are closed so their close handling
    // runs, then the event loop is told to return exitCode.
    exitRequested_ = true;
    exitCode_ = exitCode;
    QApplication::closeAllWindows();
    QApplication::exit(exitCode);
}

} // namespace gv
