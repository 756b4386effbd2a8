// Open windows follow each other: an edit in one window, or an import,
// shows in the others without a refresh by hand, each keeping its current
// row; a window with unsaved edits waits until they are written. Apply
// keeps the edited record current in every list window.
#include "concerts/ui/DateListModel.h"
#include "concerts/ui/DatesWindow.h"
#include "exchange/ui/ImportTab.h"
#include "exchange/ui/ImportWindow.h"
#include "recordings/ui/RecordingsWindow.h"
#include "songs/ui/SongsWindow.h"

#include "app/AppContext.h"
#include "app/ChildWindows.h"
#include "app/Grid.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace gv;
using gv::test::AppFixture;
using gv::test::child;

namespace {

// Row keys from seed(), kept so tests can find and compare records.
struct Seeded {
    int64_t early = 0, hall = 0, late = 0; // concerts in date order
    int64_t alpha = 0, beta = 0;           // songs
    int64_t rec = 0;                       // a recording of the Hall concert
};

// Seeds three dates, 1 to 3 Mar 1972 with DateID 720301 to 720303, all marked Rec '*' and Own ' '.
// It also adds songs Alpha and Beta, type CD if absent, and one recording linked to the Hall date.
Seeded seed(Database& db) {
    Seeded s;
    auto date = [&](int day, const char* details) {
        db.exec("INSERT INTO Dates (Day, Month, Year, Details, DateID, Rec, Own, MP3) VALUES (?, "
                "'Mar', 1972, ?, ?, '*', ' ', ' ')",
                day, details, 720300 + day);
        return db.lastInsertId();
    };
    s.early = date(1, "Early");
    s.hall = date(2, "Hall");
    s.late = date(3, "Late");
    db.exec("INSERT INTO Songs ([Song Title]) VALUES ('Alpha')");
    s.alpha = db.lastInsertId();
    db.exec("INSERT INTO Songs ([Song Title]) VALUES ('Beta')");
    s.beta = db.lastInsertId();
    db.exec("INSERT INTO Type (Type) SELECT 'CD' WHERE NOT EXISTS (SELECT 1 FROM Type WHERE Type = "
            "'CD')");
    db.exec("INSERT INTO Recordings (Title, Vol, [of vols]) VALUES ('Hall tape', 1, 1)");
    s.rec = db.lastInsertId();
    db.exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", s.rec, s.hall);
    return s;
}

// qobject_cast gives null when the tag opens nothing or a window of another type. qFatal then ends
// the run, naming the tag.
template <typename W> W* window(AppFixture& f, const char* tag) {
    auto* w = qobject_cast<W*>(f.ctx->ShowChildWindow(tag));
    if (!w) qFatal("window %s did not open", tag);
    return w;
}

// rowOfKey's result is used directly, so idDate must be in the window's date list.
const DateListRow& dateRow(DatesWindow* w, int64_t idDate) {
    return w->dateList().row(w->dateList().rowOfKey(idDate));
}

// Collects the display text of one column, row by row, through the view's model.
QStringList column(QTableView* grid, int col) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, col).data().toString();
    return out;
}

