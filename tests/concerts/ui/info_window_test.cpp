// The Information window: items, announcements, the library name, the
// copies and the maintainer panel.
#include "DatesWindowHelpers.h"
#include "app/Grid.h"
#include "app/StatusPanel.h"
#include "concerts/ui/InfoAboutTab.h"
#include "concerts/ui/InfoItemsTab.h"
#include "concerts/ui/InfoMaintainerCode.h"
#include "concerts/ui/InfoTalkTab.h"
#include "concerts/ui/InfoWindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace gv;
using namespace gv::test;

namespace {

InfoWindow* openInfo(AppFixture& f) {
    // Gives null when the window that opens is not an InfoWindow.
    return qobject_cast<InfoWindow*>(f.ctx->ShowChildWindow(kInfoWindow));
}

QStringList titles(AppFixture& f) {
    // Each call opens its own handle, so it reads what the window has already written, sorted by
    // title.
    auto db = f.openLibrary();
    auto q = db->query("SELECT Title FROM Info ORDER BY Title");
    QStringList out;
    while (q.step())
        out << QString::fromStdString(q.getText(0));
    return out;
}

} // namespace

class InfoWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void itemsAreAddedEditedAndDeleted() {
        AppFixture f;
        {
            auto db = f.openLibrary();
            for (const char* t : {"Bootlegs", "Albums", "Covers"})
                db->exec("INSERT INTO Info (Title, Notes) VALUES (?, 'n')", t);
        }
        InfoWindow* w = openInfo(f);
        QVERIFY(w);
        auto* title = child<QLineEdit>(w, "txtTitle");
        // The list is alphabetical, so Albums comes first even though Bootlegs was inserted first.
        QCOMPARE(title->text(), QString("Albums"));
        QCOMPARE(child<QComboBox>(w, "dbcInfo")->count(), 3);

        click(w, "cmdNew");
        QCOMPARE(w->statusBar()->status(), QString("Entering New Info ..."));
        QVERIFY(child<QLineEdit>(w, "txtNewTitle")->isVisibleTo(w));
        // The window is already entering a new item, so a second New only beeps.
        click(w, "cmdNew"); // a second New beeps
        QCOMPARE(f.dialogs.beeps, 1);
        // The title has an apostrophe and double quotes, and both are stored and shown unchanged.
        type(child<QLineEdit>(w, "txtNewTitle"), "It's \"Live\"");
        child<QPlainTextEdit>(w, "txtNewNotes")->setPlainText("tour notes");
        click(w, "cmdAdd");
        QVERIFY(w->statusBar()->status().isEmpty());
        QCOMPARE(title->text(), QString("It's \"Live\""));
        QCOMPARE(titles(f), (QStringList{"Albums", "Bootlegs", "Covers", "It's \"Live\""}));

        type(title, "Interviews");
        // Editing the current title enables Apply. Applying renames It's "Live" to Interviews.
        QVERIFY(child<QPushButton>(w, "cmdApply")->isEnabled());
        click(w, "cmdApply");
        QCOMPARE(titles(f), (QStringList{"Albums", "Bootlegs", "Covers", "Interviews"}));

        // Deleting an item shows the one before it; the first, the first left.
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        click(w, "cmdDelete");
        QCOMPARE(f.dialogs.lastMessage().title, QString("Delete Information?"));
        QCOMPARE(title->text(), QString("Covers"));
        // After the refresh the first item, Albums, is current, as the title check below shows.
        w->items().RefreshInfoList(-2);
        const int beeps = f.dialogs.beeps;
        w->items().step(-1); // before the first: beep, stays
        QCOMPARE(f.dialogs.beeps, beeps + 1);
        QCOMPARE(title->text(), QString("Albums"));
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        // Deleting the first item shows the first one left, Bootlegs.
        click(w, "cmdDelete");
        QCOMPARE(title->text(), QString("Bootlegs"));
        // With No as the answer, Bootlegs stays.
        f.dialogs.queueAnswer(MsgAnswer::No);
        click(w, "cmdDelete");
        QCOMPARE(titles(f), (QStringList{"Bootlegs", "Covers"}));

