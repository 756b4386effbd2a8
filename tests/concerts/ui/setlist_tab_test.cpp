// The Performances tab of the Dates window: typing a set list, inserting,
// deleting, renumbering and copying set lists, and the jumps to the Songs
// window.
#include "concerts/ui/PerformancesTab.h"

#include "DatesWindowHelpers.h"
#include "app/Grid.h"
#include "app/StatusPanel.h"
#include "songs/ui/SongsWindow.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace gv;
using namespace gv::test;

namespace {

// Rowids of the date under test, of a second date used as a copy target, and of each seeded song
// keyed by its title.
struct Seed {
    int64_t date = 0, other = 0;
    std::map<std::string, int64_t> songs;
};

// Two concerts and the songs A to F plus "Don't Stop".
Seed seed(AppFixture& f) {
    // The 15 Mar 1972 "City Hall" date is the one under test; the 16 Mar "Town Hall" date starts
    // with an empty set list.
    Seed s;
    auto db = f.openLibrary();
    db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (15, 'Mar', 1972, 'City "
             "Hall', 720315)");
    s.date = db->lastInsertId();
    db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (16, 'Mar', 1972, 'Town "
             "Hall', 720316)");
    s.other = db->lastInsertId();
    for (const char* t : {"A", "B", "C", "D", "E", "F", "Don't Stop"}) {
        db->exec("INSERT INTO Songs ([Song Title]) VALUES (?)", t);
        s.songs[t] = db->lastInsertId();
    }
    return s;
}

// Pairs items[i], a concert number and an optional medley letter, with songs[i], so songs must be
// at least as long as items; a null letter is stored as an empty Value.
void writeList(AppFixture& f, int64_t date, const std::vector<std::pair<int, const char*>>& items,
               const std::vector<int64_t>& songs) {
    auto db = f.openLibrary();
    for (size_t i = 0; i < items.size(); ++i)
        db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no], [Medley no]) VALUES (?, ?, "
                 "?, ?)",
                 date, songs[i], items[i].first,
                 items[i].second ? Value(items[i].second) : Value());
}

// The set list as the library holds it: "1 A,2 B,3a C".
QString libraryList(AppFixture& f, int64_t date) {
    // Rows are sorted by concert number and then medley letter, and number and letter are joined,
    // so 3 with "a" reads "3a C".
    QStringList out;
    auto s = f.openLibrary()->query(
        "SELECT Live.[Concert no], Live.[Medley no], Songs.[Song Title] FROM Live "
        "JOIN Songs ON Live.[ID song] = Songs.[ID song] WHERE Live.[ID date] = ? "
        "ORDER BY Live.[Concert no], Live.[Medley no]",
        date);
    while (s.step())
        out << QString::fromStdString(s.getText(0) + s.getText(1) + " " + s.getText(2));
    return out.join(",");
}

struct Tab {
    DatesWindow* w;
    PerformancesTab* tab;
    QTableView* grid;
};

Tab openTab(AppFixture& f, int64_t date) {
    DatesWindow* w = openDates(f);
    // qFatal stops the run at once, because every later step would dereference the missing window
    // or tab.
    if (!w) qFatal("no Dates window");
    selectRowByKey(w->dateGrid(), DatesWindow::kDateKeyColumn, qlonglong(date));
    w->tabs()->setCurrentIndex(DatesWindow::TabPerformances);
    auto* tab = w->findChild<PerformancesTab*>();
    if (!tab) qFatal("no Performances tab");
    // flxLive is the set-list grid the tests select rows in and count.
    return {w, tab, child<QTableView>(w, "flxLive")};
}

// setCurrentIndex alone does not emit activated(), which Qt sends only on user action, so the
// signal is emitted by hand; a title not found gives index -1.
void chooseSong(QWidget* w, const char* combo, const QString& title) {
    auto* c = child<QComboBox>(w, combo);
    c->setCurrentIndex(c->findText(title));
    emit c->activated(c->currentIndex());
}

// Panel 1 of the status bar holds the entry-mode text checked below.
QString status(DatesWindow* w) {
    return w->statusBar()->panelText(1);
}

} // namespace

// Stands in for the Recordings window: notes where it was asked to go.
class RecordingsStandIn : public QWidget, public RecordingView {
    Q_OBJECT
public:
    // Static so that the calls survive, whatever instance the registered factory creates; each
    // entry is idRec, tab and idSong, and the fourth argument is dropped.
    static inline QList<QList<qlonglong>> calls;
    void showRecording(qint64 idRec, int tab, qint64 idSong, qint64) override {
        calls.append({idRec, tab, idSong});
    }
    void showRecordingSongs(qint64, qint64) override {}
};

class SetListTabTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The real Songs window, registered by its own source file.
        QVERIFY(isChildWindowRegistered(kSongsWindow));
    }
    void typingASetListWithAMedley();
    void insertingBeforeRowThree();
    void deletingTwoRows();
    void renumberAndPageKeys();
    void aRefusedPerformanceCannotBeLeft();
    void copyingASetList();
    void goToLyricsAndBack();
    void aSongAddedInTheSongsWindowCanBeChosen();
    void editMenuCopiesTheSetList();
    void goToMp3ShowsTheRecording();
    void deletingTheFirstRowAndPageKeysInTheSongCombo();
};

void SetListTabTest::typingASetListWithAMedley() {
    AppFixture f;
    Seed s = seed(f);
    Tab t = openTab(f, s.date);
    QVERIFY(child<QPushButton>(t.w, "cmdLiveCopy")->isEnabled());
    QVERIFY(!child<QPushButton>(t.w, "cmdLiveRenumber")->isEnabled());
    // picLive_0 is hidden before any entry starts.
    QVERIFY(!child<QWidget>(t.w, "picLive_0")->isVisibleTo(t.w));

    click(t.w, "cmdLiveNew");
    QCOMPARE(status(t.w), QString("Entering New Live data ..."));
    // While New is active both the set-list grid and the date grid are disabled, so neither row
    // can change mid-entry.
    QVERIFY(!t.grid->isEnabled());
    QVERIFY(!t.w->dateGrid()->isEnabled());
    auto* number = child<QLineEdit>(t.w, "txtLiveNo_1");
    auto* medley = child<QLineEdit>(t.w, "txtLiveMedley_1");
    // An empty set list starts the number at 1.
    QCOMPARE(number->text(), QString("1"));
    // a second entry mode is refused with a beep
    int beeps = f.dialogs.beeps;
    click(t.w, "cmdLiveNew");
    QCOMPARE(f.dialogs.beeps, beeps + 1);

    auto add = [&](const char* song) {
        chooseSong(t.w, "dbcLiveSong_1", song);
        click(t.w, "cmdLiveAdd");
    };
    add("A");
    // Trace: A is added as 1; B as 2; "a" typed in the medley box makes C 3a, after which the
    // number stays 3 and the letter moves on to b, so D is 3b.
    QCOMPARE(number->text(), QString("2"));
    add("B");
    type(medley, "a");
    QCOMPARE(number->text(), QString("3"));
    add("C");
    QCOMPARE(number->text(), QString("3"));
    QCOMPARE(medley->text(), QString("b"));
    add("D");
    // Ctrl+Z: from the medley to the next song
    QTest::keyClick(number, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Z ends the medley: the number goes to 4 and the letter is cleared.
    QCOMPARE(number->text(), QString("4"));
    QCOMPARE(medley->text(), QString());
    // the song typed rather than chosen, in any case
    child<QComboBox>(t.w, "dbcLiveSong_1")->setEditText("don't stop");
    click(t.w, "cmdLiveAdd");
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(libraryList(f, s.date), QString("1 A,2 B,3a C,3b D,4 Don't Stop"));
    QCOMPARE(t.grid->model()->rowCount(), 5);
    // The newest row is current after Add.
    QCOMPARE(currentKey(t.grid, PerformancesTab::kSongColumn).toLongLong(), s.songs["Don't Stop"]);

    // no song: refused, nothing added
    click(t.w, "cmdLiveAdd");
    // Adding with no song chosen adds nothing and shows this message.
    QCOMPARE(f.dialogs.lastMessage().text,
             QString("Please ensure Concert # entered, and Song Title is correctly selected."));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Cannot Add!"));
    // Close ends the entry mode and turns both grids back on; as in copyingASetList, Copy is on
    // for an empty set list and off once it has rows.
    click(t.w, "cmdLiveClose");
    QVERIFY(status(t.w).isEmpty());
    QVERIFY(t.grid->isEnabled());
    QVERIFY(t.w->dateGrid()->isEnabled());
    QVERIFY(!child<QPushButton>(t.w, "cmdLiveCopy")->isEnabled());
    QCOMPARE(t.grid->toolTip(), QString("5 records"));
}

void SetListTabTest::insertingBeforeRowThree() {
    AppFixture f;
    Seed s = seed(f);
    writeList(f, s.date, {{1, nullptr}, {2, nullptr}, {3, nullptr}},
              {s.songs["A"], s.songs["B"], s.songs["C"]});
    Tab t = openTab(f, s.date);
    // Row index 2 is C at number 3, so New offers 3.
    t.grid->setCurrentIndex(t.grid->model()->index(2, 0));
    click(t.w, "cmdLiveNew");
    QCOMPARE(child<QLineEdit>(t.w, "txtLiveNo_1")->text(), QString("3"));
    chooseSong(t.w, "dbcLiveSong_1", "F");
    click(t.w, "cmdLiveAdd");
    // Adding F as 3 pushes C from 3 to 4; F stays current and the number box moves on to 4.
    QCOMPARE(libraryList(f, s.date), QString("1 A,2 B,3 F,4 C"));
    QCOMPARE(currentRow(t.grid), 2);
    QCOMPARE(child<QLineEdit>(t.w, "txtLiveNo_1")->text(), QString("4"));
}

void SetListTabTest::deletingTwoRows() {
    AppFixture f;
    Seed s = seed(f);
    writeList(f, s.date, {{1, nullptr}, {2, nullptr}, {3, nullptr}, {4, nullptr}},
              {s.songs["A"], s.songs["B"], s.songs["C"], s.songs["D"]});
    Tab t = openTab(f, s.date);
    t.grid->setCurrentIndex(t.grid->model()->index(1, 0));
    // Rows 1 and 2 (B and C) are selected across all columns as whole rows.
    t.grid->selectionModel()->select(
        QItemSelection(t.grid->model()->index(1, 0), t.grid->model()->index(2, 2)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // several rows: only deleting applies
    QVERIFY(!child<QWidget>(t.w, "picLive_0")->isVisibleTo(t.w));
    // With several rows selected the single-row boxes and New are hidden.
    QVERIFY(!child<QPushButton>(t.w, "cmdLiveNew")->isVisibleTo(t.w));
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    QTest::keyClick(t.grid, Qt::Key_Delete);
    QCOMPARE(f.dialogs.lastMessage().text,
             QString("Are you sure you want to delete the selected item(s)?"));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Delete Live item(s)"));
    // The delete question defaults to No.
    QCOMPARE(f.dialogs.lastMessage().defaultAnswer, MsgAnswer::No);
    // D is renumbered from 4 to 2 after B and C go, and the selection returns to row 0.
    QCOMPARE(libraryList(f, s.date), QString("1 A,2 D"));
    QCOMPARE(currentRow(t.grid), 0);
    QVERIFY(child<QPushButton>(t.w, "cmdLiveNew")->isVisibleTo(t.w));

    // No keeps the rows
    f.dialogs.queueAnswer(MsgAnswer::No);
    // Answering No leaves the list unchanged.
    QTest::keyClick(t.grid, Qt::Key_Delete);
    QCOMPARE(libraryList(f, s.date), QString("1 A,2 D"));
}

void SetListTabTest::renumberAndPageKeys() {
    AppFixture f;
    Seed s = seed(f);
    // Numbers 1, 3a, 3b, 7, 7 have a gap and a duplicate.
    writeList(f, s.date, {{1, nullptr}, {3, "a"}, {3, "b"}, {7, nullptr}, {7, nullptr}},
              {s.songs["A"], s.songs["B"], s.songs["C"], s.songs["D"], s.songs["E"]});
    Tab t = openTab(f, s.date);
    t.grid->setCurrentIndex(t.grid->model()->index(3, 0));
    // The key of row 3 (D) is kept to prove that renumbering leaves the same record current.
    const qlonglong kept = currentKey(t.grid, PerformancesTab::kLiveKeyColumn).toLongLong();
    click(t.w, "cmdLiveRenumber");
    // Gaps close and medley letters stay: 3a and 3b become 2a and 2b, and the two 7s become 3 and
    // 4.
    QCOMPARE(libraryList(f, s.date), QString("1 A,2a B,2b C,3 D,4 E"));
    QCOMPARE(currentKey(t.grid, PerformancesTab::kLiveKeyColumn).toLongLong(), kept);
    QCOMPARE(t.grid->model()->index(1, 0).data().toString() +
                 t.grid->model()->index(1, 1).data().toString(),
             QString("2a"));

    // PageUp/PageDown anywhere in the window step through the set list
    auto* details = child<QLineEdit>(t.w, "txtLiveNo_0");
    // PageDown from a detail box steps the set list from row 3 to 4; at the last row it beeps and
    // stays.
    QTest::keyClick(details, Qt::Key_PageDown);
    QCOMPARE(currentRow(t.grid), 4);
    int beeps = f.dialogs.beeps;
    QTest::keyClick(details, Qt::Key_PageDown);
    QCOMPARE(f.dialogs.beeps, beeps + 1);
    QCOMPARE(currentRow(t.grid), 4);
    // PageUp pressed in the date grid still steps the set list, not the date list.
    QTest::keyClick(t.w->dateGrid(), Qt::Key_PageUp);
    QCOMPARE(currentRow(t.grid), 3);
    QCOMPARE(currentListRow(t.w), 0); // the date list stayed where it was
}

void SetListTabTest::aRefusedPerformanceCannotBeLeft() {
    AppFixture f;
    Seed s = seed(f);
    writeList(f, s.date, {{1, nullptr}, {2, nullptr}}, {s.songs["A"], s.songs["B"]});
    Tab t = openTab(f, s.date);
    auto* no = child<QLineEdit>(t.w, "txtLiveNo_0");
    auto* apply = child<QPushButton>(t.w, "cmdLiveApply");
    // 256 is outside 1 to 255, yet Apply is enabled, so the check only happens when the row is
    // left.
    type(no, "256");
    QVERIFY(apply->isEnabled());
    t.grid->setCurrentIndex(t.grid->model()->index(1, 0));
    QCOMPARE(f.dialogs.lastMessage().text,
             QString("Live No. field must be a number 1 - 255, please truncate!"));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Operation cancelled!"));
    // Leaving the row is refused with a message and the grid stays on row 0.
    QCOMPARE(currentRow(t.grid), 0);
    // nor can the date be left
    t.w->dateGrid()->setCurrentIndex(t.w->dateGrid()->model()->index(1, 0));
    QCOMPARE(currentListRow(t.w), 0);
    // The refused date change adds the second message.
    QCOMPARE(f.dialogs.messages.size(), 2);

    // corrected: Apply writes it, with a new song
    type(no, "5");
    chooseSong(t.w, "dbcLiveSong_0", "F");
    // Apply rewrites the old "1 A" row as 5 F, Apply turns off, and the grid follows the record to
    // F.
    apply->click();
    QVERIFY(!apply->isEnabled());
    QCOMPARE(libraryList(f, s.date), QString("2 B,5 F"));
    QCOMPARE(t.grid->model()->index(currentRow(t.grid), 2).data().toString(), QString("F"));
}

void SetListTabTest::copyingASetList() {
    AppFixture f;
    Seed s = seed(f);
    writeList(f, s.date, {{1, nullptr}, {2, "a"}, {2, "b"}},
              {s.songs["A"], s.songs["B"], s.songs["C"]});
    // The tab opens on the empty second date, so Copy is enabled.
    Tab t = openTab(f, s.other);
    QVERIFY(child<QPushButton>(t.w, "cmdLiveCopy")->isEnabled());
    QString shownTarget;
    // The handler runs inside the copy dialog: its date combo starts at the open date, is switched
    // to the seeded date, and OK is clicked; the dialog's result is handed back.
    f.dialogs.queueDialog([&](QDialog* d) {
        auto* dates = child<QComboBox>(d, "dbcDatesList");
        shownTarget = dates->currentText();
        dates->setCurrentIndex(dates->findData(qlonglong(s.date)));
        child<QPushButton>(d, "cmdOk")->click();
        return d->result();
    });
    click(t.w, "cmdLiveCopy");
    // dialogsShown records dialogs by object name.
    QCOMPARE(f.dialogs.dialogsShown, QStringList({"frmCpyCn"}));
    QCOMPARE(shownTarget, QString("16 Mar 1972  Town Hall"));
    // The seeded date's list, medley letters included, now sits on the open date; Copy turns off
    // and Renumber on.
    QCOMPARE(libraryList(f, s.other), QString("1 A,2a B,2b C"));
    QCOMPARE(t.grid->model()->rowCount(), 3);
    QVERIFY(!child<QPushButton>(t.w, "cmdLiveCopy")->isEnabled());
    QVERIFY(child<QPushButton>(t.w, "cmdLiveRenumber")->isEnabled());
}

void SetListTabTest::goToLyricsAndBack() {
    AppFixture f;
    Seed s = seed(f);
    {
        auto db = f.openLibrary();
        // This lyrics row ties song B to the date under test, so the jump can land on that
        // concert's lyrics.
        db->exec(
            "INSERT INTO Lyrics ([ID Song], [ID Date], Lyrics) VALUES (?, ?, 'as sung that night')",
            s.songs["B"], s.date);
    }
    writeList(f, s.date, {{1, nullptr}, {2, nullptr}}, {s.songs["A"], s.songs["B"]});
    Tab t = openTab(f, s.date);
    t.grid->setCurrentIndex(t.grid->model()->index(1, 0));
    child<QAction>(t.w, "mnuLiveGoToLyrics")->trigger();
    // The Songs window opens on B, with the concert combo on this date and its lyrics shown.
    auto* songs = qobject_cast<SongsWindow*>(f.ctx->windows().find("frmSongs"));
    QVERIFY(songs);
    QCOMPARE(songs->currentSongId(), std::optional<int64_t>(s.songs["B"]));
    QCOMPARE(child<QComboBox>(songs, "cmbConcertList")->currentText(),
             QString("15 Mar 1972  City Hall"));
    QCOMPARE(child<QPlainTextEdit>(songs, "txtLyrics_0")->toPlainText(),
             QString("as sung that night"));

    // and from the song's concerts back to the performance
    t.grid->setCurrentIndex(t.grid->model()->index(0, 0));
    // The set list is moved to row 0 and the date list to row 1 first, so the jump back must
    // restore both.
    t.w->dateGrid()->setCurrentIndex(t.w->dateGrid()->model()->index(1, 0));
    child<QTabWidget>(songs, "sstSongs")->setCurrentIndex(1);
    auto* links = child<QTableView>(songs, "flxLiveLink");
    // B is performed at one concert, so the link grid has one row.
    QCOMPARE(links->model()->rowCount(), 1);
    links->setCurrentIndex(links->model()->index(0, 0));
    child<QAction>(songs, "mnuGoToLive")->trigger();
    // The jump back selects the date, the Performances tab and row 1 again.
    QCOMPARE(currentKey(t.w->dateGrid(), DatesWindow::kDateKeyColumn).toLongLong(), s.date);
    QCOMPARE(t.w->tabs()->currentIndex(), int(DatesWindow::TabPerformances));
    QCOMPARE(currentRow(t.grid), 1);

    // no MP3 of it: the menu entry is off
    QRect cell = t.grid->visualRect(t.grid->model()->index(1, 2));
    // The context menu is requested at the cell's centre and then hidden so the test goes on; with
    // no recording of B, the MP3 entry is off.
    emit t.grid->customContextMenuRequested(cell.center());
    child<QMenu>(t.w, "mnuLive")->hide();
    QVERIFY(!child<QAction>(t.w, "mnuLiveGoToMP3")->isEnabled());
}

void SetListTabTest::aSongAddedInTheSongsWindowCanBeChosen() {
    AppFixture f;
    Seed s = seed(f);
    Tab t = openTab(f, s.date);
    auto* combo = child<QComboBox>(t.w, "dbcLiveSong_1");
    // "Encore Song" does not exist yet.
    QCOMPARE(combo->findText("Encore Song"), -1);
    auto* songs = qobject_cast<SongsWindow*>(f.ctx->ShowChildWindow("frmSongs"));
    QVERIFY(songs);
    child<QPushButton>(songs, "cmdDNew")->click();
    QTest::keyClicks(child<QLineEdit>(songs, "txtTitle_1"), "Encore Song");
    child<QPushButton>(songs, "cmdDAdd")->click();
    // A song added in the Songs window shows up in both song combos of this window without
    // reopening it.
    QVERIFY(combo->findText("Encore Song") >= 0);
    QVERIFY(child<QComboBox>(t.w, "dbcLiveSong_0")->findText("Encore Song") >= 0);

    click(t.w, "cmdLiveNew");
    chooseSong(t.w, "dbcLiveSong_1", "Encore Song");
    click(t.w, "cmdLiveAdd");
    QCOMPARE(libraryList(f, s.date), QString("1 Encore Song"));
}

void SetListTabTest::editMenuCopiesTheSetList() {
    AppFixture f;
    Seed s = seed(f);
    writeList(f, s.date, {{1, nullptr}, {2, "a"}, {2, "b"}},
              {s.songs["A"], s.songs["B"], s.songs["C"]});
    {
        auto db = f.openLibrary();
        // Only B gets notes, so copying details from row 1 shows them.
        db->exec("UPDATE Live SET Notes = 'acoustic' WHERE [ID song] = ?", s.songs["B"]);
    }
    Tab t = openTab(f, s.date);
    t.grid->setCurrentIndex(t.grid->model()->index(1, 0));
    child<QAction>(t.w, "mnuEditCopyList")->trigger();
    // A header, a blank line, then each number plus letter padded to four characters ("1" plus
    // three spaces, "2a" plus two) before the title; lines are joined with CRLF and there is no
    // trailing break.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString("Songs performed at:  15-Mar-1972  City Hall\r\n\r\n1   A\r\n2a  B\r\n2b  C"));
    child<QAction>(t.w, "mnuEditCopyDetails")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("2a  B\r\nacoustic"));
    // while a new performance is typed, its boxes are copied
    click(t.w, "cmdLiveNew");
    chooseSong(t.w, "dbcLiveSong_1", "F");
    child<QAction>(t.w, "mnuEditCopyDetails")->trigger();
    // New started from row 2a offers 2a, and the unsaved entry boxes are copied with an empty
    // notes line.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("2a  F\r\n"));
}

void SetListTabTest::goToMp3ShowsTheRecording() {
    AppFixture f;
    Seed s = seed(f);
    writeList(f, s.date, {{1, nullptr}, {2, nullptr}}, {s.songs["A"], s.songs["B"]});
    int64_t rec = 0;
    {
        auto db = f.openLibrary();
        // The chain Recordings, MP3 src, Rec-Song for B, then Rec-Date-Song keyed by the Rec-Song
        // rowid and this date links B's performance to a recording; A has no such chain.
        db->exec("INSERT INTO Recordings (Title) VALUES ('Files')");
        rec = db->lastInsertId();
        db->exec("INSERT INTO [MP3 src] ([ID rec], Source) VALUES (?, 'disk')", rec);
        const int64_t mp3 = db->lastInsertId();
        db->exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], [ID mp3], MP3name) VALUES (?, ?, ?, "
                 "'b.mp3')",
                 rec, s.songs["B"], mp3);
        db->exec("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (?, ?)",
                 db->lastInsertId(), s.date);
    }
    registerChildWindow("frmRecordings",
                        [](AppContext&) -> QWidget* { return new RecordingsStandIn; });
    // calls is static, so it is cleared before use.
    RecordingsStandIn::calls.clear();
    Tab t = openTab(f, s.date);
    auto rightClick = [&](int row) {
        emit t.grid->customContextMenuRequested(
            t.grid->visualRect(t.grid->model()->index(row, 2)).center());
        child<QMenu>(t.w, "mnuLive")->hide();
    };
    auto* mp3 = child<QAction>(t.w, "mnuLiveGoToMP3");
    rightClick(0);
    QVERIFY(!mp3->isEnabled());
    rightClick(1);
    // Right-clicking row 1 enables the entry and also makes row 1 current.
    QVERIFY(mp3->isEnabled());
    QCOMPARE(currentRow(t.grid), 1);
    mp3->trigger();
    unregisterChildWindow("frmRecordings");
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(RecordingsStandIn::calls.size(), 1);
    // One call is made, with the recording, tab 5 and song B.
    QCOMPARE(RecordingsStandIn::calls[0], (QList<qlonglong>{rec, 5, s.songs["B"]}));
}

