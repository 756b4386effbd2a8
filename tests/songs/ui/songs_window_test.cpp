// The Songs window: the list, adding, applying and deleting songs, and the
// lyric sets behind "For date:" and "&Date".
#include "songs/ui/SongsWindow.h"

#include "app/AppContext.h"
#include "app/Grid.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <vector>

using namespace gv;
using gv::test::AppFixture;
using gv::test::child;

namespace {

// Opens the window the way the menus do. qobject_cast gives null if the shown widget is not a
// SongsWindow.
SongsWindow* openSongs(AppFixture& f) {
    return qobject_cast<SongsWindow*>(f.ctx->ShowChildWindow("frmSongs"));
}

// label is bound to [ID Date]; the default Value() is expected to store NULL, as the add test
// reads back. Notes is written as an empty string on every call.
int64_t addSong(Database& db, const char* title, Value label = Value(), const char* lyrics = "") {
    db.exec("INSERT INTO Songs ([Song Title], [ID Date], Lyrics, Notes) VALUES (?, ?, ?, '')",
            title, label, lyrics);
    return db.lastInsertId();
}

// Writes the same concert on every call. Its DateID of 720315 sorts before the April concerts a
// later test adds.
int64_t addDate(Database& db) {
    db.exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (15, 'Mar', 1972, 'City "
            "Hall', 720315)");
    return db.lastInsertId();
}

// Display text of column 0, the title, in the list's order.
QString listTitle(SongsWindow* w, int row) {
    auto* grid = child<QTableView>(w, "flxSongs");
    return grid->model()->index(row, 0).data().toString();
}

} // namespace

class SongsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void emptyLibraryHasNothingToChoose();
    void addsASongWithAnApostropheAndRefusesItTwice();
    void applyWritesTheFieldsAndARefusedCheckKeepsTheSong();
    void deleteRefusalClearsTheDeletingFlag();
    void deleteTakesLyricSetsAndSelectsTheSongBefore();
    void changingALyricSetsDate();
    void aLockedLyricSaveIsReportedAndTheTextKept();
    void aMissingLyricSetIsReportedAndTheProgramStays();
    void concertsAddedElsewhereReachTheDatePanel();
    void showSongOpensTheWindowOnTheSong();
    void anEmptyLibrarysWindowClosesAfterTyping_data();
    void anEmptyLibrarysWindowClosesAfterTyping();
    void newAddInAnEmptyLibraryListsTheSong();
    void recordingLinksSayWhyWithoutTheRecordingsWindow();
    void theListAndLyricsGetTheRoom();
    void aLongListReadsItsRowsAsTheyAreShown();
};

void SongsWindowTest::emptyLibraryHasNothingToChoose() {
    AppFixture f;
    SongsWindow* w = openSongs(f);
    QVERIFY(w);
    QCOMPARE(w->objectName(), QString("frmSongs"));
    QCOMPARE(w->windowTitle(), QString("Songs"));
    auto* grid = child<QTableView>(w, "flxSongs");
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(grid->toolTip(), QString("0 records"));
    QVERIFY(!child<QPushButton>(w, "cmdDDate")->isEnabled());
    // With no song there are no lyric sets to pick and no date panel to open.
    QVERIFY(child<QComboBox>(w, "cmbConcertList")->isHidden());
    grid->setFocus();
    // Delete by key and by menu with an empty list: nothing is asked and nothing is reported.
    QTest::keyClick(grid, Qt::Key_Delete);
    child<QAction>(w, "mnuEditDelete")->trigger();
    QVERIFY(f.dialogs.messages.isEmpty());
}

