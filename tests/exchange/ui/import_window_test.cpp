// The Import/Export window: export with cancel, import steered with Add,
// Skip, the time-out, Pause and Stop, and linking loose picture files.
#include "exchange/ui/ImportTab.h"
#include "exchange/ui/ImportWindow.h"

#include "app/AppContext.h"
#include "app/ChildWindows.h"
#include "app/LogView.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <functional>

using namespace gv;
using gv::test::AppFixture;
using gv::test::child;

namespace {

// Opens the Import/Export window through the app context and stops the whole test run if it does
// not come up, so that later lookups never work on a null window.
ImportWindow* openWindow(AppFixture& f) {
    auto* w = qobject_cast<ImportWindow*>(f.ctx->ShowChildWindow(kImportWindow));
    if (!w) qFatal("the Import/Export window did not open");
    return w;
}

// Presses the named push button; `child` looks it up by object name under `w`.
void click(QWidget* w, const char* name) {
    child<QPushButton>(w, name)->click();
}

// One tick of the question and pause timer, as a second going by.
void tick(QWidget* w) {
    // The timer is fed a QTimerEvent with its own id directly, so its timeout runs at once; each
    // call stands in for one second without waiting. The timer must already be running, or the
    // check fails.
    auto* t = child<QTimer>(w, "tmrIMPT");
    QVERIFY(t->isActive());
    QTimerEvent e(t->timerId());
    QCoreApplication::sendEvent(t, &e);
}

// `count` concerts the library lacks; it holds one, so each is asked about.
std::string concertsToAsk(AppFixture& f, int count) {
    // The library's one existing concert has DateID 800101 and Details 'Old', so none of the
    // file's concerts match it and each one raises a question.
    f.openLibrary()->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (1, "
                          "'Jan', 1980, 'Old', 800101)");
    std::string file = f.dir.file("u.txt");
    // Builds the import text with CRLF line ends: a [Dates] header, the count, then three lines
    // per concert. For count 4, days 2 to 5 give ids 800102 to 800105, each with an empty third
    // line.
    std::string text = "[Dates]\r\n" + std::to_string(count) + "\r\n";
    for (int d = 2; d <= count + 1; ++d) {
        const std::string day = std::to_string(d);
        // The day gets a leading zero below 10, so the id stays six digits: d=2 gives 800102 and
        // d=10 gives 800110.
        text += "8001" + std::string(d < 10 ? "0" : "") + day + "," + day +
                ",\"Jan\",1980\r\n\"Hall " + day + "\"\r\n\"\"\r\n";
    }
    gv::test::writeFile(file, text);
    return file;
}

std::vector<std::string> concerts(AppFixture& f) {
    std::vector<std::string> out;
    // Reads the Details of every concert in DateID order, so 'Old' (800101) always comes first.
    auto q = f.openLibrary()->query("SELECT Details FROM Dates ORDER BY DateID");
    while (q.step())
        out.push_back(q.getText(0));
    return out;
}

// Runs `steps` in turn, one for each question the import asks.
void onQuestions(ImportWindow* w, QList<std::function<void()>> steps) {
    auto* tab = w->findChild<ImportTab*>();
    // The steps sit behind a shared pointer because the connected lambda is copied into the
    // connection and must consume one list across calls. Questions beyond the list are left
    // unanswered by this helper. A connection stays in place after its list runs out, so a later
    // call simply adds another one.
    auto queue = std::make_shared<QList<std::function<void()>>>(std::move(steps));
    QObject::connect(tab, &ImportTab::questionShown, tab, [queue] {
        if (!queue->isEmpty()) queue->takeFirst()();
    });
}

} // namespace

// Each slot builds its own AppFixture, so libraries, dialogs and windows do not carry over between
// tests.
class ImportWindowTest : public QObject {
    Q_OBJECT
private slots:
    // QStandardPaths test mode sends standard paths to test-specific locations before every test,
    // leaving the user's real ones alone.
    void init() { QStandardPaths::setTestModeEnabled(true); }
    void frameAndInputBoxes();
    void exportWithOverwriteAndCancel();
    void importAddSkipTimeOutStop();
    void pauseHoldsTheImport();
    void questionsDoNotRelayOutTheTab();
    void linkupBuildsAndLinks();
};

