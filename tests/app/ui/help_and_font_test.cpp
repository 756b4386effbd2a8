// Help pages (opening, both failure messages, the page by active window,
// installing the pages) and the note-box font toggle.
#include "app/AppContext.h"
#include "app/Help.h"
#include "app/MainWindow.h"
#include "app/NoteFont.h"
#include "support/ui/AppFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QtTest>

using namespace gv;
using gv::test::AppFixture;

namespace {

// Registers three child windows, each built as a bare QWidget. frmDates and frmRecordings carry
// their own help page in their options. frmFind sets no helpPage and is registered as a top-level,
// stay-on-top window, so the Help button test can check what happens when the active window has no
// page. The registry is filled once per run, from initTestCase.
void registerHelpProbes() {
    registerChildWindow(
        "frmDates", [](AppContext&) { return new QWidget; },
        [] {
            // The options are built in a lambda that is called on the spot, so each registration
            // stays a single expression.
            ChildWindowOptions o;
            o.helpPage = "Dates.htm";
            return o;
        }());
    registerChildWindow(
        "frmRecordings", [](AppContext&) { return new QWidget; },
        [] {
            ChildWindowOptions o;
            o.helpPage = "Recordings.htm";
            return o;
        }());
    ChildWindowOptions find;
    // Both flags are set in one chained assignment; helpPage stays at its default.
    find.topLevel = find.stayOnTop = true;
    registerChildWindow(
        "frmFind", [](AppContext&) { return new QWidget; }, find);
}

} // namespace

class HelpAndFontTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Qt's test mode sends QStandardPaths lookups to test-only locations, so settings written
        // by the code under test stay out of the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        registerHelpProbes();
    }

    // The pages the program carries are exactly the files of help/, and
    // every one is laid down.
    void everyShippedPageIsInstalled() {
        // Lists only plain files of the source tree's help folder, sorted by name. This is the set
        // the program is expected to carry.
        QStringList shipped =
            QDir(GV_TEST_DATA_DIR "/../../help").entryList(QDir::Files, QDir::Name);
        // These two known pages show that the listing really reached the help folder, so the
        // comparison below is not between two empty lists.
        QVERIFY(shipped.contains("Find.htm"));
        QVERIFY(shipped.contains("Statistics.htm"));
        // helpPageNames() makes no promise about order, so both lists are sorted before they are
        // compared.
        QStringList names = helpPageNames();
        names.sort();
        shipped.sort();
        QCOMPARE(names, shipped);
        AppFixture f({}, false, false);
        const QString dir = QString::fromStdString(f.programDir());
        // programDir() ends in a separator, which is why "Help/" is appended to it directly here
        // and below.
        QVERIFY(installHelpPages(dir));
        for (const QString& page : shipped) {
            QFile file(dir + "Help/" + page);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
            // Only .htm pages are checked for an html tag; any other shipped file just has to
            // exist and open.
            if (page.endsWith(".htm")) QVERIFY(file.readAll().contains("<html"));
        }
    }

    // A page older than the program is brought up to date; one written
    // after it (the collector's own edit) stays.
    void pagesFollowANewerProgram() {
        AppFixture f({}, false, false);
        const QString dir = QString::fromStdString(f.programDir());
        // The program's own time is set one day back. Pages are then judged against it: older ones
        // are replaced, newer ones kept.
        const QDateTime program = QDateTime::currentDateTime().addDays(-1);
        QVERIFY(installHelpPages(dir, program));
        const std::string find = f.programDir() + "Help/Find.htm";
        const std::string shipped = test::readFile(find);
        // Written now, so index.htm is newer than the program time and counts as the collector's
        // own edit.
        test::writeFile(f.programDir() + "Help/index.htm", "my own page");
        test::writeFile(find, "an old page");
        QFile old(QString::fromStdString(find));
        // QFileDevice::setFileTime needs an open file, hence the read-write open.
        QVERIFY(old.open(QIODevice::ReadWrite));
        // Find.htm is dated three days back, two days before the program time. The second install
        // must therefore overwrite it with the shipped text.
        QVERIFY(old.setFileTime(program.addDays(-2), QFileDevice::FileModificationTime));
        old.close();
        QVERIFY(installHelpPages(dir, program));
        QCOMPARE(test::readFile(f.programDir() + "Help/index.htm"), std::string("my own page"));
        QCOMPARE(test::readFile(find), shipped);
    }

    // Columns: the requested page; whether the pages are installed first; whether the fake
    // document opener reports failure; the path expected to be opened, relative to programDir
    // (empty means nothing opened); and the expected message title and text (empty means no
    // message). {dir} in a message is replaced by programDir in the test.
    void openHelpPageAndItsMessages_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("openFails");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("a page") << "Songs.htm" << true << false << "Help/Songs.htm"
                                << ""
                                << "";
        // An empty name and an all-blank name both fall back to index.htm.
        QTest::newRow("empty name") << "" << true << false << "Help/index.htm"
                                    << ""
                                    << "";
        QTest::newRow("blank name") << "  " << true << false << "Help/index.htm"
                                    << ""
                                    << "";
        // A shipped page missing from the folder is laid down and opened.
        QTest::newRow("page not laid down")
            << "Statistics.htm" << false << false << "Help/Statistics.htm"
            << ""
            << "";
        // An unknown page opens nothing, and the message gives its full path under programDir.
        QTest::newRow("no such page") << "Nothing.htm" << true << false << ""
                                      << "Help file not found!"
                                      << "The help page {dir}Help/Nothing.htm is missing!";
        // The opener is still handed index.htm. Its error code 31 appears in the message, but its
        // reason text does not.
        QTest::newRow("browser fails") << "index.htm" << true << true << "Help/index.htm"
                                       << "Help file not found!"
                                       << "Could not open Help file!  Code = 31";
    }
    void openHelpPageAndItsMessages() {
        QFETCH(QString, page);
        QFETCH(bool, installed);
        QFETCH(bool, openFails);
        QFETCH(QString, opened);
        QFETCH(QString, title);
        QFETCH(QString, message);
        AppFixture f({}, false, false);
        if (installed) QVERIFY(installHelpPages(QString::fromStdString(f.programDir())));
        // Makes the fake opener report failure with code 31 for the next document it is asked to
        // open.
        if (openFails) f.dialogs.setOpenDocumentResult({false, 31, "no association"});
        OpenHelpPage(*f.ctx, page);
        if (!opened.isEmpty()) {
            // Exactly one document is expected, so one request must never open two pages or fall
            // back a second time.
            QCOMPARE(f.dialogs.documentsOpened.size(), 1);
            QCOMPARE(f.dialogs.documentsOpened[0], QString::fromStdString(f.programDir()) + opened);
        } else {
            QVERIFY(f.dialogs.documentsOpened.isEmpty());
        }
        if (title.isEmpty()) {
            QVERIFY(f.dialogs.messages.isEmpty());
        } else {
            QCOMPARE(f.dialogs.messages.size(), 1);
            QCOMPARE(f.dialogs.lastMessage().title, title);
            QCOMPARE(f.dialogs.lastMessage().text,
                     QString(message).replace("{dir}", QString::fromStdString(f.programDir())));
            // Every failure message in this table also beeps.
            QVERIFY(f.dialogs.lastMessage().beep);
        }
    }

    void withoutBrowserTheHelpViewerShowsThePage() {
        AppFixture f({}, false, false);
        QVERIFY(installHelpPages(QString::fromStdString(f.programDir())));
        // With no document opener available, the page goes to the built-in help viewer, and no
        // message is shown.
        f.dialogs.setCanOpenDocuments(false);
        OpenHelpPage(*f.ctx, "Songs.htm");
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(f.dialogs.documentsOpened.isEmpty());
        QCOMPARE(f.dialogs.helpShown,
                 QStringList{QString::fromStdString(f.programDir()) + "Help/Songs.htm"});
    }

    void toolbarHelpFollowsTheActiveWindow() {
        AppFixture f({"Alpha"}, true, false);
        QVERIFY(installHelpPages(QString::fromStdString(f.programDir())));
        MainWindow main(*f.ctx);
        main.show();
        const QString help = QString::fromStdString(f.programDir()) + "Help/";
        // Clears the record, presses the toolbar Help button, and returns the first path opened.
        // QList::value gives an empty string if nothing was opened.
        auto pressHelp = [&]() {
            f.dialogs.documentsOpened.clear();
            main.toolbarClicked("Help");
            return f.dialogs.documentsOpened.value(0);
        };
        // With no child window shown, the index is opened.
        QCOMPARE(pressHelp(), help + "index.htm");
        QWidget* rec = f.ctx->ShowChildWindow("frmRecordings");
        QCOMPARE(pressHelp(), help + "Recordings.htm");
        // setHelpPage replaces the page of a window that is already open. Help then follows that
        // new page rather than the one it was registered with.
        setHelpPage(rec, "MP3.htm"); // the Recordings window on its MP3 tab
        QCOMPARE(pressHelp(), help + "MP3.htm");
        // The most recently shown child, Dates, now decides the page.
        f.ctx->ShowChildWindow("frmDates");
        QCOMPARE(pressHelp(), help + "Dates.htm");
        // The Find window has no page of its own.
        QWidget* find = f.ctx->ShowChildWindow("frmFind");
        QVERIFY(find->isWindow());
        // Find is a separate top-level window, so it is made active explicitly. The next line
        // checks that the window list sees it as the active one.
        QApplication::setActiveWindow(find);
        QCOMPARE(f.ctx->windows().active(), find);
        QCOMPARE(pressHelp(), help + "index.htm");
        // The Help menu always opens the index.
        QApplication::setActiveWindow(&main);
        f.ctx->ShowChildWindow("frmDates");
        f.dialogs.documentsOpened.clear();
        main.findChild<QAction*>("mnuHelpContents")->trigger();
        QCOMPARE(f.dialogs.documentsOpened.value(0), help + "index.htm");
    }

    void fontToggle_data() {
        // The toggle fires only when Ctrl and Alt are both held; an extra Shift does not matter.
        // Ctrl alone, Alt alone or no modifier leave the font alone.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("ctrl+alt") << int(Qt::ControlModifier | Qt::AltModifier) << true;
        QTest::newRow("ctrl+alt+shift")
            << int(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier) << true;
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << false;
        QTest::newRow("alt") << int(Qt::AltModifier) << false;
        QTest::newRow("none") << int(Qt::NoModifier) << false;
    }
    void fontToggle() {
        QFETCH(int, modifiers);
        QFETCH(bool, toggles);
        AppFixture f({}, false, false);
        // A non-empty note font family is what the toggle switches to.
        f.ctx->noteFont = "Some Fixed Font";
        QPlainTextEdit box;
        installNoteFontToggle(&box, *f.ctx);
        QFont big = QApplication::font();
        big.setPointSize(12);
        // The box starts at 12 points with the application's family. That makes it possible to see
        // which parts of the font the toggle keeps.
        box.setFont(big);
        const QFont dialogFont = QApplication::font();
        // The toggle reacts to the key being released, so a key release is sent rather than a
        // press.
        QTest::keyRelease(&box, Qt::Key_F, Qt::KeyboardModifiers(modifiers));
        if (!toggles) {
            QCOMPARE(box.font().family(), dialogFont.family());
            return;
        }
        QCOMPARE(box.font().family(), QString("Some Fixed Font"));
        // Switching to the note font keeps the current size: 12 here.
        QCOMPARE(box.font().pointSize(), 12); // the size stays
        QTest::keyRelease(&box, Qt::Key_F, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(box.font().family(), dialogFont.family());
        // Switching back restores the application font, its size included. The box ends at the
        // application's point size, not at 12.
        QCOMPARE(box.font().pointSize(), dialogFont.pointSize());
    }

    void fontToggleDoesNothingWithoutANoteFont() {
        AppFixture f({}, false, false);
        // An empty note font makes the toggle do nothing: the whole font, size and family,
        // compares equal afterwards.
        f.ctx->noteFont.clear();
        QPlainTextEdit box;
        installNoteFontToggle(&box, *f.ctx);
        const QFont before = box.font();
        QTest::keyRelease(&box, Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(box.font(), before);
    }
};

QTEST_MAIN(HelpAndFontTest)
#include "help_and_font_test.moc"
