// Every interaction with the user that a test must control: message boxes
// (with their beep), input boxes, file and directory choosers, modal
// windows, external programs, documents and URLs, sound clips, and ending
// the program. Windows never call QMessageBox, QFileDialog or QProcess
// themselves; they go through the service of the application context.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QDialog;

namespace gv {

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultAnswer = MsgAnswer::Ok;
    bool beep = false; // beep before the box shows
};

// A file chooser. Filters are written as pairs "caption|pattern|caption|pattern"
// ("*.exe|*.exe|*.*|*.*"); the first pair is selected unless filterIndex says
// otherwise.
struct FileRequest {
    QString title;
    // Where it opens. Empty (or the working directory, which the collector
    // never chose): the folder last used in this run, else the library folder.
    QString directory;
    QString fileName; // pre-filled name
    QString filter;
    int filterIndex = 0;
    bool mustExist = true; // the chosen file (and its folder) must exist
};

// The outcome of starting a program or opening a document.
struct LaunchResult {
    bool ok = true;
    int code = 0;
    QString error;
};

class DialogService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DialogService() override;

    virtual void beep() = 0;
    virtual MsgAnswer message(const MessageRequest& request) = 0;

    // Shorthands over message().
    void inform(const QString& text, const QString& title, MsgIcon icon = MsgIcon::Information,
                bool withBeep = false);
    // Beep, then the message: the usual shape of a failure report.
    void fail(const QString& text, const QString& title, MsgIcon icon = MsgIcon::Critical);
    MsgAnswer ask(const QString& text, const QString& title, MsgButtons buttons,
                  MsgAnswer defaultAnswer, MsgIcon icon = MsgIcon::Question, bool withBeep = false);

    // Input box: nothing on Cancel.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& defaultText = {}) = 0;

    // File and folder choosers: nothing on Cancel. Each opens in the folder
    // it asks for when that exists, else in the folder of the last choice
    // made in this run, else in the library folder; a choice becomes the
    // last folder used.
    std::optional<QString> openFile(const FileRequest& request);
    // Several existing files at once.
    std::optional<QStringList> openFiles(const FileRequest& request);
    std::optional<QString> saveFile(const FileRequest& request);
    std::optional<QString> chooseDirectory(const QString& title, const QString& startDir);

    // The library folder: where a chooser opens before any choice is made.
    void setHomeFolder(const QString& dir) { homeFolder_ = dir; }
    QString homeFolder() const { return homeFolder_; }
    // The folder of the last choice in this run (empty before one).
    QString lastFolder() const { return lastFolder_; }
    // Where a chooser asking for `requested` opens (see above).
    QString startFolder(const QString& requested) const;

    // Shows a window modally and returns its result (QDialog::Accepted or
    // Rejected). The window is not deleted.
    virtual int execDialog(QDialog* dialog) = 0;

    // Starts a program with an argument list, never through a shell.
    virtual LaunchResult startProgram(const QString& program, const QStringList& arguments) = 0;
    // True when the system knows a program to show this file with.
    virtual bool canOpenDocument(const QString& path) = 0;
    // Opens a file with the program the system associates with it.
    virtual LaunchResult openDocument(const QString& path) = 0;
    virtual LaunchResult openUrl(const QString& url) = 0;
    // Shows a help page in the program's own help viewer (when no web
    // browser is there to show it).
    virtual void showHelp(const QString& path) = 0;

    // Sound clips (WAV; MIDI where the system has a decoder). playSound
    // reports progress through soundPosition and the end through
    // soundFinished.
    virtual LaunchResult playSound(const QString& path) = 0;
    virtual void stopSound() = 0;
    // Pauses the clip that plays; resumeSound() goes on from there (false
    // when there is nothing to resume). Without a pause of its own a service
    // stops instead.
    virtual void pauseSound() { stopSound(); }
    virtual bool resumeSound() { return false; }

    // Ends the program (after "Programming error!" or the Open Library
    // window's Exit).
    virtual void endProgram(int exitCode = 0) = 0;

signals:
    void soundPosition(qint64 positionMs, qint64 durationMs);
    void soundFinished();

protected:
    // The choosers themselves, given the request with its start folder
    // settled.
    virtual std::optional<QString> pickOpenFile(const FileRequest& request) = 0;
    // By default the one file pickOpenFile chooses.
    virtual std::optional<QStringList> pickOpenFiles(const FileRequest& request) {
        auto f = pickOpenFile(request);
        return f ? std::optional<QStringList>(QStringList{*f}) : std::nullopt;
    }
    virtual std::optional<QString> pickSaveFile(const FileRequest& request) = 0;
    virtual std::optional<QString> pickDirectory(const QString& title, const QString& startDir) = 0;

private:
    FileRequest placed(const FileRequest& request) const;
    void noteFolder(const QString& folder);

    QString homeFolder_;
    QString lastFolder_;
};

// The production service: Qt message boxes and file dialogs, QProcess,
// QDesktopServices, QMediaPlayer when Qt Multimedia is present.
class QtDialogService : public DialogService {
    Q_OBJECT
public:
    explicit QtDialogService(QObject* parent = nullptr);
    ~QtDialogService() override;

    void beep() override;
    MsgAnswer message(const MessageRequest& request) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    int execDialog(QDialog* dialog) override;
    LaunchResult startProgram(const QString& program, const QStringList& arguments) override;
    bool canOpenDocument(const QString& path) override;
    LaunchResult openDocument(const QString& path) override;
    void showHelp(const QString& path) override;
    LaunchResult openUrl(const QString& url) override;
    LaunchResult playSound(const QString& path) override;
    void stopSound() override;
    void pauseSound() override;
    bool resumeSound() override;
    void endProgram(int exitCode) override;

    // Set once endProgram ran; start-up checks it before entering the event
    // loop (an exit requested before the loop runs would otherwise be lost).
    bool exitRequested() const { return exitRequested_; }
    int exitCode() const { return exitCode_; }

protected:
    std::optional<QString> pickOpenFile(const FileRequest& request) override;
    std::optional<QStringList> pickOpenFiles(const FileRequest& request) override;
    std::optional<QString> pickSaveFile(const FileRequest& request) override;
    std::optional<QString> pickDirectory(const QString& title, const QString& startDir) override;

private:
    bool exitRequested_ = false;
    int exitCode_ = 0;
    struct Player;
    Player* player_ = nullptr;
};

// "*.exe|*.exe|*.*|*.*" as Qt name filters ("*.exe (*.exe)", "*.* (*)").
QStringList qtNameFilters(const QString& pairs);

// The width a message box needs so that the window manager's title bar shows
// its whole title (text, icon and buttons of the bar).
int titleBarWidth(const QString& title);

} // namespace gv
