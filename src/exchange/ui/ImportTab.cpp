/*
 * Builds the Import tab and runs an import of an update file into the open library. start() picks
 * the file and passes runImport() a callable that calls ImportUpdateFile. runImport() reads the
 * options from the boxes, puts the buttons into their running state and runs that callable
 * synchronously inside a LongOperation, with a Host that routes the core's status, progress,
 * questions and messages back to the tab. Questions and pauses are nested event loops in ask() and
 * holdWhilePaused(), which the button slots and the one-second timer end by setting answer_,
 * paused_, cancel_ or timedOut_. finish() restores the controls and shows the log and the closing
 * message.
 */
#include "exchange/ui/ImportTab.h"

#include "app/AppContext.h"
#include "app/LogView.h"
#include "app/Navigator.h"
#include "app/Widgets.h"
#include "exchange/Export.h"
#include "exchange/ui/ImportWindow.h"
#include "exchange/ui/SetlistFmButtons.h"
#include "exchange/ui/UndoImportCommand.h"
#include "store/LibraryFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace gv {

namespace {

// Object name and caption of one section check box, kept in kBoxes at the index of its Section.
struct SectionBox {
    const char* name;
    const char* caption;
};
// In the order of the sections.
const SectionBox kBoxes[kSectionCount] = {
    {"chkDates", "&Dates"},
    {"chkSongs", "&Songs"},
    {"chkLyrics", "L&yrics"},
    {"chkLive", "&Live ................"},
    {"chkInfo", "&Info"},
    {"chkStagetalks", "&Stagetalks"},
    {"chkSounds", "So&unds"},
    {"chkCovers", "Co&vers"},
    {"chkDatePic", "Date Pi&ctures"},
    {"chkInfoPic", "In&fo Pictures"},
    {"chkMP3", "&MP3"},
    {"chkRecordings", "&Recordings ....."},
};

// State that lasts for the program run: whether the library had songs
// when a Songs section last started.
ImportSession& runSession() {
    // A function-local static: built on the first call and passed to every import of the program
    // run.
    static ImportSession session;
    return session;
}

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLineEdit* numberBox(QWidget* parent, const char* name, const char* text) {
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(name);
    b->setMaximumWidth(60);
    return b;
}

} // namespace

// The import core's view of the window.
class ImportTab::Host : public ImportHost {
public:
    explicit Host(ImportTab& tab) : tab_(tab) {}
    // A new status means the import has moved on, so a question still shown from the last answer
    // is cleared first.
    void status(const std::string& text) override {
        tab_.settleQuestion();
        tab_.window_.setStatus(qs(text));
    }
    void progress(int value, int max) override {
        // Calls that come before the pacer is due return at once, so the bar, the operation step
        // and the pause check run only at paced moments and not on every record.
        if (!tab_.pacer_.due()) return;
        // An answered question is cleared only after a full interval has passed since the answer,
        // so a question that follows quickly replaces the old one instead of the box going blank
        // in between.
        if (tab_.answered_.hasExpired(ProgressPacer::kIntervalMs)) tab_.settleQuestion();
        showProgress(tab_.prgImport_, value, max);
        // op_ is set in runImport() for the whole life of this Host, so it is not null here.
        tab_.op_->step();
        // A Pause click takes effect here, at a paced progress step, not at the moment of the
        // click.
        tab_.holdWhilePaused();
    }
    bool stopRequested() override { return tab_.stopNow(); }
    Answer ask(const std::string& question, int limitSeconds) override {
        return tab_.ask(question, limitSeconds);
    }
    void report(const ImportMessage& m) override {
        // Any icon other than Critical or Information is shown as a warning.
        MsgIcon icon = m.icon == MessageIcon::Critical      ? MsgIcon::Critical
                       : m.icon == MessageIcon::Information ? MsgIcon::Information
                                                            : MsgIcon::Warning;
        tab_.window_.ctx().dialogs().inform(qs(m.text), qs(m.title), icon, true);
    }

private:
    ImportTab& tab_;
};

