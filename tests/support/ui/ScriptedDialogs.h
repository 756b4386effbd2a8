// The scripted stand-in for the dialog service in window tests: it records
// every message, input box, chooser, modal window, program start and opened
// document, and answers from queues the test fills before the action.
//
//   ScriptedDialogs dlg;
//   dlg.queueAnswer(gv::MsgAnswer::Yes);           // next message box
//   dlg.queueInput("Pink Floyd");                   // next input box
//   dlg.queueDialog([](QDialog* d) { ...; return QDialog::Accepted; });
//   ... action ...
//   QCOMPARE(dlg.lastMessage().title, "Close?");
//
// With an empty queue a message box gets its default answer, an input box
// and a chooser are cancelled and a modal window is rejected; each such case
// is also listed in unscripted() (a message with only an OK button is just
// recorded). When the fake goes away inside a test function that has not
// already failed, the test fails if anything was asked unscripted or a
// queued answer was never used, so every test states what it expects.
#pragma once

#include "app/DialogService.h"

#include <QDialog>
#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>
#include <optional>

namespace gv::test {

struct RecordedMessage {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultAnswer = MsgAnswer::Ok;
    bool beep = false;
    MsgAnswer answer = MsgAnswer::Ok;
};

struct RecordedInput {
    QString prompt;
    QString title;
    QString defaultText;
};

struct RecordedLaunch {
    QString program; // program, document path or URL
    QStringList arguments;
};

class ScriptedDialogs : public DialogService {
    Q_OBJECT
public:
    using DialogScript = std::function<int(QDialog*)>;

    explicit ScriptedDialogs(QObject* parent = nullptr) : DialogService(parent) {}
    ~ScriptedDialogs() override;

    // --- scripting -------------------------------------------------------
    void queueAnswer(MsgAnswer a) { answers_.enqueue(a); }
    void queueInput(std::optional<QString> text) { inputs_.enqueue(std::move(text)); }
    // Answers for openFile(s) / saveFile / chooseDirectory, in call order.
    void queueFile(std::optional<QString> path) { files_.enqueue(std::move(path)); }
    // Runs against the next modal window while it is shown; returns the
    // window's result. When the script closes the window itself (by clicking
    // its buttons) the window's own result is returned.
    void queueDialog(DialogScript script) { dialogs_.enqueue(std::move(script)); }
    // canOpenDocument: true for an existing file unless set to false here.
    void setCanOpenDocuments(bool can) { canOpen_ = can; }
    void setOpenDocumentResult(LaunchResult r) { openResult_ = r; }
    void setStartProgramResult(LaunchResult r) { startResult_ = r; }

    // --- what happened ---------------------------------------------------
    QList<RecordedMessage> messages;
    QList<RecordedInput> inputs;
    QList<FileRequest> fileRequests;
    QStringList dialogsShown; // objectName of each modal window, in order
    QList<RecordedLaunch> programsStarted;
    QStringList documentsOpened; // documents and URLs
    QStringList helpShown;       // pages shown in the program's help viewer
    QStringList soundsPlayed;
    int beeps = 0; // every beep, those of messages included
    int endProgramCalls = 0;
    int lastExitCode = 0;

    const RecordedMessage& lastMessage() const { return messages.last(); }
    bool hasMessage(const QString& title) const;
    // What was asked without a scripted answer ("message: <title>", ...).
    const QStringList& unscripted() const { return unscripted_; }
    // Queued answers nobody asked for ("2 message answers", ...).
    QStringList unused() const;
    // Fails the running test if unscripted() or unused() is not empty, then
    // forgets both (the destructor calls it).
    void verifyAllScripted();
    void clear();

    // --- the service -----------------------------------------------------
    void beep() override { ++beeps; }
    MsgAnswer message(const MessageRequest& request) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    int execDialog(QDialog* dialog) override;
    LaunchResult startProgram(const QString& program, const QStringList& arguments) override;
    bool canOpenDocument(const QString& path) override;
    LaunchResult openDocument(const QString& path) override;
    void showHelp(const QString& path) override { helpShown << path; }
    LaunchResult openUrl(const QString& url) override;
    LaunchResult playSound(const QString& path) override;
    void stopSound() override {}
    void endProgram(int exitCode) override;

protected:
    // fileRequests record each request with the folder it opens in.
    std::optional<QString> pickOpenFile(const FileRequest& request) override;
    std::optional<QString> pickSaveFile(const FileRequest& request) override;
    std::optional<QString> pickDirectory(const QString& title, const QString& startDir) override;

private:
    std::optional<QString> nextFile(const QString& what);

    QQueue<MsgAnswer> answers_;
    QQueue<std::optional<QString>> inputs_;
    QQueue<std::optional<QString>> files_;
    QQueue<DialogScript> dialogs_;
    QStringList unscripted_;
    bool canOpen_ = true;
    LaunchResult openResult_;
    LaunchResult startResult_;
};

} // namespace gv::test
