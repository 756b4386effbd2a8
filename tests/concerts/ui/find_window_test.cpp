// The Find window: its controls and messages, each hit shown in the window
// that owns it, and "Find &all".
#include "../find_library.h"
#include "app/ChildWindows.h"
#include "app/Grid.h"
#include "app/Navigator.h"
#include "app/StatusPanel.h"
#include "concerts/ui/DatesWindow.h"
#include "concerts/ui/FindWindow.h"
#include "recordings/ui/RecordingTracksTab.h"
#include "recordings/ui/RecordingsWindow.h"
#include "songs/ui/SongsWindow.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

using namespace gv;
using namespace gv::test;

// Names the owning windows of other subsystems, so that the linker keeps
// them and their registrars in this program.
QWidget* makeOwningWindow(AppContext& ctx, bool recordings) {
    // The flag picks the window class: true builds a RecordingsWindow, false a SongsWindow, each
    // given the same context.
    if (recordings) return new RecordingsWindow(ctx);
    return new SongsWindow(ctx);
}

namespace {

// Each test builds its own Setup, so no library rows or open windows carry over between slots. The
// fixture f is declared first, so it is built before rows and find and torn down after them.
struct Setup {
    AppFixture f;
    // Keys of the rows put into the library, used as the expected values of the grid lookups
    // below.
    FindRows rows;
    FindWindow* find = nullptr;

    Setup() {
        // The database handle from openLibrary lives only for this statement; the rows are in the
        // library before the Find window is shown.
        rows.fill(*f.openLibrary());
        // A failed QVERIFY returns from the constructor at once, and find stays null.
        QVERIFY(qobject_cast<FindWindow*>(f.ctx->ShowChildWindow(kFindWindow)));
        // The window is looked up by its tag, the same lookup that window() uses to tell whether a
        // window is still open.
        find = qobject_cast<FindWindow*>(f.ctx->windows().find(kFindWindow));
    }
    template <typename T> T* child(const char* name) { return gv::test::child<T>(find, name); }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }
    // Types the text and checks only the tables given (all when none).
    void prepare(const QString& text, std::vector<int> tables = {}) {
        child<QLineEdit>("txtSearch")->setText(text);
        for (int i = 0; i < kFindTableCount; ++i) {
            // An empty list ticks every table; otherwise only the listed indices are ticked. For
            // example, {FindDates} ticks only the box whose index equals FindDates.
            bool on = tables.empty() || std::find(tables.begin(), tables.end(), i) != tables.end();
            // Each table's box is named chk01_ followed by its table index, from 0 up to
            // kFindTableCount - 1.
            child<QCheckBox>(qPrintable(QString("chk01_%1").arg(i)))->setChecked(on);
        }
    }
    // Returns null when no window with this tag is open.
    QWidget* window(const char* tag) { return f.ctx->windows().find(tag); }
    int tab(const char* tag, const char* strip) {
        QWidget* w = window(tag);
        // Gives -1 when the window is not open, so a comparison with a real tab index fails.
        return w ? w->findChild<QTabWidget*>(strip)->currentIndex() : -1;
    }
    qlonglong key(const char* tag, const char* grid, int column) {
        QWidget* w = window(tag);
        auto* view = w ? w->findChild<QTableView*>(grid) : nullptr;
        // Reads the key of the grid's current row from the given column. It gives -1 when the
        // window or the grid is missing, which no real key matches.
        return view ? currentKey(view, column).toLongLong() : -1;
    }
};

} // namespace

class FindWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Test mode points the standard locations at test folders, so the tests do not touch the
    // user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void aSeparateWindowThatStaysOnTop() {
        Setup s;
        QVERIFY(s.find->isWindow());
        // The Find window is a top-level window and is not placed in an MDI sub-window of the main
        // frame.
        QVERIFY(!qobject_cast<QMdiSubWindow*>(s.find->parentWidget()));
        QVERIFY(s.find->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(s.find->windowTitle(), QString("Find facility"));
        // Every table box starts ticked, and its caption is the caption of the findTables entry
        // with the same index.
        for (int i = 0; i < kFindTableCount; ++i) {
            auto* c = s.child<QCheckBox>(qPrintable(QString("chk01_%1").arg(i)));
            QVERIFY(c && c->isChecked());
            QCOMPARE(c->text(), QString::fromUtf8(findTables()[size_t(i)].caption));
        }
    }

    void activationPutsTheFocusInTheText() {
        Setup s;
        auto* box = s.child<QCheckBox>("chk01_3");
        box->setFocus();
        QCOMPARE(s.find->focusWidget(), box);
        // A synthetic WindowActivate is sent straight to the window. The window answers it by
        // moving the focus from the check box back to the search text.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(s.find, &activate);
        QCOMPARE(s.find->focusWidget(), s.child<QLineEdit>("txtSearch"));
    }

    void closesWithTheDatesSongsAndRecordingsWindows() {
        Setup s;
        for (const char* owner : {kDatesWindow, kSongsWindow, kRecordingsWindow}) {
            // Closing the previous owner also closed Find, so each pass opens it again before
            // showing the next owner.
            s.f.ctx->ShowChildWindow(kFindWindow);
            QVERIFY(s.f.ctx->ShowChildWindow(owner));
            QVERIFY(s.window(kFindWindow));
            QVERIFY(frameOf(s.window(owner))->close());
            // A zero wait runs the event loop once, so a close that was deferred has happened
            // before the check.
            QTest::qWait(0);
            QVERIFY2(!s.window(kFindWindow), owner);
        }
    }

    void buttonsFollowTheText() {
        Setup s;
        auto* ok = s.button("cmdOK");
        auto* next = s.button("cmdNext");
        // Both buttons start disabled because the search text is empty.
        QVERIFY(!ok->isEnabled() && !next->isEnabled());
        s.prepare("city");
        QVERIFY(ok->isEnabled());
        ok->click();
        // Find Next is enabled only after a Find has run.
        QVERIFY(next->isEnabled());
        // Editing the text disables Find Next; an empty text disables Find.
        s.child<QLineEdit>("txtSearch")->setText("cit");
        QVERIFY(!next->isEnabled());
        s.child<QLineEdit>("txtSearch")->clear();
        QVERIFY(!ok->isEnabled());
        // "city" has hits, so none of these steps showed a message.
        QVERIFY(s.f.dialogs.messages.isEmpty());
    }

    void theThreeMessages() {
        Setup s;
        struct Case {
            QString text;
            std::vector<int> tables; // empty: none checked
            QString message, title;
        };
        const Case cases[] = {
            {"city", {}, "Select a table to search!", "No table selected!"},
            {"city", {FindLyrics}, "Search text not found!", "Not found!"},
            {"[",
             {FindDates},
             "Text string to be searched for is invalid - if necessary check help file for "
             "examples!",
             "Cannot search!"},
        };
        for (const auto& c : cases) {
            s.prepare(c.text, c.tables);
            // Passing an empty list to prepare ticks every box, so this case unticks them all
            // afterwards.
            if (c.tables.empty())
                for (auto* b : s.find->findChildren<QCheckBox*>())
                    b->setChecked(false);
            // The count is taken before the click, so each click must add exactly one message.
            const int before = s.f.dialogs.messages.size();
            s.button("cmdOK")->click();
            QCOMPARE(s.f.dialogs.messages.size(), before + 1);
            const auto& m = s.f.dialogs.lastMessage();
            QCOMPARE(m.text, c.message);
            QCOMPARE(m.title, c.title);
            // Every one of the three messages beeps and has no icon.
            QVERIFY(m.beep);
            QCOMPARE(int(m.icon), int(MsgIcon::None));
            QVERIFY(!s.button("cmdNext")->isEnabled());
            QVERIFY(s.button("cmdCancel")->isEnabled());
        }
    }

    void stepsThroughTheHitsToTheEnd() {
        Setup s;
        // A quote is found and the box keeps the text as typed.
        s.prepare("o'BRIEN", {FindRecordings, FindTrackDetails});
        s.button("cmdOK")->click();
        // The text is matched regardless of case and with its apostrophe, yet the box still shows
        // it as typed.
        QCOMPARE(s.child<QLineEdit>("txtSearch")->text(), QString("o'BRIEN"));
        // Column 14 of the recordings grid holds the recording key; the hit is the brien row.
        QCOMPARE(s.key(kRecordingsWindow, "flxRecordings", 14), s.rows.brien);
        QVERIFY(s.button("cmdNext")->isEnabled());
        // The last hit, then Find Next: not found, and Find Next stays off.
        s.button("cmdNext")->click();
        QCOMPARE(s.f.dialogs.lastMessage().text, QString("Search text not found!"));
        // Only one hit exists across these two tables, so the next Find Next reports not found and
        // leaves Find Next disabled.
        QVERIFY(!s.button("cmdNext")->isEnabled());
        // The Find status panel is empty once the search has ended.
        QVERIFY(s.child<PanelStatusBar>("stsFind")->status().isEmpty());
    }

    void showsEachHitInItsWindow() {
        Setup s;
        // Dates: both dates in DateID order, on the details tab.
        s.prepare("city", {FindDates});
        s.button("cmdOK")->click();
        // Column 9 of the dates grid holds the date key; both dates match "city", and the earlier
        // one comes first.
        QCOMPARE(s.key(kDatesWindow, "flxDates", 9), s.rows.earlier);
        QCOMPARE(s.tab(kDatesWindow, "sstDates"), int(DatesTab::Details));
        s.button("cmdNext")->click();
        QCOMPARE(s.key(kDatesWindow, "flxDates", 9), s.rows.hall);

        struct Case {
            const char* text;
            int table;
            const char* tag; // the window, or nullptr for the Information stand-in
            const char* strip;
            int tab;
            const char* grid;
            int column;
            qlonglong key;
        };
        // Each case ticks one table and names the window, tab strip, tab, grid and key column
        // where its hit should show.
        const Case cases[] = {
            {"jam", FindPerformance, kDatesWindow, "sstDates", DatesTab::Performances, "flxLive", 4,
             s.rows.echoes},
            {"city", FindTours, kDatesWindow, "sstDates", DatesTab::Tours, "flxTour", 4,
             s.rows.tour},
            {"city", FindRecordings, kRecordingsWindow, "sstRecordings", RecordingsTab::Details,
             "flxRecordings", 14, s.rows.cityRec},
            {"CITY end", FindTrackDetails, kRecordingsWindow, "sstRecordings",
             RecordingsTab::Tracks, "flxRecordings", 14, s.rows.brien},
            {"waters", FindSongs, kSongsWindow, "sstSongs", SongsTab::Details, "flxSongs", 8,
             s.rows.echoes},
            {"dull", FindLyrics, kSongsWindow, "sstSongs", SongsTab::Details, "flxSongs", 8,
             s.rows.time},
        };
        for (const auto& c : cases) {
            s.prepare(c.text, {c.table});
            s.button("cmdOK")->click();
            // No message means the text was found.
            QVERIFY2(s.f.dialogs.messages.isEmpty(), c.text);
            QCOMPARE(s.tab(c.tag, c.strip), c.tab);
            QCOMPARE(s.key(c.tag, c.grid, c.column), c.key);
        }
        // The performance row is the one of that concert.
        QCOMPARE(s.key(kDatesWindow, "flxDates", 9), s.rows.hall);
        // The lyric set of the hit's concert is chosen.
        auto* sets = s.window(kSongsWindow)->findChild<QComboBox*>("cmbConcertList");
        // The Songs window's lyric set list has moved to the set of the concert that holds the
        // lyric hit.
        QVERIFY(sets->currentText().contains("Madison's Garden"));

        // The Information window: library text, item, announcement (its key
        // is in column 5 of the announcements grid).
        s.prepare("collection", {FindAboutDatabase});
        s.button("cmdOK")->click();
        QCOMPARE(s.tab(kInfoWindow, "sstInfo"), int(InfoTab::Library));
        s.prepare("halls", {FindInfo});
        s.button("cmdOK")->click();
        QCOMPARE(s.tab(kInfoWindow, "sstInfo"), int(InfoTab::Info));
        auto* items = s.window(kInfoWindow)->findChild<QComboBox*>("dbcInfo");
        // The Info item list holds item keys as its data, and the hit's item is current.
        QCOMPARE(items->currentData().toLongLong(), s.rows.info);
        s.prepare("evening", {FindAnnouncements});
        s.button("cmdOK")->click();
        QCOMPARE(s.tab(kInfoWindow, "sstInfo"), int(InfoTab::Announcements));
        QCOMPARE(s.key(kInfoWindow, "flxStagetalk", 5), s.rows.talk);
    }

    // A hit in a track's notes lands on that track, not on the first track
    // of its song.
    void trackHitLandsOnItsTrack() {
        AppFixture f;
        // This test fills its own library instead of using FindRows, so it can control the tracks.
        int64_t rec = 0, hit = 0;
        {
            auto db = f.openLibrary();
            db->exec("INSERT INTO Songs ([Song Title]) VALUES ('Echoes')");
            const int64_t song = db->lastInsertId();
            db->exec("INSERT INTO Recordings (Title, Vol, [of vols]) VALUES ('Live', 1, 1)");
            rec = db->lastInsertId();
            // The three tracks belong to one song on one recording. After the loop, hit holds the
            // key of track 3, the only track whose notes contain "encore".
            for (auto [track, notes] : {std::pair{1, "opening"}, {2, "x"}, {3, "the encore"}}) {
                db->exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], Track, Notes) VALUES (?, ?, "
                         "?, ?)",
                         rec, song, track, notes);
                hit = db->lastInsertId();
            }
        }
        f.ctx->ShowChildWindow(kFindWindow);
        auto* find = qobject_cast<FindWindow*>(f.ctx->windows().find(kFindWindow));
        child<QLineEdit>(find, "txtSearch")->setText("encore");
        // Only the track-details box is ticked.
        for (int i = 0; i < kFindTableCount; ++i)
            child<QCheckBox>(find, qPrintable(QString("chk01_%1").arg(i)))
                ->setChecked(i == FindTrackDetails);
        child<QPushButton>(find, "cmdOK")->click();
        QWidget* w = f.ctx->windows().find(kRecordingsWindow);
        QVERIFY(w);
        QCOMPARE(w->findChild<QTabWidget*>("sstRecordings")->currentIndex(),
                 int(RecordingsTab::Tracks));
        QCOMPARE(currentKey(w->findChild<QTableView*>("flxRecordings"), 14).toLongLong(), rec);
        auto* tracks = w->findChild<RecordingTracksTab*>();
        QVERIFY(tracks);
        // All three tracks of the recording are listed, so landing on track 3 is a real choice.
        QCOMPARE(tracks->tracks().size(), size_t(3));
        // Column 4 of the tracks grid holds the track key; the current row is track 3, not track
        // 1.
        QCOMPARE(currentKey(w->findChild<QTableView*>("flxTracks"), 4).toLongLong(), hit);
    }

    void findAllListsEveryHitByTable() {
        Setup s;
        auto* list = s.child<QTreeWidget>("tvwHits");
        // The hit list stays hidden until the first Find all, and showing it makes the window
        // taller.
        QVERIFY(list->isHidden());
        const int height = s.find->height();
        s.prepare("city");
        s.button("cmdAll")->click();
        QVERIFY(!list->isHidden());
        QVERIFY(s.find->height() > height);
        QStringList groups;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            groups << list->topLevelItem(i)->text(0);
        // Each group shows its table caption and its hit count. The counts add up to
        // 2+2+1+1+1+1+1+1 = 10, which matches listedHits.
        QCOMPARE(groups,
                 (QStringList{"Dates (2)", "Recordings (2)", "Performance (1)", "Track details (1)",
                              "Tours (1)", "About Database (1)", "Info (1)", "Announcements (1)"}));
        QCOMPARE(s.find->listedHits().size(), size_t(10));
        // Once the search is done, the button shows its Find caption again.
        QCOMPARE(s.button("cmdAll")->text(), QString("Find &all"));
        // Choosing an entry shows that hit as Find would.
        auto* zebra = list->topLevelItem(1)->child(1);
        QCOMPARE(zebra->text(0), QString("Zebra City - Vol 1"));
        // The signal is emitted directly, as a double-click or Enter on the entry would.
        emit list->itemActivated(zebra, 0);
        QCOMPARE(s.key(kRecordingsWindow, "flxRecordings", 14), s.rows.zebra);
        // Stop (the button pressed again while the list fills) ends the
        // search at the next hit, without a message.
        const int messages = s.f.dialogs.messages.size();
        // The queued click runs from the event loop while the list is filling, and so acts as the
        // Stop press; a zero-delay timer can fire only if the search processes events.
        QTimer::singleShot(0, s.button("cmdAll"), &QPushButton::click);
        s.button("cmdAll")->click();
        // The search stops after the first hit, which is a date.
        QCOMPARE(s.find->listedHits().size(), size_t(1));
        QCOMPARE(list->topLevelItem(0)->text(0), QString("Dates (1)"));
        QCOMPARE(s.button("cmdAll")->text(), QString("Find &all"));
        // Stopping adds no message.
        QCOMPARE(s.f.dialogs.messages.size(), messages);
        // A text with no hit says so.
        s.prepare("nowhere");
        s.button("cmdAll")->click();
        // The list is emptied and one not-found message is shown.
        QCOMPARE(list->topLevelItemCount(), 0);
        QCOMPARE(s.f.dialogs.lastMessage().text, QString("Search text not found!"));
    }
};

QTEST_MAIN(FindWindowTest)
#include "find_window_test.moc"