void SongsWindowTest::addsASongWithAnApostropheAndRefusesItTwice() {
    AppFixture f;
    {
        auto db = f.openLibrary();
        addSong(*db, "Blue");
        addSong(*db, "Zebra");
    }
    SongsWindow* w = openSongs(f);
    // "New" switches to the entry panel, puts the placeholder in the lyrics and writes a status
    // line.
    child<QPushButton>(w, "cmdDNew")->click();
    QCOMPARE(child<QWidget>(w, "stsSongs")->findChild<QLabel*>("stsSongsPanel1")->text(),
             QString("Entering New Song data ..."));
    QVERIFY(child<QWidget>(w, "picDetails2")->isVisibleTo(w));
    QVERIFY(!child<QWidget>(w, "picDetails1")->isVisibleTo(w));
    QCOMPARE(child<QPlainTextEdit>(w, "txtLyrics_1")->toPlainText(),
             QString("(No lyrics available)"));
    // The apostrophes in title and writers must be stored as typed, as the query below reads them
    // back.
    QTest::keyClicks(child<QLineEdit>(w, "txtTitle_1"), "Don't Stop");
    QTest::keyClicks(child<QLineEdit>(w, "txtWriters_1"), "O'Hara");
    child<QCheckBox>(w, "chkMedley_1")->click();
    child<QPushButton>(w, "cmdDAdd")->click();

    QVERIFY(f.dialogs.messages.isEmpty());
    {
        auto db = f.openLibrary();
        auto s =
            db->query("SELECT Writers, Medley, [ID Date], Lyrics FROM Songs WHERE [Song Title] = ?",
                      "Don't Stop");
        QVERIFY(s.step());
        QCOMPARE(QString::fromStdString(s.getText(0)), QString("O'Hara"));
        QVERIFY(s.getBool(1));
        QVERIFY(s.isNull(2));
        // No date was chosen, so [ID Date] stays NULL, and the placeholder itself is saved as the
        // lyrics.
        QCOMPARE(QString::fromStdString(s.getText(3)), QString("(No lyrics available)"));
    }
    // the new song is selected, in title order, with its one "Default" set
    QCOMPARE(listTitle(w, 1), QString("Don't Stop"));
    QCOMPARE(currentRow(child<QTableView>(w, "flxSongs")), 1);
    QCOMPARE(child<QLineEdit>(w, "txtTitle_0")->text(), QString("Don't Stop"));
    auto* sets = child<QComboBox>(w, "cmbConcertList");
    QCOMPARE(sets->count(), 1);
    QCOMPARE(sets->itemText(0), QString("Default"));
    QCOMPARE(child<QPlainTextEdit>(w, "txtLyrics_0")->toPlainText(),
             QString("(No lyrics available)"));
    QVERIFY(child<QWidget>(w, "picDetails1")->isVisibleTo(w));
    QVERIFY(child<QLabel>(w, "stsSongsPanel1")->text().isEmpty());

    child<QPushButton>(w, "cmdDNew")->click();
    // The same title in capitals is refused, so the duplicate check ignores case. The count stays
    // at three songs.
    QTest::keyClicks(child<QLineEdit>(w, "txtTitle_1"), "DON'T STOP");
    child<QPushButton>(w, "cmdDAdd")->click();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.lastMessage().text, QString("This song title already exists!"));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Add cancelled!"));
    QCOMPARE(f.dialogs.lastMessage().icon, MsgIcon::Warning);
    QVERIFY(f.dialogs.lastMessage().beep);
    QCOMPARE(f.openLibrary()->scalar("SELECT COUNT(*) FROM Songs").toInt(), 3);
    // still entering: Cancel goes back to the list
    QVERIFY(child<QPushButton>(w, "cmdDAdd")->isVisibleTo(w));
    child<QPushButton>(w, "cmdDCancel")->click();
    QVERIFY(child<QTableView>(w, "flxSongs")->isEnabled());
    QVERIFY(child<QLabel>(w, "stsSongsPanel1")->text().isEmpty());
}

