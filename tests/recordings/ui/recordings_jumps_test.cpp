// Other windows reach the Recordings window through the navigator: the
// Dates window's Related tab and the Songs window's Recordings tab land on
// the right recording and tab, from the pop-up menus or a double click.
// The Related grids' list copies keep title and volume order.
#include "concerts/ui/DatesWindow.h"
#include "recordings/ui/RecordingsWindow.h"
#include "songs/ui/SongsWindow.h"

#include "app/AppContext.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace gv;
using gv::test::AppFixture;
using gv::test::child;

namespace {

// date and song are the seeded ids, and first and second are the two recordings in insertion
// order.
struct Seeded {
    int64_t date = 0, song = 0, first = 0, second = 0;
};

// Two recordings of one concert ("Alpha" listed first), the song on track 2
// of the second one.
Seeded seed(Database& db) {
    Seeded s;
    db.exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (5, 'Mar', 1972, 'Hall', "
            "720305)");
    s.date = db.lastInsertId();
    db.exec("INSERT INTO Songs ([Song Title]) VALUES ('Song')");
    s.song = db.lastInsertId();
    // Zulu is inserted first, so first is Zulu and second is Alpha. The ternary fills first on the
    // first pass and second on the next.
    for (const char* title : {"Zulu", "Alpha"}) {
        db.exec("INSERT INTO Recordings (Title, Vol, [of vols]) VALUES (?, 1, 1)", title);
        (s.first ? s.second : s.first) = db.lastInsertId();
        // Both recordings are linked to the one concert.
        db.exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", db.lastInsertId(),
                s.date);
    }
    // The track goes on Zulu, and the Rec-Date-Song row ties that track's ID rds to the concert.
    db.exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], Track, TT) VALUES (?, ?, 2, '3:00')",
            s.first, s.song);
    db.exec("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (?, ?)", db.lastInsertId(),
            s.date);
    // Only Zulu has an MP3 source.
    db.exec("INSERT INTO [MP3 src] ([ID rec], Source) VALUES (?, 'disk')", s.first);
    return s;
}

// Three recordings of one concert whose CD numbers run against their
// titles: "Main", then "Alpha" (CD 9) and "Beta" (CD 1).
struct ThreeOfAConcert {
    int64_t date = 0, main = 0;
};
// main is the first recording inserted, Main. Sorted by CD number the three run Beta, Main, Alpha;
// sorted by title they run Alpha, Beta, Main.
ThreeOfAConcert seedThree(Database& db) {
    ThreeOfAConcert s;
    db.exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (5, 'Mar', 1972, 'Hall', "
            "720305)");
    s.date = db.lastInsertId();
    for (auto [title, cd] : {std::pair{"Main", "5"}, {"Beta", "1"}, {"Alpha", "9"}}) {
        db.exec("INSERT INTO Recordings (Title, Vol, [of vols], [CD no]) VALUES (?, 1, 1, ?)",
                title, cd);
        if (!s.main) s.main = db.lastInsertId();
        db.exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", db.lastInsertId(),
                s.date);
    }
    return s;
}

// The titles in the order of a list copy's lines that hold them.
QStringList titlesIn(const QString& text) {
    // Lines are split at CRLF. A title counts only when it stands between tabs as a cell of its
    // own.
    QStringList out;
    for (const QString& line : text.split("\r\n"))
        for (const char* t : {"Alpha", "Beta", "Main"})
            if (line.contains(QString("\t%1\t").arg(t))) out << t;
    return out;
}

// Returns null when the window is not open, so callers check the result.
RecordingsWindow* recordings(AppFixture& f) {
    return qobject_cast<RecordingsWindow*>(f.ctx->windows().find(kRecordingsWindow));
}

} // namespace

class RecordingsJumpsTest : public QObject {
    Q_OBJECT
private slots:
    void fromTheDatesRelatedTab_data();
    void fromTheDatesRelatedTab();
    void fromTheSongsRecordingsTab();
    void showSongsListsTheConcertsTracks();
    void doubleClickOpensTheRow();
    void relatedCopiesKeepTitleOrder();
};

// Each row names the Related menu action and the Recordings tab it must land on.
void RecordingsJumpsTest::fromTheDatesRelatedTab_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("tab");
    QTest::newRow("GoTo CD") << "mnuRelatedGoToCD" << int(RecordingsTab::Details);
    QTest::newRow("GoTo MP3") << "mnuRelatedGoToMp3" << int(RecordingsTab::Mp3);
}

