/*
 * Runs the Reports window. The user picks a file name, one of six report kinds with its sub-type,
 * and one or more libraries. Start builds a RunRequest and calls RunReport synchronously, passing
 * a ReportsRunHost. The host sends questions to the dialog service, progress to status panels 2
 * and 4 and the progress bar, and stop checks to the LongOperation that op_ points to during the
 * run. When a report needs options, waitForOptions shows a fresh page on the Options tab and runs
 * a nested event loop until answer_ is set. finishRun then shows the outcome and offers to open
 * the report.
 */
#include "reports/ui/ReportsWindow.h"

#include "app/AppContext.h"
#include "app/LongWork.h"
#include "app/Session.h"
#include "app/ShellCommands.h"
#include "app/StatusPanel.h"
#include "app/Widgets.h"
#include "reports/ui/ReportOptionsPage.h"
#include "reports/ui/ReportViewer.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace gv {

using namespace gv::reports;

namespace {

// Tab indices, in the order the constructor adds the tabs.
constexpr int kTypeTab = 0;
constexpr int kOptionsTab = 1;

ChildWindowOptions reportsWindowOptions() {
    ChildWindowOptions o;
    o.helpPage = "Reports.htm";
    return o;
}

// Registers the window's factory and help page while statics are initialised, before any window is
// asked for.
ChildWindowRegistrar reportsRegistrar(
    kReportsWindow, [](AppContext& ctx) -> QWidget* { return new ReportsWindow(ctx); },
    reportsWindowOptions());

// The caption index is the radio button's id and the ReportKind value that chooseKind and start
// cast from.
const char* const kKindCaptions[] = {"&Recordings", "&Dates",   "&Songs",
                                     "Set&Lists",   "&Inquiry", "&Cross reference"};

} // namespace

// The window's answers to the run: questions through the dialog service,
// progress in the status panels and the progress bar, the stop flag of the
// long operation.
class ReportsRunHost : public RunHost {
public:
    explicit ReportsRunHost(ReportsWindow& w) : w_(w) {}

    // Defaults to No, so pressing Enter keeps the existing file.
    bool confirmOverwrite(const std::string&) override {
        return w_.ctx_.dialogs().ask("Do you want to overwrite the existing file?", "File exists!",
                                     MsgButtons::YesNo, MsgAnswer::No) == MsgAnswer::Yes;
    }
    // The tour matrix's existing files: one question for all of them.
    bool confirmReplace(const std::vector<std::string>& existing) override {
        // A single file gets the same wording as a plain overwrite.
        if (existing.size() == 1) return confirmOverwrite(existing.front());
        QString names;
        // Names at most three files. Five files a.txt to e.txt read "5 files of the report exist
        // (a.txt, b.txt, c.txt, ...)".
        for (size_t i = 0; i < existing.size() && i < 3; ++i)
            names += (i ? ", " : "") + QFileInfo(qs(existing[i])).fileName();
        if (existing.size() > 3) names += ", ...";
        return w_.ctx_.dialogs().ask(QString("%1 files of the report exist (%2).  Do you want to "
                                             "overwrite the existing files?")
                                         .arg(existing.size())
                                         .arg(names),
                                     "File exists!", MsgButtons::YesNo,
                                     MsgAnswer::No) == MsgAnswer::Yes;
    }
    // Stores the path in the session's open library, not in the library being reported; with no
    // open library it fails.
    Status rememberFile(const std::string& path) override {
        Database* db = w_.ctx_.session().db();
        if (!db) return Status::failure("No library is open.", "Database error");
        return RememberReportFile(*db, path);
    }
    OptionsAnswer options(OptionsPage page, const LibraryEntry& library, ReportJob& job) override {
        return w_.waitForOptions(page, library, job);
    }
    // While a run is on, Start is disabled, Cancel reads "&Stop", and the panels from the previous
    // run are cleared.
    void running(bool on) override {
        w_.cmdGo_->setEnabled(!on);
        w_.cmdCancel_->setText(on ? "&Stop" : "&Close");
        if (on) w_.clearProgress();
    }
    // Panel 2 gets the library name and panel 4 is cleared; the bar is shown again at 0 for this
    // library.
    void library(const std::string& name) override {
        w_.stsReports_->setPanelText(2, qs(name));
        w_.stsReports_->setPanelText(4, QString());
        w_.lblProgress_->show();
        w_.prgRept_->show();
        w_.prgRept_->setValue(0);
    }
    void item(const std::string& text) override { w_.stsReports_->setPanelText(4, qs(text)); }
    void setMaximum(int64_t rows) override {
        // Clamped because QProgressBar takes an int; a larger count would not fit.
        w_.prgRept_->setMaximum(static_cast<int>(std::min<int64_t>(rows, INT32_MAX)));
        w_.prgRept_->setValue(0);
    }
    void advance() override {
        // Never goes past the maximum, so extra advance calls leave the bar full.
        if (w_.prgRept_->value() < w_.prgRept_->maximum())
            w_.prgRept_->setValue(w_.prgRept_->value() + 1);
    }
    bool stopRequested() override {
        // Outside a run op_ is null and nothing stops. During a run, step is called on each check
        // before the flag is read.
        if (!w_.op_) return false;
        w_.op_->step();
        return w_.op_->stopRequested();
    }

private:
    ReportsWindow& w_;
};

