// The Dates window as the other windows reach it: shown on a concert and
// tab through the navigator, and following song changes made elsewhere.
#include "DatesWindowHelpers.h"
#include "app/Grid.h"
#include "app/Navigator.h"
#include "store/Database.h"

#include <QAction>
#include <QComboBox>
#include <QTabWidget>

using namespace gv;
using namespace gv::test;

namespace {

// Ids of the seeded rows in insertion order. The data columns of the tests index into these
// vectors.
struct Library {
    std::vector<int64_t> dates;
    std::vector<int64_t> songs;
};

// Three concerts; the second has the set list A, B, C.
Library seed(AppFixture& f) {
    Library lib;
    auto db = f.openLibrary();
    // DateID is 720300 + day, for example 720315 for the 15th.
    for (int day : {14, 15, 16}) {
        db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (?, 'Mar', 1972, "
                 "'Hall', ?)",
                 day, 720300 + day);
        lib.dates.push_back(db->lastInsertId());
    }
    for (const char* t : {"A", "B", "C"}) {
        db->exec("INSERT INTO Songs ([Song Title]) VALUES (?)", t);
        lib.songs.push_back(db->lastInsertId());
        // Concert no is the song count after the push, so A, B and C are performed as 1, 2 and 3
        // at the second concert.
        db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no]) VALUES (?, ?, ?)",
                 lib.dates[1], lib.songs.back(), int(lib.songs.size()));
    }
    return lib;
}

// Stands in for the Recordings window: notes what it was asked to show.
class RecordingsStandIn : public QWidget, public RecordingView {
public:
    // Static, so every instance the registered factory creates records into the one list that the
    // test reads back.
    static inline QList<QList<qlonglong>> calls;
    void showRecording(qint64 idRec, int tab, qint64 idSong, qint64) override {
        calls.append({idRec, tab, idSong});
    }
    void showRecordingSongs(qint64 idRec, qint64 idDate) override {
        // -1 in the tab slot tells this call apart from showRecording, and the third value is then
        // the date id.
        calls.append({idRec, -1, idDate});
    }
};

DatesWindow* openedDates(AppFixture& f) {
    return qobject_cast<DatesWindow*>(f.ctx->windows().find(kDatesWindow));
}

} // namespace

class DatesNavigationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // date and song are indexes into the seeded ids, with song -1 passing 0. liveRow is the
    // expected current row of flxLive, and -1 skips that check.
    void showConcertOpensTheWindowOnTheConcertAndTab_data() {
        QTest::addColumn<int>("date");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("song"); // -1: none
        QTest::addColumn<int>("liveRow");
        QTest::newRow("set list") << 1 << int(DatesTab::Performances) << -1 << 0;
        // Song C is the third performance, so row 2 of the set list is expected current.
        QTest::newRow("set list, third song") << 1 << int(DatesTab::Performances) << 2 << 2;
        QTest::newRow("related of the last") << 2 << int(DatesTab::Related) << -1 << -1;
        QTest::newRow("details of the first") << 0 << int(DatesTab::Details) << -1 << -1;
    }
    void showConcertOpensTheWindowOnTheConcertAndTab() {
        QFETCH(int, date);
        QFETCH(int, tab);
        QFETCH(int, song);
        QFETCH(int, liveRow);
        AppFixture f;
        Library lib = seed(f);
        // The window must not exist yet, so showConcert is the call that opens it.
        QVERIFY(!openedDates(f));
        QVERIFY(f.ctx->navigator().showConcert(lib.dates[size_t(date)], tab,
                                               song < 0 ? 0 : lib.songs[size_t(song)]));
        DatesWindow* w = openedDates(f);
        QVERIFY(w);
        QCOMPARE(w->currentDateId(), std::optional<int64_t>(lib.dates[size_t(date)]));
        QCOMPARE(currentKey(w->dateGrid(), DatesWindow::kDateKeyColumn).toLongLong(),
                 lib.dates[size_t(date)]);
        QCOMPARE(w->tabs()->currentIndex(), tab);
        if (liveRow >= 0) {
            auto* live = child<QTableView>(w, "flxLive");
            QCOMPARE(live->model()->rowCount(), 3);
            QCOMPARE(currentRow(live), liveRow);
        }
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void relatedMenuLeadsToTheRecording() {
        AppFixture f;
        Library lib = seed(f);
        qlonglong rec = 0;
        {
            auto db = f.openLibrary();
            db->exec("INSERT INTO Recordings (Title) VALUES ('Tape')");
            rec = db->lastInsertId();
            db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", rec,
                     lib.dates[2]);
        }
        registerChildWindow(kRecordingsWindow,
                            [](AppContext&) -> QWidget* { return new RecordingsStandIn; });
        RecordingsStandIn::calls.clear();
        QVERIFY(f.ctx->navigator().showConcert(lib.dates[2], DatesTab::Related));
        DatesWindow* w = openedDates(f);
        QVERIFY(w);
        // Each action is expected to add exactly one call, in this order.
        for (const char* action : {"mnuRelatedGoToCD", "mnuRelatedShowSongs", "mnuRelatedGoToMp3"})
            child<QAction>(w, action)->trigger();
        unregisterChildWindow(kRecordingsWindow);
        const qlonglong date = lib.dates[2];
        QCOMPARE(RecordingsStandIn::calls,
                 (QList<QList<qlonglong>>{{rec, RecordingsTab::Details, 0},
                                          {rec, -1, date},
                                          {rec, RecordingsTab::Mp3, 0}}));
    }

    void songsChangedElsewhereReachTheSetListChoice() {
        AppFixture f;
        Library lib = seed(f);
        QVERIFY(f.ctx->navigator().showConcert(lib.dates[1], DatesTab::Performances));
        DatesWindow* w = openedDates(f);
        QVERIFY(w);
        auto* current = child<QComboBox>(w, "dbcLiveSong_0");
        auto* added = child<QComboBox>(w, "dbcLiveSong_1");
        {
            auto db = f.openLibrary();
            db->exec("INSERT INTO Songs ([Song Title]) VALUES ('Late Addition')");
            db->exec("UPDATE Songs SET [Song Title] = 'B renamed' WHERE [ID song] = ?",
                     lib.songs[1]);
        }
        // The Song edits in the library are not shown by the combos until notifySongsChanged is
        // called.
        QCOMPARE(added->findText("Late Addition"), -1); // not told yet
        f.ctx->navigator().notifySongsChanged(nullptr);
        for (QComboBox* combo : {current, added}) {
            QVERIFY(combo->findText("Late Addition") >= 0);
            QVERIFY(combo->findText("B renamed") >= 0);
            QCOMPARE(combo->findText("B"), -1);
            // Four songs: A, "B renamed", C and "Late Addition".
            QCOMPARE(combo->count(), 4);
        }
        QCOMPARE(current->currentText(), QString("A")); // the shown performance keeps its song
        QVERIFY(f.dialogs.messages.isEmpty());
    }
};

// QTEST_MAIN supplies main() and runs each private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DatesNavigationTest)
#include "dates_navigation_test.moc"
