// The Open Library window: its list, opening, New and Compact with their
// messages.
#include "app/AppContext.h"
#include "app/LibrarySwitch.h"
#include "app/OpenLibraryWindow.h"
#include "app/StatusPanel.h"
#include "store/Database.h"
#include "store/LibraryFiles.h"
#include "support/ui/AppFixture.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <cstdio>
#include <filesystem>

using namespace gv;
using gv::test::AppFixture;

namespace {

// Gathers the text of every row in list order, so a whole list can be checked with one QCOMPARE
// against a QStringList.
QStringList items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

bool fileExists(const std::string& p) {
    return std::filesystem::exists(p);
}

} // namespace

// Each slot builds its own AppFixture, so no library, file or queued dialog answer carries over
// from one test to the next.
class OpenLibraryTest : public QObject {
    Q_OBJECT
private slots:
    // Qt's test mode points the standard locations at test folders, so nothing in the user's own
    // settings is read or changed.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void listIsSortedAndOpensTheChosenLibrary() {
        // The names are given unsorted; the list below shows that the sort ignores case: a plain
        // byte order would put "Beatles" and "Zappa" before "abba".
        AppFixture f({"Zappa", "abba", "Beatles"}, false, false);
        OpenLibraryWindow w(*f.ctx);
        auto* list = w.findChild<QListWidget*>("lstLibBox");
        QCOMPARE(items(list), QStringList({"abba", "Beatles", "Zappa"}));
        // The window opens with the first row chosen.
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(w.windowTitle(), QString("Open Library"));
        QCOMPARE(w.findChild<QPushButton*>("cmdOK")->text(), QString("&Ok"));
        QCOMPARE(w.findChild<QPushButton*>("cmdClose")->text(), QString("&Exit"));