void ImportWindowTest::frameAndInputBoxes() {
    AppFixture f({"Pink Floyd", "Abba"});
    ImportWindow* w = openWindow(f);
    QCOMPARE(w->windowTitle(), QString("Import/Export"));
    // The window must sit in an MDI frame that has neither a maximize button nor a close button.
    auto* sub = qobject_cast<QMdiSubWindow*>(frameOf(w));
    QVERIFY(sub);
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(sub->windowFlags() & Qt::WindowCloseButtonHint));
    auto* tabs = child<QTabWidget>(w, "sstImport");
    QCOMPARE(tabs->tabText(0) + tabs->tabText(1) + tabs->tabText(2), QString("ExportImportLinkup"));
    for (const char* box : {"chkDates", "chkLive", "chkRecordings", "chkMP3"})
        QVERIFY(child<QCheckBox>(w, box)->isChecked());
    QCOMPARE(child<QCheckBox>(w, "chkLive")->text(), QString("&Live ................"));
    // The log goes into the library folder unless chosen.
    QCOMPARE(child<QLineEdit>(w, "txtFileName")->text(),
             QString::fromStdString(f.programDir()) + "log.txt");

    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
        bool beep;
    };
    // In each case the typed text is set, then the text the box should show afterwards, and
    // whether exactly one beep is expected. The time-out: "abc" turns into 60 with a beep, 75 is
    // cut down to 60, and -3 is raised to 0, both without a beep. The start numbers: 0 goes up to
    // 1, 20000 comes down to 10000, and "x" turns into 1 with a beep.
    const Case cases[] = {
        {"txtTimeOut", "abc", "60", true}, {"txtTimeOut", "75", "60", false},
        {"txtTimeOut", "-3", "0", false},  {"txtTimeOut", "12", "12", false},
        {"txtLiveStart", "0", "1", false}, {"txtRecStart", "20000", "10000", false},
        {"txtRecStart", "x", "1", true},   {"txtLiveStart", "250", "250", false}};
    for (const Case& c : cases) {
        // Only the change in the beep count is compared, so beeps from earlier cases do not count.
        int beeps = f.dialogs.beeps;
        child<QLineEdit>(w, c.box)->setText(c.typed);
        QCOMPARE(child<QLineEdit>(w, c.box)->text(), QString(c.shown));
        QCOMPARE(f.dialogs.beeps - beeps, c.beep ? 1 : 0);
    }

    // Linkup lists every known library, not only the open one.
    tabs->setCurrentIndex(2);
    auto* libs = child<QComboBox>(w, "cmbDatabase");
    QCOMPARE(libs->count(), 2);
    // The fixture names the libraries Pink Floyd then Abba, yet the combo is expected in
    // alphabetical order and disabled until Linkup begins.
    QCOMPARE(libs->itemText(0) + "," + libs->itemText(1), QString("Abba,Pink Floyd"));
    QVERIFY(!libs->isEnabled());

    // Close closes when nothing runs.
    click(w, "cmdEClose");
    QTRY_VERIFY(!f.ctx->IsWindowOpen(kImportWindow));
}