void RecordingsJumpsTest::fromTheDatesRelatedTab() {
    QFETCH(QString, action);
    QFETCH(int, tab);
    AppFixture f;
    Seeded s = seed(*f.openLibrary());
    QVERIFY(f.ctx->navigator().showConcert(s.date, DatesTab::Related));
    auto* dates = qobject_cast<DatesWindow*>(f.ctx->windows().find(kDatesWindow));
    QVERIFY(dates);
    // The Related grid lists Alpha and Zulu; Zulu is wanted.
    auto* grid = child<QTableView>(dates, "flxRelatedCD");
    QCOMPARE(grid->model()->rowCount(), 2);
    // The test does not fix the grid's order, so Zulu's row is found by its title.
    const int zulu = grid->model()->index(0, 3).data().toString() == "Zulu" ? 0 : 1;
    QCOMPARE(grid->model()->index(zulu, 3).data().toString(), QString("Zulu"));
    grid->selectRow(zulu);
    // The pop-up menu sets its entries for the row it was opened on.
    emit grid->customContextMenuRequested(grid->visualRect(grid->model()->index(zulu, 3)).center());
    // Menus found under the Dates window are hidden, so none stays open while the action runs.
    for (QMenu* m : dates->findChildren<QMenu*>())
        m->hide();
    child<QAction>(dates, action.toLatin1().constData())->trigger();
    RecordingsWindow* w = recordings(f);
    QVERIFY(w);
    // Both actions open Zulu; only the tab differs.
    QCOMPARE(w->currentRecordingId(), std::optional<int64_t>(s.first));
    QCOMPARE(child<QTabWidget>(w, "sstRecordings")->currentIndex(), tab);
}

void RecordingsJumpsTest::fromTheSongsRecordingsTab() {
    AppFixture f;
    Seeded s = seed(*f.openLibrary());
    auto* songs = qobject_cast<SongsWindow*>(f.ctx->ShowChildWindow(kSongsWindow));
    // goToSong must succeed before the Songs window's tabs are used.
    QVERIFY(songs && songs->goToSong(s.song));
    child<QTabWidget>(songs, "sstSongs")->setCurrentIndex(SongsTab::Recordings);
    auto* grid = child<QTableView>(songs, "flxSongCD");
    // The song is on one recording only, so the grid has one row.
    QCOMPARE(grid->model()->rowCount(), 1);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    child<QAction>(songs, "mnuGoToCD")->trigger();
    RecordingsWindow* w = recordings(f);
    QVERIFY(w);
    QCOMPARE(w->currentRecordingId(), std::optional<int64_t>(s.first));
    // A jump from the Songs window lands on the Tracks tab.
    QCOMPARE(child<QTabWidget>(w, "sstRecordings")->currentIndex(), int(RecordingsTab::Tracks));
}

void RecordingsJumpsTest::showSongsListsTheConcertsTracks() {
    AppFixture f;
    Seeded s = seed(*f.openLibrary());
    QVERIFY(f.ctx->navigator().showRecordingSongs(s.first, s.date));
    // The popup is a top-level window, found by its object name among the visible ones.
    QWidget* popup = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "frmLtDCD" && top->isVisible()) popup = top;
    QVERIFY(popup);
    // The title names the recording. The entry is the track number, two blanks, then the song
    // title.
    QCOMPARE(popup->windowTitle(), QString("Songs on:  Zulu"));
    auto* songs = child<QListWidget>(popup, "lstSong");
    QCOMPARE(songs->count(), 1);
    QCOMPARE(songs->item(0)->text(), QString("2  Song"));
    popup->close();
}

