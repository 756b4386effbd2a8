// The main window: start-up paths, the after-open sequence, switching
// libraries, the toolbar and the exit question.
#include "app/AppContext.h"
#include "app/LibrarySwitch.h"
#include "app/LongWork.h"
#include "app/MainWindow.h"
#include "app/StatusPanel.h"
#include "store/Database.h"
#include "store/Libraries.h"
#include "support/ui/AppFixture.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QtTest>

#include <cstdio>

using namespace gv;
using gv::test::AppFixture;

namespace {

// Windows standing in for the Recordings, Dates and Songs windows; each
// notes when it opens and what the main status said at that moment.
QStringList g_events;

class StandIn : public QWidget {
public:
    explicit StandIn(const QString& tag) : tag_(tag) {}
    ~StandIn() override { g_events << "closed " + tag_; }

private:
    QString tag_;
};

// Registers factories for the three windows a library opens with. Each creation records the main
// status text at that moment. This lets tests check both the order of opening and the "Loading ...
// form" status shown while each window is built.
void registerStandIns() {
    for (const char* tag : {"frmRecordings", "frmDates", "frmSongs"}) {
        const QString t = tag;
        // The tag is copied into a QString captured by value, since the loop's pointer variable
        // changes on each pass.
        registerChildWindow(t, [t](AppContext& ctx) -> QWidget* {
            g_events << "open " + t + " [" + ctx.mainStatus() + "]";
            return new StandIn(t);
        });
    }
}

QAction* action(QWidget* w, const char* name) {
    // findChild searches all descendants by object name and returns null when no such action
    // exists.
    return w->findChild<QAction*>(name);
}

// Shows the main window and runs its first activation.
void activate(MainWindow& main) {
    main.show();
    // The first-activation sequence is run directly instead of waiting for the window system to
    // activate the window.
    main.firstActivation();
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        registerStandIns();
    }
    void init() { g_events.clear(); }

    void noLibraryShowsOpenLibraryWindowAndExitEndsTheProgram() {
        AppFixture f({}, false, false);
        MainWindow main(*f.ctx);
        // With no library open, the toolbar and the View and Window menus are disabled; only File
        // > Open stays usable.
        QVERIFY(!main.findChild<QToolBar*>("tlbMain")->isEnabled());
        QVERIFY(!main.findChild<QMenu*>("mnuView")->menuAction()->isEnabled());
        QVERIFY(!main.findChild<QMenu*>("mnuWindow")->menuAction()->isEnabled());
        QVERIFY(action(&main, "mnuFileOpen")->isEnabled());

        QString status;
        bool okEnabled = true, listEnabled = true;
        // The queued callback runs in place of the dialog's event loop, and its return value
        // stands for the exec result. Here it records what the Open Library window showed, then
        // closes it.
        f.dialogs.queueDialog([&](QDialog* d) {
            status = d->findChild<PanelStatusBar*>("stsOpen")->status();
            okEnabled = d->findChild<QPushButton*>("cmdOK")->isEnabled();
            listEnabled = d->findChild<QListWidget*>("lstLibBox")->isEnabled();
            d->findChild<QPushButton*>("cmdClose")->click();
            return QDialog::Rejected;
        });
        activate(main);
        QCOMPARE(f.dialogs.dialogsShown, QStringList({"frmOpen"}));
        QCOMPARE(status, QString("No databases found"));
        QVERIFY(!okEnabled);
        QVERIFY(!listEnabled);
        // Closing the Open Library window at start-up, with no library, ends the program exactly
        // once.
        QCOMPARE(f.dialogs.endProgramCalls, 1);
        QVERIFY(!f.ctx->hasLibrary());
        // Later activations do nothing.
        main.firstActivation();
        QCOMPARE(f.dialogs.dialogsShown.size(), 1);
    }

