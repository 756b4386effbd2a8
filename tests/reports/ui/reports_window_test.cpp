// The Reports window: kinds and sub-types, the start checks, the options
// protocol over two libraries (filters carried, Cancel, closing while a page
// waits), the overwrite question and the viewer of a finished report.
#include "reports/ui/ReportViewer.h"
#include "reports/ui/ReportsWindow.h"

#include "app/AppContext.h"
#include "reports/ReportFixture.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace gv;
using gv::test::AppFixture;
using gv::test::child;

using gv::test::countOf;

namespace {

// Returns item texts in row order, or only the selected ones when selectedOnly is set.
QStringList texts(QListWidget* list, bool selectedOnly = false) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (!selectedOnly || list->item(i)->isSelected()) out << list->item(i)->text();
    return out;
}

// Sets each item's selection to whether its text is wanted, so items not named are deselected.
void selectTexts(QListWidget* list, const QStringList& wanted) {
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(wanted.contains(list->item(i)->text()));
}

// Runs `steps` one after the other, each once an options page waits.
void onEachPage(QWidget* w, QList<std::function<void(QWidget* page)>> steps) {
    // The steps must run while cmdGo's click has not yet returned, so they are driven by a timer
    // fired from the events processed during that wait. The timer is parented to the application
    // so it outlives the window, and it polls every 5 ms.
    auto* timer = new QTimer(qApp);
    // Shared so every timer call works on the same queue of remaining steps.
    auto pending = std::make_shared<QList<std::function<void(QWidget*)>>>(std::move(steps));
    // Becomes null if the window is destroyed; the timer then deletes itself instead of touching
    // it.
    QPointer<QWidget> window(w);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, pending, window] {
        if (!window || pending->isEmpty()) {
            timer->deleteLater();
            return;
        }
        auto* tabs = window->findChild<QTabWidget*>("sstReports");
        // Tab 1 holds the options pages; this waits until it is both enabled and shown.
        if (!tabs->isTabEnabled(1) || tabs->currentIndex() != 1) return;
        QWidget* page = nullptr;
        for (const char* name : {"picRep1", "picRep2", "picRep3"})
            if (auto* p = window->findChild<QWidget*>(name)) page = p;
        // The "handled" mark keeps one page object from getting two steps. The next step waits for
        // a page without the mark.
        if (!page || page->property("handled").toBool()) return;
        page->setProperty("handled", true);
        // Steps run in list order, one per page.
        pending->takeFirst()(page);
    });
    timer->start(5);
}

} // namespace

// Each test slot gets a fresh fixture with two libraries filled with report data. out is the
// report path inside the fixture's folder.
class ReportsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> f;
    QString out;

    // Opening the window through the application context; the whole run is aborted if it does not
    // appear.
    QWidget* open() {
        QWidget* w = f->ctx->ShowChildWindow(kReportsWindow);
        if (!w) qFatal("no Reports window");
        return w;
    }
    // Kind N clicks the radio button optRepN. A sub-type is made current only when its text
    // matches exactly, so an empty text keeps the row the window picked.
    void choose(QWidget* w, int kind, const QString& subType) {
        child<QRadioButton>(w, qPrintable(QString("optRep%1").arg(kind)))->click();
        auto* list = child<QListWidget>(w, "lstRepType");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == subType) list->setCurrentRow(i);
    }

