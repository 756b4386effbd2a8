// The Songs window's "Dates", "Recordings" and "Sounds" tabs and its
// clipboard texts.
#include "songs/ui/SongsWindow.h"

#include "app/AppContext.h"
#include "app/ChildWindows.h"
#include "app/Grid.h"
#include "app/Navigator.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace gv;
using gv::test::AppFixture;
using gv::test::child;

namespace {

// Row ids written by seed, so tests can refer to rows without looking them up.
struct Library {
    int64_t song = 0, other = 0, early = 0, late = 0, tape = 0, files = 0;
};

// One song played at two concerts (twice at the first), on a tape from the
// first concert and on an MP3 set from both.
Library seed(Database& db) {
    Library l;
    db.exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (5, 'Mar', 1972, 'City "
            "Hall', 720305)");
    l.early = db.lastInsertId();
    db.exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (1, 'Jan', 2001, "
            "'Arena', 1010101)");
    l.late = db.lastInsertId();
    db.exec("INSERT INTO Songs ([Song Title]) VALUES ('Song')");
    l.song = db.lastInsertId();
    db.exec("INSERT INTO Songs ([Song Title]) VALUES ('Other')");
    l.other = db.lastInsertId();
    // The song has three Live rows on two dates, played twice (concerts 1 and 9) at the 1972 one.
    // The Dates tab test expects each date once, in date order, even though the later date's row
    // is written first.
    for (auto [date, no] : {std::pair{l.late, 3}, {l.early, 1}, {l.early, 9}})
        db.exec("INSERT INTO Live ([ID date], [ID song], [Concert no]) VALUES (?, ?, ?)", date,
                l.song, no);
    // Each recording is a single volume, which the copied list shows as 1/1.
    auto rec = [&](const char* title) {
        db.exec("INSERT INTO Recordings (Title, Vol, [of vols]) VALUES (?, 1, 1)", title);
        return db.lastInsertId();
    };
    // Writes a Rec-Song track of the song and then links it to a concert. The link takes
    // lastInsertId from the track insert, so no other insert may come in between.
    auto track = [&](int64_t r, int64_t date, const char* tt) {
        db.exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], TT) VALUES (?, ?, ?)", r, l.song, tt);
        db.exec("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (?, ?)",
                db.lastInsertId(), date);
    };
    l.tape = rec("Tape");
    l.files = rec("Files");
    track(l.tape, l.early, "3:00");
    track(l.files, l.early, "2:00");
    track(l.files, l.late, "4:00");
    // Only Files has an MP3 source. The Recordings tab marks its rows with "*", and only those
    // rows enable "GoTo &MP3".
    db.exec("INSERT INTO [MP3 src] ([ID rec], Source) VALUES (?, 'disk')", l.files);
    return l;
}

// qFatal ends the whole run, because none of these tests can go on without the window on the song.
SongsWindow* openOnSong(AppFixture& f, int64_t song) {
    auto* w = qobject_cast<SongsWindow*>(f.ctx->ShowChildWindow("frmSongs"));
    if (!w || !w->goToSong(song)) qFatal("song not shown");
    return w;
}

// Reads the display text of every row in one column, in the model's current order.
QStringList column(QTableView* grid, int col) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, col).data().toString();
    return out;
}

} // namespace

// Stands in for the Recordings window: notes where it was asked to go.
class RecordingsStandIn : public QWidget, public RecordingView {
public:
    // Static, so a test can read it without a pointer to the window the navigator creates. It is
    // shared by every test, so a test clears it before use. Each entry is recording id, tab and
    // song id; the last argument is not kept.
    static inline QList<QList<qlonglong>> calls;
    void showRecording(qint64 idRec, int tab, qint64 idSong, qint64) override {
        calls.append({idRec, tab, idSong});
    }
    void showRecordingSongs(qint64, qint64) override {}
};