ReportsWindow::ReportsWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(kReportsWindow);
    setWindowTitle("Reports");
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    auto* bar = new QMenuBar(this);
    buildMenus(bar);
    layout->setMenuBar(bar);

    sstReports_ = new QTabWidget(this);
    sstReports_->setObjectName("sstReports");
    sstReports_->addTab(buildTypeTab(), "Report type");
    sstReports_->addTab(buildOptionsTab(), "Options");
    sstReports_->setTabEnabled(kOptionsTab, false);
    layout->addWidget(sstReports_, 1);

    stsReports_ = new PanelStatusBar(4, this);
    stsReports_->setObjectName("stsReports");
    stsReports_->setPanelText(1, "Library");
    stsReports_->setPanelText(3, "Recording");
    layout->addWidget(stsReports_);

    // The libraries by display name, sorted, the current one selected.
    for (const auto& name : ctx_.libraries.sortedNames()) {
        auto* item = new QListWidgetItem(qs(name), lstLibrary_);
        if (ctx_.hasLibrary() && name == ctx_.libraries.currentLibrary().name)
            item->setSelected(true);
    }
    // A report path stored in the open library fills the file name. A failed read or an empty path
    // leaves the field blank.
    if (Database* db = ctx_.hasLibrary() ? ctx_.session().db() : nullptr) {
        auto dump = ReadReportFile(*db);
        if (dump.ok() && !dump->empty()) txtPathname_->setText(qs(*dump));
    }
    // Esc stops a run as the Stop button does.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Fires anywhere inside this window; outside a run Esc does nothing.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        if (running()) cancelClicked();
    });
    clearProgress();
    resize(620, 460);
    centreOnScreen(this);
}

ReportsWindow::~ReportsWindow() = default;

void ReportsWindow::buildMenus(QMenuBar* bar) {
    addChildFileMenu(bar, ctx_, this, "&Close Reports");
    auto* reports = bar->addMenu("Re&Ports");
    reports->setObjectName("mnuReports");
    addChildViewMenu(bar, ctx_, this,
                     {{"mnuViewDates", "&Dates", kDatesWindow},
                      {"mnuViewFind", "&Find", kFindWindow},
                      {"mnuViewRecordings", "&Recordings", kRecordingsWindow},
                      {"mnuViewSongs", "&Songs", kSongsWindow}});
    addChildWindowMenu(bar, ctx_, this);
    addChildHelpMenu(bar, ctx_, this, "Reports.htm");
}