        w->items().RefreshInfoList(-2);
        QGuiApplication::clipboard()->clear();
        w->findChild<QAction*>("mnuEditCopy")->trigger();
        // Copy puts the title and the notes on the clipboard, joined by CRLF.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Bootlegs\r\nn"));
        // Copy list is disabled on the items tab.
        QVERIFY(!w->findChild<QAction*>("mnuEditCopyList")->isEnabled());
    }

    void theLibraryNameTakesAtMostFiftyCharacters() {
        // Two libraries are set up, and the first one is open.
        AppFixture f({"Pink Floyd", "Genesis"});
        InfoWindow* w = openInfo(f);
        auto* name = child<QLineEdit>(w, "txtLibraryName");
        QCOMPARE(name->text(), QString("Pink Floyd"));
        QVERIFY(!child<QPushButton>(w, "cmdLibApply")->isEnabled());
        // 51 characters is one more than the limit of 50. Apply leaves the name unchanged and
        // disables itself again.
        type(name, QString(51, 'x'));
        click(w, "cmdLibApply");
        QCOMPARE(f.ctx->libraryName(), QString("Pink Floyd"));
        QVERIFY(!child<QPushButton>(w, "cmdLibApply")->isEnabled());
        type(name, "Aardvark's \"Band\"");
        click(w, "cmdLibApply");
        QCOMPARE(f.ctx->libraryName(), QString("Aardvark's \"Band\""));
        auto db = f.openLibrary();
        // The name is stored in the Artist field of Variables, quotes included.
        QCOMPARE(QString::fromStdString(db->scalar("SELECT Artist FROM Variables").toText()),
                 QString("Aardvark's \"Band\""));
    }

    void announcementsAreAddedRefusedAndShown() {
        AppFixture f;
        int64_t early = 0, late = 0;
        {
            auto db = f.openLibrary();
            // The dates are inserted out of DateID order, and only the later date gets an
            // announcement.
            db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (5, 'Jul', "
                     "1977, 'Montreal', 770705)");
            late = db->lastInsertId();
            db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (1, 'Jan', "
                     "1970, 'Hull', 700101)");
            early = db->lastInsertId();
            db->exec("INSERT INTO Stagetalk ([ID Date], Stagetalk) VALUES (?, 'Goodnight')", late);
        }
        InfoWindow* w = openInfo(f);
        w->showInfo(InfoTab::Announcements, 0);
        QTableView* grid = w->talks().grid();
        QCOMPARE(grid->model()->rowCount(), 1);
        // The grid's tooltip gives its row count.
        QCOMPARE(grid->toolTip(), QString("1 records"));

        click(w, "cmdTalkNew");
        QCOMPARE(w->statusBar()->status(), QString("Entering New Stagetalk ..."));
        auto* text = child<QPlainTextEdit>(w, "txtNewTalk");
        text->setPlainText("Hello 'Hull'");
        // No date is chosen yet, so Add does nothing and shows no message.
        click(w, "cmdTalkAdd"); // no date chosen: nothing
        QCOMPARE(grid->model()->rowCount(), 1);
        auto* dates = child<QComboBox>(w, "dbcDateTalk");
        dates->setCurrentIndex(dates->findData(QVariant::fromValue<qlonglong>(early)));
        // A text of 64001 characters is refused with a message and adds no row.
        text->setPlainText(QString(64001, 'a'));
        click(w, "cmdTalkAdd");
        QCOMPARE(f.dialogs.lastMessage().text, QString("Stagetalk is too long, please truncate!"));
        QCOMPARE(grid->model()->rowCount(), 1);
        text->setPlainText("Hello 'Hull'");
        click(w, "cmdTalkAdd");
        QVERIFY(w->statusBar()->status().isEmpty());
        QCOMPARE(grid->model()->rowCount(), 2);
        // DateID order; the key sits in column 5.
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("1 Jan 1970"));
        const qlonglong hello =
            grid->model()->index(0, InfoTalkTab::kTalkKeyColumn).data().toLongLong();
        QCOMPARE(currentKey(grid, InfoTalkTab::kTalkKeyColumn).toLongLong(), hello);

        // A jump from elsewhere selects the announcement.
        auto db = f.openLibrary();
        const qlonglong goodnight =
            db->scalar("SELECT [ID tlk] FROM Stagetalk WHERE [ID Date] = ?", late).toInt();
        // The navigator opens the announcements tab and selects the row with this key.
        QVERIFY(f.ctx->navigator().showInfo(InfoTab::Announcements, goodnight));
        QCOMPARE(currentKey(grid, InfoTalkTab::kTalkKeyColumn).toLongLong(), goodnight);
        QCOMPARE(child<QPlainTextEdit>(w, "txtStagetalk")->toPlainText(), QString("Goodnight"));

        w->findChild<QAction*>("mnuEditCopyList")->trigger();
        // The list has a heading line, then one line per date in DateID order, with the date and
        // its details separated by two spaces and each line ending in CRLF.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString("There are Announcements for these dates:\r\n1 Jan 1970  Hull\r\n5 Jul "
                         "1977  Montreal\r\n"));

        // Deleting Goodnight leaves one row, and the Hull announcement becomes current.
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        click(w, "cmdTalkDelete");
        QCOMPARE(f.dialogs.lastMessage().title, QString("Delete Stagetalk?"));
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(currentKey(grid, InfoTalkTab::kTalkKeyColumn).toLongLong(), hello);
    }

    void theMaintainerPanelBacksUpAndClearsEveryLibrary() {
        AppFixture f({"Pink Floyd", "Genesis"});
        // Each library gets a date with a User1 value and an MP3 value, plus a picture path.
        for (const LibraryEntry& e : f.ctx->libraries.libraries) {
            auto db = Database::open(e.file);
            db->exec("INSERT INTO Dates (Day, Month, Year, DateID, User1, MP3) VALUES (1, 'Jan', "
                     "1970, 700101, 'mine', -1)");
            db->exec("UPDATE Variables SET PicturePath = 'C:\\Pictures\\'");
        }
        InfoWindow* w = openInfo(f);
        w->showInfo(InfoTab::Library, 0);
        InfoAboutTab& about = w->about();
        const QString dir = f.ctx->programDir();

        // The first opening sets the password.
        QVERIFY(!hasMaintainerCode(dir));
        about.showMaintainerPanel();
        QCOMPARE(child<QLineEdit>(w, "txtPassword")->echoMode(), QLineEdit::Password);
        type(child<QLineEdit>(w, "txtPassword"), "s3cret");
        click(w, "cmdOk");
        QVERIFY(hasMaintainerCode(dir));
        QFile settings(maintainerSettingsFile(dir));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray stored = settings.readAll();
        // The settings file holds a Code entry but not the typed password itself.
        QVERIFY(stored.contains("Code") && !stored.contains("s3cret"));
        // The version field can be edited only while the panel is open.
        QVERIFY(!child<QLineEdit>(w, "txtVersion")->isReadOnly());
        type(child<QLineEdit>(w, "txtUpdates"), "1.07");
        click(w, "cmdMaintCancel");
        // Cancel closes the panel, but the updates text it held is still written to Variables.
        QCOMPARE(QString::fromStdString(
                     f.openLibrary()->scalar("SELECT [Db updates] FROM Variables").toText()),
                 QString("1.07"));
        QVERIFY(!about.maintainerShown());
        QVERIFY(child<QLineEdit>(w, "txtVersion")->isReadOnly());

        // A wrong password: the panel goes without a message.
        about.showMaintainerPanel();
        type(child<QLineEdit>(w, "txtPassword"), "guess");
        click(w, "cmdOk");
        // A wrong password closes the panel and shows no message.
        QVERIFY(!about.maintainerShown());
        QVERIFY(f.dialogs.messages.isEmpty());

        // Unticked: "No action!".
        about.showMaintainerPanel();
        type(child<QLineEdit>(w, "txtPassword"), "s3cret");
        click(w, "cmdOk");
        // With no clear box ticked, Update shows a message and clears nothing.
        click(w, "cmdUpdate");
        QCOMPARE(f.dialogs.lastMessage().text, QString("No action!"));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Not cleared!"));

        about.showMaintainerPanel();
        type(child<QLineEdit>(w, "txtPassword"), "s3cret");
        click(w, "cmdOk");
        child<QCheckBox>(w, "chkClearUser")->setChecked(true);
        f.dialogs.queueAnswer(MsgAnswer::Yes);
        click(w, "cmdUpdate");
        const auto& question = f.dialogs.lastMessage();
        QCOMPARE(question.title, QString("Clear user fields?"));
        // The question names the program folder and every library, since all of them are cleared.
        QVERIFY(question.text.startsWith(
            "Are you sure you want to clear the database fields, application path " + dir + "?"));
        QVERIFY(question.text.contains("Pink Floyd") && question.text.contains("Genesis"));
        // Each library is backed up first, to its file name followed by today's ISO date and
        // ".bak".
        const QString stamp = QDate::currentDate().toString(Qt::ISODate);
        for (const LibraryEntry& e : f.ctx->libraries.libraries) {
            const QString backup = QString::fromStdString(e.file) + "." + stamp + ".bak";
            QVERIFY2(QFile::exists(backup), qPrintable(backup));
            auto saved = Database::open(backup.toStdString(), Database::Mode::ReadOnly);
            QCOMPARE(QString::fromStdString(saved->scalar("SELECT User1 FROM Dates").toText()),
                     QString("mine"));
            auto db = Database::open(e.file, Database::Mode::ReadOnly);
            // User1 is cleared, MP3 is kept, and PicturePath is emptied.
            QVERIFY(db->scalar("SELECT User1 FROM Dates").isNull());
            QVERIFY(!db->scalar("SELECT MP3 FROM Dates").isNull()); // MP3 info kept
            QVERIFY(db->scalar("SELECT PicturePath FROM Variables").isNull());
        }
        // With the stored path cleared, the picture folder falls back to Pictures/ under the
        // program folder.
        QCOMPARE(f.ctx->pictureDir, dir + "Pictures/");
        QVERIFY(!about.maintainerShown());
    }
};

QTEST_MAIN(InfoWindowTest)
#include "info_window_test.moc"