class SongsTabsTest : public QObject {
    Q_OBJECT
private slots:
    void datesTabListsEachConcertOnce();
    void recordingsTabFiltersSortsAndListsDates();
    void soundsAreAddedNumberedAndDeleted();
    void soundsPlayInsideOrThroughThePlayer();
    void songListCopy();
    void goToCdAndMp3();
};

void SongsTabsTest::datesTabListsEachConcertOnce() {
    AppFixture f;
    Library l = seed(*f.openLibrary());
    SongsWindow* w = openOnSong(f, l.song);
    // Tab 1 holds the Dates grid.
    child<QTabWidget>(w, "sstSongs")->setCurrentIndex(1);
    auto* grid = child<QTableView>(w, "flxLiveLink");
    // Parented to the window, the tester checks the grid's model while the window lives. Any
    // breach of the item-model rules becomes a QtTest failure.
    new QAbstractItemModelTester(grid->model(),
                                 QAbstractItemModelTester::FailureReportingMode::QtTest, w);
    QCOMPARE(column(grid, 0), QStringList({"5 Mar 1972", "1 Jan 2001"}));
    QCOMPARE(column(grid, 1), QStringList({"City Hall", "Arena"}));
    // The tooltip counts the two dates, not the three Live rows.
    QCOMPARE(grid->toolTip(), QString("2 records"));
    QVERIFY(grid->isColumnHidden(4));
    // On this tab only the list copy is enabled. Its text is a heading line, an empty line, then
    // one tab-separated line per date.
    QVERIFY(!child<QAction>(w, "mnuEditCopy")->isEnabled());
    child<QAction>(w, "mnuEditCopyList")->trigger();
    QCOMPARE(
        QGuiApplication::clipboard()->text(),
        QString(
            "Dates on which Song appeared:\r\n\n5 Mar 1972\tCity Hall\r\n1 Jan 2001\tArena\r\n"));
    // another song reloads the tab
    w->goToSong(l.other);
    // The tab is shown again after changing song. Other has no Live rows, so the grid is expected
    // to be empty.
    child<QTabWidget>(w, "sstSongs")->setCurrentIndex(1);
    QCOMPARE(grid->model()->rowCount(), 0);
}