// Focus sends the key clicks where a user's typing would go, and selectAll makes the typed text
// replace the old value.
void retype(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

class WindowsFollowChangesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QStandardPaths::setTestModeEnabled(true); }

    // Dates sits on Late's Related tab while Recordings sets its recording's own source to CD and
    // applies. The Hall row then gets Own '*' with Dates still on Late and the same tab, and no
    // unscripted dialog appears.
    void ownSourceInRecordingsMarksTheConcertInDates() {
        AppFixture f;
        Seeded s = seed(*f.openLibrary());
        auto* dates = window<DatesWindow>(f, kDatesWindow);
        dates->showConcert(s.late, DatesTab::Related, 0);
        auto* recs = window<RecordingsWindow>(f, kRecordingsWindow);
        QVERIFY(recs->goToRecording(s.rec));
        auto* mySource = child<QComboBox>(recs, "dbcMySource_0");
        mySource->setCurrentIndex(mySource->findText("CD"));
        // setCurrentIndex does not emit activated, which is emitted only for a user's pick, so it
        // is emitted here by hand.
        emit mySource->activated(mySource->currentIndex()); // as picked from the list
        child<QPushButton>(recs, "cmdDApply")->click();
        // The Own mark shows in the Dates window, which stays on its date.
        QTRY_COMPARE(dateRow(dates, s.hall).own, std::string("*"));
        QCOMPARE(dates->currentDateId(), std::optional<int64_t>(s.late));
        QCOMPARE(dates->tabs()->currentIndex(), int(DatesTab::Related));
        QVERIFY(f.dialogs.unscripted().isEmpty());
    }

    // Rows are written straight to the library, then recordingsChanged announces the Hall date.
    // Songs, on Beta's Recordings tab, must gain one row. Dates, on Hall's Related tab, must show
    // both tapes. Each window stays on its record.
    void tracksLinkedInRecordingsShowInSongsAndDates() {
        AppFixture f;
        Seeded s = seed(*f.openLibrary());
        auto* songs = window<SongsWindow>(f, kSongsWindow);
        songs->showSong(s.beta, SongsTab::Recordings, 0);
        auto* songRecs = child<QTableView>(songs, "flxSongCD");
        QCOMPARE(songRecs->model()->rowCount(), 0);
        auto* dates = window<DatesWindow>(f, kDatesWindow);
        dates->showConcert(s.hall, DatesTab::Related, 0);
        auto* related = child<QTableView>(dates, "flxRelatedCD");
        auto* recs = window<RecordingsWindow>(f, kRecordingsWindow);
        {
            // A track of Beta on the recording, linked to the Hall concert,
            // as the Tracks tab writes it, then the window's own notice.
            auto db = f.openLibrary();
            db->exec("INSERT INTO Recordings (Title, Vol, [of vols]) VALUES ('Second tape', 1, 1)");
            const int64_t second = db->lastInsertId();
            // Linking Second tape to the Hall date is what makes the Related list grow from one
            // tape to two.
            db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", second, s.hall);
            db->exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], Track) VALUES (?, ?, 1)", s.rec,
                     s.beta);
            // The Rec-Date-Song row links the new Rec-Song row, by its insert id, to the Hall
            // date.
            db->exec("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (?, ?)",
                     db->lastInsertId(), s.hall);
        }
        recs->recordingsChanged({s.hall});
        QTRY_COMPARE(songRecs->model()->rowCount(), 1);
        QCOMPARE(songs->currentSongId(), std::optional<int64_t>(s.beta));
        QTRY_COMPARE(related->model()->rowCount(), 2);
        QCOMPARE(dates->currentDateId(), std::optional<int64_t>(s.hall));
    }

    // Dates holds an unsaved details edit while a change from Recordings is announced. The change
    // waits, and no dialog appears. Clicking Apply writes the edit, brings in Early's new Own mark
    // and keeps Hall current.
    void aWindowWithUnsavedEditsWaitsForThem() {
        AppFixture f;
        Seeded s = seed(*f.openLibrary());
        auto* dates = window<DatesWindow>(f, kDatesWindow);
        dates->showConcert(s.hall, DatesTab::Details, 0);
        retype(child<QLineEdit>(dates, "txtDetails_0"), "Hall, upstairs");
        auto* recs = window<RecordingsWindow>(f, kRecordingsWindow);
        recs->setFocus();
        f.openLibrary()->exec("UPDATE Dates SET Own = '*' WHERE [ID date] = ?", s.early);
        f.ctx->navigator().notifyDatesChanged(recs);
        // The 50 ms wait gives a wrongly eager refresh time to happen before the checks below.
        QTest::qWait(50);
        // Nothing was written or asked behind the user's back.
        QCOMPARE(dateRow(dates, s.early).own, std::string(" "));
        QCOMPARE(child<QLineEdit>(dates, "txtDetails_0")->text(), QString("Hall, upstairs"));
        QVERIFY(f.dialogs.messages.isEmpty());
        // Apply writes the edits, and the waiting change shows.
        child<QPushButton>(dates, "cmdApply")->click();
        QTRY_COMPARE(dateRow(dates, s.early).own, std::string("*"));
        QCOMPARE(dateRow(dates, s.hall).details, std::string("Hall, upstairs"));
        QCOMPARE(dates->currentDateId(), std::optional<int64_t>(s.hall));
    }

    // The import file has a Dates section with one record and a Songs section with one. The import
    // must report two items added, and the open Dates and Songs windows then list them while
    // staying on Hall and Beta.
    void anImportShowsInTheOpenWindows() {
        AppFixture f;
        Seeded s = seed(*f.openLibrary());
        auto* dates = window<DatesWindow>(f, kDatesWindow);
        dates->showConcert(s.hall, DatesTab::Details, 0);
        auto* songs = window<SongsWindow>(f, kSongsWindow);
        songs->showSong(s.beta, SongsTab::Details, 0);
        auto* recs = window<RecordingsWindow>(f, kRecordingsWindow);
        const std::string file = f.dir.file("u.txt");
        gv::test::writeFile(file, "[Dates]\r\n1\r\n720304,4,\"Mar\",1972\r\n\"New hall\"\r\n"
                                  "\"\"\r\n\r\n[Songs]\r\n1\r\n\"Gamma\"\r\n\"\"\r\n\"\"\r\n"
                                  "\"\"\r\n");
        auto* import = window<ImportWindow>(f, kImportWindow);
        child<QTabWidget>(import, "sstImport")->setCurrentIndex(1);
        for (QCheckBox* box : import->findChildren<QCheckBox*>())
            box->setChecked(box->objectName() == "chkDates" || box->objectName() == "chkSongs");
        child<QLineEdit>(import, "txtFileName")
            ->setText(QString::fromStdString(f.dir.file("log.txt")));
        auto* tab = import->findChild<ImportTab*>();
        // Every question the import shows is answered with Add.
        QObject::connect(tab, &ImportTab::questionShown, tab,
                         [import] { child<QPushButton>(import, "cmdAdd")->click(); });
        // The queued file name answers the file dialog that Go opens.
        f.dialogs.queueFile(QString::fromStdString(file));
        child<QPushButton>(import, "cmdIGo")->click();
        QVERIFY2(f.dialogs.lastMessage().text.startsWith("2 items added."),
                 qPrintable(f.dialogs.lastMessage().text));
        // No window needs closing and reopening: each shows the new rows
        // and is still on its own.
        QTRY_COMPARE(dates->dateList().rowCount(), 4);
        QCOMPARE(dates->currentDateId(), std::optional<int64_t>(s.hall));
        QTRY_COMPARE(column(child<QTableView>(songs, "flxSongs"), 0),
                     (QStringList{"Alpha", "Beta", "Gamma"}));
        QCOMPARE(songs->currentSongId(), std::optional<int64_t>(s.beta));
        // The Recordings window, open too, was no trouble.
        QVERIFY(recs->isVisible());
    }

    void applyKeepsTheEditedRecordingCurrent() {
        AppFixture f;
        // Titles "", "Beta" and "Gamma" are inserted in turn. The untitled one sets untitled; Beta
        // and then Gamma both set gamma, so gamma ends as Gamma's key.
        int64_t untitled = 0, gamma = 0;
        {
            auto db = f.openLibrary();
            for (const char* title : {"", "Beta", "Gamma"}) {
                db->exec("INSERT INTO Recordings (Title, Vol, [of vols]) VALUES (?, 1, 1)", title);
                (*title ? gamma : untitled) = db->lastInsertId();
            }
        }
        auto* recs = window<RecordingsWindow>(f, kRecordingsWindow);
        QVERIFY(recs->goToRecording(gamma));
        // Back to the untitled recording, first in the list, by the keys.
        auto* list = recs->listGrid();
        list->setFocus();
        // Ctrl+Home moves to the first row, where the untitled recording sorts.
        QTest::keyClick(list, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(recs->currentRecordingId(), std::optional<int64_t>(untitled));
        retype(child<QLineEdit>(recs, "txtTitle_0"), "Zeta");
        child<QPushButton>(recs, "cmdDApply")->click();
        QCOMPARE(recs->currentRecordingId(), std::optional<int64_t>(untitled));
        // Renamed Zeta, the recording sorts after Beta and Gamma into row 2 and stays current.
        QCOMPARE(currentRow(list), 2);
        QCOMPARE(child<QLineEdit>(recs, "txtTitle_0")->text(), QString("Zeta"));
    }

    // Moving Early to 1975 sends it to row 2 of the three dates. Renaming Alpha to Zulu sends it
    // to row 1, after Beta. Both stay current after Apply.
    void applyKeepsTheEditedDateAndSongCurrent() {
        AppFixture f;
        Seeded s = seed(*f.openLibrary());
        // A date moved to the end of the list by its new year.
        auto* dates = window<DatesWindow>(f, kDatesWindow);
        dates->showConcert(s.early, DatesTab::Details, 0);
        retype(child<QLineEdit>(dates, "txtYear_0"), "1975");
        child<QPushButton>(dates, "cmdApply")->click();
        QCOMPARE(dates->currentDateId(), std::optional<int64_t>(s.early));
        QCOMPARE(currentRow(dates->dateGrid()), 2);
        // A song moved to the end of the list by its new title.
        auto* songs = window<SongsWindow>(f, kSongsWindow);
        songs->showSong(s.alpha, SongsTab::Details, 0);
        retype(child<QLineEdit>(songs, "txtTitle_0"), "Zulu");
        child<QPushButton>(songs, "cmdApply")->click();
        QCOMPARE(songs->currentSongId(), std::optional<int64_t>(s.alpha));
        QCOMPARE(currentRow(child<QTableView>(songs, "flxSongs")), 1);
    }
};

QTEST_MAIN(WindowsFollowChangesTest)
#include "windows_follow_changes_test.moc"
