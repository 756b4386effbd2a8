// The Recordings window's "Add from folder...": the preview of a show
// folder, Add and Cancel, choices edited in place, checksum mismatches.
#include "ShowFolderFixture.h"

#include "app/AppContext.h"
#include "recordings/ui/RecordingsWindow.h"
#include "recordings/ui/ShowFolderPreview.h"
#include "support/ui/FindChild.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace gv;
using namespace gv::test;

namespace {

// Shows the Recordings child window through the app context and downcasts it. qobject_cast yields
// null if the window is not a RecordingsWindow, which the first test checks with QVERIFY(w).
RecordingsWindow* openWindow(AppFixture& f) {
    return qobject_cast<RecordingsWindow*>(f.ctx->ShowChildWindow(kRecordingsWindow));
}

// Triggers the Add-from-folder menu action as a user would. The file, dialog scripts and answers
// queued on the fixture beforehand then stand in for the user.
void addFromFolder(RecordingsWindow* w) {
    child<QAction>(w, "mnuEditAddFolder")->trigger();
}

// Reads one grid cell as text straight from the view's model; an index outside the model gives an
// empty string. The role defaults to the display text.
QString cell(QTableView* grid, int row, int column, int role = Qt::DisplayRole) {
    return grid->model()->index(row, column).data(role).toString();
}

} // namespace

