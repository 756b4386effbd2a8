// The Tours tab of the Dates window.
#include "DatesWindowHelpers.h"
#include "app/Grid.h"
#include "app/StatusPanel.h"
#include "concerts/ui/ToursTab.h"
#include "store/Database.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace gv;
using namespace gv::test;

namespace {

// A null start or end is stored as an empty Value; the new tour's rowid is returned.
int64_t addTour(Database& db, const char* name, const char* start, const char* end) {
    db.exec("INSERT INTO Tours ([Tour name], [Start date], [End date]) VALUES (?, ?, ?)", name,
            start ? Value(start) : Value(), end ? Value(end) : Value());
    return db.lastInsertId();
}

// Gives "start|end" as stored, or "missing" once the tour row is gone, which is how deletion is
// checked.
QString tourDates(AppFixture& f, int64_t id) {
    auto db = f.openLibrary();
    auto q = db->query("SELECT [Start date], [End date] FROM Tours WHERE [ID Tour] = ?", id);
    if (!q.step()) return "missing";
    return QString::fromStdString(q.getText(0) + "|" + q.getText(1));
}

QTableView* tourGrid(DatesWindow* w) {
    return child<QTableView>(w, "flxTour");
}

void selectTour(DatesWindow* w, int64_t id) {
    selectRowByKey(tourGrid(w), ToursTab::kTourKeyColumn, QVariant::fromValue<qlonglong>(id));
}

} // namespace

class ToursTabTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void tourAddedWhileANewDateIsTypedIsChosenForIt() {
        AppFixture f;
        DatesWindow* w = openDates(f);
        // A new date is being entered when the tour is added, so the two entry modes overlap.
        click(w, "cmdNew");
        typeAndLeave(child<QLineEdit>(w, "txtDay_1"), "15");
        typeAndLeave(child<QLineEdit>(w, "txtMonth_1"), "Mar");
        typeAndLeave(child<QLineEdit>(w, "txtYear_1"), "1972");
        auto* dateTour = child<QComboBox>(w, "dbcTour_1");
        QVERIFY(dateTour->currentText().isEmpty());

        w->tabs()->setCurrentIndex(DatesWindow::TabTours);
        click(w, "cmdTourNew");
        QCOMPARE(w->statusBar()->status(), QString("Entering New Tour data ..."));
        type(child<QLineEdit>(w, "txtTourName_1"), "Spring");
        typeAndLeave(child<QLineEdit>(w, "txtStart_1"), "1 March 1972");
        // "1 March 1972" is read and shown as "01-Mar-72"; "15/3/1972" is accepted too.
        QCOMPARE(child<QLineEdit>(w, "txtStart_1")->text(), QString("01-Mar-72"));
        typeAndLeave(child<QLineEdit>(w, "txtEnd_1"), "15/3/1972");
        click(w, "cmdTourAdd");
        QVERIFY(f.dialogs.messages.isEmpty());
        // After the tour's Add the status goes back to the date's entry mode.
        QCOMPARE(w->statusBar()->status(), QString("Entering New Date details ..."));
        // Another new tour: the date's Add keeps the tour's entry mode.
        click(w, "cmdTourNew");
        // The date's tour combo has picked the new tour, shown as its two dates and its name.
        QCOMPARE(dateTour->currentText(), QString("01-Mar-72 - 15-Mar-72  Spring"));
        QCOMPARE(tourGrid(w)->model()->rowCount(), 1);
        QCOMPARE(tourGrid(w)->toolTip(), QString("1 records"));

