// The Recordings window's Covers tab.
#include "app/AppContext.h"
#include "app/PictureBox.h"
#include "concerts/ui/PictureTestFiles.h"
#include "recordings/ui/RecordingCoversTab.h"
#include "recordings/ui/RecordingsWindow.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace gv;
using namespace gv::test;

class CoversTabTest : public QObject {
    Q_OBJECT
private slots:
    // Test mode keeps standard locations apart from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void coversFollowTheRecordingAndNumberOn() {
        AppFixture f;
        const QString pictures = f.ctx->pictureDir;
        int64_t live = 0;
        {
            auto db = f.openLibrary();
            db->exec("INSERT INTO Recordings (Title, Vol, [of vols]) VALUES ('Live 1975', 1, 1)");
            live = db->lastInsertId();
            db->exec("INSERT INTO Recordings (Title, Vol, [of vols]) VALUES ('Zebra', 1, 1)");
            for (int i = 1; i <= 2; ++i) {
                const QString name = QString("front%1.jpg").arg(i);
                // The picture file goes into the picture folder, and the row holds only its name.
                // front1 is 30 by 30, so it is square.
                writeImage(pictures + name, 30 * i, 30);
                db->exec("INSERT INTO Covers ([ID rec], ctr, Title, Picture) VALUES (?, ?, ?, ?)",
                         live, i, "Live 1975 #" + std::to_string(i), name.toStdString());
            }
        }
        auto* w = qobject_cast<RecordingsWindow*>(f.ctx->ShowChildWindow(kRecordingsWindow));
        QVERIFY(w);
        w->goToRecording(live);
        w->tabs()->setCurrentIndex(RecordingsWindow::TabCovers);
        // lblCVmax counts the recording's covers, and the first cover is the one shown.
        QCOMPARE(child<QLabel>(w, "lblCVmax")->text(), QString("2"));
        QCOMPARE(child<QLineEdit>(w, "txtCoverTitle")->text(), QString("Live 1975 #1"));
        // 3135 x 3135 twips: a square picture fills the box.
        QCOMPARE(child<QLabel>(w, "imgCover")->size(), QSize(209, 209));

        const QString scan =
            writeImage(QString::fromStdString(f.dir.path()) + "scan/back.jpg", 40, 20);
        // Dropping a file onto the picture adds cover 3 and titles it from the recording title and
        // its number. It also copies the file from the scan folder into the picture folder.
        QVERIFY(dropFiles(child<QLabel>(w, "imgCover"), {scan}));
        QCOMPARE(child<QLabel>(w, "lblCVrec")->text(), QString("3"));
        QCOMPARE(child<QLineEdit>(w, "txtCoverTitle")->text(), QString("Live 1975 #3"));
        QVERIFY(QFile::exists(pictures + "back.jpg"));

        // Another recording without covers: an empty box, nothing to delete or copy.
        auto* list = child<QTableView>(w, "flxRecordings");
        // Selecting the list's other row shows a recording with no covers.
        list->setCurrentIndex(list->model()->index(1, 0));
        QCOMPARE(child<QLabel>(w, "lblCVmax")->text(), QString("0"));
        QVERIFY(child<QLineEdit>(w, "txtCoverTitle")->isHidden());
        QVERIFY(!child<QPushButton>(w, "cmdCVDelete")->isEnabled());
        QVERIFY(!child<QPushButton>(w, "cmdCVCopy")->isEnabled());
        QVERIFY(child<QLabel>(w, "imgCover")->pixmap().isNull());

        // Back: the first cover again.
        w->goToRecording(live);
        // Returning resets the position to cover 1 and shows that cover's file name.
        QCOMPARE(child<QLabel>(w, "lblCVrec")->text(), QString("1"));
        QCOMPARE(child<QLabel>(w, "lblPicture")->text(), QString("front1.jpg"));
        // No message box was raised anywhere in this test.
        QVERIFY(f.dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(CoversTabTest)
#include "covers_tab_test.moc"