void SongsWindowTest::applyWritesTheFieldsAndARefusedCheckKeepsTheSong() {
    AppFixture f;
    int64_t first = 0;
    {
        auto db = f.openLibrary();
        // The library's SongsUser1 setting names the first user field. It is used as the field's
        // label and in its length refusal.
        db->exec("UPDATE Variables SET SongsUser1 = 'Key'");
        first = addSong(*db, "Alpha");
        addSong(*db, "Beta");
    }
    SongsWindow* w = openSongs(f);
    QCOMPARE(child<QLabel>(w, "lblUser1_0")->text(), QString("Key"));
    auto* grid = child<QTableView>(w, "flxSongs");
    // Row 0 is Alpha. Apply stays off until a field changes.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    auto* apply = child<QPushButton>(w, "cmdApply");
    QVERIFY(!apply->isEnabled());
    auto* title = child<QLineEdit>(w, "txtTitle_0");
    title->selectAll();
    QTest::keyClicks(title, "Alpha (live)");
    QVERIFY(apply->isEnabled());
    // The user field starts empty, so the typed "E min" is the whole value: five characters.
    QTest::keyClicks(child<QLineEdit>(w, "txtUser1_0"), "E min");
    apply->click();
    QVERIFY(!apply->isEnabled());
    {
        auto db = f.openLibrary();
        auto s = db->query("SELECT [Song Title], User1 FROM Songs WHERE [ID song] = ?", first);
        QVERIFY(s.step());
        QCOMPARE(QString::fromStdString(s.getText(0)), QString("Alpha (live)"));
        QCOMPARE(QString::fromStdString(s.getText(1)), QString("E min"));
    }
    QCOMPARE(w->currentSongId(), std::optional<int64_t>(first));

    // six characters in the user field: refused with the library's caption,
    // and the list stays on the song being edited
    QTest::keyClicks(child<QLineEdit>(w, "txtUser1_0"), "x");
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QCOMPARE(f.dialogs.lastMessage().text,
             QString("Key field too long, please truncate to 5 characters!"));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Operation cancelled!"));
    QCOMPARE(currentRow(grid), 0);
    QCOMPARE(child<QLineEdit>(w, "txtUser1_0")->text(), QString("E minx"));
    QCOMPARE(
        QString::fromStdString(
            f.openLibrary()->scalar("SELECT User1 FROM Songs WHERE [ID song] = ?", first).toText()),
        QString("E min"));
    // The window closes with the test: the refusal again, then its edit is discarded.
    f.dialogs.queueAnswer(MsgAnswer::Ok);
    f.dialogs.queueAnswer(MsgAnswer::Yes);
}

void SongsWindowTest::deleteRefusalClearsTheDeletingFlag() {
    AppFixture f;
    int64_t song = 0;
    {
        auto db = f.openLibrary();
        int64_t date = addDate(*db);
        song = addSong(*db, "Played");
        // One Live row blocks the delete, and the count in the refusal comes from it.
        db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no]) VALUES (?, ?, 1)", date,
                 song);
    }
    SongsWindow* w = openSongs(f);
    // Yes answers "Delete Song?". The Live check refuses only after that.
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    child<QAction>(w, "mnuEditDelete")->trigger();
    QCOMPARE(f.dialogs.lastMessage().text,
             QString("There are 1 entries for this song in Live Performances.  Remove these first "
                     "before trying to "
                     "delete this Song entry!"));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Cannot Delete!"));
    QCOMPARE(f.openLibrary()->scalar("SELECT COUNT(*) FROM Songs").toInt(), 1);

    // declining the question is a way out too
    f.dialogs.queueAnswer(MsgAnswer::No);
    child<QAction>(w, "mnuEditDelete")->trigger();
    QCOMPARE(f.dialogs.lastMessage().title, QString("Delete Song?"));

    // a later close still checks and saves the shown lyric set
    QTest::keyClicks(child<QPlainTextEdit>(w, "txtLyrics_0"), "words typed after");
    w->close();
    QCOMPARE(
        QString::fromStdString(
            f.openLibrary()->scalar("SELECT Lyrics FROM Songs WHERE [ID song] = ?", song).toText()),
        QString("words typed after"));
}