    void defaultLibraryOpensAtStartWithItsWindowsInOrder() {
        AppFixture f({"Alpha", "Beta"}, false, false);
        QVERIFY(WriteDefaultLibrary(f.programDir(), {true, "Beta"}));
        MainWindow main(*f.ctx);
        auto* selector = main.findChild<QComboBox*>("cmbLibrary");
        QCOMPARE(selector->count(), 2);
        // Before activation the selector lists both libraries but has no current entry.
        QCOMPARE(selector->currentIndex(), -1);

        activate(main);
        QVERIFY(f.dialogs.dialogsShown.isEmpty());
        QCOMPARE(f.ctx->libraryName(), QString("Beta"));
        QCOMPARE(selector->currentText(), QString("Beta"));
        QVERIFY(main.findChild<QToolBar*>("tlbMain")->isEnabled());
        QVERIFY(main.findChild<QMenu*>("mnuView")->menuAction()->isEnabled());
        // The windows open in the order Recordings, Dates, Songs, and each one saw its own loading
        // status. The status is empty once all three are open.
        QCOMPARE(g_events, QStringList({"open frmRecordings [Loading Recordings form ...]",
                                        "open frmDates [Loading Dates form ...]",
                                        "open frmSongs [Loading Songs form ...]"}));
        QCOMPARE(f.ctx->mainStatus(), QString());
        QCOMPARE(f.ctx->noteFont, AppContext::defaultNoteFont());
        QCOMPARE(f.ctx->pictureDir, QString::fromStdString(f.programDir() + "Pictures/"));
    }

    void defaultLibraryGoneLeadsToTheOpenLibraryWindow_data() {
        QTest::addColumn<QString>("defaultFile");
        // Default-library files are quoted CSV lines, a flag and a name, ending in CRLF. Every row
        // here leads to the Open Library window: a name not listed, flag 0, flag 1 with no name,
        // no file at all, and a line that does not parse.
        QTest::newRow("name no longer listed") << "\"1\",\"Gamma\"\r\n";
        QTest::newRow("flag 0") << "\"0\",\"\"\r\n";
        QTest::newRow("flag 1, empty name") << "\"1\",\"\"\r\n";
        QTest::newRow("no file") << "";
        QTest::newRow("unreadable line") << "garbage";
    }
    void defaultLibraryGoneLeadsToTheOpenLibraryWindow() {
        QFETCH(QString, defaultFile);
        AppFixture f({"Alpha", "Beta"}, false, false);
        // An empty row value means no default file is written.
        if (!defaultFile.isEmpty())
            test::writeFile(f.programDir() + kDefaultLibraryFile, defaultFile.toStdString());
        MainWindow main(*f.ctx);
        QStringList listed;
        f.dialogs.queueDialog([&](QDialog* d) {
            auto* list = d->findChild<QListWidget*>("lstLibBox");
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            // Row 1 is Beta, since the dialog lists Alpha then Beta.
            list->setCurrentRow(1);
            d->findChild<QPushButton*>("cmdOK")->click();
            return QDialog::Accepted;
        });
        activate(main);
        QCOMPARE(f.dialogs.dialogsShown, QStringList({"frmOpen"}));
        QCOMPARE(listed, QStringList({"Alpha", "Beta"}));
        QCOMPARE(f.ctx->libraryName(), QString("Beta"));
        QCOMPARE(main.findChild<QComboBox*>("cmbLibrary")->currentText(), QString("Beta"));
        QCOMPARE(g_events.size(), 3);
    }

