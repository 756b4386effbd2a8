// The dialog service: where file and folder choosers open, and message and
// input boxes of the production service wide enough for their titles.
#include "app/AppContext.h"
#include "app/DialogService.h"
#include "support/ui/AppFixture.h"

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace gv;
using gv::test::AppFixture;

namespace {

// Runs `look` on the modal box the service shows, then closes the box.
void whenModalShows(const std::function<void(QDialog*)>& look) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [look, poll]() {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            look(d);
            d->reject();
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

int boldWidth(const QString& text) {
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

class DialogServiceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Without a folder of its own a chooser opens in the library folder, then
    // in the folder of the last choice; a folder it asks for is kept when it
    // exists. The working directory counts as no folder.
    void choosersOpenInTheLibraryFolderThenTheLastUsed() {
        AppFixture f;
        const QString library = QString::fromStdString(f.programDir());
        const QString pictures = library + "Pictures";
        auto opened = [&f]() { return f.dialogs.fileRequests.last().directory; };

        f.dialogs.queueFile(std::nullopt);
        f.dialogs.openFile({"Select picture", QString(), "*.jpg", "*.jpg|*.jpg"});
        QCOMPARE(opened(), library);
        f.dialogs.queueFile(std::nullopt);
        QVERIFY(
            !f.dialogs.saveFile({"Set File Name", QDir::currentPath(), "log.txt", "", 0, false}));
        QCOMPARE(opened(), library);
        QCOMPARE(f.dialogs.lastFolder(), QString()); // nothing chosen yet

        f.dialogs.queueFile(pictures + "/cover.jpg");
        f.dialogs.openFile({"Select picture", QString(), "*.jpg", "*.jpg|*.jpg"});
        f.dialogs.queueFile(std::nullopt);
        f.dialogs.saveFile({"Export as CSV", QString(), "Songs.csv", "", 0, false});
        QCOMPARE(opened(), pictures);
        f.dialogs.queueFile(std::nullopt);
        f.dialogs.chooseDirectory("Select Path Name for Sound files", QString());
        QCOMPARE(opened(), pictures);

        // A folder of its own; one that does not exist counts as none.
        f.dialogs.queueFile(std::nullopt);
        f.dialogs.openFile({"Open", library + "Sounds/", "*.*", ""});
        QCOMPARE(opened(), library + "Sounds/");
        f.dialogs.queueFile(std::nullopt);
        f.dialogs.openFile({"Open", "/no/such/folder/", "*.*", ""});
        QCOMPARE(opened(), pictures);

        // A chosen folder becomes the last one; a chosen file that is not
        // in an existing folder does not.
        f.dialogs.queueFile(library + "Sounds");
        f.dialogs.chooseDirectory("Select Path Name for Sound files", QString());
        QCOMPARE(f.dialogs.lastFolder(), library + "Sounds");
        f.dialogs.queueFile("/no/such/folder/x.txt");
        f.dialogs.saveFile({"Set File Name", QString(), "x.txt", "", 0, false});
        f.dialogs.queueFile(std::nullopt);
        f.dialogs.saveFile({"Set File Name", QString(), "x.txt", "", 0, false});
        QCOMPARE(opened(), library + "Sounds");
    }

    // The production service's boxes are at least as wide as their titles
    // need, however short the text.
    void boxesAreWideEnoughForTheirTitles_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("sound") << "Sound Error!";
        QTest::newRow("run") << "Run finished successfully!";
        QTest::newRow("cancelled") << "Operation cancelled!";
    }
    void boxesAreWideEnoughForTheirTitles() {
        QFETCH(QString, title);
        const int needed = boldWidth(title) + 100;
        QtDialogService service;
        int width = 0;
        whenModalShows([&](QDialog* d) {
            QVERIFY(qobject_cast<QMessageBox*>(d));
            width = d->frameGeometry().width();
        });
        service.message({"x", title, MsgIcon::Critical, MsgButtons::Ok, MsgAnswer::Ok, false});
        QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));

        width = 0;
        whenModalShows([&](QDialog* d) {
            QVERIFY(qobject_cast<QInputDialog*>(d));
            width = d->frameGeometry().width();
        });
        QVERIFY(!service.input("x", title, QString()));
        QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));
    }
};

QTEST_MAIN(DialogServiceTest)
#include "dialog_service_test.moc"