void SongsWindowTest::deleteTakesLyricSetsAndSelectsTheSongBefore() {
    AppFixture f;
    int64_t gone = 0, before = 0;
    {
        auto db = f.openLibrary();
        int64_t date = addDate(*db);
        before = addSong(*db, "Alpha");
        gone = addSong(*db, "Beta");
        addSong(*db, "Gamma");
        // Beta gets a lyric set and a sound. The delete is expected to remove the lyric set and
        // leave the Sounds row.
        db->exec("INSERT INTO Lyrics ([ID Song], [ID Date], Lyrics) VALUES (?, ?, 'x')", gone,
                 date);
        db->exec("INSERT INTO Sounds ([ID song], ctr, SoundFile) VALUES (?, 1, 'b.wav')", gone);
    }
    SongsWindow* w = openSongs(f);
    auto* grid = child<QTableView>(w, "flxSongs");
    new QAbstractItemModelTester(grid->model(),
                                 QAbstractItemModelTester::FailureReportingMode::QtTest, w);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    // Two Yes answers: one for the first question and one for "Confirm deletion?".
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    grid->setFocus();
    // The Delete key on the focused grid starts the same delete as the menu item.
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages[1].title, QString("Confirm deletion?"));
    auto db = f.openLibrary();
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM Songs WHERE [ID song] = ?", gone).toInt(), 0);
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM Lyrics WHERE [ID Song] = ?", gone).toInt(), 0);
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM Sounds WHERE [ID song] = ?", gone).toInt(), 1);
    QCOMPARE(grid->model()->rowCount(), 2);
    // After row 1 goes, the window moves to the song before it, Alpha, and the tooltip count drops
    // to 2.
    QCOMPARE(w->currentSongId(), std::optional<int64_t>(before));
    QCOMPARE(grid->toolTip(), QString("2 records"));
    QCOMPARE(child<QLineEdit>(w, "txtTitle_0")->text(), QString("Alpha"));

    // deleting the first song: the list stands on the new first song, none marked
    grid->setCurrentIndex(grid->model()->index(0, 0));
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    child<QAction>(w, "mnuEditDelete")->trigger();
    QCOMPARE(grid->model()->rowCount(), 1);
    QVERIFY(grid->selectionModel()->selectedRows().isEmpty());
    QCOMPARE(child<QLineEdit>(w, "txtTitle_0")->text(), QString("Gamma"));
    // and the last one: nothing left to show
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    child<QAction>(w, "mnuEditDelete")->trigger();
    QCOMPARE(grid->model()->rowCount(), 0);
    QVERIFY(child<QLineEdit>(w, "txtTitle_0")->text().isEmpty());
    // With no songs left, the title is empty and the date panel button is off again.
    QVERIFY(!child<QPushButton>(w, "cmdDDate")->isEnabled());
}

void SongsWindowTest::changingALyricSetsDate() {
    AppFixture f;
    int64_t song = 0, date = 0;
    {
        auto db = f.openLibrary();
        date = addDate(*db);
        // The song's own lyrics live in Songs.Lyrics and show as the "Default" set.
        song = addSong(*db, "Song", Value(), "own words");
    }
    SongsWindow* w = openSongs(f);
    QCOMPARE(child<QComboBox>(w, "cmbConcertList")->itemText(0), QString("Default"));
    child<QPushButton>(w, "cmdDDate")->click();
    QVERIFY(child<QWidget>(w, "picDetails3")->isVisibleTo(w));
    // The date panel keeps the song list disabled until it closes.
    QVERIFY(!child<QTableView>(w, "flxSongs")->isEnabled());
    auto* dates = child<QComboBox>(w, "dbcSongDates");
    QCOMPARE(dates->currentText(), QString("Default"));
    // optSDate_2 turns the run button into "Change date", with a matching tooltip.
    child<QRadioButton>(w, "optSDate_2")->click();
    auto* run = child<QPushButton>(w, "cmdDDNew");
    QCOMPARE(run->text(), QString("C&hange date"));
    QCOMPARE(run->toolTip(), QString("Change current date to selected date"));

    // "Default" is not a concert: refused, the panel stays open
    run->click();
    QCOMPARE(f.dialogs.lastMessage().text, QString("Select a date first!"));
    QVERIFY(child<QWidget>(w, "picDetails3")->isVisibleTo(w));

    // The dates combo keeps each concert's row id as item data, so findData selects the concert
    // just added.
    dates->setCurrentIndex(dates->findData(qlonglong(date)));
    run->click();
    // Only the earlier refusal appears; the change itself asks nothing.
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(
        f.openLibrary()->scalar("SELECT [ID Date] FROM Songs WHERE [ID song] = ?", song).toInt(),
        date);
    auto* sets = child<QComboBox>(w, "cmbConcertList");
    QCOMPARE(sets->count(), 1);
    // The default set now carries its concert's label. The text is unchanged, and it is still the
    // only set.
    QCOMPARE(sets->currentText(), QString("15 Mar 1972  City Hall"));
    QCOMPARE(child<QPlainTextEdit>(w, "txtLyrics_0")->toPlainText(), QString("own words"));
    QVERIFY(child<QWidget>(w, "picDetails1")->isVisibleTo(w));
    QVERIFY(!child<QWidget>(w, "picDetails3")->isVisibleTo(w));
    QVERIFY(child<QTableView>(w, "flxSongs")->isEnabled());

    // a new set labelled "Original Artist" is listed and selected
    child<QPushButton>(w, "cmdDDate")->click();
    // optSDate_1 adds a second set labelled "Original Artist" and shows it empty.
    child<QRadioButton>(w, "optSDate_1")->click();
    run->click();
    QCOMPARE(sets->count(), 2);
    QCOMPARE(sets->currentText(), QString("Original Artist"));
    QCOMPARE(child<QPlainTextEdit>(w, "txtLyrics_0")->toPlainText(), QString());
    QTest::keyClicks(child<QPlainTextEdit>(w, "txtLyrics_0"), "as first sung");
    sets->setCurrentIndex(0);
    // Choosing another set saves the one being left. The typed text is then found in Lyrics under
    // [ID Date] -2.
    emit sets->activated(0);
    QCOMPARE(child<QPlainTextEdit>(w, "txtLyrics_0")->toPlainText(), QString("own words"));
    QCOMPARE(
        QString::fromStdString(
            f.openLibrary()
                ->scalar("SELECT Lyrics FROM Lyrics WHERE [ID Song] = ? AND [ID Date] = -2", song)
                .toText()),
        QString("as first sung"));
}

