/*
 * Implements the scripted dialog fake: each service call records its request in a public list and
 * takes its answer from the front of the matching queue the test filled. Message boxes, input
 * boxes, the three choosers (through nextFile) and modal windows each dequeue one entry per call.
 * With an empty queue they fall back to a default answer or a cancel, and every case except an
 * OK-only message is noted in unscripted_. verifyAllScripted, also run by the destructor, turns
 * leftover unscripted requests and unused queue entries into one test failure, then empties them.
 * Launch calls only record and return preset results.
 */
#include "support/ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

namespace gv::test {

bool ScriptedDialogs::hasMessage(const QString& title) const {
    for (const auto& m : messages)
        if (m.title == title) return true;
    return false;
}

ScriptedDialogs::~ScriptedDialogs() {
    verifyAllScripted();
}

QStringList ScriptedDialogs::unused() const {
    QStringList out;
    // Zero counts are skipped, so a fully consumed fake yields an empty list; two leftover answers
    // give "2 message answer(s)".
    auto add = [&out](qsizetype n, const char* what) {
        if (n > 0) out << QString("%1 %2").arg(n).arg(what);
    };
    add(answers_.size(), "message answer(s)");
    add(inputs_.size(), "input answer(s)");
    add(files_.size(), "file answer(s)");
    add(dialogs_.size(), "window script(s)");
    return out;
}

void ScriptedDialogs::verifyAllScripted() {
    // Outside a test function, or after the test has already failed (a failed
    // check returns early and leaves its answers queued), there is nothing to add.
    if (QTest::currentTestFunction() && !QTest::currentTestFailed()) {
        QStringList problems;
        if (!unscripted_.isEmpty()) problems << "asked without a script: " + unscripted_.join("; ");
        const QStringList left = unused();
        if (!left.isEmpty()) problems << "queued but never used: " + left.join(", ");
        if (!problems.isEmpty())
            QTest::qFail(qPrintable("Scripted dialogs: " + problems.join(" | ")), __FILE__,
                         __LINE__);
    }
    // The queues are emptied even when nothing was reported, so a later call, such as the
    // destructor's after an explicit one, does not report the same leftovers again.
    unscripted_.clear();
    answers_.clear();
    inputs_.clear();
    files_.clear();
    dialogs_.clear();
}

// Only the recorded history and unscripted_ are reset here; queued answers and preset results
// stay, so a test can restart its observations without losing its script.
void ScriptedDialogs::clear() {
    messages.clear();
    inputs.clear();
    fileRequests.clear();
    dialogsShown.clear();
    programsStarted.clear();
    documentsOpened.clear();
    soundsPlayed.clear();
    unscripted_.clear();
    beeps = 0;
    endProgramCalls = 0;
}

MsgAnswer ScriptedDialogs::message(const MessageRequest& r) {
    if (r.beep) ++beeps;
    // The answer starts as the request's default, so a message with an empty queue returns
    // defaultAnswer and is recorded with it.
    RecordedMessage m{r.text, r.title, r.icon, r.buttons, r.defaultAnswer, r.beep, r.defaultAnswer};
    if (!answers_.isEmpty()) {
        m.answer = answers_.dequeue();
    } else if (r.buttons != MsgButtons::Ok) {
        unscripted_ << "message: " + r.title;
    }
    messages << m;
    return m.answer;
}

std::optional<QString> ScriptedDialogs::input(const QString& prompt, const QString& title,
                                              const QString& defaultText) {
    inputs << RecordedInput{prompt, title, defaultText};
    if (inputs_.isEmpty()) {
        unscripted_ << "input: " + title;
        return std::nullopt;
    }
    return inputs_.dequeue();
}

std::optional<QString> ScriptedDialogs::nextFile(const QString& what) {
    if (files_.isEmpty()) {
        unscripted_ << what;
        return std::nullopt;
    }
    return files_.dequeue();
}

std::optional<QString> ScriptedDialogs::pickOpenFile(const FileRequest& r) {
    fileRequests << r;
    return nextFile("openFile: " + r.title);
}

std::optional<QString> ScriptedDialogs::pickSaveFile(const FileRequest& r) {
    fileRequests << r;
    return nextFile("saveFile: " + r.title);
}

std::optional<QString> ScriptedDialogs::pickDirectory(const QString& title,
                                                      const QString& startDir) {
    FileRequest r;
    r.title = title;
    r.directory = startDir;
    fileRequests << r;
    return nextFile("chooseDirectory: " + title);
}

int ScriptedDialogs::execDialog(QDialog* dialog) {
    dialogsShown << dialog->objectName();
    // Preset to Rejected, so a script that only hides the window still leaves Rejected as its
    // result().
    dialog->setResult(QDialog::Rejected);
    if (dialogs_.isEmpty()) {
        unscripted_ << "dialog: " + dialog->objectName();
        dialog->show();
        // Events are processed after show() so the window is laid out and visible before a script
        // clicks its children or it is rejected.
        QCoreApplication::processEvents();
        dialog->reject();
        return QDialog::Rejected;
    }
    DialogScript script = dialogs_.dequeue();
    dialog->show();
    QCoreApplication::processEvents();
    int result = script(dialog);
    // A window the script left open is closed with the script's value; if the script closed it
    // through its buttons, the window's own result is returned and the script's value is ignored.
    if (dialog->isVisible()) {
        dialog->done(result);
        return result;
    }
    return dialog->result();
}

LaunchResult ScriptedDialogs::startProgram(const QString& program, const QStringList& arguments) {
    programsStarted << RecordedLaunch{program, arguments};
    return startResult_;
}

bool ScriptedDialogs::canOpenDocument(const QString& path) {
    // As on the desktop: a file that does not exist has no viewer.
    return canOpen_ && QFileInfo::exists(path);
}

LaunchResult ScriptedDialogs::openDocument(const QString& path) {
    documentsOpened << path;
    return openResult_;
}

LaunchResult ScriptedDialogs::openUrl(const QString& url) {
    documentsOpened << url;
    return openResult_;
}

LaunchResult ScriptedDialogs::playSound(const QString& path) {
    soundsPlayed << path;
    return {};
}

void ScriptedDialogs::endProgram(int exitCode) {
    ++endProgramCalls;
    lastExitCode = exitCode;
}

} // namespace gv::test