QWidget* ReportsWindow::buildTypeTab() {
    auto* tab = new QWidget(this);
    auto* grid = new QGridLayout(tab);

    auto* lblFile = new QLabel("&Filename:", tab);
    txtPathname_ = new QLineEdit(tab);
    txtPathname_->setObjectName("txtPathname");
    lblFile->setBuddy(txtPathname_);
    auto* cmdPath = namedButton(tab, "cmdPath", "...", "Set File Name");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(lblFile);
    fileRow->addWidget(txtPathname_, 1);
    fileRow->addWidget(cmdPath);
    grid->addLayout(fileRow, 0, 0, 1, 2);
    connect(cmdPath, &QPushButton::clicked, this, &ReportsWindow::choosePath);

    auto* frame = new QGroupBox("Select &Report Type", tab);
    auto* frameLayout = new QHBoxLayout(frame);
    auto* kinds = new QVBoxLayout;
    optRep_ = new QButtonGroup(this);
    // Button id k is the caption index and the ReportKind value.
    for (int k = 0; k < 6; ++k) {
        auto* b = new QRadioButton(kKindCaptions[k], frame);
        b->setObjectName(QString("optRep%1").arg(k));
        optRep_->addButton(b, k);
        kinds->addWidget(b);
    }
    kinds->addStretch(1);
    frameLayout->addLayout(kinds);
    lstRepType_ = new QListWidget(frame);
    lstRepType_->setObjectName("lstRepType");
    frameLayout->addWidget(lstRepType_, 1);
    grid->addWidget(frame, 1, 0);
    connect(optRep_, &QButtonGroup::idClicked, this, &ReportsWindow::chooseKind);
    // Picking another sub-type hides the finished run's progress.
    connect(lstRepType_, &QListWidget::itemClicked, this, [this] { clearProgress(); });

    auto* libBox = new QVBoxLayout;
    auto* lblLib = new QLabel("Select &library(s):", tab);
    lstLibrary_ = new QListWidget(tab);
    lstLibrary_->setObjectName("lstLibrary");
    lstLibrary_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lblLib->setBuddy(lstLibrary_);
    libBox->addWidget(lblLib);
    libBox->addWidget(lstLibrary_, 1);
    grid->addLayout(libBox, 1, 1);
    grid->setRowStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    lblProgress_ = new QLabel("Progress:", tab);
    lblProgress_->setObjectName("lblProgress");
    prgRept_ = new QProgressBar(tab);
    prgRept_->setObjectName("prgRept");
    cmdGo_ = namedButton(tab, "cmdGo", "&Start");
    // Start stays disabled until chooseKind enables it.
    cmdGo_->setEnabled(false);
    cmdCancel_ = namedButton(tab, "cmdCancel", "&Cancel");
    bottom->addWidget(lblProgress_);
    bottom->addWidget(prgRept_, 1);
    bottom->addStretch(); // the buttons keep their size while the progress is hidden
    bottom->addWidget(cmdGo_);
    bottom->addWidget(cmdCancel_);
    grid->addLayout(bottom, 2, 0, 1, 2);
    connect(cmdGo_, &QPushButton::clicked, this, &ReportsWindow::start);
    connect(cmdCancel_, &QPushButton::clicked, this, &ReportsWindow::cancelClicked);
    return tab;
}

QWidget* ReportsWindow::buildOptionsTab() {
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    pages_ = new QStackedWidget(tab);
    layout->addWidget(pages_, 1);
    auto* buttons = new QHBoxLayout;
    cmdCont_ = namedButton(tab, "cmdCont", "Con&tinue");
    cmdCont_->setDefault(true);
    cmdOCancel_ = namedButton(tab, "cmdOCancel", "&Cancel");
    buttons->addStretch(1);
    buttons->addWidget(cmdCont_);
    buttons->addWidget(cmdOCancel_);
    layout->addLayout(buttons);
    // answer_ 0 means waiting, 1 Continue and 2 Cancel. Quitting wait_ ends the loop in
    // waitForOptions; with no wait in progress only answer_ changes.
    auto answer = [this](int a) {
        answer_ = a;
        if (wait_) wait_->quit();
    };
    connect(cmdCont_, &QPushButton::clicked, this, [answer] { answer(1); });
    connect(cmdOCancel_, &QPushButton::clicked, this, [answer] { answer(2); });
    return tab;
}

void ReportsWindow::chooseKind(int kind) {
    clearProgress();
    lstRepType_->clear();
    // Each item carries its subType in UserRole; start reads it back from there.
    for (const ReportType* t : SubTypesOf(static_cast<ReportKind>(kind))) {
        auto* item = new QListWidgetItem(qs(t->subTypeText), lstRepType_);
        item->setData(Qt::UserRole, t->subType);
    }
    // The first sub-type is preselected, so Start never meets a kind with sub-types but no current
    // item.
    if (lstRepType_->count() > 0) lstRepType_->setCurrentRow(0);
    cmdGo_->setEnabled(!running());
}