void SongsWindowTest::aLockedLyricSaveIsReportedAndTheTextKept() {
    AppFixture f;
    int64_t song = 0;
    {
        auto db = f.openLibrary();
        song = addSong(*db, "Song", Value(), "old");
    }
    SongsWindow* w = openSongs(f);
    auto* lyrics = child<QPlainTextEdit>(w, "txtLyrics_0");
    lyrics->selectAll();
    QTest::keyClicks(lyrics, "new words");
    // A second connection holds the write lock with BEGIN IMMEDIATE, so the window's save at close
    // cannot write.
    auto other = Database::open(f.ctx->libraryPath(), Database::Mode::ReadWrite, 50);
    other->execScript("BEGIN IMMEDIATE");
    f.dialogs.queueAnswer(MsgAnswer::Ok); // "Lyrics not saved!"
    f.dialogs.queueAnswer(MsgAnswer::No); // keep the window
    w->close();
    // The lock is released before the second close, which then saves.
    other->execScript("ROLLBACK");
    // The refusal, then the way out; No (the default) keeps the window.
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages[0].title, QString("Lyrics not saved!"));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Discard changes?"));
    QVERIFY(f.ctx->IsWindowOpen("frmSongs")); // the close waits for the text to be saved
    // The refused save keeps the typed text in the editor.
    QCOMPARE(lyrics->toPlainText(), QString("new words"));
    w->close();
    QCOMPARE(
        QString::fromStdString(
            f.openLibrary()->scalar("SELECT Lyrics FROM Songs WHERE [ID song] = ?", song).toText()),
        QString("new words"));
}

void SongsWindowTest::aMissingLyricSetIsReportedAndTheProgramStays() {
    AppFixture f;
    int64_t song = 0, date = 0;
    {
        auto db = f.openLibrary();
        date = addDate(*db);
        song = addSong(*db, "Song", Value(), "own");
        db->exec("INSERT INTO Lyrics ([ID Song], [ID Date], Lyrics) VALUES (?, ?, 'live')", song,
                 date);
    }
    SongsWindow* w = openSongs(f);
    // The lyric sets are deleted after the window has listed them, so choosing the live set finds
    // no row.
    f.openLibrary()->exec("DELETE FROM Lyrics");
    auto* sets = child<QComboBox>(w, "cmbConcertList");
    QCOMPARE(sets->count(), 2);
    sets->setCurrentIndex(1);
    emit sets->activated(1);
    QCOMPARE(f.dialogs.lastMessage().text, QString("Find error!"));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Programming error!"));
    // The find error is reported, but the program is not ended.
    QCOMPARE(f.dialogs.endProgramCalls, 0);
    // The editor stays read-only while no set is loaded.
    QVERIFY(child<QPlainTextEdit>(w, "txtLyrics_0")->isReadOnly());
    // the own set is still there to work on
    sets->setCurrentIndex(0);
    emit sets->activated(0);
    QCOMPARE(child<QPlainTextEdit>(w, "txtLyrics_0")->toPlainText(), QString("own"));
    QVERIFY(!child<QPlainTextEdit>(w, "txtLyrics_0")->isReadOnly());
}

