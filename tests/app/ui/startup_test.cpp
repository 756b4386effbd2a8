// Start-up: the library folder, seeding it, one program per folder, the
// splash and About windows.
#include "app/AppContext.h"
#include "app/SplashWindow.h"
#include "app/Startup.h"
#include "store/WriteLock.h"
#include "support/ui/AppFixture.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <sys/stat.h>

using namespace gv;
using gv::test::AppFixture;

namespace {

// The colour at the middle of the label's pixmap tells which picture it shows; for a 180 by 142
// picture that is the pixel at (90, 71).
QRgb centrePixel(QLabel* img) {
    return img->pixmap().toImage().pixel(img->pixmap().width() / 2, img->pixmap().height() / 2);
}

} // namespace

// Each slot sets up its own folder, lock or fixture, so the tests do not depend on one another.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The command line wins over GIGVAULT_DIR, both "--dir x" and "--dir=x" are taken, and a
    // closing '/' is added only where it is missing.
    void libraryFolderFromTheCommandLineOrTheEnvironment() {
        qputenv("GIGVAULT_DIR", "/env/lib");
        QCOMPARE(programDirFromArguments({"gigvault", "--dir", "/cmd/lib"}), QString("/cmd/lib/"));
        QCOMPARE(programDirFromArguments({"gigvault", "--dir=/cmd/x/"}), QString("/cmd/x/"));
        QCOMPARE(programDirFromArguments({"gigvault"}), QString("/env/lib/"));
        qunsetenv("GIGVAULT_DIR");
        // With neither set, the folder falls back to one ending in "gigvault/".
        QVERIFY(programDirFromArguments({"gigvault"}).endsWith("/gigvault/"));
    }

    void freshFolderIsSeeded() {
        test::TempDir dir;
        const QString folder = QString::fromStdString(dir.path()) + "lib/";
        // An empty message means the folder was made and seeded.
        QCOMPARE(prepareLibraryFolder(folder), QString());
        // The model database, the picture and sound folders and the help pages must all be there.
        for (const char* name :
             {"GVMODEL.MDB", "Pictures", "Sounds", "Help/index.htm", "Help/Reports.htm"})
            QVERIFY2(QFileInfo::exists(folder + name), name);
    }

    void unwritableFolderGivesAMessage() {
        test::TempDir dir;
        const QString folder = QString::fromStdString(dir.path());
        // The first call, while the folder is still writable, seeds it without a message.
        QCOMPARE(prepareLibraryFolder(folder), QString());
        ::chmod(dir.path().c_str(), 0555);
        // Mode 0555 takes away write permission, which a privileged user is not held to, so the
        // check runs through runUnprivileged, whose result must be 0.
        int rc = test::runUnprivileged([&]() {
            QString msg = prepareLibraryFolder(folder);
            return msg.contains("cannot be written to");
        });
        QCOMPARE(rc, 0);
    }

    void secondProgramOnTheSameFolderIsRefused() {
        test::TempDir dir;
        const QString folder = QString::fromStdString(dir.path());
        {
            FolderLock first(folder);
            QVERIFY(first.acquired());
            FolderLock second(folder);
            QVERIFY(!second.acquired());
            // The refusal names the folder and says a program is already running on it.
            QVERIFY(second.message().contains("already running"));
            QVERIFY(second.message().contains(folder));
        }
        {
            FolderLock again(folder); // released when the first program ended
            QVERIFY(again.acquired());
        }
        // A command-line writer holds the same lock, and is named.
        auto cli = AcquireWriteLock(dir.path(), "gigvault-cli import");
        QVERIFY(cli.ok());
        FolderLock during(folder);
        QVERIFY(!during.acquired());
        QVERIFY(during.message().contains("is in use by gigvault-cli import (process "));
    }

    void startupSplashAndItsPicture() {
        AppFixture f({"Alpha"}, false, false);
        // With true the window shows neither the OK button nor the database line; with false, as
        // in the About window below, both show.
        SplashWindow plain(*f.ctx, true);
        QVERIFY(!plain.findChild<QPushButton*>("cmdOK")->isVisibleTo(&plain));
        QVERIFY(!plain.findChild<QLabel*>("lblDatabase")->isVisibleTo(&plain));
        QCOMPARE(plain.findChild<QLabel*>("lblProductName")->text(), QString("Gigvault"));
        // "Gigvault Version", three dotted numbers, then " - ", a day, a capitalised month name, a
        // four-digit year, a comma and a time in hours and minutes.
        QVERIFY(QRegularExpression("^Gigvault Version \\d+\\.\\d+\\.\\d+ - \\d{1,2} [A-Z][a-z]+ "
                                   "\\d{4}, \\d\\d:\\d\\d$")
                    .match(plain.findChild<QLabel*>("lblVersion")->text())
                    .hasMatch());
        const QRgb builtIn = centrePixel(plain.findChild<QLabel*>("imgSplash"));

        // A 400 by 300 green picture, larger than the box, so it has to be scaled down to fit
        // within 180 by 142.
        QImage green(400, 300, QImage::Format_RGB32);
        green.fill(Qt::green);
        QVERIFY(green.save(QString::fromStdString(f.programDir()) + "SplashPic.png"));
        SplashWindow withPicture(*f.ctx, true);
        auto* img = withPicture.findChild<QLabel*>("imgSplash");
        QCOMPARE(centrePixel(img), QColor(Qt::green).rgb());
        QVERIFY(img->pixmap().width() <= 180 && img->pixmap().height() <= 142);
        // The built-in picture must not be green at its centre, or the check above would prove
        // nothing.
        QVERIFY(builtIn != QColor(Qt::green).rgb());

        // A file that is no picture leaves the built-in one.
        QFile::remove(QString::fromStdString(f.programDir()) + "SplashPic.png");
        // A .jpg that holds no picture: it must be passed over without error.
        test::writeFile(f.programDir() + "SplashPic.jpg", "not a picture");
        SplashWindow broken(*f.ctx, true);
        QCOMPARE(centrePixel(broken.findChild<QLabel*>("imgSplash")), builtIn);

        // The timer: waiting until it has fired once.
        plain.startTimer();
        // Right after the timer starts the window is waiting.
        QVERIFY(plain.waiting());
        // Events run while the check is polled for up to 5000 ms, so the timer can fire.
        QTRY_VERIFY_WITH_TIMEOUT(!plain.waiting(), 5000);
    }

    void aboutShowsTheDatabaseLine() {
        AppFixture f({"Alpha"});
        f.openLibrary()->exec("UPDATE Variables SET [Db updates] = '1.07'");
        // Made on the heap, since the window is expected to delete itself once OK closes it.
        auto* about = new SplashWindow(*f.ctx, false);
        // A QPointer becomes null when its object is deleted, so the test can see the window is
        // gone without touching freed memory.
        QPointer<SplashWindow> guard = about;
        about->show();
        QVERIFY(about->findChild<QPushButton*>("cmdOK")->isVisible());
        auto* db = about->findChild<QLabel*>("lblDatabase");
        QVERIFY(db->isVisible());
        // The "updated to" part comes from the Db updates column set above.
        QCOMPARE(db->text(), QString("Database Version 2.4 updated to 1.07"));
        about->findChild<QPushButton*>("cmdOK")->click();
        // QTRY_VERIFY keeps running events, so a deferred deletion can happen before it gives up.
        QTRY_VERIFY(guard.isNull()); // closed and gone
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
