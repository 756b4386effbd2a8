// The Dates window: typing dates, editing with refusals, deleting, the
// Related tab, the flag rebuild and the list copy.
#include "DatesWindowHelpers.h"
#include "app/Grid.h"
#include "app/Navigator.h"
#include "app/Session.h"
#include "app/StatusPanel.h"
#include "concerts/ui/DateLists.h"
#include "concerts/ui/RelatedTab.h"
#include "store/Database.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <vector>

using namespace gv;
using namespace gv::test;

namespace {

// Inserts one Dates row with the given parts and DateID key, and returns the new row id, which the
// tests then use as the row's [ID date] in their own queries.
int64_t addDate(Database& db, int day, const char* month, int year, const char* details,
                int64_t key) {
    db.exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (?, ?, ?, ?, ?)", day,
            month, year, details, key);
    return db.lastInsertId();
}

// Runs a query that yields a single value and returns it as an int; the tests use it only for
// COUNT(*) checks.
int64_t count(Database& db, const char* sql) {
    return db.scalar(sql).toInt();
}

} // namespace

// A window of another subsystem that keeps a date list.
class DateListProbe : public QWidget {
    Q_OBJECT
public:
    // Counts each Navigator::datesChanged signal. The window is the connection's context, so the
    // lambda stops being called once the probe is destroyed. The test reads the count to see
    // whether an Add in the Dates window reached other windows.
    explicit DateListProbe(AppContext& ctx) {
        connect(&ctx.navigator(), &Navigator::datesChanged, this, [this] { ++refreshed; });
    }
    int refreshed = 0;
};