void SongsWindowTest::concertsAddedElsewhereReachTheDatePanel() {
    AppFixture f;
    {
        auto db = f.openLibrary();
        addDate(*db);
        addSong(*db, "Song");
    }
    // Day d gets DateID 720400 + d. The list orders by DateID, so writing day 9 before day 2 does
    // not change the order shown.
    auto addConcert = [&](int day, const char* details) {
        f.openLibrary()->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (?, "
                              "'Apr', 1972, ?, ?)",
                              day, details, 720400 + day);
    };
    auto listed = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    SongsWindow* w = openSongs(f);
    auto* dates = child<QComboBox>(w, "dbcSongDates");
    // the panel open: the list follows at once, in DateID order
    child<QPushButton>(w, "cmdDDate")->click();
    QCOMPARE(listed(dates), QStringList({"15 Mar 1972  City Hall"}));
    addConcert(9, "Late Hall");
    addConcert(2, "Early Hall");
    // Rows written by another connection are not picked up until the navigator's notice.
    QCOMPARE(dates->count(), 1); // nothing told yet
    f.ctx->navigator().notifyDatesChanged();
    QCOMPARE(listed(dates), QStringList({"15 Mar 1972  City Hall", "2 Apr 1972  Early Hall",
                                         "9 Apr 1972  Late Hall"}));
    // the panel closed: the list is read again when it opens
    child<QPushButton>(w, "cmdDCancel")->click();
    // With the panel closed the notice changes nothing on screen. The list is read again when the
    // panel opens, and Middle Hall (720405) is third of four.
    addConcert(5, "Middle Hall");
    f.ctx->navigator().notifyDatesChanged();
    child<QPushButton>(w, "cmdDDate")->click();
    QCOMPARE(listed(dates).value(2), QString("5 Apr 1972  Middle Hall"));
    QCOMPARE(dates->count(), 4);
    QVERIFY(f.dialogs.messages.isEmpty());
}

void SongsWindowTest::showSongOpensTheWindowOnTheSong() {
    AppFixture f;
    int64_t first = 0, second = 0, date = 0, other = 0;
    {
        auto db = f.openLibrary();
        date = addDate(*db);
        db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (1, 'Jan', 2001, "
                 "'Arena', 1010101)");
        other = db->lastInsertId();
        first = addSong(*db, "Alpha");
        second = addSong(*db, "Beta");
        for (int64_t d : {date, other})
            db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no]) VALUES (?, ?, 1)", d,
                     second);
        db->exec("INSERT INTO Lyrics ([ID Song], [ID Date], Lyrics) VALUES (?, ?, 'that night')",
                 second, other);
    }
    // The window is closed, and showSong has to open it on the song.
    QVERIFY(!f.ctx->IsWindowOpen("frmSongs"));
    QVERIFY(f.ctx->navigator().showSong(second, SongsTab::Details));
    auto* w = qobject_cast<SongsWindow*>(f.ctx->windows().find("frmSongs"));
    QVERIFY(w);
    QCOMPARE(w->currentSongId(), std::optional<int64_t>(second));
    QCOMPARE(child<QLineEdit>(w, "txtTitle_0")->text(), QString("Beta"));
    QCOMPARE(child<QTabWidget>(w, "sstSongs")->currentIndex(), int(SongsTab::Details));

    // Each case gives a song, the tab asked for (Keep leaves the shown tab), a concert for the
    // lyric set (0 for none), the tab expected, the lyrics then shown, and the Dates-tab row.
    struct Case {
        int64_t song;
        int tab;
        int64_t date;
        int shownTab;
        const char* lyrics;
        int liveRow; // current row of the Dates tab, -1 when not asked
    } cases[] = {
        {first, SongsTab::Keep, 0, SongsTab::Details, "", -1},
        {second, SongsTab::Keep, other, SongsTab::Details, "that night", -1},
        {second, SongsTab::Dates, other, SongsTab::Dates, "that night", 1},
        {second, SongsTab::Dates, date, SongsTab::Dates, "", 0},
    };
    // Every call goes to the window already open. For Beta, the 2001 concert has the "that night"
    // set and is row 1 of the Dates tab. The 1972 concert has no set, so Beta's empty own lyrics
    // show, and it is row 0.
    for (const Case& c : cases) {
        QVERIFY(f.ctx->navigator().showSong(c.song, c.tab, c.date));
        QCOMPARE(f.ctx->windows().find("frmSongs"), static_cast<QWidget*>(w)); // the same window
        QCOMPARE(w->currentSongId(), std::optional<int64_t>(c.song));
        QCOMPARE(child<QTabWidget>(w, "sstSongs")->currentIndex(), c.shownTab);
        QCOMPARE(child<QPlainTextEdit>(w, "txtLyrics_0")->toPlainText(), QString(c.lyrics));
        if (c.liveRow >= 0) QCOMPARE(currentRow(child<QTableView>(w, "flxLiveLink")), c.liveRow);
    }
    QVERIFY(f.dialogs.messages.isEmpty());
}