ImportTab::ImportTab(ImportWindow& window) : window_(window) {
    setObjectName("tabImport");
    // Opaque: a question or a progress step repaints its own controls, not
    // the tab strip's frame and the frames beneath them.
    setAutoFillBackground(true);
    buildControls();
    // The log goes into the library folder unless chosen.
    QString dir = window_.ctx().programDir();
    // A slash is added only when the folder lacks one: "/x/lib" becomes "/x/lib/log.txt".
    txtFileName_->setText(dir + (dir.endsWith('/') ? "log.txt" : "/log.txt"));
}

ImportTab::~ImportTab() = default;

void ImportTab::buildControls() {
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);

    auto* frame = new QGroupBox("Select Tables to Update", this);
    frame->setObjectName("fraTables");
    QFont bold = frame->font();
    bold.setBold(true);
    frame->setFont(bold);
    auto* boxGrid = new QGridLayout(frame);
    // Every box starts checked. The MP3 box belongs to the tab, not the frame, because it is laid
    // out below the frame. Each box drops the bold font it inherits from the frame.
    for (int i = 0; i < kSectionCount; ++i) {
        auto* b = new QCheckBox(kBoxes[i].caption,
                                i == int(Section::MP3src) ? static_cast<QWidget*>(this) : frame);
        b->setObjectName(kBoxes[i].name);
        b->setChecked(true);
        QFont normal = b->font();
        normal.setBold(false);
        b->setFont(normal);
        boxes_[size_t(i)] = b;
    }
    // MP3src is left out. Live and Recordings take rows 9 and 10 so their start boxes sit beside
    // them, under the label in row 8.
    const Section frameOrder[] = {Section::Dates,  Section::Songs,      Section::Lyrics,
                                  Section::Info,   Section::Stagetalks, Section::Sounds,
                                  Section::Covers, Section::DatePic,    Section::InfoPic,
                                  Section::Live,   Section::Recordings};
    int row = 0;
    for (Section s : frameOrder)
        boxGrid->addWidget(boxes_[size_t(s)], row++, 0);
    auto* startLabel = new QLabel("Start at record #", frame);
    // Box 0's font is the plain one set in the loop above, so the label does not turn bold like
    // the frame.
    startLabel->setFont(boxes_[0]->font());
    boxGrid->addWidget(startLabel, 8, 1);
    txtLiveStart_ = numberBox(frame, "txtLiveStart", "1");
    txtRecStart_ = numberBox(frame, "txtRecStart", "1");
    boxGrid->addWidget(txtLiveStart_, 9, 1);
    boxGrid->addWidget(txtRecStart_, 10, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(frame);
    left->addWidget(boxes_[size_t(Section::MP3src)]);
    top->addLayout(left);

    auto* right = new QGridLayout;
    top->addLayout(right, 1);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel("Continue automatically after", this));
    txtTimeOut_ = numberBox(this, "txtTimeOut", "60");
    timeRow->addWidget(txtTimeOut_);
    timeRow->addWidget(new QLabel("seconds", this));
    timeRow->addStretch(1);
    right->addLayout(timeRow, 0, 0, 1, 3);
    right->addWidget(boldLabel("Action message box:", this), 1, 0, 1, 3);
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName("lblStatus");
    lblStatus_->setFrameShape(QFrame::Box);
    lblStatus_->setWordWrap(true);
    lblStatus_->setFixedHeight(64); // a new question never changes the layout
    lblStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    right->addWidget(lblStatus_, 2, 0, 1, 3);
    cmdAdd_ = namedButton(this, "cmdAdd", "&Add");
    cmdSkip_ = namedButton(this, "cmdSkip", "S&kip");
    cmdContinue_ = namedButton(this, "cmdContinue", "&Continue");
    cmdPause_ = namedButton(this, "cmdPause", "&Pause");
    for (QPushButton* b : {cmdAdd_, cmdSkip_, cmdContinue_, cmdPause_})
        b->hide();
    // Add and Skip stay disabled until ask() opens a question, and settleQuestion() disables them
    // again.
    cmdAdd_->setEnabled(false);
    cmdSkip_->setEnabled(false);
    // As the default button, Add is what Enter answers.
    cmdAdd_->setDefault(true);
    right->addWidget(cmdAdd_, 3, 0);
    right->addWidget(cmdSkip_, 3, 1);
    right->addWidget(cmdContinue_, 3, 1); // at the place of Skip
    right->addWidget(cmdPause_, 3, 2);
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(new QLabel("Log file:", this));
    txtFileName_ = new QLineEdit(this);
    txtFileName_->setObjectName("txtFileName");
    logRow->addWidget(txtFileName_, 1);
    cmdBrowse_ = namedButton(this, "cmdBrowse", "...");
    cmdBrowse_->setMaximumWidth(32);
    logRow->addWidget(cmdBrowse_);
    right->addLayout(logRow, 4, 0, 1, 3);
    cmdIGo_ = namedButton(this, "cmdIGo", "&Start");
    cmdIClose_ = namedButton(this, "cmdIClose", "&Close");
    right->addWidget(cmdIGo_, 5, 0);
    right->addWidget(cmdIClose_, 5, 2);
    cmdUndoImport_ = namedButton(this, "cmdUndoImport", "U&ndo last import");
    cmdUndoImport_->setToolTip("Put the library back as it was before the last import");
    right->addWidget(cmdUndoImport_, 5, 1);
    // Runs UndoLastImport directly. The button is hidden while an import runs.
    connect(cmdUndoImport_, &QPushButton::clicked, this, [this] { UndoLastImport(window_.ctx()); });
    prgImport_ = hiddenProgressBar(this, "prgImport");
    right->addWidget(prgImport_, 6, 0, 1, 3);
    right->setRowStretch(7, 1);
    right->addWidget(new SetlistFmButtons(*this, window_.ctx()), 8, 0, 1, 3);

    lblFileName_ = new QLabel(this);
    lblFileName_->setObjectName("lblFileName");
    lblFileName_->hide();
    txtLog_ = new LogView(this);
    txtLog_->setObjectName("txtLog");
    txtLog_->setFixedHeight(140);
    txtLog_->setPlaceholderText("The import log is shown here when an import has ended.");
    outer->addWidget(txtLog_);

    // Ticks once a second to drive the countdown of a question or a pause.
    tmrIMPT_ = new QTimer(this);
    tmrIMPT_->setObjectName("tmrIMPT");
    tmrIMPT_->setInterval(1000);

    connect(tmrIMPT_, &QTimer::timeout, this, &ImportTab::tick);
    connect(cmdIGo_, &QPushButton::clicked, this, &ImportTab::start);
    connect(cmdIClose_, &QPushButton::clicked, this, &ImportTab::closeOrStop);
    connect(cmdBrowse_, &QPushButton::clicked, this, &ImportTab::browseLog);
    // These slots only set answer_, which the loop in ask() checks.
    connect(cmdAdd_, &QPushButton::clicked, this, [this] { answer_ = Answer::Add; });
    connect(cmdSkip_, &QPushButton::clicked, this, [this] { answer_ = Answer::Skip; });
    connect(cmdPause_, &QPushButton::clicked, this, &ImportTab::pause);
    connect(cmdContinue_, &QPushButton::clicked, this, [this] { paused_ = false; });
    // clampBox runs on every edit. Typing 75 gives 60, and its setText fires textChanged once
    // more, this time in range. Clearing the box beeps and puts the fallback back at once.
    connect(txtTimeOut_, &QLineEdit::textChanged, this,
            [this] { clampBox(txtTimeOut_, 0, 60, 60); });
    for (QLineEdit* b : {txtLiveStart_, txtRecStart_})
        connect(b, &QLineEdit::textChanged, this, [this, b] { clampBox(b, 1, 10000, 1); });
}