        w->tabs()->setCurrentIndex(DatesWindow::TabDetails);
        click(w, "cmdAdd");
        // With a tour chosen, the date's Add asks nothing.
        QVERIFY(f.dialogs.messages.isEmpty()); // no "No Tour!" question
        QCOMPARE(w->statusBar()->status(), QString("Entering New Tour data ..."));
        click(w, "cmdTourCancel");
        QVERIFY(w->statusBar()->status().isEmpty());
        auto db = f.openLibrary();
        // The date is saved with the new tour's id, and the start date is stored as "1972-03-01".
        QCOMPARE(db->scalar("SELECT [Tour id] FROM Dates").toInt(),
                 db->scalar("SELECT [ID Tour] FROM Tours WHERE [Tour name] = 'Spring'").toInt());
        QCOMPARE(QString::fromStdString(db->scalar("SELECT [Start date] FROM Tours").toText()),
                 QString("1972-03-01"));
    }

    void savingToursKeepsTheirCentury() {
        AppFixture f;
        int64_t old = 0, recent = 0;
        {
            auto db = f.openLibrary();
            old = addTour(*db, "Twenties", "1925-01-10", "1925-12-20");
            recent = addTour(*db, "Noughties", "2005-05-01", "2005-06-30");
        }
        DatesWindow* w = openDates(f);
        w->tabs()->setCurrentIndex(DatesWindow::TabTours);
        selectTour(w, old);
        // The box shows a two-digit year, so saving must not turn 25 into 2025.
        QCOMPARE(child<QLineEdit>(w, "txtStart_0")->text(), QString("10-Jan-25"));
        // A changed name, Apply: the dates stay where they were.
        type(child<QLineEdit>(w, "txtTourName_0"), "The twenties");
        click(w, "cmdTourApply");
        // Apply after a name change stores 1925 again, not a reread of the short year.
        QCOMPARE(tourDates(f, old), QString("1925-01-10|1925-12-20"));
        // Changed notes written by moving to the other tour.
        selectTour(w, old);
        child<QPlainTextEdit>(w, "txtTourNotes_0")->setPlainText("notes");
        // Moving to the other tour writes the changed notes without touching the dates.
        selectTour(w, recent);
        QCOMPARE(tourDates(f, old), QString("1925-01-10|1925-12-20"));
        {
            auto db = f.openLibrary();
            QCOMPARE(QString::fromStdString(
                         db->scalar("SELECT Notes FROM Tours WHERE [ID Tour] = ?", old).toText()),
                     QString("notes"));
        }
        // A date the user types with four digits is kept as typed.
        typeAndLeave(child<QLineEdit>(w, "txtEnd_0"), "4 Jul 2005");
        // "4 Jul 2005" is shown as "04-Jul-05" and stored as 2005-07-04.
        QCOMPARE(child<QLineEdit>(w, "txtEnd_0")->text(), QString("04-Jul-05"));
        click(w, "cmdTourApply");
        QCOMPARE(tourDates(f, recent), QString("2005-05-01|2005-07-04"));
        QCOMPARE(tourDates(f, old), QString("1925-01-10|1925-12-20"));
    }

    void badTourDatesAreRefused() {
        AppFixture f;
        int64_t a = 0;
        {
            auto db = f.openLibrary();
            a = addTour(*db, "A", "1972-01-01", "1972-02-01");
            addTour(*db, "B", "1973-01-01", "1973-02-01");
        }
        DatesWindow* w = openDates(f);
        w->tabs()->setCurrentIndex(DatesWindow::TabTours);
        auto* start = child<QLineEdit>(w, "txtStart_0");
        // Leaving the box with "soon" gives "Bad date!".
        typeAndLeave(start, "soon");
        QCOMPARE(f.dialogs.lastMessage().text, QString("Invalid Date format - please correct!"));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Bad date!"));
        tourGrid(w)->setCurrentIndex(tourGrid(w)->model()->index(1, 0));
        QCOMPARE(f.dialogs.lastMessage().text, QString("Start date invalid - please correct!"));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Operation cancelled!"));
        // Moving to another tour is refused while the start is invalid, so row 0 stays and the
        // stored dates are unchanged.
        QCOMPARE(tourGrid(w)->currentIndex().row(), 0);
        QCOMPARE(tourDates(f, a), QString("1972-01-01|1972-02-01"));

        // New tour: the name is required; too long a name is refused.
        type(start, "");
        click(w, "cmdTourApply");
        // An empty start is accepted and stored empty, so only the end remains.
        QCOMPARE(tourDates(f, a), QString("|1972-02-01"));
        click(w, "cmdTourNew");
        click(w, "cmdTourAdd");
        QCOMPARE(f.dialogs.lastMessage().text, QString("Please enter Tour name!"));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Cannot add tour!"));
        // A 51-character name is refused as too long.
        type(child<QLineEdit>(w, "txtTourName_1"), QString(51, 'n'));
        click(w, "cmdTourAdd");
        QCOMPARE(f.dialogs.lastMessage().text, QString("Tour name too long, please truncate!"));
        click(w, "cmdTourCancel");
        QVERIFY(w->statusBar()->status().isEmpty());
        auto db = f.openLibrary();
        // Neither failed Add created a tour, so the count stays at 2.
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM Tours").toInt(), 2);
    }

    void deletingTours() {
        AppFixture f;
        int64_t first = 0, used = 0, last = 0;
        {
            auto db = f.openLibrary();
            first = addTour(*db, "First", "1970-01-01", "1970-12-31");
            used = addTour(*db, "Used", "1971-01-01", "1971-12-31");
            last = addTour(*db, "Last", "1972-01-01", "1972-12-31");
            // This date uses "Used", which blocks deleting that tour.
            db->exec("INSERT INTO Dates (Day, Month, Year, DateID, [Tour id]) VALUES (1, 'Jun', "
                     "1971, 710601, ?)",
                     used);
        }
        DatesWindow* w = openDates(f);
        w->tabs()->setCurrentIndex(DatesWindow::TabTours);
        selectTour(w, used);
        w->tours().TourDelete();
        QCOMPARE(
            f.dialogs.lastMessage().text,
            QString("There are Date entries for this Tour entry.  These must be changed to another "
                    "Tour before this Tour entry can be deleted!"));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Cannot delete!"));

        // Deleting the last selects the one before it (Delete key in the grid).
        selectTour(w, last);
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        QTest::keyClick(tourGrid(w), Qt::Key_Delete);
        QCOMPARE(f.dialogs.lastMessage().title, QString("Delete Tour Entry?"));
        QCOMPARE(f.dialogs.lastMessage().defaultAnswer, MsgAnswer::Yes);
        // Deleting the last tour with the Delete key, default Yes, selects the one before it.
        QCOMPARE(currentKey(tourGrid(w), ToursTab::kTourKeyColumn).toLongLong(), used);
        // The date tour combo is refreshed, leaving a blank entry plus the two tours left.
        QCOMPARE(child<QComboBox>(w, "dbcTour_0")->count(), 3); // blank + two tours

        // Deleting the first leaves the grid at its reload position.
        selectTour(w, first);
        f.dialogs.queueAnswer(MsgAnswer::No);
        // No keeps the first tour; Yes then deletes it, leaving one row at row 0.
        w->tours().TourDelete();
        QCOMPARE(tourGrid(w)->model()->rowCount(), 2);
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        w->tours().TourDelete();
        QCOMPARE(tourGrid(w)->model()->rowCount(), 1);
        QCOMPARE(tourGrid(w)->currentIndex().row(), 0);
        QCOMPARE(tourDates(f, first), QString("missing"));
    }
};

// QTEST_MAIN supplies the main() that runs every private slot in order.
QTEST_MAIN(ToursTabTest)
#include "tours_tab_test.moc"