// With no song the fields take no typing, so nothing is pending and every
// way of closing closes.
void SongsWindowTest::anEmptyLibrarysWindowClosesAfterTyping_data() {
    // way is the objectName of the menu action to trigger, or empty for the frame's close box.
    // asked lists the titles of the questions expected, in order.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("close box") << "" << QStringList();
    QTest::newRow("File > Close Songs") << "mnuFileClose" << QStringList();
    QTest::newRow("Close All Windows") << "mnuFileCloseAll" << QStringList({"Close?"});
}

void SongsWindowTest::anEmptyLibrarysWindowClosesAfterTyping() {
    QFETCH(QString, way);
    QFETCH(QStringList, asked);
    AppFixture f;
    // One Yes is queued for each expected question, so every way of closing is answered.
    for (int i = 0; i < asked.size(); ++i)
        f.dialogs.queueAnswer(MsgAnswer::Yes);
    // QPointer becomes null once the window is deleted.
    QPointer<SongsWindow> w = openSongs(f);
    auto* title = child<QLineEdit>(w, "txtTitle_0");
    title->setFocus();
    QTest::keyClicks(title, "Money");
    // With no song the typing never reaches the field, so Apply stays off.
    QVERIFY(title->text().isEmpty());
    QVERIFY(!child<QPushButton>(w, "cmdApply")->isEnabled());
    if (way.isEmpty())
        QVERIFY(frameOf(w)->close());
    else
        child<QAction>(w, qPrintable(way))->trigger();
    // Runs posted deferred deletes, so a window whose deletion was posted is gone before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
    QVERIFY(!f.ctx->windows().isOpen(kSongsWindow));
    QStringList titles;
    for (const auto& m : f.dialogs.messages)
        titles << m.title;
    QCOMPARE(titles, asked);
}

void SongsWindowTest::newAddInAnEmptyLibraryListsTheSong() {
    AppFixture f;
    SongsWindow* w = openSongs(f);
    // Typing in the details field of an empty library must leave nothing pending. No message
    // appears after the add or at close.
    QTest::keyClicks(child<QLineEdit>(w, "txtTitle_0"), "Money");
    child<QPushButton>(w, "cmdDNew")->click();
    QTest::keyClicks(child<QLineEdit>(w, "txtTitle_1"), "Money");
    child<QPushButton>(w, "cmdDAdd")->click();
    QVERIFY(f.dialogs.messages.isEmpty());
    auto* grid = child<QTableView>(w, "flxSongs");
    // The second pass checks the same state after F5 has reloaded the list.
    for (int refresh = 0; refresh < 2; ++refresh) {
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(listTitle(w, 0), QString("Money"));
        QCOMPARE(grid->toolTip(), QString("1 records"));
        QCOMPARE(child<QLineEdit>(w, "txtTitle_0")->text(), QString("Money"));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F5);
    }
    QVERIFY(frameOf(w)->close());
    QVERIFY(f.dialogs.messages.isEmpty());
}

void SongsWindowTest::recordingLinksSayWhyWithoutTheRecordingsWindow() {
    AppFixture f;
    SongsWindow* w = openSongs(f);
    // No Recordings window is registered in this fixture. Both go-to actions stay off, and their
    // tooltips give the reason.
    QVERIFY(!Navigator::canShow(kRecordingsWindow));
    for (const char* name : {"mnuGoToCD", "mnuGoToMP3"}) {
        auto* a = child<QAction>(w, name);
        QVERIFY2(!a->isEnabled(), name);
        QCOMPARE(a->toolTip(),
                 QString("Not available yet: this version has no Recordings window."));
    }
}