void ImportWindowTest::exportWithOverwriteAndCancel() {
    AppFixture f;
    {
        auto db = f.openLibrary();
        // The five concerts go in inside their own block, so the database handle is released
        // before the window opens.
        for (int d = 1; d <= 5; ++d)
            db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (?, 'Jan', "
                     "1980, 'Hall', ?)",
                     d, 800100 + d);
    }
    ImportWindow* w = openWindow(f);
    const QString file = QString::fromStdString(f.dir.file("out.txt"));
    f.dialogs.queueFile(file);
    click(w, "cmdGo");
    // The export asks for a file name through the scripted dialogs, offering Updates.txt; the
    // queued answer picks out.txt instead.
    QCOMPARE(f.dialogs.fileRequests.last().title, QString("Set Export File Name"));
    QCOMPARE(f.dialogs.fileRequests.last().fileName, QString("Updates.txt"));
    QCOMPARE(f.dialogs.lastMessage().text, QString("Export Completed Successfully!"));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Finished!"));
    const std::string whole = gv::test::readFile(file.toStdString());
    QVERIFY(whole.find("[Recordings]") != std::string::npos);

    // No to the overwrite question keeps the file.
    gv::test::writeFile(file.toStdString(), "keep");
    f.dialogs.queueFile(file);
    // The export file now exists, so a No answer must leave its contents "keep" untouched.
    f.dialogs.queueAnswer(MsgAnswer::No);
    click(w, "cmdGo");
    QCOMPARE(f.dialogs.lastMessage().text, file + " already exists - do you want to overwrite "
                                                  "this file?");
    QCOMPARE(f.dialogs.lastMessage().title, QString("File exists!"));
    QCOMPARE(gv::test::readFile(file.toStdString()), std::string("keep"));
    QVERIFY(child<QPushButton>(w, "cmdEClose")->isEnabled());

    // Cancel at the first record: the other tabs and Close are off meanwhile.
    auto* tabs = child<QTabWidget>(w, "sstImport");
    bool checked = false;
    // A zero-time timer can only fire while the export is inside the click and processing events.
    // It checks the locked state, then cancels from within. `checked` proves it ran.
    QTimer::singleShot(0, w, [&] {
        QVERIFY(!tabs->isTabEnabled(1) && !tabs->isTabEnabled(2));
        QVERIFY(!child<QPushButton>(w, "cmdEClose")->isEnabled());
        QVERIFY(child<QPushButton>(w, "cmdCancel")->isVisible());
        click(w, "cmdCancel");
        checked = true;
    });
    f.dialogs.queueFile(file);
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    click(w, "cmdGo");
    QVERIFY(checked);
    QCOMPARE(f.dialogs.lastMessage().text, QString("Export terminated by user!"));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Aborted!"));
    const std::string cut = gv::test::readFile(file.toStdString());
    // A cancelled export stops early: the file is shorter than the full export and never reaches
    // the [Recordings] section.
    QVERIFY(cut.size() < whole.size());
    QVERIFY(cut.find("[Recordings]") == std::string::npos);
    QVERIFY(tabs->isTabEnabled(1) && tabs->isTabEnabled(2));
    QVERIFY(!child<QPushButton>(w, "cmdCancel")->isVisible());
}