void ReportsWindow::clearProgress() {
    stsReports_->setPanelText(2, QString());
    stsReports_->setPanelText(4, QString());
    lblProgress_->hide();
    prgRept_->hide();
}

void ReportsWindow::choosePath() {
    FileRequest request;
    request.title = "Set File Name";
    request.filter = "Text (*.txt)|*.txt|All Files|*.*";
    request.mustExist = false;
    QString text = txtPathname_->text();
    QFileInfo info(text);
    // With a '/' in the text the dialog opens at that folder and name. A name without one gives
    // only the pattern "*.*", and an empty field leaves both unset.
    if (!text.isEmpty() && text.contains('/')) {
        request.directory = info.absolutePath();
        request.fileName = info.fileName();
    } else if (!text.isEmpty()) {
        request.fileName = "*.*";
    }
    auto chosen = ctx_.dialogs().saveFile(request);
    if (!chosen) return;
    // Rejects a blank answer and one ending in '/', which names a folder.
    if (chosen->trimmed().isEmpty() || chosen->endsWith('/')) {
        ctx_.dialogs().fail("Please enter a valid filename and try again!", "Invalid filename!");
        return;
    }
    // Stored as an absolute path so the run never depends on the working folder.
    txtPathname_->setText(QFileInfo(*chosen).absoluteFilePath());
}

void ReportsWindow::start() {
    if (running()) return;
    auto& d = ctx_.dialogs();
    RunRequest request;
    // Checks run in order: libraries, then kind, then sub-type; the first failure shows its
    // message and returns.
    for (int i = 0; i < lstLibrary_->count(); ++i)
        if (lstLibrary_->item(i)->isSelected())
            request.libraries.push_back(ss(lstLibrary_->item(i)->text()));
    if (request.libraries.empty()) {
        d.fail("You must select at least one library to report on!", "No Library selected!");
        return;
    }
    int kind = optRep_->checkedId();
    if (kind < 0) {
        d.fail("No report type selected!", "Select report type!", MsgIcon::Warning);
        return;
    }
    // Kinds with no sub-types match the type whose subType is 0.
    int subType = 0;
    if (!SubTypesOf(static_cast<ReportKind>(kind)).empty()) {
        QListWidgetItem* item = lstRepType_->currentItem();
        if (!item) {
            d.fail("Select Report sub-type!", "Select sub-type!", MsgIcon::Warning);
            return;
        }
        subType = item->data(Qt::UserRole).toInt();
    }
    // If more than one type matched, the last one in ReportTypes would win.
    for (const auto& t : ReportTypes())
        if (static_cast<int>(t.kind) == kind && t.subType == subType) request.type = &t;
    request.outPath = ss(txtPathname_->text());

    // Host and operation live only for the synchronous RunReport call. op_ is set just for that
    // span so that stopRequested, Stop and closeEvent can reach the operation.
    ReportsRunHost host(*this);
    LongOperation op(ctx_, this);
    op_ = &op;
    RunResult result = RunReport(request, ctx_.libraries, host);
    op_ = nullptr;
    // For folder output the run decides the path, and it is shown back in the file name field.
    if (request.type && request.type->output == Output::Folder)
        txtPathname_->setText(qs(result.outPath));
    finishRun(result);
}

void ReportsWindow::finishRun(const RunResult& result) {
    auto& d = ctx_.dialogs();
    // A declined overwrite is not a failure: no message, only the file name selected for editing.
    if (result.declined) {
        // No to overwriting: back to the file name, to change it.
        txtPathname_->setFocus();
        txtPathname_->selectAll();
        return;
    }
    // A failure is shown first; the outcome message follows whenever the run got past the start.
    if (result.failure) d.fail(qs(result.failure->message), qs(result.failure->title));
    if (result.outcome != RunOutcome::NotStarted) {
        d.inform(qs(result.message), qs(result.title), MsgIcon::Information, result.beep);
        clearProgress();
    }
    // Only a completed run offers to show its report; stopped and failed runs do not.
    if (result.outcome == RunOutcome::Completed) offerToShow(result.outPath);
}

