// The Statistics window: the song table sorted and filtered, a song's
// history and chart, the jump to a set list, the year chart and tables,
// CSV export through the dialog service, and reading again after a change.
#include "stats/ui/StatsTableView.h"
#include "stats/ui/StatsWindow.h"

#include "app/AppContext.h"
#include "concerts/ui/DatesWindow.h"
#include "stats/StatsLibrary.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QBarSet>
#include <QChartView>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QtTest>

using namespace gv;
using gv::test::AppFixture;
using gv::test::child;

namespace {

// Each test gets a fresh app fixture, a StatsLibrary over the library the fixture opens, and the
// Statistics window. lib is declared after f, so openLibrary has already run when lib is built.
struct Opened {
    AppFixture f;
    test::StatsLibrary lib{f.openLibrary()->path()};
    QWidget* w = nullptr;

    Opened() {
        w = f.ctx->ShowChildWindow(kStatsWindow);
        // Without the window no test can proceed, so the run is aborted.
        if (!w) qFatal("no Statistics window");
    }
    StatsTableView* table(const char* name) { return child<StatsTableView>(w, name); }
};

// Column `c` of every row as shown.
QStringList column(QTableView* v, int c) {
    QStringList out;
    for (int r = 0; r < v->model()->rowCount(); ++r)
        out << v->model()->index(r, c).data().toString();
    return out;
}

// Index of the first row whose column 0 equals text, or -1 if there is none; passing -1 on to
// index() gives an invalid index.
int rowOf(QTableView* v, const QString& text) {
    return column(v, 0).indexOf(text);
}

} // namespace

class StatsWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Test mode keeps QStandardPaths away from the user's real settings and data folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void songTableSortsNumbersAndDatesAndFilters() {
        Opened o;
        auto* songs = o.table("flxSongs");
        // The tester checks the model against Qt's model rules for the whole test and reports any
        // breach as a QtTest failure.
        QAbstractItemModelTester tester(songs->tableModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(column(songs, 0), QStringList({"Echo", "Fox", "Gull", "Hymn", "Zero"}));
        songs->sortByColumn(1, Qt::DescendingOrder); // Played
        QCOMPARE(column(songs, 0), QStringList({"Hymn", "Echo", "Gull", "Fox", "Zero"}));
        // The sort must place a year-only "1992" among full dates and put Zero's empty last date
        // first.
        songs->sortByColumn(3, Qt::AscendingOrder); // Last: "1992" between 1991 and 1993
        QCOMPARE(column(songs, 3),
                 QStringList({"", "1991-09-12", "1992", "1993-03-03", "1993-03-03"}));
        // The filter matches "YM" inside Hymn, ignoring case, and hides every other song.
        child<QLineEdit>(o.w, "txtFilter")->setText("YM");
        QCOMPARE(column(songs, 0), QStringList({"Hymn"}));
        // Sorting and filtering raised no message through the dialog service.
        QVERIFY(o.f.dialogs.messages.isEmpty());
    }

    void historyChartAndTheJumpToTheSetList() {
        Opened o;
        auto* songs = o.table("flxSongs");
        // Selecting Echo fills the history table, the summary label and the chart for that song.
        songs->setCurrentIndex(songs->model()->index(rowOf(songs, "Echo"), 0));
        auto* history = o.table("flxHistory");
        QCOMPARE(column(history, 0), QStringList({"1990-03-05", "1990-03-20", "1992", ""}));
        QVERIFY(child<QLabel>(o.w, "lblSong")->text().contains("4 concerts"));
        // The chart runs over the library's years, 1990 to 1993.
        auto* chart = child<QChartView>(o.w, "chtSong")->chart();
        QCOMPARE(chart->series().size(), 1);
        auto* line = qobject_cast<QLineSeries*>(chart->series()[0]);
        QVERIFY(line);
        // Years without a play still get a point at 0, and the undated play falls in no year.
        QCOMPARE(line->points(), QList<QPointF>({{1990, 2}, {1991, 0}, {1992, 1}, {1993, 0}}));

        // Double-clicking a history row opens the Dates window on that concert's performances tab;
        // row 1 is c2.
        emit history->doubleClicked(history->model()->index(1, 2));
        auto* dates = qobject_cast<DatesWindow*>(o.f.ctx->windows().find(kDatesWindow));
        QVERIFY(dates);
        QCOMPARE(dates->currentDateId(), std::optional<int64_t>(o.lib.c2));
        QCOMPARE(dates->tabs()->currentIndex(), int(DatesTab::Performances));
    }

    void yearChartTablesAndTourSongs() {
        Opened o;
        auto* years = o.table("flxYears");
        // Years run from 1989 to 1993, then an Unknown row comes last.
        QCOMPARE(column(years, 0),
                 QStringList({"1989", "1990", "1991", "1992", "1993", "Unknown"}));
        QCOMPARE(column(o.table("flxUndated"), 2), QStringList({"Mystery Gig"}));
        auto* chart = child<QChartView>(o.w, "chtYears")->chart();
        // value(0) yields null on an empty series list, so the QVERIFY fails instead of the test
        // crashing.
        auto* stacked = qobject_cast<QStackedBarSeries*>(chart->series().value(0));
        QVERIFY(stacked);
        // Five bars against six table rows: Unknown gets no bar.
        QCOMPARE(stacked->barSets()[0]->count(), 5); // the dated years
        QCOMPARE(stacked->barSets()[0]->sum(), 2.0); // owned
        QCOMPARE(stacked->barSets()[1]->sum(), 8.0); // not owned (dated)
        auto* tours = o.table("flxTours");
        // Choosing a tour fills flxTourSongs with the songs played on it.
        tours->setCurrentIndex(tours->model()->index(rowOf(tours, "Autumn 1991"), 0));
        QCOMPARE(column(o.table("flxTourSongs"), 0), QStringList({"Gull", "Fox", "Hymn"}));
    }

    void exportWritesTheRowsShownAsCsv() {
        Opened o;
        const std::string file = o.f.dir.file("songs.csv");
        child<QLineEdit>(o.w, "txtFilter")->setText("ymn");
        o.f.dialogs.queueFile(std::nullopt); // cancelled: nothing written
        // With the filter set to "ymn", only Hymn's row can be exported.
        child<QAction>(o.w, "mnuEditExport")->trigger();
        QVERIFY(!QFile::exists(QString::fromStdString(file)));
        o.f.dialogs.queueFile(QString::fromStdString(file));
        child<QAction>(o.w, "mnuEditExport")->trigger();
        // The header follows the song table's columns, lines end in CRLF, and only the filtered
        // row follows the header.
        QCOMPARE(
            test::readFile(file),
            std::string("Song,Played,First,Last,Since last,Longest gap,Gap days,Gap from,"
                        "Gap to,Opened,Closed,In medley,Own recordings\r\n"
                        "Hymn,7,1990-03-05,1993-03-03,0,1,223,1991-02-01,1991-09-12,5,4,0,1\r\n"));
        QCOMPARE(o.f.dialogs.fileRequests.size(), 2);
        // The second request suggests Songs.csv, whatever path the test then answers with.
        QCOMPARE(o.f.dialogs.fileRequests[1].fileName, QString("Songs.csv"));
        // Copy takes the table last worked in: the history, tab-separated.
        auto* history = o.table("flxHistory");
        // Focus needs an active window; QTRY_VERIFY waits until the focus change has arrived.
        o.w->activateWindow();
        history->setFocus();
        QTRY_VERIFY(history->hasFocus());
        child<QAction>(o.w, "mnuEditCopy")->trigger();
        QVERIFY(QGuiApplication::clipboard()->text().startsWith("Date\tDetails\tTour\t"));
        // A folder that is not there: the failure is shown.
        o.f.dialogs.queueFile(QString::fromStdString(o.f.dir.file("none/x.csv")));
        // The table's own export action, given a path in a missing folder, reports the failure
        // through the dialog service.
        child<QAction>(o.w, "flxSongsExport")->trigger();
        QCOMPARE(o.f.dialogs.lastMessage().title, QString("Export failed"));
    }

    void readsAgainAfterAChangeElsewhereOrOnF5() {
        Opened o;
        auto* songs = o.table("flxSongs");
        // Adds a Hymn play at c8 behind the window's back; the shown count changes only after a
        // fresh read.
        o.lib.live(o.lib.c8, o.lib.hymn, 4);
        o.w->activateWindow();
        songs->setFocus();
        QTRY_VERIFY(songs->hasFocus());
        // F5 on the focused table makes the window read again, so Hymn goes from 7 to 8.
        QTest::keyClick(songs, Qt::Key_F5);
        QCOMPARE(songs->model()->index(rowOf(songs, "Hymn"), 1).data().toString(), QString("8"));
        o.lib.live(o.lib.c8, o.lib.zero, 3);
        // The navigator's datesChanged signal also triggers a fresh read. QTRY_COMPARE polls the
        // event loop until Zero shows 1.
        emit o.f.ctx->navigator().datesChanged(nullptr);
        QTRY_COMPARE(songs->model()->index(rowOf(songs, "Zero"), 1).data().toString(),
                     QString("1"));
    }
};

QTEST_MAIN(StatsWindowTest)
#include "stats_window_test.moc"