void RecordingsJumpsTest::doubleClickOpensTheRow() {
    AppFixture f;
    Seeded s = seed(*f.openLibrary());
    // The Dates window's Related tab: the recording, on its first tab.
    QVERIFY(f.ctx->navigator().showConcert(s.date, DatesTab::Related));
    auto* dates = qobject_cast<DatesWindow*>(f.ctx->windows().find(kDatesWindow));
    auto* related = child<QTableView>(dates, "flxRelatedCD");
    const int zulu = related->model()->index(0, 3).data().toString() == "Zulu" ? 0 : 1;
    emit related->doubleClicked(related->model()->index(zulu, 3));
    RecordingsWindow* w = recordings(f);
    QVERIFY(w);
    QCOMPARE(w->currentRecordingId(), std::optional<int64_t>(s.first));
    QCOMPARE(child<QTabWidget>(w, "sstRecordings")->currentIndex(), int(RecordingsTab::Details));

    // The Songs window's Recordings tab: the recording's Tracks tab.
    auto* songs = qobject_cast<SongsWindow*>(f.ctx->ShowChildWindow(kSongsWindow));
    QVERIFY(songs && songs->goToSong(s.song));
    child<QTabWidget>(songs, "sstSongs")->setCurrentIndex(SongsTab::Recordings);
    // The window is first moved to Alpha, so landing on Zulu proves that the double click did it.
    w->goToRecording(s.second);
    auto* cds = child<QTableView>(songs, "flxSongCD");
    emit cds->doubleClicked(cds->model()->index(0, 3));
    QCOMPARE(w->currentRecordingId(), std::optional<int64_t>(s.first));
    QCOMPARE(child<QTabWidget>(w, "sstRecordings")->currentIndex(), int(RecordingsTab::Tracks));

    // The Songs window's Dates tab: the concert's set list.
    w->goToRecording(s.second);
    child<QTabWidget>(songs, "sstSongs")->setCurrentIndex(SongsTab::Dates);
    auto* live = child<QTableView>(songs, "flxLiveLink");
    QCOMPARE(live->model()->rowCount(), 0); // the song is on no set list yet
    f.openLibrary()->exec("INSERT INTO Live ([ID date], [ID song], [Concert no]) VALUES (?, ?, 1)",
                          s.date, s.song);
    // Switching away and back makes the Dates tab reload, so the new Live row shows.
    child<QTabWidget>(songs, "sstSongs")->setCurrentIndex(SongsTab::Details);
    child<QTabWidget>(songs, "sstSongs")->setCurrentIndex(SongsTab::Dates);
    QCOMPARE(live->model()->rowCount(), 1);
    // The Dates window is put on Details first, so landing on Performances comes from the double
    // click.
    dates->tabs()->setCurrentIndex(DatesTab::Details);
    emit live->doubleClicked(live->model()->index(0, 1));
    QCOMPARE(dates->tabs()->currentIndex(), int(DatesTab::Performances));
    QCOMPARE(dates->currentDateId(), std::optional<int64_t>(s.date));
}

void RecordingsJumpsTest::relatedCopiesKeepTitleOrder() {
    AppFixture f;
    ThreeOfAConcert s = seedThree(*f.openLibrary());
    // The Recordings window's Related tab, sorted by CD number.
    auto* w = qobject_cast<RecordingsWindow*>(f.ctx->ShowChildWindow(kRecordingsWindow));
    QVERIFY(w && w->goToRecording(s.main));
    child<QTabWidget>(w, "sstRecordings")->setCurrentIndex(RecordingsTab::Related);
    auto* grid = child<QTableView>(w, "flxRecRelated");
    // Clicking header section 4 sorts by CD number, which puts Beta (CD 1) first.
    emit grid->horizontalHeader()->sectionClicked(4);
    QCOMPARE(grid->model()->index(0, 3).data().toString(), QString("Beta"));
    QGuiApplication::clipboard()->clear();
    child<QAction>(w, "mnuEditCopyList")->trigger();
    // The copied list leaves out Main, the recording shown, and orders the others by title despite
    // the sort.
    QCOMPARE(titlesIn(QGuiApplication::clipboard()->text()), (QStringList{"Alpha", "Beta"}));

    // The Dates window's Related tab, sorted by CD number.
    QVERIFY(f.ctx->navigator().showConcert(s.date, DatesTab::Related));
    auto* dates = qobject_cast<DatesWindow*>(f.ctx->windows().find(kDatesWindow));
    auto* related = child<QTableView>(dates, "flxRelatedCD");
    emit related->horizontalHeader()->sectionClicked(4);
    QCOMPARE(related->model()->index(0, 3).data().toString(), QString("Beta"));
    QGuiApplication::clipboard()->clear();
    child<QAction>(dates, "mnuEditCopyList")->trigger();
    // Here all three recordings of the concert are copied, again in title order.
    QCOMPARE(titlesIn(QGuiApplication::clipboard()->text()),
             (QStringList{"Alpha", "Beta", "Main"}));
}

QTEST_MAIN(RecordingsJumpsTest)
#include "recordings_jumps_test.moc"
