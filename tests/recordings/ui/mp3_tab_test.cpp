// The MP3 tab of the Recordings window: entering a source with the
// directory window, the unlinked files before and after a drop on a track,
// removing files from an upward selection, the player's argument list, the
// CD-ROM flags of every source, stored folders that leave their base.
#include "recordings/Mp3Sources.h"
#include "recordings/ui/Mp3FileList.h"
#include "recordings/ui/RecordingMp3Tab.h"

#include "app/AppContext.h"
#include "app/DirectoryWindow.h"
#include "app/Volumes.h"
#include "recordings/ui/RecordingsWindow.h"
#include "support/TempDir.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <filesystem>

using namespace gv;
using gv::test::AppFixture;
using gv::test::child;

namespace {

// Stands in for the mounted volumes: mountedVolumes returns whatever the test put in list. init
// installs it and cleanup removes it, but list is not reset between test functions, so a test that
// depends on the volumes sets list itself.
class FakeVolumes : public VolumeProvider {
public:
    QList<VolumeInfo> list;
    QList<VolumeInfo> mountedVolumes() const override { return list; }
};

// A library with one recording of three tracks, a base folder holding the
// source's folder "mp3" with the given files, and the player set.
struct Mp3Library {
    // Row ids filled in by seed. idMp3 stays 0 when no MP3 source row is inserted.
    int64_t rec = 0, song = 0, idMp3 = 0;
    // The ID rs of tracks 1, 2 and 3 in that order, so tracks[0] is track 1 and the other helpers
    // take zero-based indexes.
    std::vector<int64_t> tracks;
    // base is the absolute base folder and folder is base + "/mp3", where the test's files are
    // written.
    std::string base, folder;
};

// path is the stored, backslash-separated source folder relative to the base. A null path inserts
// no MP3 src row, so the recording has no source. base names a folder under the fixture's
// directory. An empty name stores a blank MP3Base, yet the files are still written below
// f.dir.file(""). The player is set to /usr/bin/player, which the Play test compares against.
Mp3Library seed(AppFixture& f, const std::vector<std::string>& files, const char* path = "\\mp3\\",
                const char* base = "base") {
    Mp3Library m;
    m.base = f.dir.file(base);
    m.folder = m.base + "/mp3";
    // The folder and its files exist before any window opens, so the tab can list them as soon as
    // it is shown.
    std::filesystem::create_directories(m.folder);
    for (const std::string& name : files)
        gv::test::writeFile(m.folder + "/" + name, "x");
    auto db = f.openLibrary();
    db->exec("UPDATE Variables SET MP3Base = ?, MP3ProgramEXE = '/usr/bin/player'",
             std::string(base).empty() ? std::string() : m.base);
    db->exec("INSERT INTO Songs ([Song Title]) VALUES ('Echoes')");
    m.song = db->lastInsertId();
    db->exec("INSERT INTO Recordings (Title, Vol, [of vols]) VALUES ('Live', 1, 1)");
    m.rec = db->lastInsertId();
    // Three tracks of the same song, numbered 1 to 3, with each ID rs kept in order.
    for (int t = 1; t <= 3; ++t) {
        db->exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], Track) VALUES (?, ?, ?)", m.rec,
                 m.song, t);
        m.tracks.push_back(db->lastInsertId());
    }
    if (path) {
        // CDFlag 0 is the cleared value that cdFlagsOfEverySource counts after Clear.
        db->exec("INSERT INTO [MP3 src] ([ID rec], Path, CDFlag) VALUES (?, ?, 0)", m.rec, path);
        m.idMp3 = db->lastInsertId();
    }
    return m;
}

// Opens the window through the navigator, on the recording's MP3 tab, the way other windows reach
// it. qFatal ends the whole run if the window is not registered, since every caller uses the
// pointer without checking. processEvents lets pending events run before the test inspects the
// widgets.
RecordingsWindow* openOnMp3(AppFixture& f, const Mp3Library& m) {
    f.ctx->navigator().showRecording(m.rec, RecordingsTab::Mp3);
    auto* w = qobject_cast<RecordingsWindow*>(f.ctx->windows().find(kRecordingsWindow));
    if (!w) qFatal("no Recordings window");
    QApplication::processEvents();
    return w;
}