void SetListTabTest::deletingTheFirstRowAndPageKeysInTheSongCombo() {
    AppFixture f;
    Seed s = seed(f);
    writeList(f, s.date, {{1, nullptr}, {2, nullptr}}, {s.songs["A"], s.songs["B"]});
    Tab t = openTab(f, s.date);
    QCOMPARE(currentRow(t.grid), 0);
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    child<QAction>(t.w, "mnuLiveDelete")->trigger();
    // After the first row is deleted, B is renumbered to 1 and stays current at row 0.
    QCOMPARE(libraryList(f, s.date), QString("1 B"));
    QCOMPARE(currentRow(t.grid), 0);
    QCOMPARE(child<QLineEdit>(t.w, "txtLiveNo_0")->text(), QString("1"));
    // one row left: PageDown does not step, and the song combo does not take it
    auto* combo = child<QComboBox>(t.w, "dbcLiveSong_0");
    const int shown = combo->currentIndex();
    // With one row PageDown has nowhere to step, and the song combo does not use the key to change
    // its own choice.
    QTest::keyClick(combo, Qt::Key_PageDown);
    QCOMPARE(combo->currentIndex(), shown);
    QCOMPARE(currentRow(t.grid), 0);
}

// QTEST_MAIN supplies the main() that runs every private slot in order.
QTEST_MAIN(SetListTabTest)
#include "setlist_tab_test.moc"