        // The spy records every emission, so the test can see which name the library selector was
        // told to show.
        QSignalSpy sync(f.ctx.get(), &AppContext::selectLibraryInSelector);
        list->setCurrentRow(2);
        // Return on the list opens the chosen row; row 2 of the sorted list is "Zappa".
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(f.ctx->libraryOpen);
        QCOMPARE(f.ctx->libraryName(), QString("Zappa"));
        // A successful open closes the window as Accepted.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(sync.count(), 1);
        QCOMPARE(sync.first().first().toString(), QString("Zappa"));
    }

    void aLibraryThatCannotBeOpenedKeepsTheCurrentOne() {
        // Here "Alpha" is open from the start, as the next check shows.
        AppFixture f({"Alpha", "Beta"});
        QCOMPARE(f.ctx->libraryName(), QString("Alpha"));
        const std::string beta = f.ctx->libraries.libraries[1].file;
        // With Beta's file gone, opening it has to fail with a "Could not find" message.
        std::remove(beta.c_str());
        QSignalSpy sync(f.ctx.get(), &AppContext::selectLibraryInSelector);
        OpenLibraryWindow w(*f.ctx);
        auto* list = w.findChild<QListWidget*>("lstLibBox");
        list->setCurrentItem(list->findItems("Beta", Qt::MatchExactly).first());
        // The toolbar's Open does the same as Return on the list.
        w.toolbarClicked("Open");
        // The open flag is cleared after the failure while the current name stays "Alpha", so the
        // two are checked apart.
        QVERIFY(!f.ctx->libraryOpen);
        QCOMPARE(f.dialogs.lastMessage().title, QString("Cannot open library!"));
        QVERIFY(f.dialogs.lastMessage().text.startsWith("Could not find "));
        QCOMPARE(f.ctx->libraryName(), QString("Alpha"));
        // The selector is told to show the library that is still current.
        QCOMPARE(sync.last().first().toString(), QString("Alpha"));
        // Nothing was opened, so the window ends as Rejected.
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    void newLibraryIsCreatedNamedAndListed() {
        AppFixture f({"Alpha"}, false, false);
        OpenLibraryWindow w(*f.ctx);
        QSignalSpy changed(f.ctx.get(), &AppContext::librariesChanged);
        // The queued text answers the library name prompt.
        f.dialogs.queueInput("Pink Floyd");
        w.toolbarClicked("New");
        QCOMPARE(f.dialogs.inputs.size(), 1);
        QCOMPARE(f.dialogs.inputs[0].prompt, QString("Enter new library name (eg Pink Floyd)"));
        QCOMPARE(f.dialogs.inputs[0].title, QString("Create new Library"));
        QCOMPARE(f.dialogs.lastMessage().text,
                 QString("New library successfully created for 'Pink Floyd'!"));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Library Created!"));
        // The file name comes from the library name: for "Pink Floyd" it is GV_FLOYD.MDB.
        QVERIFY(fileExists(f.programDir() + "GV_FLOYD.MDB"));
        // The new file holds its library name in the Artist column of Variables.
        auto db = Database::open(f.programDir() + "GV_FLOYD.MDB");
        QCOMPARE(QString::fromStdString(db->scalar("SELECT Artist FROM Variables").toText()),
                 QString("Pink Floyd"));
        QCOMPARE(items(w.findChild<QListWidget*>("lstLibBox")),
                 QStringList({"Alpha", "Pink Floyd"}));
        // One librariesChanged signal for the one new library.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!f.ctx->hasLibrary()); // created, not opened
    }

    void newLibraryWithATakenFileNameAsksForAnother() {
        AppFixture f({"Alpha"}, false, false);
        // The file made here takes GV_FLOYD.MDB, the name "Pink Floyd" would get, so New has to
        // ask for a file name.
        test::makeLibrary(f.programDir(), "Floyd"); // GV_FLOYD.MDB
        f.ctx->libraries.rescan();
        OpenLibraryWindow w(*f.ctx);
        // Three answers in order: the library name, a file name with a folder in it, and a bare
        // file name.
        f.dialogs.queueInput("Pink Floyd");
        f.dialogs.queueInput("../escape.mdb"); // folders are refused ...
        f.dialogs.queueInput("PINKF");         // ... a bare name is taken, ".MDB" added
        w.toolbarClicked("New");
        // One name prompt and two file name prompts, the second after the refused answer.
        QCOMPARE(f.dialogs.inputs.size(), 3);
        QCOMPARE(f.dialogs.inputs[1].title, QString("File name exists!"));
        QCOMPARE(
            f.dialogs.inputs[1].prompt,
            QString("'GV_FLOYD.MDB' already exists.  Please manually select a unique file name."));
        // The prompt offers the taken name as its default text.
        QCOMPARE(f.dialogs.inputs[1].defaultText, QString("GV_FLOYD.MDB"));
        QVERIFY(f.dialogs.hasMessage("Invalid filename!"));
        // The refused name leaves no file outside the library folder.
        QVERIFY(!fileExists(f.programDir() + "../escape.mdb"));
        QVERIFY(fileExists(f.programDir() + "PINKF.MDB"));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Library Created!"));

        // An empty answer ends the command.
        f.dialogs.clear();
        f.dialogs.queueInput("Pink Floyd");
        // The derived name is still taken, so the file name prompt comes again and gets the empty
        // answer.
        f.dialogs.queueInput("");
        w.toolbarClicked("New");
        QVERIFY(f.dialogs.messages.isEmpty());
        // Alpha, Floyd and PINKF: the ended command added no library.
        QCOMPARE(f.ctx->libraries.count(), 3);
    }

    void newLibraryWithoutModelSaysSo() {
        AppFixture f({"Alpha"}, false, false);
        // Without GVMODEL.MDB there is no model database for New to copy from.
        std::remove((f.programDir() + "GVMODEL.MDB").c_str());
        OpenLibraryWindow w(*f.ctx);
        f.dialogs.queueInput("Queen");
        w.toolbarClicked("New");
        QCOMPARE(f.dialogs.lastMessage().text,
                 QString("Model database to copy from does not exist!"));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Not created!"));
        QVERIFY(f.dialogs.lastMessage().beep);
        QVERIFY(!fileExists(f.programDir() + "GV_Queen.MDB"));
    }

    // One question: the format conversion question is not asked, since
    // both of its answers compact the same way on this engine.
    void compactAsksOnceAndReports_data() {
        // first is the answer queued for the compact question, stored as an int; compacts says
        // whether the files should shrink.
        QTest::addColumn<int>("first");
        QTest::addColumn<bool>("compacts");
        QTest::newRow("cancel") << int(MsgAnswer::Cancel) << false;
        QTest::newRow("ok") << int(MsgAnswer::Ok) << true;
    }
    void compactAsksOnceAndReports() {
        QFETCH(int, first);
        QFETCH(bool, compacts);
        AppFixture f({"Alpha", "Beta"}, false, false);
        {
            // Free pages to give back: rows written and deleted.
            auto db = Database::open(f.ctx->libraries.libraries[0].file);
            // 300 rows with 2000 bytes of notes each, about 600 000 bytes, are written and then
            // deleted in one transaction, leaving free pages that compacting can give back.
            Transaction tx(*db);
            for (int i = 0; i < 300; ++i)
                db->exec("INSERT INTO Info (Title, Notes) VALUES ('x', ?)", std::string(2000, 'n'));
            db->exec("DELETE FROM Info");
            tx.commit();
        }
        const auto before = std::filesystem::file_size(f.ctx->libraries.libraries[0].file);
        // A stale file under the name TEMPCPCT.MDB; after a compaction it must be gone.
        test::writeFile(f.programDir() + "TEMPCPCT.MDB", "left over");
        OpenLibraryWindow w(*f.ctx);
        f.dialogs.queueAnswer(MsgAnswer(first));
        w.toolbarClicked("Compact");
        QCOMPARE(f.dialogs.messages[0].text, QString("Do you want to compact all databases?"));
        QCOMPARE(f.dialogs.messages[0].buttons, MsgButtons::OkCancel);
        // Cancel is the default answer, so a plain Enter compacts nothing.
        QCOMPARE(f.dialogs.messages[0].defaultAnswer, MsgAnswer::Cancel);
        QVERIFY(!f.dialogs.hasMessage("Jet conversion?"));
        const auto after = std::filesystem::file_size(f.ctx->libraries.libraries[0].file);
        if (compacts) {
            QCOMPARE(f.dialogs.lastMessage().text,
                     QString("Successfully compacted all databases!"));
            QCOMPARE(f.dialogs.lastMessage().title, QString("Compaction finished!"));
            // The pages freed above are given back, so the first library's file is smaller.
            QVERIFY(after < before);
            QVERIFY(!fileExists(f.programDir() + "TEMPCPCT.MDB"));
            // The status panel is left empty when compaction ends.
            QCOMPARE(w.findChild<PanelStatusBar*>("stsOpen")->status(), QString());
            // Both libraries still open and keep their names.
            f.ctx->libraries.rescan();
            QCOMPARE(f.ctx->libraries.count(), 2);
        } else {
            // On Cancel the file keeps its exact size.
            QCOMPARE(after, before);
            QVERIFY(!f.dialogs.hasMessage("Compaction finished!"));
        }
    }

    // Esc and the title bar's close box close the window as a Cancel: no
    // library opened, the program goes on. Exit ends the program.
    void escapeAndCloseBoxCancelExitEndsTheProgram() {
        AppFixture f({"Alpha"}, false, false);
        // The same checks run once for Esc and once for the close box, each with a new window.
        for (const bool byEscape : {true, false}) {
            OpenLibraryWindow w(*f.ctx);
            w.show();
            QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
            // A window not yet closed does not count as cancelled.
            QVERIFY(!w.cancelled());
            if (byEscape)
                QTest::keyClick(w.findChild<QListWidget*>("lstLibBox"), Qt::Key_Escape);
            else
                QVERIFY(w.close());
            QVERIFY(!w.isVisible());
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QVERIFY(w.cancelled());
            QVERIFY(!f.ctx->libraryOpen);
            // Neither way of closing asks the program to end.
            QCOMPARE(f.dialogs.endProgramCalls, 0);
        }
        OpenLibraryWindow w(*f.ctx);
        w.show();
        w.findChild<QPushButton*>("cmdClose")->click();
        // Exit asks once for the program to end.
        QCOMPARE(f.dialogs.endProgramCalls, 1);
        QVERIFY(!w.isVisible());
        // Exit does not count as a Cancel.
        QVERIFY(!w.cancelled());
        QVERIFY(!f.ctx->libraryOpen);
    }
};

QTEST_MAIN(OpenLibraryTest)
#include "open_library_test.moc"