// ---------------------------------------------------------------- input boxes

namespace {
// The box's number, or nothing when it does not hold one.
std::optional<long long> boxNumber(const QLineEdit* box) {
    bool ok = false;
    // Spaces around the number are allowed: " 12 " reads as 12, while "1a" or an empty box gives
    // nothing.
    long long v = box->text().trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(v) : std::nullopt;
}
} // namespace

// A box that does not hold a number gets `fallback` (with a beep); one
// outside [lo, hi] gets the nearer end.
void ImportTab::clampBox(QLineEdit* box, long long lo, long long hi, long long fallback) {
    auto v = boxNumber(box);
    if (!v) {
        window_.ctx().dialogs().beep();
        box->setText(QString::number(fallback));
    } else if (*v < lo || *v > hi) {
        // The value moves to the nearer end: 0 in a start box becomes 1.
        box->setText(QString::number(std::clamp(*v, lo, hi)));
    }
}

int ImportTab::timeOut() const {
    return static_cast<int>(boxNumber(txtTimeOut_).value_or(60));
}

void ImportTab::browseLog() {
    auto& d = window_.ctx().dialogs();
    const QString current = txtFileName_->text();
    // The dialog opens with the current log file's name, or "*.*" when the box is empty.
    const QString name = current.isEmpty() ? QString("*.*") : QFileInfo(current).fileName();
    auto file = d.saveFile(
        {"Set File Name", QString(), name, "Text (*.txt)|*.txt|All Files|*.*", 0, false});
    if (!file) return;
    const QFileInfo info(*file);
    // Rejects an empty name, a folder, or a folder that does not exist, and leaves the box
    // unchanged.
    if (file->isEmpty() || info.fileName().isEmpty() || info.isDir() || !info.dir().exists()) {
        d.fail("Please enter a valid filename and try again!", "Invalid filename!");
        return;
    }
    txtFileName_->setText(*file);
}