void ImportWindowTest::importAddSkipTimeOutStop() {
    AppFixture f;
    const std::string file = concertsToAsk(f, 4);
    ImportWindow* w = openWindow(f);
    child<QTabWidget>(w, "sstImport")->setCurrentIndex(1);
    // A two-second time-out lets the third question run out after two ticks.
    child<QLineEdit>(w, "txtTimeOut")->setText("2");
    child<QLineEdit>(w, "txtFileName")->setText(QString::fromStdString(f.dir.file("log.txt")));
    auto* status = child<QLabel>(w, "lblStatus");
    auto* countdown = child<QLabel>(w, "stsImportPanel2");
    QStringList asked;
    // The four questions are answered with Add (Hall 2), Skip (Hall 3), letting the time run out
    // (Hall 4) and Stop (Hall 5). While a question is shown, the other tabs are off, Close reads
    // Stop, Add is the default button and Pause is disabled.
    onQuestions(w, {[&] {
                        asked << status->text();
                        auto* tabs = child<QTabWidget>(w, "sstImport");
                        QVERIFY(!tabs->isTabEnabled(0) && !tabs->isTabEnabled(2));
                        QCOMPARE(child<QPushButton>(w, "cmdIClose")->text(), QString("S&top"));
                        QVERIFY(child<QPushButton>(w, "cmdAdd")->isDefault());
                        QVERIFY(!child<QPushButton>(w, "cmdPause")->isEnabled());
                        click(w, "cmdAdd");
                    },
                    [&] {
                        asked << status->text();
                        click(w, "cmdSkip");
                    },
                    [&] {
                        asked << status->text();
                        QCOMPARE(countdown->text(), QString("2 s"));
                        tick(w);
                        QCOMPARE(countdown->text(), QString("1 s"));
                        tick(w); // the time runs out: skipped
                    },
                    [&] {
                        asked << status->text();
                        click(w, "cmdIClose");
                    }});
    f.dialogs.queueFile(QString::fromStdString(file));
    click(w, "cmdIGo");
    QCOMPARE(f.dialogs.fileRequests.last().title, QString("Select Import File Name"));
    QCOMPARE(asked.size(), 4);
    QCOMPARE(asked[0], QString("2 Jan 1980  Hall 2 ... not found.  Select Add or Skip."));
    // Only the added concert joins 'Old'. Skipped, timed-out and stopped concerts leave the
    // library unchanged.
    QCOMPARE(concerts(f), (std::vector<std::string>{"Old", "Hall 2"}));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Not completed!"));
    // After Stop the report counts one added item and the window returns to its idle state: the
    // status is empty, Close is back, Go is shown and Add is hidden.
    QVERIFY(f.dialogs.lastMessage().text.startsWith("1 items added.  Import terminated by user!"));
    QVERIFY(status->text().isEmpty());
    QCOMPARE(child<QPushButton>(w, "cmdIClose")->text(), QString("&Close"));
    QVERIFY(child<QPushButton>(w, "cmdIGo")->isVisible());
    QVERIFY(!child<QPushButton>(w, "cmdAdd")->isVisible());
    QVERIFY(child<QTabWidget>(w, "sstImport")->isTabEnabled(0));
    const QString log = child<LogView>(w, "txtLog")->toPlainText();
    QVERIFY2(log.contains("Date added: 2 Jan 1980  Hall 2"), qPrintable(log));
    QVERIFY2(log.contains("No Date added: 3 Jan 1980  Hall 3"), qPrintable(log));
    QVERIFY2(log.contains("No Date added: 4 Jan 1980  Hall 4"), qPrintable(log));

    // The same file again, Add to all, with the Dates section alone (the
    // file holds no other): three more.
    for (QCheckBox* box : w->findChildren<QCheckBox*>())
        box->setChecked(box->objectName() == "chkDates");
    onQuestions(
        w, {[&] { click(w, "cmdAdd"); }, [&] { click(w, "cmdAdd"); }, [&] { click(w, "cmdAdd"); }});
    f.dialogs.queueFile(QString::fromStdString(file));
    click(w, "cmdIGo");
    QVERIFY2(f.dialogs.lastMessage().text.startsWith("3 items added.  Import successfully"),
             qPrintable(f.dialogs.lastMessage().text));
    // 'Old' plus Halls 2 to 5 gives five rows.
    QCOMPARE(concerts(f).size(), size_t(5));
}

void ImportWindowTest::pauseHoldsTheImport() {
    struct Case {
        const char* name;
        const char* timeOut;
        bool byTimeOut; // else Continue ends the pause
    };
    // Each case pauses after the first answer. It then ends the pause either with Continue
    // (time-out 60) or with two ticks of a two-second time-out.
    const Case cases[] = {{"Continue", "60", false}, {"time-out", "2", true}};
    for (const Case& c : cases) {
        AppFixture f;
        const std::string file = concertsToAsk(f, 4);
        ImportWindow* w = openWindow(f);
        child<QLineEdit>(w, "txtTimeOut")->setText(c.timeOut);
        child<QLineEdit>(w, "txtFileName")->setText(QString::fromStdString(f.dir.file("log.txt")));
        auto* tab = w->findChild<ImportTab*>();
        int questions = 0, pauses = 0;
        onQuestions(w, {[&] {
                            ++questions;
                            click(w, "cmdAdd");
                            // Pause is pressed from a zero-time timer, so the click lands after
                            // this answer returns and the import is moving on toward the next
                            // concert.
                            QTimer::singleShot(0, w, [w] { click(w, "cmdPause"); });
                        },
                        [&] {
                            ++questions;
                            click(w, "cmdIClose");
                        }});
        // pauseWaiting fires while the import is held. Only the first question has been seen,
        // Continue shows in place of Add, and Pause is disabled.
        QObject::connect(tab, &ImportTab::pauseWaiting, w, [&] {
            ++pauses;
            // Held: no further question while paused.
            QCOMPARE(questions, 1);
            QVERIFY(child<QPushButton>(w, "cmdContinue")->isVisible());
            QVERIFY(!child<QPushButton>(w, "cmdAdd")->isVisible());
            QVERIFY(!child<QPushButton>(w, "cmdPause")->isEnabled());
            if (c.byTimeOut) {
                QTimer::singleShot(0, w, [w] {
                    tick(w);
                    tick(w);
                });
            } else {
                // With Continue as the way out, the timer is expected to be stopped during the
                // pause.
                QVERIFY(!child<QTimer>(w, "tmrIMPT")->isActive());
                QTimer::singleShot(0, w, [w] { click(w, "cmdContinue"); });
            }
        });
        f.dialogs.queueFile(QString::fromStdString(file));
        click(w, "cmdIGo");
        QVERIFY2(pauses == 1, c.name);
        QCOMPARE(questions, 2);
        // The second question is answered with Stop, so only Hall 2 was added in either case.
        QCOMPARE(concerts(f), (std::vector<std::string>{"Old", "Hall 2"}));
        // Windows are closed before the fixture for this case goes out of scope.
        f.ctx->windows().closeAll();
    }
}