    void defaultLibraryDeletedWhileListedIsReported() {
        AppFixture f({"Alpha"}, false, false);
        QVERIFY(WriteDefaultLibrary(f.programDir(), {true, "Alpha"}));
        const std::string file = f.ctx->libraries.libraries[0].file;
        // The library is still listed, but its file is gone before start-up.
        std::remove(file.c_str());
        MainWindow main(*f.ctx);
        activate(main);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.lastMessage().title, QString("Cannot open library!"));
        // The message gives the missing file's path passed through upperPath.
        QCOMPARE(f.dialogs.lastMessage().text,
                 "Could not find " + QString::fromStdString(upperPath(file)));
        QVERIFY(f.dialogs.lastMessage().beep);
        // The failure is only reported: the Open Library window is not offered, nothing is
        // enabled, and no window is opened.
        QVERIFY(f.dialogs.dialogsShown.isEmpty());
        QVERIFY(!f.ctx->hasLibrary());
        QVERIFY(!main.findChild<QToolBar*>("tlbMain")->isEnabled());
        QCOMPARE(main.findChild<QComboBox*>("cmbLibrary")->currentIndex(), -1);
        QVERIFY(g_events.isEmpty());
    }

    void selectorSwitchesLibrariesAndFallsBackOnFailure() {
        AppFixture f({"Alpha", "Beta"}, false, false);
        QVERIFY(WriteDefaultLibrary(f.programDir(), {true, "Alpha"}));
        MainWindow main(*f.ctx);
        activate(main);
        QCOMPARE(f.ctx->libraryName(), QString("Alpha"));
        auto* selector = main.findChild<QComboBox*>("cmbLibrary");

        QPointer<QWidget> alphaDates = f.ctx->windows().find("frmDates");
        QVERIFY(alphaDates);
        // activated is emitted by hand because it is the signal of a user's pick. Changing the
        // index in code does not emit it.
        emit selector->activated(selector->findText("Beta"));
        QCOMPARE(selector->currentText(), QString("Beta"));
        QCOMPARE(f.ctx->libraryName(), QString("Beta"));
        // QTRY_VERIFY keeps the event loop running until Alpha's Dates window has actually been
        // destroyed.
        QTRY_VERIFY(alphaDates.isNull()); // Alpha's windows were closed ...
        QCOMPARE(f.ctx->windows().openTags(),
                 QStringList({"frmRecordings", "frmDates", "frmSongs"}));

        // Alpha's file vanishes: the pick fails, Beta stays current and shown.
        const std::string alpha =
            f.ctx->libraries.libraries[static_cast<size_t>(f.ctx->libraries.indexOfName("Alpha"))]
                .file;
        std::remove(alpha.c_str());
        f.dialogs.clear();
        selector->setCurrentIndex(selector->findText("Alpha"));
        // The index is moved to Alpha first, so the selector can be checked below to return to
        // Beta after the failed open.
        emit selector->activated(selector->currentIndex());
        QCOMPARE(f.dialogs.lastMessage().title, QString("Cannot open library!"));
        QCOMPARE(f.ctx->libraryName(), QString("Beta"));
        QCOMPARE(selector->currentText(), QString("Beta"));
        QCOMPARE(f.ctx->windows().openTags(),
                 QStringList({"frmRecordings", "frmDates", "frmSongs"}));

        // Picking the current library does nothing.
        g_events.clear();
        // Picking the library that is already current opens and closes nothing.
        emit selector->activated(selector->findText("Beta"));
        QVERIFY(g_events.isEmpty());
    }

    void switchingWaitsForRunningWorkToStop() {
        AppFixture f({"Alpha", "Beta"}, false, false);
        QVERIFY(WriteDefaultLibrary(f.programDir(), {true, "Alpha"}));
        MainWindow main(*f.ctx);
        activate(main);
        auto* selector = main.findChild<QComboBox*>("cmbLibrary");
        QPointer<QWidget> dates = f.ctx->windows().find("frmDates");
        QString libraryDuringWork;
        bool windowAliveDuringWork = false;
        // A zero-delay timer sends the pick while the loop below is running. That way it arrives
        // during the long operation rather than before it.
        QTimer::singleShot(0, [&]() { emit selector->activated(selector->findText("Beta")); });
        {
            // The operation is tied to the Dates window. Leaving this block destroys it, and only
            // then may the queued switch go ahead.
            LongOperation op(*f.ctx, dates);
            int steps = 0;
            // The loop ends once the operation reports a stop request. The 100000 steps only cap
            // it.
            while (!op.stopRequested() && ++steps < 100000)
                op.step();
            QVERIFY(op.stopRequested()); // the pick asked the work to stop ...
            libraryDuringWork = f.ctx->libraryName();
            windowAliveDuringWork = !dates.isNull() && dates->isVisible();
        }
        // ... and nothing was switched or closed under the running loop.
        QCOMPARE(libraryDuringWork, QString("Alpha"));
        QVERIFY(windowAliveDuringWork);
        // After the operation has ended, the switch completes: the library becomes Beta and the
        // old Dates window is destroyed.
        QTRY_COMPARE(f.ctx->libraryName(), QString("Beta"));
        QTRY_VERIFY(dates.isNull());
        QCOMPARE(f.ctx->windows().openTags(),
                 QStringList({"frmRecordings", "frmDates", "frmSongs"}));
        QCOMPARE(selector->currentText(), QString("Beta"));
    }

    void openLibraryMenuClosesWindowsWithoutAsking() {
        AppFixture f({"Alpha", "Beta"}, false, false);
        QVERIFY(WriteDefaultLibrary(f.programDir(), {true, "Alpha"}));
        MainWindow main(*f.ctx);
        activate(main);
        QStringList openWhileChoosing;
        f.dialogs.queueDialog([&](QDialog* d) {
            // The library's windows are already closed while the dialog is up, and no question was
            // asked before closing them.
            openWhileChoosing = f.ctx->windows().openTags();
            auto* list = d->findChild<QListWidget*>("lstLibBox");
            list->setCurrentItem(list->findItems("Beta", Qt::MatchExactly).first());
            d->findChild<QPushButton*>("cmdOK")->click();
            return QDialog::Accepted;
        });
        action(&main, "mnuFileOpen")->trigger();
        QVERIFY(openWhileChoosing.isEmpty());
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.ctx->libraryName(), QString("Beta"));
        QCOMPARE(main.findChild<QComboBox*>("cmbLibrary")->currentText(), QString("Beta"));
        QCOMPARE(f.ctx->windows().openTags(),
                 QStringList({"frmRecordings", "frmDates", "frmSongs"}));
    }

    // Esc in the Open Library window that "&Open Library" brought up: the
    // current library stays and its windows come back.
    void cancelledOpenLibraryBringsTheWindowsBack() {
        AppFixture f({"Alpha", "Beta"}, false, false);
        QVERIFY(WriteDefaultLibrary(f.programDir(), {true, "Alpha"}));
        MainWindow main(*f.ctx);
        activate(main);
        // Starts as "?" so an empty list shows that the callback really ran.
        QStringList openWhileChoosing{"?"};
        f.dialogs.queueDialog([&](QDialog* d) {
            openWhileChoosing = f.ctx->windows().openTags();
            QTest::keyClick(d->findChild<QListWidget*>("lstLibBox"), Qt::Key_Escape);
            return QDialog::Rejected;
        });
        action(&main, "mnuFileOpen")->trigger();
        QVERIFY(openWhileChoosing.isEmpty());
        // Unlike at start-up, dismissing the dialog here does not end the program; Alpha stays and
        // its three windows reopen.
        QCOMPARE(f.dialogs.endProgramCalls, 0);
        QCOMPARE(f.ctx->libraryName(), QString("Alpha"));
        QCOMPARE(f.ctx->windows().openTags(),
                 QStringList({"frmRecordings", "frmDates", "frmSongs"}));
    }

    // Every window the View menu opens has its toolbar button, and no two
    // buttons share a picture.
    void everyViewWindowIsOnTheToolbarWithItsOwnIcon() {
        // These windows are registered only for this test and unregistered at its end, because the
        // registry outlives each test.
        const QStringList others = {"frmFind", "frmRept", "frmInfo", "frmImport", "frmStats"};
        for (const QString& tag : others)
            registerChildWindow(tag, [tag](AppContext&) -> QWidget* { return new StandIn(tag); });
        AppFixture f({"Alpha"}, true, false);
        MainWindow main(*f.ctx);
        // Closes every window, triggers the action, and returns the tag of the first window now
        // open, or an empty string if none opened.
        auto shownBy = [&](QAction* a) {
            f.ctx->windows().closeAll();
            a->trigger();
            return f.ctx->windows().openTags().value(0);
        };
        QStringList fromView;
        for (QAction* a : main.findChild<QMenu*>("mnuView")->actions())
            if (!a->isSeparator() && a->objectName() != "mnuViewOptions") fromView << shownBy(a);
        QCOMPARE(fromView.size(), 6);
        QVERIFY(!fromView.contains(QString()));
        QStringList fromToolbar;
        QList<QImage> icons;
        for (QAction* a : main.findChild<QToolBar*>("tlbMain")->actions()) {
            // The library selector sits on the toolbar as an unnamed action and is skipped.
            if (a->isSeparator() || a->objectName().isEmpty()) continue; // the selector
            QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
            // Icons are compared as 24-pixel images, each against all earlier ones, so no two
            // buttons may look the same.
            const QImage icon = a->icon().pixmap(24).toImage();
            for (const QImage& other : icons)
                QVERIFY2(icon != other, qPrintable(a->objectName()));
            icons << icon;
            fromToolbar << shownBy(a);
        }
        for (const QString& tag : fromView)
            QVERIFY2(fromToolbar.contains(tag), qPrintable(tag));
        QCOMPARE(main.findChild<QAction*>("Stats")->toolTip(), QString("Statistics"));
        f.ctx->windows().closeAll();
        for (const QString& tag : others)
            unregisterChildWindow(tag);
    }

    void openingUpgradesAnOlderLibraryFirst() {
        AppFixture f({"Alpha"}, false, false);
        {
            // The database handle lives only inside this block, so the library file is closed
            // before the main window opens it.
            auto db = Database::open(f.ctx->libraries.libraries[0].file);
            // Marks the library as version 2.2 and sets a value that the upgrade is expected to
            // clear.
            db->exec("UPDATE Variables SET [Db version] = '2.2', MP3Base = 'old'");
        }
        QVERIFY(WriteDefaultLibrary(f.programDir(), {true, "Alpha"}));
        MainWindow main(*f.ctx);
        activate(main);
        auto db = f.openLibrary();
        QCOMPARE(QString::fromStdString(db->scalar("SELECT [Db version] FROM Variables").toText()),
                 QString("2.4"));
        QCOMPARE(QString::fromStdString(db->scalar("SELECT MP3Base FROM Variables").toText()),
                 QString());
        QCOMPARE(g_events.size(), 3); // then the windows
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void renamedLibraryShowsInTheSelector() {
        AppFixture f({"Alpha", "Beta"}, false, false);
        QVERIFY(WriteDefaultLibrary(f.programDir(), {true, "Beta"}));
        MainWindow main(*f.ctx);
        activate(main);
        auto* selector = main.findChild<QComboBox*>("cmbLibrary");
        g_events.clear();
        f.ctx->renameCurrentLibrary("Aardvark");
        QCOMPARE(selector->currentText(), QString("Aardvark"));
        // Beta was the second entry. Under its new name it is now first, ahead of Alpha.
        QCOMPARE(selector->itemText(0), QString("Aardvark"));
        QCOMPARE(f.ctx->libraryName(), QString("Aardvark"));
        QVERIFY(g_events.isEmpty()); // no switch happened
    }

    void cdPlayerButton() {
        AppFixture f({"Alpha"}, false, false);
        MainWindow main(*f.ctx);
        // The library is made current without the main window's start-up sequence.
        f.makeCurrent("Alpha");
        main.toolbarClicked("CDPlayer");
        QCOMPARE(f.dialogs.lastMessage().title, QString("No CD player set up!"));
        QCOMPARE(f.dialogs.lastMessage().text,
                 QString("Please set up name of external CD Player (eg Windows Media Player) in "
                         "View-Options!"));
        QCOMPARE(f.dialogs.lastMessage().icon, MsgIcon::Critical);
        // With no player set up, a critical message is shown and nothing is started.
        QVERIFY(f.dialogs.programsStarted.isEmpty());

        // A path with a space must reach the launcher whole, as the program, with no arguments
        // split off.
        f.openLibrary()->exec(
            "UPDATE Variables SET CDext = -1, CDPlayerEXE = '/usr/bin/my player'");
        main.toolbarClicked("CDPlayer");
        QCOMPARE(f.dialogs.programsStarted.size(), 1);
        QCOMPARE(f.dialogs.programsStarted[0].program, QString("/usr/bin/my player"));
        QVERIFY(f.dialogs.programsStarted[0].arguments.isEmpty());

        // The fake launcher now fails; its code and reason are put into a warning message.
        f.dialogs.setStartProgramResult({false, 2, "No such file"});
        main.toolbarClicked("CDPlayer");
        QCOMPARE(f.dialogs.lastMessage().title, QString("CD player launch failed"));
        QCOMPARE(f.dialogs.lastMessage().text, QString("Error 2 occurred, reason No such file"));
        QCOMPARE(f.dialogs.lastMessage().icon, MsgIcon::Warning);
    }

    void unknownToolbarKeyAndMissingWindows() {
        AppFixture f({"Alpha"}, true, false);
        MainWindow main(*f.ctx);
        main.toolbarClicked("Bogus");
        // An unknown toolbar key shows a message; a key for a window the program lacks only writes
        // a status line.
        QCOMPARE(f.dialogs.lastMessage().text, QString("Toolbar error"));
        main.toolbarClicked("Reports"); // no Reports window in this program yet
        QVERIFY(f.ctx->mainStatus().contains("not available"));
        QCOMPARE(f.dialogs.messages.size(), 1);
    }

    void exitAsksWithNoAsDefault() {
        AppFixture f({"Alpha"}, true, false);
        MainWindow main(*f.ctx);
        main.show();
        QSignalSpy closed(&main, &MainWindow::closed);
        // Answering No to the exit question leaves the window open and does not emit closed.
        f.dialogs.queueAnswer(MsgAnswer::No);
        action(&main, "mnuFileExit")->trigger();
        QCOMPARE(f.dialogs.lastMessage().text, QString("Do you want to exit Gigvault?"));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Exit?"));
        QCOMPARE(f.dialogs.lastMessage().defaultAnswer, MsgAnswer::No);
        QCOMPARE(closed.count(), 0);
        QVERIFY(main.isVisible());
        f.ctx->ShowChildWindow("frmDates");
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        // Leaving without a library: the Open Library window is closed unanswered.
        f.dialogs.queueDialog([](QDialog*) { return int(QDialog::Rejected); });
        action(&main, "mnuFileExit")->trigger();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!main.isVisible());
        // Exiting destroys the open child windows. QTRY lets the event loop run until Dates
        // records its closing.
        QTRY_COMPARE(g_events.last(), QString("closed frmDates"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