// Each private slot is one Qt Test case, and the slots run in the order they are declared. Each
// case builds its own AppFixture, so its library and windows start fresh. Child-window
// registrations are global, so cases that register one also unregister it.
class DatesWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at test locations, so anything the windows save, such as
    // kept positions, stays out of the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // With an empty library only the Tours tab (index 2) is enabled among tabs 1 to 4. Delete with
    // no current date returns false, beeps once and shows no message.
    void emptyLibraryDisablesTabsAndDeleteBeeps() {
        AppFixture f;
        DatesWindow* w = openDates(f);
        QVERIFY(w);
        QCOMPARE(w->objectName(), QString("frmDates"));
        QCOMPARE(w->dateGrid()->model()->rowCount(), 0);
        // Tabs 1, 3 and 4 are Performances, Related and Pictures, going by the tab order checked
        // in theSetListTabFollowsTheCurrentDate.
        for (int t : {1, 3, 4})
            QVERIFY(!w->tabs()->isTabEnabled(t));
        QVERIFY(w->tabs()->isTabEnabled(2));
        // No position kept yet: 15 % of the free room from the left and top.
        QWidget* frame = frameOf(w);
        // Worked example: a 1000x800 parent and a 600x400 frame leave 400x400 free room, so the
        // frame is expected at (60, 60).
        const QSize free = frame->parentWidget()->size() - frame->size();
        QCOMPARE(frame->pos(), QPoint(free.width() * 15 / 100, free.height() * 15 / 100));
        // The beep count is read first, so the check below sees exactly the one beep that Delete
        // adds.
        const int beeps = f.dialogs.beeps;
        QVERIFY(!w->DeleteDate());
        QCOMPARE(f.dialogs.beeps, beeps + 1);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Rows are inserted highest i first, so [ID date] order runs opposite to DateID order. Only a
    // list sorted by DateID puts i = 0 in row 0.
    void aLongListReadsItsRowsAsTheyAreShown() {
        // More dates than the grid reads to fit its columns: the rows far
        // down are read when they are shown or chosen.
        AppFixture f;
        const int n = 1500;
        std::vector<int64_t> ids; // in list (DateID) order
        {
            auto db = f.openLibrary();
            // A single transaction wraps all 1500 inserts, so they are not committed one at a
            // time.
            db->exec("BEGIN");
            for (int i = n - 1; i >= 0; --i)
                ids.push_back(addDate(*db, 1 + i % 28, "Mar", 1960 + i / 28,
                                      qPrintable(QString("Hall %1").arg(i)), 100000 + i));
            db->exec("COMMIT");
            // After the reverse, ids[k] is the row id of date i = k, which is list row k.
            std::reverse(ids.begin(), ids.end());
        }
        DatesWindow* w = openDates(f);
        // The tester checks the model's consistency while rows are fetched lazily and reports
        // problems as QtTest failures. It is parented to the window, so it is deleted along with
        // it.
        new QAbstractItemModelTester(w->dateGrid()->model(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, w);
        QAbstractItemModel* m = w->dateGrid()->model();
        QCOMPARE(m->rowCount(), n);
        QCOMPARE(w->dateGrid()->toolTip(), QString("%1 records").arg(n));
        // On opening, the first row in DateID order is current: date i = 0, which was inserted
        // last.
        QCOMPARE(w->currentDateId(), std::optional<int64_t>(ids.front()));

        // A date not read yet, chosen from elsewhere, is selected and shown.
        const int far = 1300;
        // Row 1300 lies beyond the rows read so far, so choosing it by id forces the model to read
        // far enough to select it.
        w->showConcert(ids[size_t(far)], DatesTab::Keep, 0);
        QCOMPARE(currentListRow(w), far);
        QCOMPARE(w->currentDateId(), std::optional<int64_t>(ids[size_t(far)]));
        QCOMPARE(child<QLineEdit>(w, "txtDetails_0")->text(), QString("Hall %1").arg(far));
        // Column 9 holds the row id, while column 8, checked below, holds the DateID key.
        QCOMPARE(m->index(far, 9).data().toLongLong(), ids[size_t(far)]);

        // Scrolled to the end, the grid shows the last dates.
        w->dateGrid()->scrollToBottom();
        // Processing events lets the scroll happen and the rows near the end be fetched before
        // rowAt is asked.
        QApplication::processEvents();
        // The point two pixels above the viewport's bottom edge falls inside the last visible row.
        const int bottom = w->dateGrid()->rowAt(w->dateGrid()->viewport()->height() - 2);
        QCOMPARE(bottom, n - 1);
        QCOMPARE(m->index(bottom, 3).data().toString(), QString("Hall %1").arg(n - 1));
        QCOMPARE(m->index(bottom, 8).data().toLongLong(), qlonglong(100000 + n - 1));
        // Worked example: row 1498 is date i = 1498, whose year is 1960 + 1498 / 28 = 1960 + 53 =
        // 2013.
        QCOMPARE(m->index(n - 2, 2).data().toString(), QString::number(1960 + (n - 2) / 28));
        QCOMPARE(w->dateGrid()->toolTip(), QString("%1 records").arg(n));
    }

    // The Spring tour runs from 1 to 15 March 1972. Three dates are typed with the panel kept
    // between Adds: the 14th and 15th fall inside the tour, and the 16th falls outside it.
    void typingTheDatesOfATour() {
        AppFixture f;
        int64_t spring = 0;
        {
            auto db = f.openLibrary();
            db->exec("INSERT INTO Tours ([Tour name], [Start date], [End date])"
                     " VALUES ('Spring', '1972-03-01', '1972-03-15')");
            spring = db->lastInsertId();
        }
        DatesWindow* w = openDates(f);
        new QAbstractItemModelTester(w->dateGrid()->model(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, w);
        click(w, "cmdNew");
        QCOMPARE(w->statusBar()->status(), QString("Entering New Date details ..."));
        auto* day = child<QLineEdit>(w, "txtDay_1");
        auto* month = child<QLineEdit>(w, "txtMonth_1");
        auto* year = child<QLineEdit>(w, "txtYear_1");
        auto* tour = child<QComboBox>(w, "dbcTour_1");
        // Each box is validated when focus leaves it; the month is normalised to "Mar" on the way
        // out.
        typeAndLeave(day, "14");
        typeAndLeave(month, "mAR");
        QCOMPARE(month->text(), QString("Mar"));
        // No tour is chosen until the year is known, because the tour match needs a whole date.
        QVERIFY(tour->currentText().isEmpty());
        typeAndLeave(year, "1972");
        QCOMPARE(tour->currentData().toLongLong(), spring); // chosen by its dates
        type(child<QLineEdit>(w, "txtDetails_1"), "City Hall");
        click(w, "cmdAdd");
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(w->statusBar()->status().isEmpty());

        // The next date of the tour: the panel still holds the last one.
        click(w, "cmdNew");
        // After Add the panel keeps the last date's values, so only the day has to be changed for
        // the next date.
        QCOMPARE(day->text(), QString("14"));
        typeAndLeave(day, "15");
        click(w, "cmdAdd");

        // A day after the tour: no tour matches, so the combo keeps its
        // choice; the user empties it, and Add asks first.
        click(w, "cmdNew");
        typeAndLeave(day, "16");
        typeAndLeave(year, "1972");
        // The 16th matches no tour, and the combo keeps Spring from before rather than clearing.
        QCOMPARE(tour->currentData().toLongLong(), spring);
        // Index 0 is the combo's empty entry, which stands for no tour.
        tour->setCurrentIndex(0);
        // No answers the "No Tour!" question. Add then stops and the panel stays in new-date mode;
        // the next Add, answered Yes, stores the date with a null tour.
        f.dialogs.queueAnswer(MsgAnswer::No);
        click(w, "cmdAdd");
        QCOMPARE(f.dialogs.lastMessage().title, QString("No Tour!"));
        QCOMPARE(f.dialogs.lastMessage().defaultAnswer, MsgAnswer::No);
        QCOMPARE(w->statusBar()->status(),
                 QString("Entering New Date details ...")); // still typing
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        click(w, "cmdAdd");

        auto db = f.openLibrary();
        // Ordering by [ID date] returns the rows in the order they were added.
        auto q = db->query("SELECT Day, Month, Year, Details, DateID, [Tour id], Wanted FROM Dates"
                           " ORDER BY [ID date]");
        struct Row {
            int day;
            int64_t key;
            bool toured;
        } expected[] = {{14, 720314, true}, {15, 720315, true}, {16, 720316, false}};
        for (const auto& e : expected) {
            QVERIFY(q.step());
            QCOMPARE(q.getInt(0), e.day);
            QCOMPARE(QString::fromStdString(q.getText(1)), QString("Mar"));
            QCOMPARE(q.getInt(2), 1972);
            QCOMPARE(QString::fromStdString(q.getText(3)), QString("City Hall"));
            QCOMPARE(q.getInt(4), e.key);
            QCOMPARE(q.isNull(5), !e.toured);
            if (e.toured) QCOMPARE(q.getInt(5), spring);
            // Wanted is stored as an empty string, not as NULL.
            QCOMPARE(QString::fromStdString(q.getText(6)), QString(""));
        }
        QVERIFY(!q.step());
        QCOMPARE(w->dateGrid()->model()->rowCount(), 3);
        // After Add, the new date becomes the current list row.
        QCOMPARE(currentListRow(w), 2); // the date just added
    }

    // Each refused input here leaves the Dates table empty. The Yes answers are used up by the "No
    // Tour!" question, which Add asks before it checks the date parts.
    void addRefusesADateWithoutYearOrWithBadParts() {
        AppFixture f;
        DatesWindow* w = openDates(f);
        click(w, "cmdNew");
        typeAndLeave(child<QLineEdit>(w, "txtDay_1"), "5");
        f.dialogs.queueAnswer(MsgAnswer::Yes); // no tour: go on
        click(w, "cmdAdd");
        QCOMPARE(f.dialogs.lastMessage().text,
                 QString("Date details have not been inserted correctly."));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Please correct!"));

        // A year typed and then emptied again leaves no key behind.
        typeAndLeave(child<QLineEdit>(w, "txtYear_1"), "1972");
        // type() changes the text without leaving the box, so the emptied year never goes through
        // the leave check. Add still finds no key.
        type(child<QLineEdit>(w, "txtYear_1"), "");
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        click(w, "cmdAdd");
        QCOMPARE(f.dialogs.lastMessage().title, QString("Please correct!"));

        // Every box's wrong input gets its message when left.
        struct Case {
            const char* box;
            const char* text;
            const char* title;
        } cases[] = {{"txtDay_1", "32", "Day entry error!"},
                     {"txtMonth_1", "March", "Month entry error!"},
                     {"txtYear_1", "72", "Year entry error!"}};
        for (const auto& c : cases) {
            typeAndLeave(child<QLineEdit>(w, c.box), c.text);
            QCOMPARE(f.dialogs.lastMessage().title, QString(c.title));
            // Each box is emptied again without leaving it, so the next case starts from a blank
            // box.
            type(child<QLineEdit>(w, c.box), "");
        }
        auto db = f.openLibrary();
        QCOMPARE(count(*db, "SELECT COUNT(*) FROM Dates"), 0);

        // A blank day box becomes 0 when left, typed in or not; the key uses day 0.
        click(w, "cmdClear");
        auto* day = child<QLineEdit>(w, "txtDay_1");
        leave(day);
        QCOMPARE(day->text(), QString("0"));
        typeAndLeave(child<QLineEdit>(w, "txtYear_1"), "1999");
        // With day 0, no month and year 1999, the expected key is 990000.
        QCOMPARE(child<QLineEdit>(w, "txtDateID_1")->text(), QString("990000"));
    }

    // Edits to the current date are written only when the list moves to another row. Any refusal
    // cancels the move and keeps both the row and the typed text.
    void editingWritesOnMoveAndRefusalsKeepTheRow() {
        AppFixture f;
        int64_t first = 0;
        {
            auto db = f.openLibrary();
            first = addDate(*db, 15, "Mar", 1972, "Hall", 720315);
            addDate(*db, 16, "Mar", 1972, "Arena", 720316);
        }
        DatesWindow* w = openDates(f);
        QCOMPARE(currentListRow(w), 0);
        auto* details = child<QLineEdit>(w, "txtDetails_0");
        auto* day = child<QLineEdit>(w, "txtDay_0");
        QCOMPARE(details->text(), QString("Hall"));

        // Details too long: the move is refused and nothing is written.
        type(details, QString(101, 'x'));
        QVERIFY(child<QPushButton>(w, "cmdApply")->isEnabled());
        // Moving the list triggers the write; the refusal leaves row 0 current.
        w->dateGrid()->setCurrentIndex(w->dateGrid()->model()->index(1, 0));
        QCOMPARE(f.dialogs.lastMessage().text, QString("Details field too long, please truncate!"));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Operation cancelled!"));
        QCOMPARE(currentListRow(w), 0);
        QCOMPARE(details->text(), QString(101, 'x')); // the edit is kept to correct it
        {
            auto db = f.openLibrary();
            QCOMPARE(
                QString::fromStdString(
                    db->scalar("SELECT Details FROM Dates WHERE [ID date] = ?", first).toText()),
                QString("Hall"));
        }

        // A refused day box: one message, and the list stays on the date.
        type(details, "Town Hall");
        // The day box rejects 40 when it is left. The move after it shows no second message, so
        // only one message is counted.
        type(day, "40");
        const int messages = f.dialogs.messages.size();
        leave(day);
        w->dateGrid()->setCurrentIndex(w->dateGrid()->model()->index(1, 0));
        QCOMPARE(f.dialogs.messages.size(), messages + 1);
        QCOMPARE(f.dialogs.lastMessage().title, QString("Day entry error!"));
        QCOMPARE(currentListRow(w), 0);

        // Corrected: the move writes the row with its new key.
        typeAndLeave(day, "14");
        w->dateGrid()->setCurrentIndex(w->dateGrid()->model()->index(1, 0));
        QCOMPARE(currentListRow(w), 1);
        QCOMPARE(details->text(), QString("Arena"));
        auto db = f.openLibrary();
        auto q = db->query("SELECT Day, Details, DateID FROM Dates WHERE [ID date] = ?", first);
        QVERIFY(q.step());
        QCOMPARE(q.getInt(0), 14);
        QCOMPARE(QString::fromStdString(q.getText(1)), QString("Town Hall"));
        QCOMPARE(q.getInt(2), 720314);
    }

    // Closing with a pending edit either writes it or, if the write is refused and the user says
    // No to discarding, keeps the window open and close() returns false.
    void closingWritesPendingEditsOrStaysOpen() {
        AppFixture f;
        {
            auto db = f.openLibrary();
            addDate(*db, 15, "Mar", 1972, "Hall", 720315);
        }
        DatesWindow* w = openDates(f);
        // The QPointer becomes null once the window is deleted, which shows whether close really
        // destroyed it.
        QPointer<DatesWindow> alive = w;
        auto* details = child<QLineEdit>(w, "txtDetails_0");
        type(details, QString(101, 'x'));
        // Answers are used in the order the dialogs appear: Ok for the refusal, then No to
        // "Discard changes?".
        f.dialogs.queueAnswer(MsgAnswer::Ok); // the refusal
        f.dialogs.queueAnswer(MsgAnswer::No); // back to editing
        QVERIFY(!frameOf(w)->close());
        // The refusal, then the way out: No (the default) goes back to editing.
        QCOMPARE(f.dialogs.messages.size(), 2);
        QCOMPARE(f.dialogs.messages[0].text, QString("Details field too long, please truncate!"));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Discard changes?"));
        QVERIFY(alive);

        type(details, "Town Hall");
        QVERIFY(frameOf(w)->close());
        // Deleting a closed window is deferred, so the posted DeferredDelete events are delivered
        // here before checking the pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
        QVERIFY(!f.ctx->IsWindowOpen("frmDates"));
        auto db = f.openLibrary();
        QCOMPARE(QString::fromStdString(db->scalar("SELECT Details FROM Dates").toText()),
                 QString("Town Hall"));
    }

    // The Wanted box writes "*" to the table at once, without Apply. Changing the year changes the
    // key and therefore the date's place in the list.
    void wantedAndApplyRefreshTheList() {
        AppFixture f;
        {
            auto db = f.openLibrary();
            addDate(*db, 1, "Jan", 2000, "New year", 1000101);
            addDate(*db, 31, "Dec", 1999, "Eve", 991231);
        }
        DatesWindow* w = openDates(f);
        auto* model = w->dateGrid()->model();
        // Eve is row 0 at first, because its key 991231 sorts below 1000101.
        QCOMPARE(model->index(0, 3).data().toString(), QString("Eve"));
        child<QCheckBox>(w, "chkWanted_0")->click();
        {
            auto db = f.openLibrary();
            QCOMPARE(QString::fromStdString(
                         db->scalar("SELECT Wanted FROM Dates WHERE Details = 'Eve'").toText()),
                     QString("*"));
        }
        // Moving Eve after the new year by its year: Apply re-sorts and keeps it current.
        typeAndLeave(child<QLineEdit>(w, "txtYear_0"), "2000");
        // Apply writes the new year, re-sorts the list, keeps Eve current in its new row 1, and
        // disables itself again.
        click(w, "cmdApply");
        QCOMPARE(model->index(1, 3).data().toString(), QString("Eve"));
        QCOMPARE(currentListRow(w), 1);
        // Column 7 shows the Wanted mark.
        QCOMPARE(model->index(1, 7).data().toString(), QString("*"));
        QVERIFY(!child<QPushButton>(w, "cmdApply")->isEnabled());
    }

    // Date b has two performances, so its delete is refused with their count. Date c has a
    // picture, which does not block the delete and is not removed with it.
    void deleteRefusesWithCountThenDeletes() {
        AppFixture f;
        int64_t a = 0, b = 0, c = 0;
        {
            auto db = f.openLibrary();
            a = addDate(*db, 1, "Mar", 1972, "A", 720301);
            b = addDate(*db, 2, "Mar", 1972, "B", 720302);
            c = addDate(*db, 3, "Mar", 1972, "C", 720303);
            db->exec("INSERT INTO Live ([ID date], [ID song]) VALUES (?, 1), (?, 2)", b, b);
            db->exec("INSERT INTO DatePic ([ID date], Picture, ctr) VALUES (?, 'c.jpg', 1)", c);
        }
        DatesWindow* w = openDates(f);
        selectRowByKey(w->dateGrid(), DatesWindow::kDateKeyColumn,
                       QVariant::fromValue<qlonglong>(b));
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        // Even with Yes queued, the delete is refused and DeleteDate returns false.
        QVERIFY(!w->DeleteDate());
        QCOMPARE(
            f.dialogs.lastMessage().text,
            QString(
                "There are 2 entries for this Date in the Live Performances table.  Remove these "
                "first before trying to delete this Date!"));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Cannot Delete!"));

        // The last date: deleted after two Yes; the one before it becomes current.
        selectRowByKey(w->dateGrid(), DatesWindow::kDateKeyColumn,
                       QVariant::fromValue<qlonglong>(c));
        // Deleting needs two confirmations; a No to the second leaves the date in place and
        // returns false.
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        f.dialogs.queueAnswer(MsgAnswer::No);
        QVERIFY(!w->DeleteDate()); // second question answered No
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        QVERIFY(w->DeleteDate());
        QCOMPARE(f.dialogs.lastMessage().title, QString("Confirm deletion?"));
        // The deleted date was the last row, so the row before it, b, becomes current.
        QCOMPARE(w->currentDateId(), b);

        // The first date: the new first row becomes current (Delete key).
        w->dateGrid()->setCurrentIndex(w->dateGrid()->model()->index(0, 0));
        QCOMPARE(w->currentDateId(), a);
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        // The Delete key on the grid runs the same delete, with the same two questions.
        QTest::keyClick(w->dateGrid(), Qt::Key_Delete);
        // With the first row gone, the new first row, b, becomes current.
        QCOMPARE(w->currentDateId(), b);

        auto db = f.openLibrary();
        QCOMPARE(count(*db, "SELECT COUNT(*) FROM Dates"), 1);
        // The remaining DatePic row belongs to c, which was deleted, so deleting a date leaves its
        // pictures behind.
        QCOMPARE(count(*db, "SELECT COUNT(*) FROM DatePic"), 1); // pictures stay
        QVERIFY(f.dialogs.unscripted().isEmpty());
    }

    // Three recordings are linked to one date, and only "Mp3 set" has an MP3 source. The Related
    // grid starts in title order, and clicking column 2 sorts the marked recordings to the top.
    void relatedTabSortsMarkedRecordingsFirst() {
        AppFixture f;
        {
            auto db = f.openLibrary();
            int64_t d = addDate(*db, 1, "Mar", 1972, "Hall", 720301);
            for (const char* title : {"Alpha", "Mp3 set", "Beta"}) {
                db->exec("INSERT INTO Recordings (Title, Vol, [of vols]) VALUES (?, 1, 1)", title);
                int64_t r = db->lastInsertId();
                db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", r, d);
                if (std::string(title) == "Mp3 set")
                    db->exec("INSERT INTO [MP3 src] ([ID rec], Source) VALUES (?, 'disk')", r);
            }
        }
        DatesWindow* w = openDates(f);
        w->tabs()->setCurrentIndex(DatesWindow::TabRelated);
        auto* grid = child<QTableView>(w, "flxRelatedCD");
        new QAbstractItemModelTester(grid->model(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, w);
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->model()->index(0, 3).data().toString(), QString("Alpha")); // by title
        QCOMPARE(grid->toolTip(), QString("3 records"));
        // Emitting sectionClicked stands in for a click on the header of column 2.
        emit grid->horizontalHeader()->sectionClicked(2);
        QCOMPARE(grid->model()->index(0, 3).data().toString(), QString("Mp3 set"));
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QString("*"));
        QCOMPARE(grid->currentIndex().row(), 0);
        // The sort column's header is drawn in bold.
        QVERIFY(grid->model()->headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        // The chosen column stays for the next date shown.
        w->related().RelDatesSort(42); // clamped to 9
        QVERIFY(grid->model()->headerData(9, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    }

    // The date linked to a recording with a MyType value gets "*" in both columns 5 and 6, while
    // the other date shows a blank. The build hides its progress frame and re-enables the grid
    // when it finishes.
    void flagRebuildMarksTheList() {
        AppFixture f;
        {
            auto db = f.openLibrary();
            int64_t d = addDate(*db, 1, "Mar", 1972, "Hall", 720301);
            addDate(*db, 2, "Mar", 1972, "Other", 720302);
            db->exec("INSERT INTO Recordings (Title, MyType) VALUES ('Mine', 'CDR')");
            db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)",
                     db->lastInsertId(), d);
        }
        DatesWindow* w = openDates(f);
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        w->BuildRecordingFlags();
        // A full build shows only the starting question, with no end message.
        QCOMPARE(f.dialogs.messages.size(), 1); // only the question
        auto* model = w->dateGrid()->model();
        QCOMPARE(model->index(0, 5).data().toString() + model->index(0, 6).data().toString(),
                 QString("**"));
        QCOMPARE(model->index(1, 5).data().toString(), QString(" "));
        QVERIFY(w->dateGrid()->isEnabled());
        QVERIFY(!child<QWidget>(w, "fraBuild")->isVisibleTo(w));

        // Stop while it runs: the dates done keep their marks, the rest are untouched.
        {
            auto db = f.openLibrary();
            // All marks are cleared, so the second run's progress can be read from which rows got
            // a mark again.
            db->exec("UPDATE Dates SET Rec = NULL, Own = NULL");
        }
        // A zero-delay timer fires only once the build lets events through, so Stop is clicked
        // while the build is running.
        QTimer::singleShot(0, w, [w] { child<QPushButton>(w, "cmdBstop")->click(); });
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        w->BuildRecordingFlags();
        QCOMPARE(f.dialogs.lastMessage().text, QString("List Build terminated by user."));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Build not completed!"));
        auto db = f.openLibrary();
        // coalesce turns a NULL mark into "-". In [ID date] order, "*-" means the first date was
        // done and the second was left untouched.
        QCOMPARE(
            QString::fromStdString(db->scalar("SELECT group_concat(coalesce(Rec, '-'), '') FROM"
                                              " (SELECT Rec FROM Dates ORDER BY [ID date])")
                                       .toText()),
            QString("*-"));
    }

    // The tabs are the window's own, in tab order; the set list in front
    // follows the current date and takes the Edit menu's list copy.
    void theSetListTabFollowsTheCurrentDate() {
        // Only date a has a performance, "Echoes". Moving the list to b must empty the set-list
        // grid.
        AppFixture f;
        int64_t a = 0, b = 0;
        {
            auto db = f.openLibrary();
            a = addDate(*db, 1, "Mar", 1972, "A", 720301);
            b = addDate(*db, 2, "Mar", 1972, "B", 720302);
            db->exec("INSERT INTO Songs ([Song Title]) VALUES ('Echoes')");
            db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no]) VALUES (?, ?, 1)", a,
                     db->lastInsertId());
        }
        DatesWindow* w = openDates(f);
        QStringList pages;
        for (int t = 0; t < w->tabs()->count(); ++t)
            pages << w->tabs()->widget(t)->objectName();
        // This tab order sets the indices used throughout: 0 Details, 1 Performances, 2 Tours, 3
        // Related, 4 Pictures.
        QCOMPARE(pages,
                 (QStringList{"tabDetails", "picLive", "tabTours", "tabRelated", "picturesTab"}));
        auto* live = child<QTableView>(w, "flxLive");
        w->tabs()->setCurrentIndex(DatesWindow::TabPerformances);
        QCOMPARE(live->model()->rowCount(), 1);
        // With the Performances tab in front, the Edit menu's copy entry is labelled for the live
        // list.
        QCOMPARE(child<QAction>(w, "mnuEditCopyList")->text(),
                 QString("Copy live &List to Clipboard"));
        // CopyDateList copies the set list here, so the clipboard holds the song title.
        w->CopyDateList();
        QVERIFY(QGuiApplication::clipboard()->text().contains("Echoes"));

        w->dateGrid()->setCurrentIndex(w->dateGrid()->model()->index(1, 0));
        QCOMPARE(w->currentDateId(), b);
        QCOMPARE(live->model()->rowCount(), 0);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // A probe registered under "frmSongs" stands in for another window that keeps a date list.
    // FillDateList is then checked directly on a plain combo.
    void otherWindowsDateListsFollowChanges() {
        AppFixture f;
        {
            auto db = f.openLibrary();
            addDate(*db, 2, "Mar", 1972, "Hall", 720302);
        }
        registerChildWindow("frmSongs",
                            [](AppContext& ctx) -> QWidget* { return new DateListProbe(ctx); });
        // ShowChildWindow builds the probe through the factory registered above.
        auto* probe = static_cast<DateListProbe*>(f.ctx->ShowChildWindow("frmSongs"));
        DatesWindow* w = openDates(f);
        click(w, "cmdNew");
        typeAndLeave(child<QLineEdit>(w, "txtDay_1"), "1");
        typeAndLeave(child<QLineEdit>(w, "txtYear_1"), "1972");
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        click(w, "cmdAdd");
        // Adding one date emits datesChanged exactly once.
        QCOMPARE(probe->refreshed, 1);

        QComboBox combo;
        QVERIFY(FillDateList(&combo, *f.ctx->session().db()));
        QCOMPARE(combo.count(), 2);
        // The new date has day 1, no month and no details, and it sorts ahead of 2 Mar 1972.
        QCOMPARE(combo.itemText(0), QString("1  1972  ")); // day 1, no month, no details
        QCOMPARE(combo.itemText(1), QString("2 Mar 1972  Hall"));
        // Item data is the row id; Hall was inserted first, so its id is 1.
        QCOMPARE(combo.itemData(1).toLongLong(), 1);
        unregisterChildWindow("frmSongs");
    }

    // 300 dates are enough that the copy is still running when the queued Esc arrives.
    void escCancelsTheDateListCopy() {
        AppFixture f;
        {
            auto db = f.openLibrary();
            // The Transaction object wraps the inserts; commit() ends it explicitly.
            Transaction tx(*db);
            for (int i = 0; i < 300; ++i)
                addDate(*db, 1 + i % 28, "Jan", 1950 + i / 28, "Show", 0);
            tx.commit();
        }
        DatesWindow* w = openDates(f);
        QVERIFY(child<QAction>(w, "mnuEditCopyList")->isEnabled());
        const int beeps = f.dialogs.beeps;
        // Esc arrives while the copy runs (the copy lets events through after each date).
        QTimer::singleShot(0, w, [w] {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(w->dateGrid(), &esc);
        });
        w->CopyDateList();
        const QString text = QGuiApplication::clipboard()->text();
        // The listing starts with a heading and a blank line, then one line per date: a
        // zero-padded day and month, the year and the details, separated by tabs.
        QVERIFY(text.startsWith("Concert Date Listing\r\n\r\n01 Jan\t1950\tShow"));
        QVERIFY(!text.contains("Total number of records"));
        // A cancelled copy holds fewer than 300 line breaks, so it stopped before the end. It also
        // has no total, beeps once and clears the status.
        QVERIFY(text.count("\r\n") < 300);
        QCOMPARE(f.dialogs.beeps, beeps + 1);
        QVERIFY(w->statusBar()->status().isEmpty());

        // Without Esc the whole list and its total.
        w->CopyDateList();
        // An uncancelled copy ends with the record total.
        QVERIFY(QGuiApplication::clipboard()->text().endsWith("Total number of records:  300"));
    }

    // A refused edit and a click on another row: the message, the panel
    // keeps the concert, the list highlights it, and a performance added
    // after the correction goes to it.
    void aRefusedClickKeepsTheEditedConcertHighlighted_data() {
        // Each row names the tab holding the box, the box itself, a refused value, an accepted
        // value and the expected refusal message. The medley row's accepted value is an empty box.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("good");
        QTest::addColumn<QString>("message");
        QTest::newRow("day") << int(DatesWindow::TabDetails) << "txtDay_0"
                             << "1x"
                             << "15"
                             << "Day must be a number, 0-31!";
        QTest::newRow("year") << int(DatesWindow::TabDetails) << "txtYear_0"
                              << "88"
                              << "1972"
                              << "Year must be in range 1900-2099!";
        QTest::newRow("medley") << int(DatesWindow::TabPerformances) << "txtLiveMedley_0"
                                << "ab"
                                << ""
                                << "Medley must be a single character, please correct!";
    }
    // The bad value is typed without leaving the box, so the real mouse click on row 1 is what
    // triggers the check. After the correction, a new performance must still go to the first date.
    void aRefusedClickKeepsTheEditedConcertHighlighted() {
        QFETCH(int, tab);
        QFETCH(QString, box);
        QFETCH(QString, bad);
        QFETCH(QString, good);
        QFETCH(QString, message);
        AppFixture f;
        int64_t first = 0, second = 0, songB = 0;
        {
            auto db = f.openLibrary();
            first = addDate(*db, 15, "Mar", 1972, "Hall", 720315);
            second = addDate(*db, 16, "Mar", 1972, "Arena", 720316);
            db->exec("INSERT INTO Songs ([Song Title]) VALUES ('A')");
            const int64_t songA = db->lastInsertId();
            db->exec("INSERT INTO Songs ([Song Title]) VALUES ('B')");
            songB = db->lastInsertId();
            db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no]) VALUES (?, ?, 1)",
                     first, songA);
        }
        DatesWindow* w = openDates(f);
        w->tabs()->setCurrentIndex(tab);
        auto* edit = child<QLineEdit>(w, box);
        type(edit, bad);
        const int messages = f.dialogs.messages.size();
        QTableView* grid = w->dateGrid();
        // The click lands in the middle of the Details cell of row 1.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(1, 3)).center());
        // Processing events lets the click's selection change and the refusal run before the
        // checks below.
        QCoreApplication::processEvents();
        QCOMPARE(f.dialogs.messages.size(), messages + 1);
        QCOMPARE(f.dialogs.lastMessage().text, message);
        QCOMPARE(f.dialogs.lastMessage().title, QString("Operation cancelled!"));
        QCOMPARE(w->currentDateId(), std::optional<int64_t>(first));
        QCOMPARE(currentListRow(w), 0);
        // Exactly one row, row 0, stays highlighted, so the selection is not left on the clicked
        // row.
        const QModelIndexList highlighted = grid->selectionModel()->selectedRows();
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted.first().row(), 0);
        QCOMPARE(edit->text(), bad);

        // Leaving the box with the good value clears the refusal before the performance panel is
        // used.
        typeAndLeave(edit, good);
        w->tabs()->setCurrentIndex(DatesWindow::TabPerformances);
        click(w, "cmdLiveNew");
        auto* song = child<QComboBox>(w, "dbcLiveSong_1");
        song->setCurrentIndex(song->findText("B"));
        // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
        // choice would do.
        emit song->activated(song->currentIndex());
        click(w, "cmdLiveAdd");
        click(w, "cmdLiveClose");
        auto db = f.openLibrary();
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM Live WHERE [ID date] = ? AND [ID song] = ?",
                            first, songB)
                     .toInt(),
                 1);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM Live WHERE [ID date] = ?", second).toInt(), 0);
    }

    // Entries whose window or page does not exist yet are disabled and say
    // why; they come alive once the window or page is there.
    void entriesWithoutTheirWindowSayWhy() {
        // Links that lead to the Recordings window are disabled with a tooltip while no such
        // window is registered. The two Related links are enabled once one is registered and the
        // Dates window is opened again.
        AppFixture f;
        {
            auto db = f.openLibrary();
            addDate(*db, 15, "Mar", 1972, "Hall", 720315);
        }
        QVERIFY(!Navigator::canShow(kRecordingsWindow));
        const QStringList links = {"mnuRelatedGoToCD", "mnuRelatedShowSongs", "mnuRelatedGoToMp3",
                                   "mnuLiveGoToMP3"};
        {
            DatesWindow* w = openDates(f);
            for (const QString& name : links) {
                auto* a = child<QAction>(w, name);
                QVERIFY2(!a->isEnabled(), qPrintable(name));
                QCOMPARE(a->toolTip(),
                         QString("Not available yet: this version has no Recordings window."));
            }
            QVERIFY(w->tabs()->isTabEnabled(DatesWindow::TabPictures));
            QVERIFY(w->tabs()->tabToolTip(DatesWindow::TabPictures).isEmpty());
            // The first window is closed so that a new one, built after registration, is the one
            // checked below.
            QVERIFY(frameOf(w)->close());
        }
        registerChildWindow(kRecordingsWindow, [](AppContext&) { return new QWidget; });
        // The scope guard unregisters the window even if a check below fails.
        auto forget = qScopeGuard([] { unregisterChildWindow(kRecordingsWindow); });
        // Delivering the deferred deletes destroys the closed window before the new one is opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DatesWindow* w = openDates(f);
        for (const char* name : {"mnuRelatedGoToCD", "mnuRelatedShowSongs"}) {
            auto* a = child<QAction>(w, name);
            QVERIFY2(a->isEnabled(), name);
            QVERIFY(a->toolTip() !=
                    QString("Not available yet: this version has no Recordings window."));
        }
    }

    // A window closed maximised comes back maximised, and its normal size is
    // the one it had before.
    void aMaximisedWindowReopensMaximised() {
        // Closing a maximised window keeps both the maximised state and the normal geometry it had
        // before.
        AppFixture f;
        {
            auto db = f.openLibrary();
            addDate(*db, 15, "Mar", 1972, "Hall", 720315);
        }
        QWidget* frame = frameOf(openDates(f));
        const QRect normal = frame->geometry();
        frame->showMaximized();
        QVERIFY(frame->isMaximized());
        QVERIFY(frame->close());
        // The closed window is destroyed here, so reopening builds a new one from the kept state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.ctx->windows().isOpen(kDatesWindow));

        frame = frameOf(openDates(f));
        QVERIFY(frame->isMaximized());
        // A maximised window fills the MDI area's viewport.
        QCOMPARE(frame->size(), f.mdi->viewport()->size());
        frame->showNormal();
        QVERIFY(!frame->isMaximized());
        QCOMPARE(frame->geometry(), normal);
    }

    // The list and the tab strip share the window through the split; the
    // list's text column takes the free width, no header is cut, fifteen
    // rows show, and the tab strip stays put in new-tour mode.
    void listAndTabsShareTheWindow() {
        // Twenty dates with long details give the list more rows than it shows and a text column
        // wide enough to test stretching.
        AppFixture f;
        {
            auto db = f.openLibrary();
            for (int d = 1; d <= 20; ++d)
                addDate(*db, d, "Mar", 1972, "A hall with a rather long name", 720300 + d);
        }
        DatesWindow* w = openDates(f);
        auto* split = child<QSplitter>(w, "splList");
        QCOMPARE(split->indexOf(w->dateGrid()), 0);
        QCOMPARE(split->indexOf(w->tabs()), 1);
        QHeaderView* header = w->dateGrid()->horizontalHeader();
        QCOMPARE(header->sectionResizeMode(3), QHeaderView::Stretch);
        // No visible column may be narrower than its header's size hint; the failure message names
        // the column.
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c))
                QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                         qPrintable(header->model()->headerData(c, Qt::Horizontal).toString()));
        // The viewport must be tall enough for kListRows rows at the default row height.
        QVERIFY(w->dateGrid()->viewport()->height() >=
                DatesWindow::kListRows * w->dateGrid()->verticalHeader()->defaultSectionSize());

        w->tabs()->setCurrentIndex(DatesWindow::TabTours);
        const QRect tabs = w->tabs()->geometry();
        // Entering new-tour mode must not move or resize the tab widget.
        click(w, "cmdTourNew");
        QCoreApplication::processEvents();
        QCOMPARE(w->tabs()->geometry(), tabs);
        click(w, "cmdTourCancel");

        // The set list's buttons keep their height with no panel (no
        // performance yet) and with the new-performance panel.
        w->tabs()->setCurrentIndex(DatesWindow::TabPerformances);
        QCoreApplication::processEvents();
        // The button's y position is taken in window coordinates, so it is comparable before and
        // after the panel opens.
        const int buttons = child<QPushButton>(w, "cmdLiveNew")->mapTo(w, QPoint()).y();
        click(w, "cmdLiveNew");
        QCoreApplication::processEvents();
        QCOMPARE(child<QPushButton>(w, "cmdLiveAdd")->mapTo(w, QPoint()).y(), buttons);
        click(w, "cmdLiveClose");
    }

    // Ctrl+PageDown / Ctrl+PageUp bring the next or previous enabled tab to
    // the front from anywhere in the window, the Performances tab included.
    void ctrlPageKeysMoveBetweenTheTabs() {
        // The key walk wraps from Pictures back to Details, and PageUp then wraps back to
        // Pictures. The list row must not change along the way.
        AppFixture f;
        {
            auto db = f.openLibrary();
            addDate(*db, 15, "Mar", 1972, "Hall", 720315);
            addDate(*db, 16, "Mar", 1972, "Arena", 720316);
        }
        DatesWindow* w = openDates(f);
        // Activating the main window lets key events reach the focused widget.
        QApplication::setActiveWindow(f.main.get());
        w->dateGrid()->setFocus();
        const QList<QPair<Qt::Key, int>> steps = {
            {Qt::Key_PageDown, DatesWindow::TabPerformances},
            {Qt::Key_PageDown, DatesWindow::TabTours},
            {Qt::Key_PageDown, DatesWindow::TabRelated},
            {Qt::Key_PageDown, DatesWindow::TabPictures},
            {Qt::Key_PageDown, DatesWindow::TabDetails},
            {Qt::Key_PageUp, DatesWindow::TabPictures},
        };
        for (const auto& [key, tab] : steps) {
            // Keys go to whichever widget holds focus after each tab change, to show the shortcut
            // works from anywhere in the window.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, key,
                            Qt::ControlModifier);
            QCOMPARE(w->tabs()->currentIndex(), tab);
        }
        QCOMPARE(currentListRow(w), 0);
    }
};

// QTEST_MAIN creates the application and runs every slot. The .moc include is needed because the
// Q_OBJECT classes are declared in this .cpp file.
QTEST_MAIN(DatesWindowTest)
#include "dates_window_test.moc"