// ---------------------------------------------------------------- running

void ImportTab::start() {
    AppContext& ctx = window_.ctx();
    auto& d = ctx.dialogs();
    if (!ctx.hasLibrary()) return d.beep();
    auto file =
        d.openFile({kImportFileTitle, QString(), "Updates.txt", kUpdateFileFilter, 0, true});
    if (!file || file->isEmpty()) return;
    // Anything that is not a regular file, a folder for example, is refused before any import
    // state changes.
    if (!QFileInfo(*file).isFile()) {
        d.fail(kImportNoFileMessage, kImportNoFileTitle);
        return;
    }
    const std::string path = ss(*file);
    // Capturing ctx and path by reference works because runImport() calls the callable before
    // start() returns.
    runImport(*file, [&](const ImportOptions& opt, ImportHost& host, ImportSession& session) {
        return ImportUpdateFile(ctx.libraryPath(), path, opt, host, session);
    });
}

void ImportTab::runImport(const QString& fileLabel, const ImportRun& run) {
    AppContext& ctx = window_.ctx();
    auto& d = ctx.dialogs();
    lblFileName_->setText(fileLabel);
    ImportOptions opt;
    for (int i = 0; i < kSectionCount; ++i)
        opt.sections[size_t(i)] = boxes_[size_t(i)]->isChecked();
    opt.timeoutSeconds = timeOut();
    // A box that does not hold a number starts that section at record 1.
    opt.liveStart = static_cast<int>(boxNumber(txtLiveStart_).value_or(1));
    opt.recStart = static_cast<int>(boxNumber(txtRecStart_).value_or(1));
    opt.logPath = ss(txtFileName_->text());
    // The log path is checked before any control changes, so a failure leaves the tab idle.
    if (Status s = CheckOutputFile(opt.logPath, ctx.libraries.programDir); !s) {
        d.fail(qs(s.message), qs(s.title));
        return;
    }

    // Flags left over from the last run are cleared so they cannot stop, hold or answer this one.
    cancel_ = paused_ = false;
    answer_ = Answer::None;
    pacer_.reset();
    importing_ = true;
    cmdIGo_->hide();
    cmdUndoImport_->hide();
    // Close turns into Stop. closeOrStop() chooses between the two by importing_.
    cmdIClose_->setText("S&top");
    for (QPushButton* b : {cmdSkip_, cmdAdd_, cmdPause_})
        b->show();
    cmdPause_->setEnabled(true);
    window_.setWorking(ImportWindow::Import, true);
    prgImport_->setRange(0, 1);
    prgImport_->setValue(0);
    prgImport_->show();
    txtLog_->clear();
    // The Add, Skip and Pause buttons shown just above have to be in place before the width of the
    // question box is fixed.
    holdQuestionBox(true);

    ImportResult r;
    {
        LongOperation op(ctx, &window_);
        // op_ points at a stack object and is set back to null before op is destroyed, so
        // stopNow() and progress never reach a destroyed operation.
        op_ = &op;
        Host host(*this);
        // The whole import runs inside this call, and the window stays live only through the event
        // loops in ask() and holdWhilePaused() and the operation's steps.
        r = run(opt, host, runSession());
        op_ = nullptr;
    }
    finish(r, opt.logPath);
}