// Gives the file list's texts in display order, including a placeholder such as "Directory not
// found!" when the folder cannot be read.
QStringList listed(QWidget* w) {
    QStringList names;
    auto* list = child<QListWidget>(w, "lstMPFiles");
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Simulates dragging entry listRow of the file list onto grid row row. The payload is
// "listRow\nname" in the list's MIME type; for example, listRow 1 and two.mp3 give "1\ntwo.mp3".
// Both events hit the centre of column 3, the column where the grid shows the file name.
void drop(QWidget* w, int row, int listRow, const QString& name) {
    auto* grid = child<QTableView>(w, "flxMPTracks");
    QMimeData data;
    data.setData(Mp3FileList::kMimeType, (QString::number(listRow) + '\n' + name).toUtf8());
    const QPoint at = grid->visualRect(grid->model()->index(row, 3)).center();
    // The drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &enter);
    // A failed QVERIFY here returns from drop only. The calling test records the failure and goes
    // on.
    QVERIFY(enter.isAccepted());
    QDropEvent e(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &e);
}

// Writes the source and file name straight into the Rec-Song row of the zero-based track,
// bypassing the tab. Callers do this before opening the window, so the window shows the result
// when it opens.
void attach(AppFixture& f, const Mp3Library& m, size_t track, const std::string& name) {
    f.openLibrary()->exec("UPDATE [Rec-Song] SET [ID mp3] = ?, MP3name = ? WHERE [ID rs] = ?",
                          m.idMp3, name, m.tracks[track]);
}

// Selects the grid's rows from `first` to `last`, the current one at `current`.
void selectRows(QTableView* grid, int first, int last, int current) {
    // Selects whole rows over columns 0 to 4. Setting the current index with NoUpdate moves the
    // cursor without changing that selection, so current can sit at either end of it.
    auto* model = grid->model();
    grid->selectionModel()->select(QItemSelection(model->index(first, 0), model->index(last, 4)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->selectionModel()->setCurrentIndex(model->index(current, 0),
                                            QItemSelectionModel::NoUpdate);
}

// Reads the MP3name of one Rec-Song row fresh from the library. After a removal it comes back
// empty.
QString fileOf(AppFixture& f, int64_t idRs) {
    return QString::fromStdString(
        f.openLibrary()->scalar("SELECT MP3name FROM [Rec-Song] WHERE [ID rs] = ?", idRs).toText());
}

} // namespace

class Mp3TabTest : public QObject {
    Q_OBJECT
private slots:
    // Each test function runs with the fake volumes installed.
    void init() { setVolumeProvider(&volumes_); }
    void cleanup() { setVolumeProvider(nullptr); }
    void enteringASourceWithTheDirectoryWindow();
    void aNewSourceNeedsTheBase();
    void aMissingBaseIsToldOnce();
    void dropAttachesAFileAndTheListFollows();
    void removeClearsAnUpwardSelection();
    void playHandsThePlayerAbsolutePaths();
    void foldersLeavingTheBaseAreNotFound();
    void cdFlagsOfEverySource();
    void goToMp3LandsOnTheSongsTrack();

private:
    // One instance is shared by all test functions of this class.
    FakeVolumes volumes_;
};

void Mp3TabTest::enteringASourceWithTheDirectoryWindow() {
    AppFixture f;
    // No MP3 source exists yet, so the tracks grid is hidden until one is entered.
    Mp3Library m = seed(f, {"a.mp3"}, nullptr);
    // A single volume, mounted at the root.
    volumes_.list = {{"/", "", false, true}};
    RecordingsWindow* w = openOnMp3(f, m);
    auto* tabs = child<QTabWidget>(w, "sstRecordings");
    QCOMPARE(tabs->currentIndex(), int(RecordingsWindow::TabMp3));
    QVERIFY(!child<QTableView>(w, "flxMPTracks")->isVisible());

    const QString chosen = QString::fromStdString(m.folder);
    // The scripted directory window picks the seeded folder. The tab stores it relative to the
    // base with backslashes, so base/mp3 becomes "\mp3\".
    f.dialogs.queueDialog([&](QDialog* d) {
        auto* dir = qobject_cast<DirectoryWindow*>(d);
        dir->setCurrentDir(chosen);
        child<QPushButton>(dir, "cmdOK")->click();
        return QDialog::Accepted;
    });
    child<QPushButton>(w, "cmdMPNew")->click();
    QCOMPARE(w->lock().text(), QString("Entering MP3 information ..."));
    QCOMPARE(child<QLineEdit>(w, "txtMPDirectory")->text(), QString("\\mp3\\"));
    // While a source is being entered, every tab before the MP3 tab is disabled, and so is the
    // recordings list, so the user cannot move to another recording mid-entry.
    for (int t = 0; t < RecordingsWindow::TabMp3; ++t)
        QVERIFY(!tabs->isTabEnabled(t));
    QVERIFY(!w->listGrid()->isEnabled());

    // A check failure keeps the entry mode.
    child<QLineEdit>(w, "txtMPSource")->setMaxLength(100);
    // The field limit is raised so that 21 characters reach it. Apply's own check allows 20,
    // refuses the text with a message and keeps the entry mode.
    child<QLineEdit>(w, "txtMPSource")->setText(QString(21, 'x'));
    child<QPushButton>(w, "cmdMPApply")->click();
    QCOMPARE(f.dialogs.lastMessage().text,
             QString("Source field length is too long - 20 characters max."));
    QCOMPARE(w->lock().text(), QString("Entering MP3 information ..."));

    // A valid source ends the entry mode: the lock text is empty, the list and tabs are enabled
    // again, and the row is saved with the chosen path.
    child<QLineEdit>(w, "txtMPSource")->setText("FM");
    child<QPushButton>(w, "cmdMPApply")->click();
    QVERIFY(w->lock().text().isEmpty());
    QVERIFY(w->listGrid()->isEnabled() && tabs->isTabEnabled(RecordingsWindow::TabDetails));
    auto db = f.openLibrary();
    QCOMPARE(db->scalar("SELECT Path FROM [MP3 src] WHERE [ID rec] = ? AND Source = 'FM'", m.rec)
                 .toText(),
             std::string("\\mp3\\"));
    // The new source's folder is listed at once.
    QCOMPARE(listed(w), QStringList{"a.mp3"});
    // Confirms that no dialog came up beyond the ones the test scripted.
    QVERIFY(f.dialogs.unscripted().isEmpty());
}

void Mp3TabTest::aNewSourceNeedsTheBase() {
    AppFixture f;
    // A blank base makes New refuse with a message. No entry mode starts and no source row is
    // written.
    Mp3Library m = seed(f, {}, nullptr, "");
    RecordingsWindow* w = openOnMp3(f, m);
    child<QPushButton>(w, "cmdMPNew")->click();
    QCOMPARE(f.dialogs.lastMessage().title, QString("Cannot enter MP3 information!"));
    QVERIFY(w->lock().text().isEmpty());
    QCOMPARE(f.openLibrary()->scalar("SELECT COUNT(*) FROM [MP3 src]").toInt(), 0);
}

void Mp3TabTest::aMissingBaseIsToldOnce() {
    AppFixture f;
    // The source exists but the base is blank. The list shows the placeholder and the message
    // appears once; a Refresh fills the list again without repeating the message.
    Mp3Library m = seed(f, {"a.mp3"}, "\\mp3\\", "");
    RecordingsWindow* w = openOnMp3(f, m);
    QCOMPARE(listed(w), QStringList{"Directory not found!"});
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.lastMessage().title, QString("Basepath is blank!"));
    child<QPushButton>(w, "cmdMP3Refresh")->click();
    QCOMPARE(listed(w), QStringList{"Directory not found!"});
    QCOMPARE(f.dialogs.messages.size(), 1);
}

void Mp3TabTest::dropAttachesAFileAndTheListFollows() {
    AppFixture f;
    // cover.jpg is not offered. one.mp3 is hidden because track 1 already holds it as ONE.MP3, so
    // the match ignores case.
    Mp3Library m = seed(f, {"one.mp3", "three.mp3", "two.mp3", "cover.jpg"});
    attach(f, m, 0, "ONE.MP3");
    RecordingsWindow* w = openOnMp3(f, m);
    QCOMPARE(listed(w), (QStringList{"three.mp3", "two.mp3"}));

    // List entry 1, two.mp3, is dropped on grid row 2, which is track 3. The file is stored on
    // that track and leaves the list, the list's current row moves to 0, and the grid's current
    // row stays on the track that took the drop.
    drop(w, 2, 1, "two.mp3");
    QCOMPARE(fileOf(f, m.tracks[2]), QString("two.mp3"));
    QCOMPARE(listed(w), QStringList{"three.mp3"});
    QCOMPARE(child<QListWidget>(w, "lstMPFiles")->currentRow(), 0);
    auto* grid = child<QTableView>(w, "flxMPTracks");
    QCOMPARE(grid->currentIndex().row(), 2);
    QCOMPARE(grid->model()->index(2, 3).data().toString(), QString("two.mp3"));

    // A file dropped on a track that has one replaces it.
    drop(w, 2, 0, "three.mp3");
    // three.mp3, list row 0, replaces two.mp3 on track 3, and two.mp3 returns to the list.
    QCOMPARE(fileOf(f, m.tracks[2]), QString("three.mp3"));
    QCOMPARE(listed(w), QStringList{"two.mp3"});
}

void Mp3TabTest::removeClearsAnUpwardSelection() {
    AppFixture f;
    Mp3Library m = seed(f, {});
    // Tracks 1 to 3 get f0.mp3, f1.mp3 and f2.mp3.
    for (size_t i = 0; i < 3; ++i)
        attach(f, m, i, "f" + std::to_string(i) + ".mp3");
    RecordingsWindow* w = openOnMp3(f, m);
    auto* grid = child<QTableView>(w, "flxMPTracks");
    // From track 3 up to track 2.
    selectRows(grid, 1, 2, 1);
    // Queues the Yes answer to the confirmation that Remove asks.
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    child<QAction>(w, "mnuMP3Remove")->trigger();
    // The question counts the selected rows, 2 here, and uses the plural. Rows 1 and 2 lose both
    // file and source, while track 1 keeps f0.mp3.
    QCOMPARE(f.dialogs.lastMessage().text,
             QString("Do you want to remove these 2 MP3 files from these tracks?"));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Remove MP3 files?"));
    QCOMPARE(fileOf(f, m.tracks[0]), QString("f0.mp3"));
    QVERIFY(fileOf(f, m.tracks[1]).isEmpty() && fileOf(f, m.tracks[2]).isEmpty());
    QCOMPARE(
        f.openLibrary()->scalar("SELECT COUNT(*) FROM [Rec-Song] WHERE [ID mp3] IS NULL").toInt(),
        2);

    // A single row is asked about in the singular; No changes nothing.
    grid->clearSelection();
    // With no selection, the current row alone is the target.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    f.dialogs.queueAnswer(MsgAnswer::No);
    child<QAction>(w, "mnuMP3Remove")->trigger();
    QCOMPARE(f.dialogs.lastMessage().title, QString("Remove MP3 file?"));
    QCOMPARE(fileOf(f, m.tracks[0]), QString("f0.mp3"));
}

void Mp3TabTest::playHandsThePlayerAbsolutePaths() {
    AppFixture f;
    // Names with a blank, quotes and a semicolon must reach the player unchanged, each as a single
    // argument.
    const std::string blank = "side a.mp3", quoted = "it's \"live\"; rm -rf x.mp3";
    Mp3Library m = seed(f, {blank, quoted, "free.mp3"});
    attach(f, m, 0, blank);
    attach(f, m, 1, quoted);
    RecordingsWindow* w = openOnMp3(f, m);
    auto* grid = child<QTableView>(w, "flxMPTracks");
    // Rows 0 to 2 are selected, but only tracks 1 and 2 have files, so the player gets two
    // arguments. Each is the folder, then "/", then the name.
    selectRows(grid, 0, 2, 0);
    child<QPushButton>(w, "cmdMPPlay")->click();
    QCOMPARE(f.dialogs.programsStarted.size(), 1);
    QCOMPARE(f.dialogs.programsStarted[0].program, QString("/usr/bin/player"));
    const QString dir = QString::fromStdString(m.folder) + "/";
    QCOMPARE(
        f.dialogs.programsStarted[0].arguments,
        (QStringList{dir + QString::fromStdString(blank), dir + QString::fromStdString(quoted)}));
    QVERIFY(f.dialogs.messages.isEmpty());

    // The file list plays its selected file.
    auto* list = child<QListWidget>(w, "lstMPFiles");
    // free.mp3 is the only file on no track, so it is the list's row 0.
    list->setCurrentRow(0);
    child<QAction>(w, "mnuMP3FilePlay")->trigger();
    QCOMPARE(f.dialogs.programsStarted.last().arguments, QStringList{dir + "free.mp3"});
}

void Mp3TabTest::foldersLeavingTheBaseAreNotFound() {
    AppFixture f;
    // The stored path climbs two levels above the source folder, which ends above the base. The
    // tab treats this as not found.
    Mp3Library m = seed(f, {"a.mp3"}, "\\mp3\\..\\..\\");
    // With no WHERE, every track in the library gets a.mp3.
    f.openLibrary()->exec("UPDATE [Rec-Song] SET [ID mp3] = ?, MP3name = 'a.mp3'", m.idMp3);
    RecordingsWindow* w = openOnMp3(f, m);
    QCOMPARE(listed(w), QStringList{"Directory not found!"});
    auto* grid = child<QTableView>(w, "flxMPTracks");
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // Play refuses with a message and starts no program.
    child<QPushButton>(w, "cmdMPPlay")->click();
    QCOMPARE(f.dialogs.lastMessage().title, QString("Path not found!"));
    QVERIFY(f.dialogs.programsStarted.isEmpty());
}

void Mp3TabTest::cdFlagsOfEverySource() {
    AppFixture f;
    Mp3Library m = seed(f, {});
    {
        // A second recording with its own source, so the "all" actions cover two rows.
        auto db = f.openLibrary();
        db->exec("INSERT INTO Recordings (Title, Vol, [of vols]) VALUES ('Other', 1, 1)");
        db->exec("INSERT INTO [MP3 src] ([ID rec], Path, CDFlag) VALUES (?, '\\x\\', 0)",
                 db->lastInsertId());
    }
    // The CD is found by its label, whatever its case.
    const std::string cd = f.dir.file("cdrom");
    std::filesystem::create_directories(cd + "/mp3");
    gv::test::writeFile(cd + "/mp3/on cd.mp3", "x");
    volumes_.list = {{"/", "", false, true}, {QString::fromStdString(cd), "Live75", true, true}};
    // The stored label differs in case from the volume's label, Live75.
    f.openLibrary()->exec("UPDATE [MP3 src] SET CDVol = 'LIVE75' WHERE [ID rec] = ?", m.rec);
    RecordingsWindow* w = openOnMp3(f, m);
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    // After confirmation, every source row gets CDFlag -1, the set value, and the current
    // recording's box is ticked.
    child<QAction>(w, "mnuCDFlagSet")->trigger();
    QCOMPARE(f.dialogs.lastMessage().title, QString("Set all CD-ROM flags?"));
    QCOMPARE(f.openLibrary()->scalar("SELECT COUNT(*) FROM [MP3 src] WHERE CDFlag = -1").toInt(),
             2);
    QVERIFY(child<QCheckBox>(w, "chkCDFlag")->isChecked());
    // With the flag set, the folder is read from the CD volume's mount point, cd + "/mp3", instead
    // of from the base.
    QCOMPARE(listed(w), QStringList{"on cd.mp3"});

    f.dialogs.queueAnswer(MsgAnswer::Yes);
    // Clearing puts both rows back to 0 and unticks the box.
    child<QAction>(w, "mnuCDFlagClear")->trigger();
    QCOMPARE(f.openLibrary()->scalar("SELECT COUNT(*) FROM [MP3 src] WHERE CDFlag = 0").toInt(), 2);
    QVERIFY(!child<QCheckBox>(w, "chkCDFlag")->isChecked());
}

void Mp3TabTest::goToMp3LandsOnTheSongsTrack() {
    AppFixture f;
    Mp3Library m = seed(f, {});
    {
        auto db = f.openLibrary();
        // A second song, Time, replaces Echoes on track 2 only.
        db->exec("INSERT INTO Songs ([Song Title]) VALUES ('Time')");
        db->exec("UPDATE [Rec-Song] SET [ID song] = ? WHERE [ID rs] = ?", db->lastInsertId(),
                 m.tracks[1]);
    }
    // The id read back is Time's, which the navigator uses to find its track.
    const int64_t time =
        f.openLibrary()
            ->scalar("SELECT [ID song] FROM [Rec-Song] WHERE [ID rs] = ?", m.tracks[1])
            .toInt();
    // Passing the song puts the grid's current row on that song's track: row 1 for track 2.
    QVERIFY(f.ctx->navigator().showRecording(m.rec, RecordingsTab::Mp3, time));
    auto* w = qobject_cast<RecordingsWindow*>(f.ctx->windows().find(kRecordingsWindow));
    QCOMPARE(child<QTabWidget>(w, "sstRecordings")->currentIndex(), int(RecordingsTab::Mp3));
    auto* grid = child<QTableView>(w, "flxMPTracks");
    QCOMPARE(grid->currentIndex().row(), 1);
}

QTEST_MAIN(Mp3TabTest)
#include "mp3_tab_test.moc"