void ReportsWindow::offerToShow(const std::string& path) {
    auto& d = ctx_.dialogs();
    if (d.ask("Do you want to look at the report now?", "Run finished!", MsgButtons::YesNo,
              MsgAnswer::No) != MsgAnswer::Yes)
        return;
    QString file = qs(path);
    if (!QFileInfo(file).isFile()) {
        d.fail("The report file " + file + " cannot be found, so it cannot be shown.",
               "Cannot show report");
        return;
    }
    QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == "htm" || suffix == "html") {
        // A web page goes to the browser; without one it is shown in the
        // program's own viewer, never dropped without a word.
        const QString absolute = QFileInfo(file).absoluteFilePath();
        // If the browser cannot be opened, the page goes to showHelp with its absolute path.
        if (!d.openUrl(QUrl::fromLocalFile(absolute).toString()).ok) d.showHelp(absolute);
        return;
    }
    // Parented to the main window, so the viewer stays open when this self-deleting window closes.
    auto* viewer = new ReportViewer(ctx_, file, ctx_.mainWindow());
    viewer->show();
}

void ReportsWindow::cancelClicked() {
    // During a run this stops it and also ends an options wait as Cancel; otherwise it closes the
    // window.
    if (running()) {
        op_->requestStop();
        if (wait_) {
            answer_ = 2;
            wait_->quit();
        }
        return;
    }
    close();
}

OptionsAnswer ReportsWindow::waitForOptions(OptionsPage page, const LibraryEntry& library,
                                            ReportJob& job) {
    const ReportType* type = nullptr;
    // Finds the type that uses this page with the job's sub-type; if several match, the last one
    // wins.
    for (const auto& t : ReportTypes())
        if (t.page == page && t.subType == job.subType) type = &t;
    ReportOptionsPage* shown = makeOptionsPage(page, pages_);
    // With no page or no type the run continues without asking.
    if (!shown || !type) return OptionsAnswer::Continue;
    page_ = shown;
    pages_->addWidget(shown);
    pages_->setCurrentWidget(shown);

    ctx_.dialogs().beep();
    // Only the Options tab is usable while waiting, so the type choices cannot change mid-run.
    sstReports_->setTabEnabled(kOptionsTab, true);
    sstReports_->setTabEnabled(kTypeTab, false);
    sstReports_->setCurrentIndex(kOptionsTab);

    // A failed fill sets answer_ to 2, which skips the loop and returns Cancel.
    answer_ = shown->fill(ctx_, *type, library, job) ? 0 : 2;
    // Continue follows the page's ready state now and on each readyChanged.
    auto follow = [this, shown] { cmdCont_->setEnabled(shown->ready()); };
    follow();
    connect(shown, &ReportOptionsPage::readyChanged, this, follow);
    if (answer_ == 0) {
        // Waits in a loop of its own; Con&tinue, &Cancel, Stop and closing
        // the window end it (the long operation turns a close into a stop).
        QEventLoop loop;
        QTimer watch;
        // Polls every 50 ms, because a stop set through the long operation does not quit this loop
        // by itself.
        connect(&watch, &QTimer::timeout, &loop, [this, &loop] {
            if (op_ && op_->stopRequested()) {
                answer_ = 2;
                loop.quit();
            }
        });
        watch.start(50);
        wait_ = &loop;
        loop.exec();
        wait_ = nullptr;
    }
    // Choices reach the job only on Continue; on Cancel the job is left as it was.
    if (answer_ == 1) shown->take(job);
    // Re-enabled so the next page does not start with a disabled Continue.
    cmdCont_->setEnabled(true);

    sstReports_->setTabEnabled(kTypeTab, true);
    sstReports_->setCurrentIndex(kTypeTab);
    sstReports_->setTabEnabled(kOptionsTab, false);
    pages_->removeWidget(shown);
    // deleteLater, not delete, because the page's signal connections and queued events may still
    // be pending.
    shown->deleteLater();
    return answer_ == 1 ? OptionsAnswer::Continue : OptionsAnswer::Cancel;
}

void ReportsWindow::closeEvent(QCloseEvent* event) {
    // While a run goes, closing asks it to stop; the long operation closes
    // the window once the run has ended.
    if (running()) {
        // Ignores the close while the run winds down; an options wait is ended as Cancel so the
        // run can return.
        op_->requestStop();
        if (wait_) {
            answer_ = 2;
            wait_->quit();
        }
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace gv