void ImportWindowTest::linkupBuildsAndLinks() {
    AppFixture f({"Alpha", "Beta"});
    namespace fs = std::filesystem;
    // Both libraries point at the same picture folder (a, b, c.jpg) and sound folder (s.wav).
    // Alpha's single recording is titled Zeta, Beta's is Other, and Beta alone has a cover, named
    // 'C.JPG'.
    const std::string pictures = f.dir.file("Shared/");
    fs::create_directories(pictures);
    for (const char* p : {"a.jpg", "b.jpg", "c.jpg"})
        gv::test::writeFile(pictures + p, "x");
    const std::string sounds = f.dir.file("Clips/");
    fs::create_directories(sounds);
    gv::test::writeFile(sounds + "s.wav", "x");
    for (const auto& lib : f.ctx->libraries.libraries) {
        auto db = Database::open(lib.file);
        db->exec("UPDATE Variables SET PicturePath = ?, SoundPath = ?", pictures, sounds);
        db->exec("INSERT INTO Recordings ([ID rec], Title, Vol, [of vols]) VALUES (1, ?, 1, 1)",
                 lib.name == "Alpha" ? "Zeta" : "Other");
        if (lib.name == "Beta")
            db->exec("INSERT INTO Covers ([ID rec], Picture, ctr) VALUES (1, 'C.JPG', 1)");
    }
    ImportWindow* w = openWindow(f);
    auto* tabs = child<QTabWidget>(w, "sstImport");
    tabs->setCurrentIndex(2);
    auto* list = child<QListWidget>(w, "lstUnlinked");
    auto* grid = child<QTableView>(w, "flxListing");
    // The model tester checks the grid's model for consistency on every change and reports
    // failures as test failures.
    new QAbstractItemModelTester(grid->model(),
                                 QAbstractItemModelTester::FailureReportingMode::QtTest, w);
    auto* libs = child<QComboBox>(w, "cmbDatabase");
    auto* kinds = child<QComboBox>(w, "cmbPictures");
    auto names = [&] {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    };

    // Sounds, no library chosen: the list, no grid, and Link does nothing.
    click(w, "cmdBegin");
    QCOMPARE(names(), QStringList{"s.wav"});
    QVERIFY(!grid->isVisibleTo(w));
    QVERIFY(!kinds->isVisibleTo(w));
    QVERIFY(libs->isEnabled());
    int beeps = f.dialogs.beeps;
    list->setCurrentRow(0);
    click(w, "cmdLink");
    QCOMPARE(f.dialogs.beeps, beeps);
    QCOMPARE(list->count(), 1);

    // Pictures: the cover Beta names is not listed.
    child<QRadioButton>(w, "optPictures")->setChecked(true);
    click(w, "cmdBegin");
    // c.jpg is left out because Beta's cover 'C.JPG' names it, even though the case differs.
    QCOMPARE(names(), (QStringList{"a.jpg", "b.jpg"}));
    QVERIFY(kinds->isVisibleTo(w));
    QCOMPARE(kinds->count(), 3);
    libs->setCurrentIndex(libs->findText("Alpha"));
    // The selection is made in code, so activated is emitted by hand. With no kind picked yet,
    // choosing a library beeps and keeps the grid hidden.
    emit libs->activated(libs->currentIndex());
    QCOMPARE(f.dialogs.beeps, beeps + 1); // no kind chosen yet
    QVERIFY(!grid->isVisibleTo(w));
    kinds->setCurrentIndex(kinds->findText("Covers"));
    emit kinds->activated(kinds->currentIndex());
    QVERIFY(grid->isVisibleTo(w));
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("Recording"));
    // Once Covers is picked, the grid lists Alpha's recording in the first column, with the next
    // two columns hidden.
    QCOMPARE(grid->model()->data(grid->model()->index(0, 0)).toString(), QString("1/1 Zeta ()"));
    QVERIFY(grid->isColumnHidden(1) && grid->isColumnHidden(2));

    // No file selected: a beep. Then two files in turn.
    list->clearSelection();
    list->setCurrentItem(nullptr);
    grid->selectRow(0);
    click(w, "cmdLink");
    QCOMPARE(f.dialogs.beeps, beeps + 2);
    // Row 0 is linked twice, because each link removes that file from the list and b.jpg moves up
    // into row 0.
    for (int i = 0; i < 2; ++i) {
        list->setCurrentRow(0);
        click(w, "cmdLink");
    }
    QCOMPARE(list->count(), 0);
    std::vector<std::string> covers;
    auto q = f.openLibrary()->query("SELECT Picture || '|' || ctr || '|' || Title FROM Covers "
                                    "ORDER BY ctr");
    while (q.step())
        covers.push_back(q.getText(0));
    // The links go to Alpha's Zeta with rising ctr values and a numbered title, which this query
    // expects to read from the library opened here.
    QCOMPARE(covers, (std::vector<std::string>{"a.jpg|1|Zeta #1", "b.jpg|2|Zeta #2"}));
    // No dialog came up beyond the scripted ones.
    QVERIFY(f.dialogs.unscripted().isEmpty());
}