void SongsTabsTest::recordingsTabFiltersSortsAndListsDates() {
    AppFixture f;
    Library l = seed(*f.openLibrary());
    SongsWindow* w = openOnSong(f, l.song);
    child<QTabWidget>(w, "sstSongs")->setCurrentIndex(2);
    // The list-copy menu text follows the tab in front.
    QCOMPARE(child<QAction>(w, "mnuEditCopyList")->text(), QString("Copy CD &List to clipboard"));
    auto* grid = child<QTableView>(w, "flxSongCD");
    new QAbstractItemModelTester(grid->model(),
                                 QAbstractItemModelTester::FailureReportingMode::QtTest, w);
    // Rows start in title order. Column 2 marks the Files rows, which have the MP3 source, and the
    // bold header marks column 3 as the sort column.
    QCOMPARE(column(grid, 3), QStringList({"Files", "Files", "Tape"}));
    QCOMPARE(column(grid, 2), QStringList({"*", "*", " "}));
    QCOMPARE(grid->model()->headerData(5, Qt::Horizontal).toString(), QString("CD #"));
    QVERIFY(grid->model()->headerData(3, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

    auto* filter = child<QComboBox>(w, "dbcSongCDCombo");
    QCOMPARE(filter->count(), 2);
    QCOMPARE(filter->itemText(0), QString("5 Mar 1972  City Hall"));
    filter->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal is sent by hand as a user's choice
    // would send it. Index 1 is the 2001 concert, where only Files' 4:00 track was recorded.
    emit filter->activated(1);
    QCOMPARE(column(grid, 4), QStringList({"4:00"}));
    // "All" drops the filter: all three rows return and the combo is left blank.
    child<QPushButton>(w, "cmdSAll")->click();
    QCOMPARE(grid->model()->rowCount(), 3);
    QVERIFY(filter->currentText().isEmpty());

    // the TT header sorts descending, and so does a second click
    auto* header = grid->horizontalHeader();
    // Sorting by TT gives 4:00, 3:00, 2:00. A second click keeps that order instead of reversing
    // it. The bold header moves from column 3 to column 4, and the current row goes to the top.
    emit header->sectionClicked(4);
    QCOMPARE(column(grid, 4), QStringList({"4:00", "3:00", "2:00"}));
    emit header->sectionClicked(4);
    QCOMPARE(column(grid, 4), QStringList({"4:00", "3:00", "2:00"}));
    QVERIFY(grid->model()->headerData(4, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    QVERIFY(!grid->model()->headerData(3, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    QCOMPARE(currentRow(grid), 0);

    // right-click: "GoTo &MP3" only for a row with an MP3 source (and with
    // a Recordings window to go to)
    registerChildWindow(kRecordingsWindow, [](AppContext&) -> QWidget* { return new QWidget; });
    auto forgetRecordings = qScopeGuard([] { unregisterChildWindow(kRecordingsWindow); });
    auto* mp3 = child<QAction>(w, "mnuGoToMP3");
    // Sends the context-menu request at a row's title cell, then hides the menu it showed. The
    // actions are left enabled or disabled for that row.
    auto rightClick = [&](int row) {
        QRect cell = grid->visualRect(grid->model()->index(row, 3));
        emit grid->customContextMenuRequested(cell.center());
        child<QMenu>(w, "mnuLinkCD")->hide();
    };
    // After the TT sort, row 1 is Tape, which has no MP3 source, and row 0 is Files.
    rightClick(1); // Tape (3:00)
    QVERIFY(!mp3->isEnabled());
    rightClick(0);
    QVERIFY(mp3->isEnabled());

    // "&Show Dates": the concerts of this recording's tracks of the song
    child<QAction>(w, "mnuShowDates")->trigger();
    // The popup lists both concerts of the right-clicked Files row. Days are zero-padded and
    // followed by three spaces, unlike the filter combo's unpadded day and two spaces.
    auto* pop = w->findChild<QWidget*>("frmLtSCD");
    QVERIFY(pop);
    QCOMPARE(pop->windowTitle(), QString("Date listing"));
    auto* list = child<QListWidget>(pop, "lstDate");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QString("05 Mar 1972   City Hall"));
    QCOMPARE(list->item(1)->text(), QString("01 Jan 2001   Arena"));
    pop->close();

    child<QAction>(w, "mnuEditCopyList")->trigger();
    // The copy follows the current sort, so Files with 4:00 is the first data line.
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(
        "Recordings for song Song:\r\n\nVol\tTitle\tCD #\tLabel\tTT\tMy "
        "Source\tSource\tIssue\tStatus\r\n1/1\tFiles"));
}

void SongsTabsTest::soundsAreAddedNumberedAndDeleted() {
    AppFixture f;
    Library l = seed(*f.openLibrary());
    SongsWindow* w = openOnSong(f, l.song);
    child<QTabWidget>(w, "sstSongs")->setCurrentIndex(3);
    auto* add = child<QPushButton>(w, "cmdSndNew");
    auto* del = child<QPushButton>(w, "cmdSndDelete");
    QVERIFY(add->isEnabled());
    QVERIFY(!del->isEnabled());
    // The first name carries a directory, and the last has an extension with no player. Each
    // chooser answer is queued before its click.
    for (const char* file : {"/elsewhere/intro.wav", "solo.mid", "show.au"}) {
        f.dialogs.queueFile(QString(file));
        add->click();
    }
    QCOMPARE(f.dialogs.fileRequests.size(), 3);
    // The chooser opens in the sound directory with a pipe-separated filter.
    QCOMPARE(f.dialogs.fileRequests[0].directory, f.ctx->soundDir);
    QCOMPARE(f.dialogs.fileRequests[0].filter,
             QString("All Files (*.*)|*.*|Midi Files (*.mid)|*.mid|Wave Files (*.wav)|*.wav"));
    // the last one cannot be played: reported when it is loaded
    QCOMPARE(f.dialogs.lastMessage().text, QString("Unrecognised sound file format!"));
    // The format refusal is only reported. show.au is still stored as clip 3, and the status panel
    // is left empty.
    QVERIFY(child<QLabel>(w, "stsSongsPanel1")->text().isEmpty());
    // a cancelled chooser beeps and adds nothing
    int beeps = f.dialogs.beeps;
    // An empty answer is a cancelled chooser: it gives one beep, and the clips checked below show
    // nothing was added.
    f.dialogs.queueFile(std::nullopt);
    add->click();
    QCOMPARE(f.dialogs.beeps, beeps + 1);

    // Reads the clips through a new library connection, so it sees what the window wrote rather
    // than what it shows.
    auto clips = [&] {
        QStringList out;
        auto s = f.openLibrary()->query(
            "SELECT ctr, SoundFile FROM Sounds WHERE [ID song] = ? ORDER BY ctr", l.song);
        while (s.step())
            out << QString::number(s.getInt(0)) + ":" + QString::fromStdString(s.getText(1));
        return out;
    };
    QCOMPARE(clips(), QStringList({"1:intro.wav", "2:solo.mid", "3:show.au"}));
    auto* list = child<QListWidget>(w, "dblSoundFile");
    list->setCurrentRow(1);
    // Yes answers "Delete Sound?". The clips after the deleted one move down one number.
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    del->click();
    QCOMPARE(f.dialogs.lastMessage().title, QString("Delete Sound?"));
    QCOMPARE(clips(), QStringList({"1:intro.wav", "2:show.au"}));
    QCOMPARE(list->count(), 2);
    // The list shrinks to two rows and the selection goes to its first row.
    QCOMPARE(list->currentRow(), 0);
}

void SongsTabsTest::soundsPlayInsideOrThroughThePlayer() {
    AppFixture f;
    Library l;
    {
        auto db = f.openLibrary();
        l = seed(*db);
        // The player path has a space, and the MP3 clip has an apostrophe and a space. This checks
        // that both reach the launched program unchanged.
        db->exec("UPDATE Variables SET MP3ProgramEXE = '/opt/my player/play'");
        for (auto [ctr, file] : {std::pair{1, "intro.wav"}, {2, "it's live.mp3"}, {3, "show.ra"}})
            db->exec("INSERT INTO Sounds ([ID song], ctr, SoundFile) VALUES (?, ?, ?)", l.song, ctr,
                     file);
    }
    // a one-second wave clip in the sound directory: 8000 bytes at 8000 a second
    QDir().mkpath(f.ctx->soundDir);
    {
        QFile wav(f.ctx->soundDir + "intro.wav");
        QVERIFY(wav.open(QIODevice::WriteOnly));
        QByteArray fmt("\x01\x00\x01\x00\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00", 16);
        QByteArray body = "WAVEfmt " + QByteArray("\x10\x00\x00\x00", 4) + fmt + "data" +
                          QByteArray("\x40\x1f\x00\x00", 4) + QByteArray(8000, '\x80');
        quint32 size = quint32(body.size());
        wav.write("RIFF");
        wav.write(reinterpret_cast<const char*>(&size), 4);
        wav.write(body);
    }
    SongsWindow* w = openOnSong(f, l.song);
    child<QTabWidget>(w, "sstSongs")->setCurrentIndex(3);
    auto* media = child<QWidget>(w, "mmcSong");
    auto* launch = child<QPushButton>(w, "cmdLaunch");
    QVERIFY(media->isVisibleTo(w));
    QVERIFY(!launch->isVisibleTo(w));
    // The length is read from the wave file's header (8000 bytes at 8000 a second shows as 1.0),
    // and the elapsed time starts at zero.
    QCOMPARE(child<QLabel>(w, "lblSoundLength")->text(), QString("1.0"));
    QCOMPARE(child<QLabel>(w, "lblElapsedTime")->text(), QString("0.0"));
    child<QPushButton>(w, "cmdPlay")->click();
    QCOMPARE(f.dialogs.soundsPlayed, QStringList({f.ctx->soundDir + "intro.wav"}));
    // Position 420 of 1000 shows as 0.4, cut to tenths. A finished sound puts the elapsed time
    // back to 0.0.
    emit f.dialogs.soundPosition(420, 1000);
    QCOMPARE(child<QLabel>(w, "lblElapsedTime")->text(), QString("0.4"));
    emit f.dialogs.soundFinished();
    QCOMPARE(child<QLabel>(w, "lblElapsedTime")->text(), QString("0.0"));

    auto* list = child<QListWidget>(w, "dblSoundFile");
    list->setCurrentRow(1);
    // itemClicked is sent by hand because setCurrentRow does not emit it. An MP3 clip hides the
    // media control and shows the launch button instead.
    emit list->itemClicked(list->item(1));
    QVERIFY(!media->isVisibleTo(w));
    QVERIFY(launch->isVisibleTo(w));
    QCOMPARE(launch->text(), QString("&Launch MPEG3 player"));
    launch->click();
    QCOMPARE(f.dialogs.programsStarted.size(), 1);
    // The player receives the clip's full path as one argument, not split at its space.
    QCOMPARE(f.dialogs.programsStarted[0].program, QString("/opt/my player/play"));
    QCOMPARE(f.dialogs.programsStarted[0].arguments,
             QStringList({f.ctx->soundDir + "it's live.mp3"}));

    // no RealAudio player in the settings: reported, nothing to launch
    list->setCurrentRow(2);
    emit list->itemClicked(list->item(2));
    QCOMPARE(f.dialogs.lastMessage().text,
             QString("No RA player has been installed - check Options"));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Cannot play RA file!"));
    QVERIFY(!launch->isVisibleTo(w));
    // For a clip that cannot be played, neither a launch button nor a length is shown.
    QVERIFY(child<QLabel>(w, "lblSoundLength")->text().isEmpty());
}

void SongsTabsTest::songListCopy() {
    AppFixture f;
    Library l = seed(*f.openLibrary());
    SongsWindow* w = openOnSong(f, l.song);
    // With no tab chosen, the list copy holds every title in title order under a heading. The
    // plain copy holds the current song.
    child<QAction>(w, "mnuEditCopyList")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("Songs List\r\n\r\nOther\r\nSong"));
    child<QAction>(w, "mnuEditCopy")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("Song\r\n\r\n\r\n\n"));
}

void SongsTabsTest::goToCdAndMp3() {
    AppFixture f;
    Library l = seed(*f.openLibrary());
    registerChildWindow("frmRecordings",
                        [](AppContext&) -> QWidget* { return new RecordingsStandIn; });
    RecordingsStandIn::calls.clear();
    SongsWindow* w = openOnSong(f, l.song);
    child<QTabWidget>(w, "sstSongs")->setCurrentIndex(2);
    auto* grid = child<QTableView>(w, "flxSongCD");
    // Title order puts Tape on row 2. "GoTo CD" asks the Recordings window for it with tab 1.
    grid->setCurrentIndex(grid->model()->index(2, 0)); // Tape
    child<QAction>(w, "mnuGoToCD")->trigger();
    // Files: right-clicked, so "GoTo &MP3" is on
    emit grid->customContextMenuRequested(grid->visualRect(grid->model()->index(0, 3)).center());
    child<QMenu>(w, "mnuLinkCD")->hide();
    child<QAction>(w, "mnuGoToMP3")->trigger();
    // Unregistered before the checks, so a failing QCOMPARE leaves no registration behind for
    // later tests.
    unregisterChildWindow("frmRecordings");
    QCOMPARE(RecordingsStandIn::calls.size(), 2);
    QCOMPARE(RecordingsStandIn::calls[0], (QList<qlonglong>{l.tape, 1, l.song}));
    QCOMPARE(RecordingsStandIn::calls[1], (QList<qlonglong>{l.files, 5, l.song}));
}

QTEST_MAIN(SongsTabsTest)
#include "songs_tabs_test.moc"
