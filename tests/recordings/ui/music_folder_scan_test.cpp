// The Recordings window's "Scan a music folder...": one proposed recording
// per show folder, catalogued folders skipped, the ticked ones added, the
// refused ones named with their reason, Stop while reading.
#include "ShowFolderFixture.h"

#include "app/AppContext.h"
#include "recordings/Mp3Paths.h"
#include "recordings/ui/MusicFolderScan.h"
#include "recordings/ui/RecordingsWindow.h"
#include "support/ui/FindChild.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace gv;
using namespace gv::test;

namespace {

RecordingsWindow* openWindow(AppFixture& f) {
    return qobject_cast<RecordingsWindow*>(f.ctx->ShowChildWindow(kRecordingsWindow));
}

// folder and note are the texts of the folder and note columns.
struct Row {
    QString folder, note;
    bool checkable = false, ticked = false;
};

// Reads the scan dialog's grid, one Row per show folder. checkable comes from the folder cell's
// flags and ticked from its check state.
QList<Row> rowsOf(QDialog* d) {
    auto* grid = child<QTableWidget>(d, "flxShows");
    QList<Row> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QTableWidgetItem* item = grid->item(r, MusicFolderScan::ColFolder);
        rows << Row{item->text(), grid->item(r, MusicFolderScan::ColNote)->text(),
                    bool(item->flags() & Qt::ItemIsUserCheckable),
                    item->checkState() == Qt::Checked};
    }
    return rows;
}

} // namespace

class MusicFolderScanTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Test mode keeps the standard locations apart from the user's own. Every test is skipped
        // when haveFlacTools reports the tools missing.
        QStandardPaths::setTestModeEnabled(true);
        if (!haveFlacTools()) QSKIP("the flac tools are not installed");
    }

    // Three show folders: one already a recording's MP3 source (greyed, no
    // tick), one to add, one with a title no song has (refused without
    // consent). A folder without audio is no show folder.
    void skipsCataloguedFoldersAddsTheTickedAndNamesTheRefused() {
        ShowFolderLibrary lib;
        // makeShow returns the show's path, or an empty string when it could not make the show.
        QVERIFY(!lib.makeShow("1988/mv88-02-11", "11 February 1988", {"Northbound"}).empty());
        QVERIFY(
            !lib.makeShow("1988/mv88-02-12", "12 February 1988", {"Lantern Road", "Glass Harbour"})
                 .empty());
        QVERIFY(!lib.makeShow("1988/mv88-02-13", "13 February 1988", {"Brand New Tune"}).empty());
        // A folder that holds only a text file must not appear as a row.
        writeFile(lib.music + "/1988/artwork/notes.txt", "no audio here\n");
        {
            auto db = lib.f.openLibrary();
            db->exec("INSERT INTO Recordings (Title, Vol, [of vols]) VALUES ('11 Feb', 1, 1)");
            // The path is stored from an upper-case spelling of the first folder, and the scan
            // still counts that folder as catalogued.
            db->exec("INSERT INTO [MP3 src] ([ID rec], Path) VALUES (?, ?)", db->lastInsertId(),
                     StoredMp3Path("1988/MV88-02-11"));
        }
        auto* w = openWindow(lib.f);
        QList<Row> before, after;
        QString status;
        // The queue answers the folder chooser with the music folder and then the summary message
        // with Ok, and it runs the script inside the scan dialog.
        lib.f.dialogs.queueFile(QString::fromStdString(lib.music + "/"));
        lib.f.dialogs.queueAnswer(MsgAnswer::Ok); // the summary
        // Rows are read before and after Add while the dialog is open. The dialog is then
        // rejected, and the additions stay.
        lib.f.dialogs.queueDialog([&](QDialog* d) {
            before = rowsOf(d);
            status = child<QLabel>(d, "lblStatus")->text();
            child<QPushButton>(d, "cmdAdd")->click();
            after = rowsOf(d);
            return int(QDialog::Rejected);
        });
        child<QAction>(w, "mnuEditScanFolder")->trigger();

        QVERIFY(lib.f.dialogs.unscripted().isEmpty());
        // Rows follow folder order. The catalogued folder cannot be ticked, and the other two
        // start ticked, including the one whose title has no song.
        QCOMPARE(before.size(), 3);
        QCOMPARE(before[0].folder, QString("1988/mv88-02-11"));
        QVERIFY2(!before[0].checkable, qPrintable(before[0].note));
        QCOMPARE(before[0].note, QString("already catalogued (same MP3 source)"));
        QVERIFY(before[1].ticked);
        QVERIFY(before[2].ticked);
        QCOMPARE(before[2].note, QString("1 title without a song"));
        QVERIFY2(status.endsWith("2 to add, 1 already catalogued."), qPrintable(status));
        QCOMPARE(after[1].note, QString("added"));
        QVERIFY(!after[1].checkable);
        // The refused folder is reported with the title that has no song.
        QCOMPARE(after[2].note,
                 QString("refused: titles without a song in the library: Brand New Tune"));
        QCOMPARE(lib.f.dialogs.lastMessage().text,
                 QString("1 recording added, 1 folder refused:\n1988/mv88-02-13: titles without a "
                         "song in the library: Brand New Tune"));

        // Only the 12 February folder became a recording; the 11 February recording was already
        // there.
        QCOMPARE(lib.count("SELECT COUNT(*) FROM Recordings"), 2);
        QCOMPARE(lib.count("SELECT COUNT(*) FROM Songs"), 4);
        auto db = lib.f.openLibrary();
        // The new recording is found by its stored source path. It has two tracks, and the window
        // has moved to it.
        auto q =
            db->query("SELECT r.[ID rec], COUNT(s.[ID rs]) FROM Recordings r JOIN [MP3 src] m "
                      "ON m.[ID rec] = r.[ID rec] JOIN [Rec-Song] s ON s.[ID rec] = r.[ID rec] "
                      "WHERE m.Path = ? GROUP BY r.[ID rec]",
                      StoredMp3Path("1988/mv88-02-12"));
        QVERIFY(q.step());
        QCOMPARE(q.getInt(1), 2);
        QCOMPARE(w->currentRecordingId(), std::optional<int64_t>(q.getInt(0)));
    }

    // A checksum mismatch refuses the folder even when ticked by hand.
    void aMismatchIsRefused() {
        ShowFolderLibrary lib;
        // A single show placed at the music folder's top level.
        const std::string show = lib.makeShow("mv88-02-12", "12 February 1988", {"Northbound"});
        QVERIFY(!show.empty());
        // flipByte changes a byte of the first track, so its checksum no longer matches.
        flipByte(show + "/d1t01.flac");
        auto* w = openWindow(lib.f);
        Row row;
        lib.f.dialogs.queueFile(QString::fromStdString(lib.music));
        lib.f.dialogs.queueAnswer(MsgAnswer::Ok);
        lib.f.dialogs.queueDialog([&](QDialog* d) {
            row = rowsOf(d).value(0);
            // The row is ticked by hand although it started unticked, and Add still refuses it.
            child<QTableWidget>(d, "flxShows")->item(0, 0)->setCheckState(Qt::Checked);
            child<QPushButton>(d, "cmdAdd")->click();
            return int(QDialog::Rejected);
        });
        child<QAction>(w, "mnuEditScanFolder")->trigger();
        QVERIFY(lib.f.dialogs.unscripted().isEmpty());
        QVERIFY(row.checkable && !row.ticked);
        QCOMPARE(row.note, QString("checksum mismatch: d1t01.flac (md5)"));
        QCOMPARE(lib.f.dialogs.lastMessage().text,
                 QString("0 recordings added, 1 folder refused:\nmv88-02-12: checksum mismatch: "
                         "d1t01.flac (md5)"));
        // No recording is written.
        QCOMPARE(lib.count("SELECT COUNT(*) FROM Recordings"), 0);
    }

    // Stop while the folders are read: the list keeps what was read, and
    // says so; nothing is written.
    void stopWhileReading() {
        ShowFolderLibrary lib;
        for (const char* day : {"11", "12", "13"})
            QVERIFY(!lib.makeShow(std::string("mv88-02-") + day,
                                  std::string(day) + " February 1988", {"Northbound"})
                         .empty());
        auto* w = openWindow(lib.f);
        // Presses Stop as soon as the first folder is listed.
        QTimer stopper;
        // An interval of 0 fires on each pass of the event loop, which keeps running while the
        // dialog is modal.
        stopper.setInterval(0);
        connect(&stopper, &QTimer::timeout, &stopper, [&] {
            auto* d = w->findChild<QDialog*>("dlgMusicScan");
            // The dialog may not exist yet, so the timer keeps polling.
            if (!d) return;
            auto* stop = child<QPushButton>(d, "cmdStop");
            if (stop->isVisible() && child<QTableWidget>(d, "flxShows")->rowCount() >= 1) {
                stop->click();
                // Stopping the timer makes sure the click happens only once.
                stopper.stop();
            }
        });
        stopper.start();
        int rows = -1;
        QString status;
        lib.f.dialogs.queueFile(QString::fromStdString(lib.music));
        lib.f.dialogs.queueDialog([&](QDialog* d) {
            rows = child<QTableWidget>(d, "flxShows")->rowCount();
            status = child<QLabel>(d, "lblStatus")->text();
            return int(QDialog::Rejected);
        });
        child<QAction>(w, "mnuEditScanFolder")->trigger();
        QVERIFY(lib.f.dialogs.unscripted().isEmpty());
        // Only the first folder was read. The status counts it against the three folders, and
        // nothing was added.
        QCOMPARE(rows, 1);
        QCOMPARE(status, QString("Stopped after 1 of 3 folders: 1 to add, 0 already catalogued."));
        QCOMPARE(lib.count("SELECT COUNT(*) FROM Recordings"), 0);
    }
};

QTEST_MAIN(MusicFolderScanTest)
#include "music_folder_scan_test.moc"