void ImportTab::finish(const ImportResult& r, const std::string& logPath) {
    // The countdown stops and the question clears before the box's width is freed, so the freed
    // layout does not resize around old text.
    endCountdown();
    settleQuestion();
    holdQuestionBox(false);
    window_.setStatus({});
    prgImport_->hide();
    cmdIGo_->show();
    cmdUndoImport_->show();
    for (QPushButton* b : {cmdSkip_, cmdAdd_, cmdContinue_, cmdPause_})
        b->hide();
    cmdIClose_->setText("&Close");
    window_.setWorking(ImportWindow::Import, false);
    importing_ = paused_ = false;
    // Whatever the import added (even when it stopped early) shows in the
    // open windows, which read themselves again.
    window_.ctx().navigator().notifyAllChanged(&window_);
    auto& d = window_.ctx().dialogs();
    // On failure only the error shows, and the log view stays empty as it was cleared at the
    // start.
    if (!r.status) {
        d.fail(qs(r.status.message), qs(r.status.title));
        return;
    }
    QFile log(qs(logPath));
    // The whole log is read as UTF-8. A log that cannot be opened leaves the view empty.
    if (log.open(QIODevice::ReadOnly)) txtLog_->setPlainText(QString::fromUtf8(log.readAll()));
    QString text = qs(r.closing.text);
    if (r.logFailed) text += "  The log file could not be written completely.";
    d.inform(text, qs(r.closing.title),
             r.closing.icon == MessageIcon::Information ? MsgIcon::Information : MsgIcon::Warning,
             true);
}

void ImportTab::closeOrStop() {
    if (!importing_) {
        window_.closeWindow();
        return;
    }
    // Clearing paused_ as well ends a pause that is holding the import, so Stop takes effect at
    // once.
    cancel_ = true;
    paused_ = false;
}

bool ImportTab::stopNow() const {
    // op_ is null outside an import, and then only cancel_ counts.
    return cancel_ || (op_ && op_->stopRequested());
}

// ---------------------------------------------------------------- questions and pause

void ImportTab::beginCountdown(int limit) {
    timedOut_ = false;
    // Only 1 to 59 seconds start the timer. For 0 or 60, timedOut_ stays false, so the wait ends
    // only on an answer, Continue or Stop.
    if (limit > 0 && limit < 60) {
        remaining_ = limit;
        tmrIMPT_->start();
    }
    showCountdown();
}

