// The Import tab: merges an update file into the open library through the
// import core, asking Add or Skip in the window (answered Skip by itself
// when the time-out runs out), with Pause/Continue and Stop, and shows the
// log when done.
#pragma once

#include "exchange/Import.h"
#include "exchange/ui/ImportWindow.h"

#include <QElapsedTimer>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace gv {

class LogView;

class ImportWindow;
class LongOperation;

class ImportTab : public QWidget {
    Q_OBJECT
public:
    explicit ImportTab(ImportWindow& window);
    ~ImportTab() override;

    bool importing() const { return importing_; }
    // Esc: stops a running import, as "S&top" does.
    void stopWork() {
        if (importing_) closeOrStop();
    }
    // Runs an import with this tab's options, progress, questions and log:
    // `run` merges its files with the options and host given.
    using ImportRun =
        std::function<ImportResult(const ImportOptions&, ImportHost&, ImportSession&)>;
    void runImport(const QString& fileLabel, const ImportRun& run);
    // Where the remaining seconds of a question or pause are shown.
    void setCountdownLabel(QLabel* label) { countdown_ = label; }

signals:
    // The import waits for Add or Skip on this question.
    void questionShown(const QString& question);
    // A pause holds the import until Continue, Stop or the time-out.
    void pauseWaiting();

private:
    class Host;

    void buildControls();
    void start();
    void finish(const ImportResult& r, const std::string& logPath);
    void browseLog();
    void closeOrStop();
    void pause();
    void tick();
    void showCountdown();
    void clampBox(QLineEdit* box, long long lo, long long hi, long long fallback);
    int timeOut() const;
    // The one-second count-down of a wait: none for 0 or 60 seconds.
    void beginCountdown(int limit);
    void endCountdown();

    // The import's side of the questions and the pause.
    Answer ask(const std::string& question, int limitSeconds);
    void holdWhilePaused();
    void holdQuestionBox(bool hold);
    void settleQuestion();
    bool stopNow() const;

    ImportWindow& window_;
    std::array<QCheckBox*, kSectionCount> boxes_{};
    QLineEdit* txtLiveStart_ = nullptr;
    QLineEdit* txtRecStart_ = nullptr;
    QLineEdit* txtTimeOut_ = nullptr;
    QLineEdit* txtFileName_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QLabel* lblFileName_ = nullptr;
    QLabel* countdown_ = nullptr;
    QPushButton* cmdBrowse_ = nullptr;
    QPushButton* cmdIGo_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdSkip_ = nullptr;
    QPushButton* cmdPause_ = nullptr;
    QPushButton* cmdContinue_ = nullptr;
    QPushButton* cmdIClose_ = nullptr;
    QPushButton* cmdUndoImport_ = nullptr;
    QProgressBar* prgImport_ = nullptr;
    LogView* txtLog_ = nullptr;
    QTimer* tmrIMPT_ = nullptr;

    // The shared import state.
    bool importing_ = false;
    bool cancel_ = false;
    bool paused_ = false;
    bool timedOut_ = false;
    bool questionOpen_ = false; // a question or its answer is still shown
    QElapsedTimer answered_;    // since the last answer
    int remaining_ = 0;
    Answer answer_ = Answer::None;
    LongOperation* op_ = nullptr;
    ProgressPacer pacer_;
};

} // namespace gv