// The list and the lyrics beside it take the window's height above the
// split; the list shows fifteen rows and stays put whichever tab is in front.
void SongsWindowTest::theListAndLyricsGetTheRoom() {
    AppFixture f;
    {
        auto db = f.openLibrary();
        // Zero-padded numbers make title order the same as number order: Song 00 to Song 19.
        for (int i = 0; i < 20; ++i)
            addSong(*db, qPrintable(QString("Song %1").arg(i, 2, 10, QChar('0'))));
    }
    SongsWindow* w = openSongs(f);
    auto* split = child<QSplitter>(w, "splList");
    auto* tabs = child<QTabWidget>(w, "sstSongs");
    auto* grid = child<QTableView>(w, "flxSongs");
    // Splitter index 0 holds the list and index 1 holds the tabs.
    QCOMPARE(split->indexOf(tabs), 1);
    QVERIFY(split->widget(0)->isAncestorOf(grid));
    QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    // The viewport fits at least kListRows rows of the default row height.
    QVERIFY(grid->viewport()->height() >=
            SongsWindow::kListRows * grid->verticalHeader()->defaultSectionSize());
    QVERIFY(child<QPlainTextEdit>(w, "txtLyrics_0")->height() >
            child<QPlainTextEdit>(w, "txtNotes_0")->height());
    // Events are processed first, so the grid's place is read after the layout has settled.
    QCoreApplication::processEvents();
    const QRect list(grid->mapTo(w, QPoint()), grid->size());
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        QCoreApplication::processEvents();
        // The grid keeps the same place and size whichever tab is in front.
        QCOMPARE(QRect(grid->mapTo(w, QPoint()), grid->size()), list);
    }
}

void SongsWindowTest::aLongListReadsItsRowsAsTheyAreShown() {
    // More songs than the grid reads to fit its columns: the rows far down
    // are read when they are chosen or copied.
    AppFixture f;
    const int n = 1500;
    std::vector<int64_t> ids; // in list (title) order
    {
        auto db = f.openLibrary();
        // One transaction wraps the 1500 inserts instead of one per insert.
        db->exec("BEGIN");
        // Songs are written in reverse title order, so insert order and list order differ.
        // Reversing ids afterwards gives list order, with ids[0] being Song 0000.
        for (int i = n - 1; i >= 0; --i)
            ids.push_back(addSong(*db, qPrintable(QString("Song %1").arg(i, 4, 10, QChar('0')))));
        db->exec("COMMIT");
        std::reverse(ids.begin(), ids.end());
    }
    SongsWindow* w = openSongs(f);
    auto* grid = child<QTableView>(w, "flxSongs");
    QCOMPARE(grid->model()->rowCount(), n);
    QCOMPARE(grid->toolTip(), QString("%1 records").arg(n));

    const int far = 1300;
    // Row 1300 is far below the rows the grid read to size its columns. showSong must still make
    // it current and show its fields.
    w->showSong(ids[size_t(far)], SongsTab::Keep, 0);
    QCOMPARE(grid->currentIndex().row(), far);
    QCOMPARE(w->currentSongId(), std::optional<int64_t>(ids[size_t(far)]));
    // 1300 already has four digits, so the unpadded arg gives the same title as the padded one.
    QCOMPARE(child<QLineEdit>(w, "txtTitle_0")->text(), QString("Song %1").arg(far));
    QCOMPARE(listTitle(w, n - 1), QString("Song %1").arg(n - 1));

    // The list copy holds every title in list order.
    child<QAction>(w, "mnuEditCopyList")->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split("\r\n");
    // A heading and an empty line, then one title per line with no line break after the last
    // title, give n + 2 pieces.
    QCOMPARE(lines.size(), n + 2);
    QCOMPARE(lines.at(2), QString("Song 0000"));
    QCOMPARE(lines.last(), QString("Song %1").arg(n - 1));
}

QTEST_MAIN(SongsWindowTest)
#include "songs_window_test.moc"