// QtTest runs each private slot as a test function. initTestCase runs once, before all of them.
class ShowFolderPreviewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Test mode points QStandardPaths at test locations, so the run leaves the user's real
        // settings and data alone.
        QStandardPaths::setTestModeEnabled(true);
        // Skipping in initTestCase skips every test in the class, since each one builds a show
        // folder of FLAC files.
        if (!haveFlacTools()) QSKIP("the flac tools are not installed");
    }

    void previewShowsTheShowAndAddWritesALinkedRecording() {
        ShowFolderLibrary lib;
        // Takes the folder name, the date text and the track titles. The "->" after Glass Harbor
        // marks a segue into the next title, and an empty path means the folder could not be
        // built.
        const std::string show = lib.makeShow(
            "mv1988-02-12.paradiso.fm", "12 February 1988",
            {"Lantern Road", "Glass Harbor ->", "Northbound", "Paradiso Jam", "Untitled Tune"});
        QVERIFY(!show.empty());
        auto* w = openWindow(lib.f);
        QVERIFY(w);

        // Values are copied out inside the script while the preview is still open. newSongsTicked
        // starts true, so its later check passes only if the script really ran.
        struct Seen {
            QString folder, concert, checks, checksStyle;
            QStringList files, titles, songs, times, links;
            bool newSongsTicked = true, addedWithoutConsent = false;
        } seen;
        lib.f.dialogs.queueFile(QString::fromStdString(show));
        // Answers the message raised by the first Add, which is clicked before new songs are
        // allowed.
        lib.f.dialogs.queueAnswer(MsgAnswer::Ok); // "Not added!": titles without a song
        // The script runs while the preview is shown, and its return value becomes the dialog's
        // result.
        lib.f.dialogs.queueDialog([&](QDialog* d) {
            seen.folder = child<QLineEdit>(d, "txtFolder")->text();
            seen.concert = child<QComboBox>(d, "cmbConcert")->currentText();
            seen.checks = child<QLabel>(d, "lblChecks")->text();
            seen.checksStyle = child<QLabel>(d, "lblChecks")->styleSheet();
            auto* grid = child<QTableView>(d, "flxTracks");
            // Columns 1 to 5 hold file, title, matched song, time and linked concert. Column 6,
            // the checksum result, is read in the mismatch test.
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                seen.files << cell(grid, r, 1);
                seen.titles << cell(grid, r, 2);
                seen.songs << cell(grid, r, 3);
                seen.times << cell(grid, r, 4);
                seen.links << cell(grid, r, 5);
            }
            auto* newSongs = child<QCheckBox>(d, "chkNewSongs");
            seen.newSongsTicked = newSongs->isChecked();
            // Without consent the new titles are refused and the preview stays.
            child<QPushButton>(d, "cmdAdd")->click();
            // A hidden dialog here would mean the first Add had closed it.
            seen.addedWithoutConsent = !d->isVisible();

            // "Untitled Tune" is really Salt and Ember: chosen in place.
            const QModelIndex song = grid->model()->index(4, 3);
            // The cell is made current before editing, so the editor opens on it. The editor combo
            // is then found under the grid by its object name.
            grid->setCurrentIndex(song);
            grid->edit(song);
            auto* box = child<QComboBox>(grid, "cmbSong");
            const int salt = box->findText("Salt and Ember");
            box->setCurrentIndex(salt);
            // QComboBox emits activated only on user interaction, so it is raised by hand to stand
            // in for the user's pick.
            emit box->activated(salt);
            // With consent ticked, the second Add goes through and closes the preview.
            newSongs->setChecked(true);
            child<QPushButton>(d, "cmdAdd")->click();
            return d->result();
        });
        addFromFolder(w);

        // Exactly one dialog came up, the show-folder preview.
        QCOMPARE(lib.f.dialogs.dialogsShown, QStringList{"dlgShowFolder"});
        // No dialog or message came up without a script.
        QVERIFY(lib.f.dialogs.unscripted().isEmpty());
        QCOMPARE(seen.folder, QString::fromStdString(show));
        // The show's date matches the fixture's Paradiso concert, so that concert is preselected.
        QCOMPARE(seen.concert, QString("12 Feb 1988 Paradiso, Amsterdam"));
        QVERIFY2(seen.checks.contains("5 FLAC, all match"), qPrintable(seen.checks));
        // When every check matches, the label gets no style at all; the mismatch test shows the
        // warning style.
        QVERIFY(seen.checksStyle.isEmpty());
        QCOMPARE(seen.files, (QStringList{"d1t01.flac", "d1t02.flac", "d1t03.flac", "d1t04.flac",
                                          "d1t05.flac"}));
        // The segue marker "->" is shown as a plain ">" after the title.
        QCOMPARE(seen.titles, (QStringList{"Lantern Road", "Glass Harbor >", "Northbound",
                                           "Paradiso Jam", "Untitled Tune"}));
        // An exact match shows the song. A near match is prefixed "close:" with the library's
        // spelling, and an unmatched title shows "new".
        QCOMPARE(seen.songs,
                 (QStringList{"Lantern Road", "close: Glass Harbour", "Northbound", "new", "new"}));
        // Each track shows 0:01, and the recording's total below comes to 0:05.
        QCOMPARE(seen.times, QStringList(5, "0:01"));
        QCOMPARE(seen.links, QStringList(5, "12 Feb 1988 Paradiso, Amsterdam"));
        // Consent to add new songs starts unticked.
        QVERIFY(!seen.newSongsTicked);
        QVERIFY(!seen.addedWithoutConsent);
        QCOMPARE(lib.f.dialogs.messages.first().title, QString("Not added!"));
        // The refusal names the unmatched titles, in track order and separated by commas.
        QVERIFY(lib.f.dialogs.messages.first().text.contains("Paradiso Jam, Untitled Tune"));

        // One recording, its tracks linked to the concert and their songs,
        // the files as its MP3 source; one new song only.
        auto db = lib.f.openLibrary();
        // There is only one recording. Its title is the concert label, its TDT is the sum of the
        // five track times, and its notes keep the checksum summary.
        auto rec = db->prepare("SELECT [ID rec], Title, Type, TDT, Notes FROM Recordings");
        QVERIFY(rec.step());
        const int64_t idRec = rec.getInt(0);
        QCOMPARE(rec.getText(1), std::string("12 Feb 1988 Paradiso, Amsterdam"));
        QCOMPARE(rec.getText(2), std::string("FM"));
        QCOMPARE(rec.getText(3), std::string("0:05"));
        QVERIFY(rec.getText(4).find("5 FLAC, all match") != std::string::npos);
        QVERIFY(!rec.step());
        // Each track reaches its concert through the [ID rs] link into Rec-Date-Song, and each
        // must point at the fixture's Paradiso date.
        auto tracks = db->query("SELECT s.Track, s.Medley, g.[Song Title], s.MP3name, d.[ID date] "
                                "FROM [Rec-Song] s JOIN Songs g ON g.[ID song] = s.[ID song] "
                                "JOIN [Rec-Date-Song] d ON d.[ID rds] = s.[ID rs] "
                                "WHERE s.[ID rec] = ? ORDER BY s.Track, s.Medley",
                                idRec);
        QStringList written;
        while (tracks.step()) {
            QCOMPARE(tracks.getInt(4), lib.paradiso);
            written << QString::fromStdString(tracks.getText(0) + tracks.getText(1) + " " +
                                              tracks.getText(2) + " " + tracks.getText(3));
        }
        // The segue joins Glass Harbor and Northbound as track 2, parts a and b, so later tracks
        // become 3 and 4. Glass Harbor is stored under the library's spelling, and Untitled Tune
        // as the chosen Salt and Ember.
        QCOMPARE(written, (QStringList{"1 Lantern Road d1t01.flac", "2a Glass Harbour d1t02.flac",
                                       "2b Northbound d1t03.flac", "3 Paradiso Jam d1t04.flac",
                                       "4 Salt and Ember d1t05.flac"}));
        // Only Paradiso Jam becomes a new song, because Untitled Tune was mapped to an existing
        // one; the cancel test sees 4.
        QCOMPARE(lib.count("SELECT COUNT(*) FROM Songs"), 5);
        // The MP3 source is stored once, its path being the folder name between backslashes.
        QCOMPARE(
            lib.count("SELECT COUNT(*) FROM [MP3 src] WHERE Path = '\\mv1988-02-12.paradiso.fm\\'"),
            1);
        // The window shows the new recording.
        QCOMPARE(w->currentRecordingId(), std::optional<int64_t>(idRec));
    }

    // Cancel writes nothing; a file that is no audio is listed with the reason.
    void cancelWritesNothing() {
        ShowFolderLibrary lib;
        const std::string show =
            lib.makeShow("mv88-02-12", "12 February 1988", {"Lantern Road", "Brand New"});
        QVERIFY(!show.empty());
        // A third file with a .flac name but text content is kept out of the track grid and listed
        // as a problem instead.
        writeFile(show + "/d1t03.flac", "not a flac file at all");
        auto* w = openWindow(lib.f);
        QStringList problems;
        int tracks = 0;
        lib.f.dialogs.queueFile(QString::fromStdString(show));
        lib.f.dialogs.queueDialog([&](QDialog* d) {
            auto* list = child<QListWidget>(d, "lstProblems");
            for (int i = 0; i < list->count(); ++i)
                problems << list->item(i)->text();
            tracks = child<QTableView>(d, "flxTracks")->model()->rowCount();
            // Consent is ticked before Cancel to show that Cancel ignores it.
            child<QCheckBox>(d, "chkNewSongs")->setChecked(true);
            child<QPushButton>(d, "cmdCancel")->click();
            return d->result();
        });
        addFromFolder(w);
        QVERIFY(lib.f.dialogs.unscripted().isEmpty());
        QCOMPARE(tracks, 2);
        QCOMPARE(problems, QStringList{"d1t03.flac: not an audio file (unknown content)"});
        QCOMPARE(lib.count("SELECT COUNT(*) FROM Recordings"), 0);
        QCOMPARE(lib.count("SELECT COUNT(*) FROM [Rec-Song]"), 0);
        // Both counts match the library as the fixture leaves it, so nothing was added.
        QCOMPARE(lib.count("SELECT COUNT(*) FROM Songs"), 4);
        QCOMPARE(lib.count("SELECT COUNT(*) FROM Dates"), 1);
    }

    // A show on a day without a concert: offered as a new concert with the
    // venue line as its Details, which the collector may change.
    void aNewConcertTakesTheDetailsGiven() {
        ShowFolderLibrary lib;
        // No concert in the fixture falls on this day, so the preview offers a new one.
        const std::string show = lib.makeShow("mv88-02-14", "14 February 1988", {"Northbound"});
        QVERIFY(!show.empty());
        auto* w = openWindow(lib.f);
        QString concert, details;
        lib.f.dialogs.queueFile(QString::fromStdString(show));
        lib.f.dialogs.queueDialog([&](QDialog* d) {
            concert = child<QComboBox>(d, "cmbConcert")->currentText();
            auto* txt = child<QLineEdit>(d, "txtDetails");
            details = txt->text();
            txt->clear();
            // The field is cleared and then typed into key by key, so the dialog sees real edits
            // rather than a set text.
            QTest::keyClicks(txt, "Paradiso (late show)");
            child<QPushButton>(d, "cmdAdd")->click();
            return d->result();
        });
        addFromFolder(w);
        QVERIFY(lib.f.dialogs.unscripted().isEmpty());
        QCOMPARE(concert, QString("new concert: 14 Feb 1988"));
        QCOMPARE(details, QString("Paradiso, Amsterdam")); // the venue and its town
        auto db = lib.f.openLibrary();
        // The join to Rec-Dates confirms that the new date is linked to a recording, not just
        // written.
        auto q = db->query("SELECT d.Details FROM Dates d JOIN [Rec-Dates] r ON r.[ID date] = "
                           "d.[ID date] WHERE d.DateID = 880214");
        QVERIFY(q.step());
        QCOMPARE(q.getText(0), std::string("Paradiso (late show)"));
    }

    // A flipped byte: the .md5 check marks the file, Add asks and No writes
    // nothing; "Check audio" decodes and marks it too.
    void aChecksumMismatchIsMarkedAndAsked() {
        ShowFolderLibrary lib;
        const std::string show =
            lib.makeShow("mv88-02-12", "12 February 1988", {"Lantern Road", "Northbound"});
        QVERIFY(!show.empty());
        // A single changed byte in the second track makes its md5 fail, while the first track
        // still passes both its checks.
        flipByte(show + "/d1t02.flac");
        auto* w = openWindow(lib.f);
        QString checks, style, checkCell, decodedCell, okCell;
        QVariant background;
        bool stillOpen = false;
        lib.f.dialogs.queueFile(QString::fromStdString(show));
        // Answers No to the question raised by Add about the mismatch.
        lib.f.dialogs.queueAnswer(MsgAnswer::No); // "Add the recording anyway?"
        lib.f.dialogs.queueDialog([&](QDialog* d) {
            auto* grid = child<QTableView>(d, "flxTracks");
            checks = child<QLabel>(d, "lblChecks")->text();
            style = child<QLabel>(d, "lblChecks")->styleSheet();
            // Row 1 is the damaged second track, and column 6 holds each track's check result.
            checkCell = cell(grid, 1, 6);
            okCell = cell(grid, 0, 6);
            background = grid->model()->index(1, 6).data(Qt::BackgroundRole);
            child<QPushButton>(d, "cmdAdd")->click();
            // After the No, the preview must still be open.
            stillOpen = d->isVisible();
            child<QPushButton>(d, "cmdDecode")->click();
            // "Check audio" decodes the file and reports its verdict in the cell's tooltip.
            decodedCell = grid->model()->index(1, 6).data(Qt::ToolTipRole).toString();
            child<QPushButton>(d, "cmdCancel")->click();
            return d->result();
        });
        addFromFolder(w);
        QVERIFY(lib.f.dialogs.unscripted().isEmpty());
        QVERIFY2(checks.startsWith("1 check fails the checksums: d1t02.flac (md5)"),
                 qPrintable(checks));
        // The label's style and the cell background carry the same colour value.
        QVERIFY(style.contains("#c01010"));
        QCOMPARE(checkCell, QString("mismatch (md5)"));
        QCOMPARE(okCell, QString("ok (ffp, md5)"));
        QCOMPARE(background.value<QBrush>().color(), QColor(0xC0, 0x10, 0x10));
        QCOMPARE(lib.f.dialogs.lastMessage().title, QString("Checksum mismatch!"));
        // No is the default answer, so just pressing Enter would not add the recording.
        QCOMPARE(lib.f.dialogs.lastMessage().defaultAnswer, MsgAnswer::No);
        QVERIFY(lib.f.dialogs.lastMessage().text.contains("d1t02.flac: md5 mismatch"));
        QVERIFY(stillOpen);
        QVERIFY2(decodedCell.contains("decode: mismatch"), qPrintable(decodedCell));
        // With No and then Cancel, no recording is written.
        QCOMPARE(lib.count("SELECT COUNT(*) FROM Recordings"), 0);
    }
};

// QTEST_MAIN supplies main, which runs every slot. The moc include is needed because the Q_OBJECT
// class lives in this .cpp file.
QTEST_MAIN(ShowFolderPreviewTest)
#include "show_folder_preview_test.moc"