void ImportTab::endCountdown() {
    tmrIMPT_->stop();
    remaining_ = 0;
    showCountdown();
}

void ImportTab::tick() {
    // With a limit of 3 the ticks go 3→2, 2→1, then the third tick finds 1 < 2 and times out,
    // three seconds after the start.
    if (remaining_ < 2) {
        remaining_ = 0;
        timedOut_ = true;
        tmrIMPT_->stop();
    } else {
        --remaining_;
    }
    showCountdown();
}

void ImportTab::showCountdown() {
    if (!countdown_) return;
    // The label goes blank whenever no timer runs, including waits that have no time limit.
    countdown_->setText(tmrIMPT_->isActive() ? QString("%1 s").arg(remaining_) : QString());
}

Answer ImportTab::ask(const std::string& question, int limitSeconds) {
    // Cleared so that a click that came before this question cannot answer it.
    answer_ = Answer::None;
    beginCountdown(limitSeconds);
    window_.ctx().dialogs().beep();
    lblStatus_->setText(qs(question));
    cmdSkip_->setEnabled(true);
    cmdAdd_->setEnabled(true);
    cmdAdd_->setFocus();
    cmdPause_->setEnabled(false);
    questionOpen_ = true;
    emit questionShown(lblStatus_->text());
    // WaitForMoreEvents blocks until an event arrives, so the loop does not spin. After a time-out
    // answer_ is still None, and None is returned.
    while (answer_ == Answer::None && !stopNow() && !timedOut_)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    endCountdown();
    // Pause at once, and events let through at the next step, so that
    // Pause or Stop right after an answer holds the import there.
    cmdPause_->setEnabled(true);
    // Restarts the clock that progress() compares with the pacing interval before clearing this
    // question.
    answered_.start();
    pacer_.reset();
    Answer a = answer_;
    // Cleared again so that a late click cannot count as the answer to the next question.
    answer_ = Answer::None;
    return a;
}

// After an answer the question and its Add and Skip buttons stay until the
// import has gone on for a paced moment without asking again (or a section
// or the import ends): a run of questions then repaints the question box
// and Pause, not the answer buttons and the focus at every answer. A click
// in that moment answers nothing, since each question starts without an
// answer.
void ImportTab::settleQuestion() {
    if (!questionOpen_) return;
    questionOpen_ = false;
    cmdSkip_->setEnabled(false);
    cmdAdd_->setEnabled(false);
    lblStatus_->clear();
}

// While an import runs the question box keeps its size. A word-wrapped
// label asks its layout for a new size at every new text; the layout
// request climbs to the tab widget, which then repaints its whole frame, so
// that each question cost milliseconds of painting instead of one box.
void ImportTab::holdQuestionBox(bool hold) {
    if (hold) {
        layout()->activate(); // the buttons just shown take their places first
        lblStatus_->setFixedWidth(lblStatus_->width());
    } else {
        lblStatus_->setMinimumWidth(0);
        lblStatus_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void ImportTab::pause() {
    // With a time-out of 0 Pause does nothing. With 60 the pause has no time limit, since no
    // countdown starts.
    if (!importing_ || timeOut() == 0) return;
    beginCountdown(timeOut());
    // Only the next paced progress step reads the flag, so the import keeps going until then.
    paused_ = true;
    cmdPause_->setEnabled(false);
    cmdAdd_->hide();
    cmdContinue_->show();
}

// The import holds here, inside its own event processing, until Continue,
// Stop or the time-out ends the pause.
void ImportTab::holdWhilePaused() {
    if (!paused_) return;
    emit pauseWaiting();
    // The nested loop ends on Continue, Stop, or the countdown running out.
    while (paused_ && !timedOut_ && !stopNow())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Cleared here too, since a time-out or Stop leaves the loop with the flag still set.
    paused_ = false;
    endCountdown();
    cmdPause_->setEnabled(true);
    cmdContinue_->hide();
    cmdAdd_->show();
}

} // namespace gv