// A new question changes the text of its box only: the tab widget is not
// laid out and repainted again (its whole frame at every question made a
// long import through the window far slower than on the command line).
void ImportWindowTest::questionsDoNotRelayOutTheTab() {
    AppFixture f;
    // Ten concerts give ten questions, enough to see whether later ones touch the tab.
    const std::string file = concertsToAsk(f, 10);
    ImportWindow* w = openWindow(f);
    auto* tabs = child<QTabWidget>(w, "sstImport");
    tabs->setCurrentIndex(1);
    child<QLineEdit>(w, "txtFileName")->setText(QString::fromStdString(f.dir.file("log.txt")));
    // Pending layout and paint work is processed before the filter is installed, so the window's
    // first appearance is not counted.
    QCoreApplication::processEvents(); // the window as the user first sees it
    struct TabWork : QObject {
        int count = 0;
        // Counts layout requests and paints reaching the tab widget. Returning false lets each
        // event through unchanged.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Paint) ++count;
            return false;
        }
    } work;
    tabs->installEventFilter(&work);
    auto* box = child<QLabel>(w, "lblStatus");
    QList<int> seen;
    auto answer = [&] {
        seen << work.count;
        QVERIFY(!box->text().isEmpty());
        click(w, "cmdAdd");
    };
    // The same answer is repeated ten times: it records the count so far, checks that the question
    // text is present, and adds the concert.
    onQuestions(w, QList<std::function<void()>>(10, answer));
    f.dialogs.queueFile(QString::fromStdString(file));
    click(w, "cmdIGo");
    QCOMPARE(seen.size(), 10);
    // The start of the import lays the tab out (buttons shown, tabs
    // disabled); the questions after it leave the tab alone.
    QCOMPARE(seen.last(), seen[3]);
    QCOMPARE(concerts(f).size(), size_t(11));
    // Afterwards the box follows the window's layout again.
    QCOMPARE(box->minimumWidth(), 0);
    QCOMPARE(box->maximumWidth(), QWIDGETSIZE_MAX);
}

// QTEST_MAIN creates the application and runs each private slot, calling init before every one.
QTEST_MAIN(ImportWindowTest)
#include "import_window_test.moc"
