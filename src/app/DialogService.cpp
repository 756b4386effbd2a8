#include "app/DialogService.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#ifdef GV_HAVE_MULTIMEDIA
#include <QAudioOutput>
#include <QMediaPlayer>
#endif

namespace gv {

DialogService::~DialogService() = default;

void DialogService::inform(const QString& text, const QString& title, MsgIcon icon, bool withBeep) {
    message({text, title, icon, MsgButtons::Ok, MsgAnswer::Ok, withBeep});
}

void DialogService::fail(const QString& text, const QString& title, MsgIcon icon) {
    message({text, title, icon, MsgButtons::Ok, MsgAnswer::Ok, true});
}

MsgAnswer DialogService::ask(const QString& text, const QString& title, MsgButtons buttons,
                             MsgAnswer defaultAnswer, MsgIcon icon, bool withBeep) {
    return message({text, title, icon, buttons, defaultAnswer, withBeep});
}

QStringList qtNameFilters(const QString& pairs) {
    QStringList parts = pairs.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        if (pattern == "*.*") pattern = "*";
        out << parts[i] + " (" + pattern.replace(';', ' ') + ")";
    }
    return out;
}

// ---------------------------------------------------------------------------

struct QtDialogService::Player {
#ifdef GV_HAVE_MULTIMEDIA
    QMediaPlayer media;
    QAudioOutput audio;
#endif
};

QtDialogService::QtDialogService(QObject* parent) : DialogService(parent) {}

QtDialogService::~QtDialogService() {
    delete player_;
}

static QWidget* activeParent() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    return w;
}

void QtDialogService::beep() {
    QApplication::beep();
}

MsgAnswer QtDialogService::message(const MessageRequest& r) {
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
    if (buttons.testFlag(toButton(r.defaultAnswer)))
        box.setDefaultButton(toButton(r.defaultAnswer));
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
    bool ok = false;
    QString s =
        QInputDialog::getText(activeParent(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok) return std::nullopt;
    return s;
}

static void prepare(QFileDialog& dlg, const FileRequest& r) {
    dlg.setWindowTitle(r.title);
    dlg.setDirectory(r.directory.isEmpty() ? QDir::currentPath() : r.directory);
    QStringList filters = qtNameFilters(r.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        dlg.selectNameFilter(filters.value(r.filterIndex, filters.first()));
    }
    if (!r.fileName.isEmpty() && !r.fileName.contains('*')) dlg.selectFile(r.fileName);
    dlg.setOption(QFileDialog::ReadOnly, false);
}

std::optional<QString> QtDialogService::openFile(const FileRequest& r) {
    QFileDialog dlg(activeParent());
    prepare(dlg, r);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first();
}

std::optional<QStringList> QtDialogService::openFiles(const FileRequest& r) {
    QFileDialog dlg(activeParent());
    prepare(dlg, r);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFiles);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles();
}

std::optional<QString> QtDialogService::saveFile(const FileRequest& r) {
    QFileDialog dlg(activeParent());
    prepare(dlg, r);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first();
}

std::optional<QString> QtDialogService::chooseDirectory(const QString& title,
                                                        const QString& startDir) {
    QString d = QFileDialog::getExistingDirectory(activeParent(), title, startDir);
    if (d.isEmpty()) return std::nullopt;
    return d;
}

int QtDialogService::execDialog(QDialog* dialog) {
    return dialog->exec();
}

LaunchResult QtDialogService::startProgram(const QString& program, const QStringList& arguments) {
    LaunchResult r;
    QFileInfo fi(program);
    if (!fi.exists() && QStandardPaths::findExecutable(program).isEmpty()) {
        return {false, 2, "The program " + program + " was not found"};
    }
    if (!QProcess::startDetached(program, arguments)) {
        return {false, 5, "The program " + program + " could not be started"};
    }
    return r;
}

bool QtDialogService::canOpenDocument(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    return !QStandardPaths::findExecutable("xdg-open").isEmpty();
}

LaunchResult QtDialogService::openDocument(const QString& path) {
    if (!QFileInfo::exists(path)) return {false, 2, "File not found"};
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return {false, 31, "No program is associated with this file"};
    return {};
}

void QtDialogService::showHelp(const QString& path) {
    // One viewer window, reused for every page; its links stay inside it.
    static QPointer<QTextBrowser> viewer;
    if (!viewer) {
        viewer = new QTextBrowser;
        viewer->setObjectName("frmHelpViewer");
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->setOpenExternalLinks(false);
        viewer->resize(760, 640);
    }
    viewer->setSource(QUrl::fromLocalFile(path));
    viewer->setWindowTitle("Gigvault Help - " + viewer->documentTitle());
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

LaunchResult QtDialogService::openUrl(const QString& url) {
    if (!QDesktopServices::openUrl(QUrl(url))) return {false, 31, "No program opens " + url};
    return {};
}

LaunchResult QtDialogService::playSound(const QString& path) {
#ifdef GV_HAVE_MULTIMEDIA
    if (!QFileInfo::exists(path)) return {false, 2, "File not found"};
    if (!player_) {
        player_ = new Player;
        player_->media.setAudioOutput(&player_->audio);
        connect(&player_->media, &QMediaPlayer::positionChanged, this,
                [this](qint64 pos) { emit soundPosition(pos, player_->media.duration()); });
        connect(&player_->media, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus s) {
                    if (s == QMediaPlayer::EndOfMedia) emit soundFinished();
                });
    }
    player_->media.setSource(QUrl::fromLocalFile(path));
    player_->media.play();
    if (player_->media.error() != QMediaPlayer::NoError)
        return {false, static_cast<int>(player_->media.error()), player_->media.errorString()};
    return {};
#else
    Q_UNUSED(path);
    return {false, 1, "Sound playback is not available in this build"};
#endif
}

void QtDialogService::stopSound() {
#ifdef GV_HAVE_MULTIMEDIA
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
    if (!player_ || player_->media.playbackState() != QMediaPlayer::PausedState) return false;
    player_->media.play();
    return true;
#else
    return false;
#endif
}

void QtDialogService::endProgram(int exitCode) {
    exitRequested_ = true;
    exitCode_ = exitCode;
    QApplication::closeAllWindows();
    QApplication::exit(exitCode);
}

} // namespace gv