private slots:
    void init() {
        f = std::make_unique<AppFixture>(QStringList{"Test Artist", "Alpha Band"});
        // Every library file gets the same report data before each test.
        for (const auto& lib : f->ctx->libraries.libraries)
            gv::test::fillReportLibrary(*Database::open(lib.file));
        out = QString::fromStdString(f->dir.file("report.txt"));
        (void)&ReportViewer::staticMetaObject; // the viewer's object file is linked
    }
    void cleanup() {
        // Windows are closed before the fixture, and its folder, go away.
        f->ctx->windows().closeAll();
        f.reset();
    }

    void opensWithLibrariesKindsAndRememberedFile() {
        // The path stored in Variables.DumpFile is what the window shows as the report file name.
        f->openLibrary()->exec("UPDATE Variables SET DumpFile = '/tmp/last.txt'");
        QWidget* w = open();
        QCOMPARE(w->windowTitle(), QString("Reports"));
        auto* libs = child<QListWidget>(w, "lstLibrary");
        QCOMPARE(texts(libs), (QStringList{"Alpha Band", "Test Artist"}));
        // Libraries are listed sorted, and only "Test Artist" starts selected.
        QCOMPARE(texts(libs, true), QStringList{"Test Artist"});
        QCOMPARE(child<QLineEdit>(w, "txtPathname")->text(), QString("/tmp/last.txt"));
        // Before a kind is chosen, the options tab and Go are both disabled.
        QVERIFY(!child<QTabWidget>(w, "sstReports")->isTabEnabled(1));
        QVERIFY(!child<QPushButton>(w, "cmdGo")->isEnabled());

        choose(w, 0, {});
        auto* types = child<QListWidget>(w, "lstRepType");
        // Kind 0's sub-types are sorted by text, and the first one becomes current, which enables
        // Go.
        QCOMPARE(texts(types),
                 (QStringList{"Booklet listing", "Full listing, title order", "MP3 listing",
                              "Summary, date order", "Summary, dates & tracks", "Summary, one line",
                              "Web listing"}));
        QCOMPARE(types->currentItem()->text(), QString("Booklet listing"));
        QVERIFY(child<QPushButton>(w, "cmdGo")->isEnabled());
        choose(w, 1, {});
        // Kind 1 has no sub-types.
        QCOMPARE(types->count(), 0);
    }

    // Go checks its preconditions in turn: first the empty library selection, then an existing
    // report file.
    void startChecks() {
        QWidget* w = open();
        auto* go = child<QPushButton>(w, "cmdGo");
        choose(w, 0, "Booklet listing");
        child<QListWidget>(w, "lstLibrary")->clearSelection();
        go->click();
        QCOMPARE(f->dialogs.lastMessage().text,
                 QString("You must select at least one library to report on!"));
        QCOMPARE(f->dialogs.lastMessage().title, QString("No Library selected!"));

        // An existing file: No (the default) leaves it, starts nothing and
        // goes back to the file name without calling it bad.
        gv::test::writeFile(out.toStdString(), "keep");
        selectTexts(child<QListWidget>(w, "lstLibrary"), {"Alpha Band"});
        auto* path = child<QLineEdit>(w, "txtPathname");
        path->setText(out);
        f->dialogs.queueAnswer(MsgAnswer::No);
        go->click();
        QCOMPARE(f->dialogs.lastMessage().text,
                 QString("Do you want to overwrite the existing file?"));
        // After a No, the file name is left selected for editing, the old file is untouched, and
        // Go is usable again.
        QCOMPARE(path->selectedText(), out);
        QCOMPARE(QString::fromStdString(gv::test::readFile(out.toStdString())), QString("keep"));
        QVERIFY(go->isEnabled());
    }

    // Pointing the report path at a library file is refused with a message, and the library's
    // bytes stay the same.
    void aLibraryIsNeverTheReportFile() {
        QWidget* w = open();
        choose(w, 0, "Web listing");
        selectTexts(child<QListWidget>(w, "lstLibrary"), {"Alpha Band"});
        const std::string lib = f->ctx->libraries.libraries[0].file;
        const std::string before = gv::test::readFile(lib);
        child<QLineEdit>(w, "txtPathname")->setText(QString::fromStdString(lib));
        f->dialogs.queueAnswer(MsgAnswer::Yes); // were the overwrite question asked
        child<QPushButton>(w, "cmdGo")->click();
        QVERIFY2(f->dialogs.lastMessage().text.contains("is a database"),
                 qPrintable(f->dialogs.lastMessage().text));
        QVERIFY(gv::test::readFile(lib) == before);
    }

    // Two selected libraries are reported one after the other, Alpha Band first. A status filter
    // picked on the first page is preselected on the next library's page.
    void optionsCarryFiltersToTheNextLibrary() {
        QWidget* w = open();
        choose(w, 0, "Summary, date order");
        selectTexts(child<QListWidget>(w, "lstLibrary"), {"Alpha Band", "Test Artist"});
        child<QLineEdit>(w, "txtPathname")->setText(out);
        QString secondHeading;
        QStringList secondStatus;
        onEachPage(w, {[](QWidget* page) {
                           QCOMPARE(child<QLabel>(page, "lblHeading")->text(),
                                    QString("Summary, date order for Alpha Band"));
                           selectTexts(child<QListWidget>(page, "lstStatus"), {"Own"});
                           child<QPushButton>(page->window(), "cmdCont")->click();
                       },
                       [&](QWidget* page) {
                           secondHeading = child<QLabel>(page, "lblHeading")->text();
                           secondStatus = texts(child<QListWidget>(page, "lstStatus"), true);
                           child<QPushButton>(page->window(), "cmdCont")->click();
                       }});
        f->dialogs.queueAnswer(MsgAnswer::Ok); // "Report completed successfully!"
        f->dialogs.queueAnswer(MsgAnswer::No); // no look at the report
        child<QPushButton>(w, "cmdGo")->click();
        QCOMPARE(secondHeading, QString("Summary, date order for Test Artist"));
        QCOMPARE(secondStatus, QStringList{"Own"});
        // The completion message is second to last, just before the question about looking at the
        // report.
        QCOMPARE(f->dialogs.messages.at(f->dialogs.messages.size() - 2).text,
                 QString("Report completed successfully!"));
        QCOMPARE(f->dialogs.lastMessage().text, QString("Do you want to look at the report now?"));
        std::string text = gv::test::readFile(out.toStdString());
        // Both libraries go into one file starting with Alpha Band's part. The filter line appears
        // once per library, and "STUDIO" text is absent.
        QCOMPARE(text.rfind("SUMMARY  LISTING:  Alpha Band.", 0), size_t(0));
        QCOMPARE(countOf(text, "For Status = Own\r\n"), size_t(2));
        QVERIFY(text.find("STUDIO") == std::string::npos);
        // After a finished run, Cancel becomes Close, and the report path is saved back to
        // DumpFile.
        QCOMPARE(child<QPushButton>(w, "cmdCancel")->text(), QString("&Close"));
        auto db = f->openLibrary();
        QCOMPARE(QString::fromStdString(db->scalar("SELECT DumpFile FROM Variables").toText()),
                 out);
    }

    void cancelOrCloseWhileAPageWaits() {
        // Cancel on the second page: a run that did not complete writes no
        // file, not even the first library's part.
        QWidget* w = open();
        // Kind 2 with whatever sub-type the window makes current.
        choose(w, 2, {});
        selectTexts(child<QListWidget>(w, "lstLibrary"), {"Alpha Band", "Test Artist"});
        child<QLineEdit>(w, "txtPathname")->setText(out);
        onEachPage(
            w, {[](QWidget* page) { child<QPushButton>(page->window(), "cmdCont")->click(); },
                [](QWidget* page) { child<QPushButton>(page->window(), "cmdOCancel")->click(); }});
        child<QPushButton>(w, "cmdGo")->click();
        QCOMPARE(f->dialogs.lastMessage().text, QString("Report terminated by user!"));
        QCOMPARE(f->dialogs.lastMessage().title, QString("Run terminated!"));
        QVERIFY(!QFileInfo::exists(out));
        // After the stop, the window is back on the first tab, and the options tab is disabled
        // again.
        QVERIFY(child<QTabWidget>(w, "sstReports")->isTabEnabled(0));
        QVERIFY(!child<QTabWidget>(w, "sstReports")->isTabEnabled(1));

        // Closing the window while the first page waits ends the run as
        // terminated, then the window closes; the existing file stays.
        gv::test::writeFile(out.toStdString(), "keep");
        // out now exists, so Go first asks whether to overwrite, and this Yes answers that.
        f->dialogs.queueAnswer(MsgAnswer::Yes); // overwrite
        QPointer<QWidget> window(w);
        // The step closes the whole window instead of pressing a button on the page.
        onEachPage(w, {[w](QWidget*) { w->close(); }});
        child<QPushButton>(w, "cmdGo")->click();
        QCOMPARE(f->dialogs.lastMessage().text, QString("Report terminated by user!"));
        QCOMPARE(gv::test::readFile(out.toStdString()), std::string("keep"));
        // Polled, since the window may finish closing only after more events are processed.
        QTRY_VERIFY(window.isNull() || !window->isVisible());
    }

    void setListPageChoosesToursOrAllDates() {
        {
            auto db = f->openLibrary();
            // Two tours inserted with ids in the opposite order of their start dates. Later Tour
            // has no end date.
            db->exec("INSERT INTO Tours ([ID Tour], [Tour name], [Start date], [End date]) VALUES "
                     "(7, 'Later Tour', '1975-01-01', NULL), "
                     "(8, 'Early Tour', '1972-01-01', '1972-02-29')");
            // Date 1 belongs to Early Tour and date 2 to Later Tour, so choosing one tour must
            // drop the other's date.
            db->exec("UPDATE Dates SET [Tour id] = 8 WHERE [ID date] = 1");
            db->exec("UPDATE Dates SET [Tour id] = 7 WHERE [ID date] = 2");
        }
        QWidget* w = open();
        choose(w, 3, {});
        child<QLineEdit>(w, "txtPathname")->setText(out);
        QStringList shown;
        bool gridOffWithAllDates = false;
        // Con&tinue waits for tours or "All dates": nothing chosen, nothing to report.
        QList<bool> continueOn;
        // Returns a step that records whether Continue is enabled four times. The expected values
        // are false, true, false, true. Continue is off with nothing chosen, on with "All dates"
        // checked, off again when unchecked with no row, and on once a row is selected. The step
        // captures the outer locals by reference, which is fine because click returns before they
        // go out of scope.
        auto pickRow = [&](int row, bool allDates) {
            return [&, row, allDates](QWidget* page) {
                auto* cont = child<QPushButton>(page->window(), "cmdCont");
                continueOn << cont->isEnabled();
                auto* grid = child<QTableView>(page, "flxRepTr");
                shown.clear();
                for (int r = 0; r < grid->model()->rowCount(); ++r)
                    shown << grid->model()->index(r, 0).data().toString() + " " +
                                 grid->model()->index(r, 1).data().toString() + " " +
                                 grid->model()->index(r, 2).data().toString();
                auto* all = child<QCheckBox>(page, "chkAllDates");
                all->setChecked(true);
                // The grid is disabled while "All dates" is checked.
                gridOffWithAllDates = !grid->isEnabled();
                continueOn << cont->isEnabled();
                all->setChecked(allDates);
                continueOn << cont->isEnabled();
                grid->selectRow(row);
                continueOn << cont->isEnabled();
                cont->click();
            };
        };
        f->dialogs.queueAnswer(MsgAnswer::Ok); // "Report completed successfully!"
        f->dialogs.queueAnswer(MsgAnswer::No); // no look at the report
        onEachPage(w, {pickRow(1, false)});
        child<QPushButton>(w, "cmdGo")->click();
        // Rows are ordered by start date rather than id, with dates as dd-Mon-yy. A missing end
        // date leaves an empty cell, so row 1 is Later Tour.
        QCOMPARE(shown, (QStringList{"Early Tour 01-Jan-72 29-Feb-72", "Later Tour 01-Jan-75 "}));
        QVERIFY(gridOffWithAllDates);
        QCOMPARE(continueOn, (QList<bool>{false, true, false, true}));
        std::string text = gv::test::readFile(out.toStdString());
        // One tour chosen gives a single "For Tour:" heading. Only that tour's dates appear:
        // "Studio session" is in and "Town Hall, Leeds" is out.
        QVERIFY2(text.find("\r\nFor Tour:  Later Tour ") != std::string::npos, text.c_str());
        QCOMPARE(countOf(text, "For Tour:"), size_t(1));
        QVERIFY(text.find("Studio session") != std::string::npos);
        QVERIFY(text.find("Town Hall, Leeds") == std::string::npos);

        // The first run left out in place, so this run is asked about overwriting first.
        f->dialogs.queueAnswer(MsgAnswer::Yes); // overwrite
        f->dialogs.queueAnswer(MsgAnswer::Ok);  // "Report completed successfully!"
        f->dialogs.queueAnswer(MsgAnswer::No);  // no look at the report
        onEachPage(w, {pickRow(1, true)});
        child<QPushButton>(w, "cmdGo")->click();
        text = gv::test::readFile(out.toStdString());
        // With "All dates", there is no tour heading, and dates from both tours appear.
        QCOMPARE(countOf(text, "For Tour:"), size_t(0));
        QVERIFY(text.find("Town Hall, Leeds") != std::string::npos);
        QVERIFY(text.find("Studio session") != std::string::npos);
    }

    void lookingAtAWebPageShowsItInTheBrowserOrTheProgram() {
        // Yes to "look at it now?" hands the page to the browser; when no
        // browser starts, the program's own viewer shows it.
        const QString page = QString::fromStdString(f->dir.file("listing.htm"));
        // Two passes: a browser that starts, and a launch failure described by LaunchResult{false,
        // 31, "No browser"}.
        for (bool browser : {true, false}) {
            f->dialogs.setOpenDocumentResult(browser ? LaunchResult{}
                                                     : LaunchResult{false, 31, "No browser"});
            f->dialogs.documentsOpened.clear();
            f->dialogs.helpShown.clear();
            QWidget* w = open();
            choose(w, 0, "Web listing");
            child<QLineEdit>(w, "txtPathname")->setText(page);
            QFile::remove(page);                    // no overwrite question
            f->dialogs.queueAnswer(MsgAnswer::Ok);  // "Report completed successfully!"
            f->dialogs.queueAnswer(MsgAnswer::Yes); // look at it now
            child<QPushButton>(w, "cmdGo")->click();
            QCOMPARE(f->dialogs.lastMessage().text,
                     QString("Do you want to look at the report now?"));
            const QString url = QUrl::fromLocalFile(page).toString();
            // The page always goes to the system as a file URL. Only when that fails is its path
            // also handed to the program's own viewer.
            QCOMPARE(f->dialogs.documentsOpened, QStringList{url});
            QCOMPARE(f->dialogs.helpShown, browser ? QStringList{} : QStringList{page});
        }
    }

    void viewerShowsPrintsAndSavesPdf() {
        QWidget* w = open();
        choose(w, 0, "Booklet listing");
        child<QLineEdit>(w, "txtPathname")->setText(out);
        onEachPage(w, {[](QWidget* page) {
                       // With chkExclRec unchecked, the booklet counts every item in the library,
                       // which the total line checks.
                       child<QCheckBox>(page, "chkExclRec")->setChecked(false);
                       child<QPushButton>(page->window(), "cmdCont")->click();
                   }});
        f->dialogs.queueAnswer(MsgAnswer::Ok);  // "Report completed successfully!"
        f->dialogs.queueAnswer(MsgAnswer::Yes); // look at it
        child<QPushButton>(w, "cmdGo")->click();
        ReportViewer* viewer = nullptr;
        // Finds the viewer among the top-level windows; if there are several, the last one found
        // is used.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<ReportViewer*>(top)) viewer = v;
        QVERIFY(viewer);
        QVERIFY(viewer->text().startsWith("Test Artist:  Printed on "));
        QVERIFY(viewer->text().contains("Total of 4 items, 3 different multi-volume sets\n"));
        QString pdf = QString::fromStdString(f->dir.file("report.pdf"));
        // cmdPdf asks for a file name, which is answered with this queued path. The file must then
        // start with the PDF signature.
        f->dialogs.queueFile(pdf);
        child<QPushButton>(viewer, "cmdPdf")->click();
        QCOMPARE(QString::fromStdString(gv::test::readFile(pdf.toStdString()).substr(0, 4)),
                 QString("%PDF"));
        viewer->close();
    }
};

// Creates the application and runs every private slot as a test, with init and cleanup around each
// one.
QTEST_MAIN(ReportsWindowTest)
#include "reports_window_test.moc"
