// The Options window and the directory window: what they show, the file
// dialog requests, and what closing saves.
#include "app/AppContext.h"
#include "app/DirectoryWindow.h"
#include "app/OptionsWindow.h"
#include "store/Libraries.h"
#include "support/ui/AppFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace gv;
using gv::test::AppFixture;

namespace {

// Returns the text of the QLineEdit with this object name inside the dialog.
QString text(QDialog* d, const char* name) {
    return d->findChild<QLineEdit*>(name)->text();
}

// Reads one column of the Variables row from the open library, keeping NULL as an invalid
// QVariant, integers as qlonglong and the rest as QString, so the checks can tell NULL from empty
// text and numbers from text; the brackets quote column names with spaces.
QVariant column(AppFixture& f, const char* col) {
    auto db = f.openLibrary();
    Value v = db->scalar(std::string("SELECT [") + col + "] FROM Variables");
    if (v.isNull()) return {};
    if (v.isInt()) return QVariant::fromValue<qlonglong>(v.toInt());
    return QString::fromStdString(v.toText());
}

} // namespace

// Each slot builds its own fixture with the given libraries, and most of them set columns of
// Variables before the Options window is made, since the window reads them when built.
class OptionsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void showsTheLibrarySettingsAndTheDefaultLibrary() {
        // The libraries are given as Beta then Alpha; the combo below still lists Alpha first.
        AppFixture f({"Beta", "Alpha"});
        // NULLs, a -1 flag and plain texts, so the window's reading of each kind shows in the
        // checks below.
        f.openLibrary()->exec(
            "UPDATE Variables SET PicturePath = '/p/pics/', SoundPath = NULL, "
            "RAProgramEXE = '/bin/ra', MP3ProgramEXE = NULL, MP3Base = '/mnt/mp3', "
            "CDext = -1, CDPlayerEXE = '/bin/cd'");
        // A ticked default naming Alpha, to be shown by the checkbox and the combo.
        QVERIFY(WriteDefaultLibrary(f.programDir(), {true, "Alpha"}));
        OptionsWindow w(*f.ctx);
        QCOMPARE(w.objectName(), QString("frmOptions"));
        QCOMPARE(w.windowTitle(), QString("Set Options"));
        QCOMPARE(text(&w, "txtPicDlg"), QString("/p/pics/"));
        QCOMPARE(text(&w, "txtSndDlg"), QString()); // Null shows empty
        QCOMPARE(text(&w, "txtRADlg"), QString("/bin/ra"));
        QCOMPARE(text(&w, "txtMP3dir"), QString("/mnt/mp3"));
        QCOMPARE(text(&w, "txtCDDlg"), QString("/bin/cd"));
        // CDext -1 shows as a ticked box.
        QVERIFY(w.findChild<QCheckBox*>("chkCDext")->isChecked());
        QVERIFY(w.findChild<QCheckBox*>("chkDefLibrary")->isChecked());
        auto* libs = w.findChild<QComboBox*>("cmbDefLibrary");
        QCOMPARE(libs->count(), 2);
        QCOMPARE(libs->itemText(0), QString("Alpha"));
        QCOMPARE(libs->currentText(), QString("Alpha"));
        auto* fonts = w.findChild<QComboBox*>("cmbFontList");
        // The font list is filled and starts on the context's note font.
        QVERIFY(fonts->count() > 0);
        QCOMPARE(fonts->currentText(), f.ctx->noteFont);
    }

    void closingSavesAndEmptyTextsNeverClear() {
        AppFixture f({"Alpha", "Beta"});
        f.openLibrary()->exec(
            "UPDATE Variables SET RAProgramEXE = '/bin/ra', CDPlayerEXE = '/bin/cd', "
            "MP3Base = '/mnt/old', CDext = -1");
        // A ticked default naming Beta, which unticking below must turn off.
        QVERIFY(WriteDefaultLibrary(f.programDir(), {true, "Beta"}));
        OptionsWindow w(*f.ctx);
        w.findChild<QLineEdit*>("txtPicDlg")->setText("/new/pics/");
        w.findChild<QLineEdit*>("txtRADlg")->clear();
        w.findChild<QLineEdit*>("txtCDDlg")->clear();
        w.findChild<QLineEdit*>("txtMP3dir")->clear();
        w.findChild<QCheckBox*>("chkCDext")->setChecked(false);
        w.findChild<QCheckBox*>("chkDefLibrary")->setChecked(false);
        auto* fonts = w.findChild<QComboBox*>("cmbFontList");
        // The last font is chosen, so the saved choice can be seen in noteFont.
        const QString otherFont = fonts->itemText(fonts->count() - 1);
        fonts->setCurrentIndex(fonts->count() - 1);
        w.show();
        w.close(); // the close box saves as well
        QCOMPARE(column(f, "PicturePath"), QVariant("/new/pics/"));
        QCOMPARE(f.ctx->pictureDir, QString("/new/pics/"));
        // The cleared program boxes keep their stored values.
        QCOMPARE(column(f, "RAProgramEXE"), QVariant("/bin/ra"));
        QCOMPARE(column(f, "CDPlayerEXE"), QVariant("/bin/cd"));
        // The cleared MP3 folder, unlike the program boxes, is stored as empty text.
        QCOMPARE(column(f, "MP3Base"), QVariant(""));
        // The unticked box is stored as 0, where ticked was -1.
        QCOMPARE(column(f, "CDext"), QVariant(0));
        auto def = ReadDefaultLibrary(f.programDir());
        QVERIFY(def);
        QVERIFY(!def->flag);
        // The default file holds the quoted flag and name on one line ending in CR LF; unticked
        // writes "0" and an empty name.
        QCOMPARE(test::readFile(f.programDir() + kDefaultLibraryFile),
                 std::string("\"0\",\"\"\r\n"));
        QCOMPARE(f.ctx->noteFont, otherFont);
    }

    // ticked and choice set the window; file is the exact content expected in the default library
    // file.
    void defaultLibraryTickedWithoutAChoiceWritesFlagZero_data() {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("file");
        // Only a ticked box with a chosen library writes flag 1 and the name; the other two rows
        // write "0" and an empty name.
        QTest::newRow("ticked and chosen") << true << "Beta"
                                           << "\"1\",\"Beta\"\r\n";
        QTest::newRow("ticked, none chosen") << true << ""
                                             << "\"0\",\"\"\r\n";
        QTest::newRow("chosen, not ticked") << false << "Beta"
                                            << "\"0\",\"\"\r\n";
    }
    void defaultLibraryTickedWithoutAChoiceWritesFlagZero() {
        QFETCH(bool, ticked);
        QFETCH(QString, choice);
        QFETCH(QString, file);
        AppFixture f({"Alpha", "Beta"});
        OptionsWindow w(*f.ctx);
        w.findChild<QCheckBox*>("chkDefLibrary")->setChecked(ticked);
        auto* libs = w.findChild<QComboBox*>("cmbDefLibrary");
        // For the empty choice findText finds no item and gives -1, which leaves the combo with no
        // current item.
        libs->setCurrentIndex(libs->findText(choice));
        // The Close button saves just as the close box does.
        w.findChild<QPushButton*>("cmdClose")->click();
        QCOMPARE(QString::fromStdString(test::readFile(f.programDir() + kDefaultLibraryFile)),
                 file);
    }

    // The path boxes take no typing and look it: set only by their "..."
    // choosers, no stop for the Tab key, the window's colour behind them.
    void pathBoxesAreSetOnlyByTheirChoosers() {
        AppFixture f({"Alpha"});
        f.openLibrary()->exec("UPDATE Variables SET PicturePath = '/p/pics/'");
        OptionsWindow w(*f.ctx);
        w.show();
        // All six path boxes, including the MP3 program and MP3 folder boxes.
        for (const char* name :
             {"txtPicDlg", "txtSndDlg", "txtRADlg", "txtMP3Dlg", "txtMP3dir", "txtCDDlg"}) {
            auto* box = w.findChild<QLineEdit*>(name);
            const QString before = box->text();
            box->setFocus();
            // Typed text and Backspace must leave the box as it was.
            QTest::keyClicks(box, "/typed/folder/");
            QTest::keyClick(box, Qt::Key_Backspace);
            QCOMPARE(box->text(), before);
            // The focus policy must lack the Tab bit, so Tab passes the boxes by.
            QVERIFY2(!(box->focusPolicy() & Qt::TabFocus), name);
            // The box is drawn in the window's own colour rather than as an input field.
            QCOMPARE(box->palette().color(QPalette::Base), box->palette().color(QPalette::Window));
            // The tooltip points the user at the "..." button.
            QVERIFY(box->toolTip().contains("..."));
        }
        QCOMPARE(text(&w, "txtPicDlg"), QString("/p/pics/"));
        // Nothing of the form is cut off at the right.
        auto* close = w.findChild<QPushButton*>("cmdClose");
        // Each box's right edge, mapped into window coordinates, must not pass the right edge of
        // the Close button.
        for (const char* name : {"txtPicDlg", "txtCDDlg", "cmbFontList"}) {
            auto* box = w.findChild<QWidget*>(name);
            QVERIFY2(box->mapTo(&w, QPoint(box->width(), 0)).x() <=
                         close->mapTo(&w, QPoint(close->width(), 0)).x(),
                     name);
        }
    }

    void folderAndProgramChoosers() {
        AppFixture f({"Alpha"});
        OptionsWindow w(*f.ctx);
        // A folder that does not exist, so the chooser cannot start in it.
        w.findChild<QLineEdit*>("txtSndDlg")->setText("/old/sounds/");
        // The Sounds folder of the library folder, with the closing '/' the box keeps; the chooser
        // answers without it.
        const QString sounds = QString::fromStdString(f.programDir()) + "Sounds/";
        // A folder chooser (no dummy file name, no file filter); the chosen
        // folder is kept with its closing '/'.
        f.dialogs.queueFile(sounds.chopped(1));
        w.findChild<QPushButton*>("cmdSndDlg")->click();
        FileRequest r = f.dialogs.fileRequests.last();
        QCOMPARE(r.title, QString("Select Path Name for Sound files"));
        // The box's folder is gone: the chooser opens in the library folder.
        QCOMPARE(r.directory, QString::fromStdString(f.programDir()));
        QVERIFY(r.fileName.isEmpty());
        QVERIFY(r.filter.isEmpty());
        // The answer without the '/' is stored with it.
        QCOMPARE(text(&w, "txtSndDlg"), sounds);

        // A folder that does not exist is refused and changes nothing.
        f.dialogs.queueFile("/no/such/folder");
        // The refused answer leaves the last good folder in the box.
        w.findChild<QPushButton*>("cmdSndDlg")->click();
        QCOMPARE(f.dialogs.lastMessage().text,
                 QString("Please enter a valid filename and try again!"));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Invalid filename!"));
        QCOMPARE(text(&w, "txtSndDlg"), sounds);

        w.findChild<QLineEdit*>("txtPicDlg")->clear();
        f.dialogs.queueFile(std::nullopt); // Cancel changes nothing
        w.findChild<QPushButton*>("cmdPicDlg")->click();
        // An empty box: the folder chosen last (not the refused one).
        QCOMPARE(f.dialogs.fileRequests.last().directory, sounds.chopped(1));
        QCOMPARE(text(&w, "txtPicDlg"), QString());

        // A program chooser, unlike the folder choosers, gives a dummy file name, a filter and
        // mustExist.
        f.dialogs.queueFile("/usr/bin/mpg123");
        w.findChild<QPushButton*>("cmdMP3Dlg")->click();
        r = f.dialogs.fileRequests.last();
        QCOMPARE(r.title, QString("Select Program to run MP3 files"));
        QCOMPARE(r.fileName, QString("*.exe"));
        // The filter is given as pairs of label and pattern split by '|': "*.exe" and then "*.*".
        QCOMPARE(r.filter, QString("*.exe|*.exe|*.*|*.*"));
        QVERIFY(r.mustExist);
        QCOMPARE(text(&w, "txtMP3Dlg"), QString("/usr/bin/mpg123"));

        // With a program already in the box, the chooser opens in its folder with its file name
        // filled in.
        f.dialogs.queueFile(std::nullopt);
        w.findChild<QPushButton*>("cmdMP3Dlg")->click();
        r = f.dialogs.fileRequests.last();
        QCOMPARE(r.directory, QString("/usr/bin/"));
        QCOMPARE(r.fileName, QString("mpg123"));
        QCOMPARE(text(&w, "txtMP3Dlg"), QString("/usr/bin/mpg123"));

        // An empty path has an empty folder part.
        QCOMPARE(splitPath("").dir, QString());
        // The folder part runs up to and including the last backslash, so the '.' in "Prog.Files"
        // does not split it.
        PathParts p = splitPath("C:\\Prog.Files\\player.exe");
        QCOMPARE(p.dir, QString("C:\\Prog.Files\\"));
        QCOMPARE(p.file, QString("player.exe"));
        QCOMPARE(p.ext, QString(".Files\\player.exe")); // from the first "."
    }

    void mp3LocationThroughTheDirectoryWindow() {
        AppFixture f({"Alpha"});
        const QString music = QString::fromStdString(f.programDir()) + "Music";
        // A Music folder with one file and one subfolder, to see what the file list shows.
        QVERIFY(QDir().mkpath(music + "/Live"));
        test::writeFile((music + "/a.mp3").toStdString(), "x");
        OptionsWindow w(*f.ctx);
        auto* mp3 = w.findChild<QLineEdit*>("txtMP3dir");
        mp3->setText(music);

        QStringList filesShown;
        // The queued function drives the directory window and returns the result it ends with.
        f.dialogs.queueDialog([&](QDialog* d) {
            auto* dw = static_cast<DirectoryWindow*>(d);
            // QCOMPARE returns from its function when it fails, which needs a void function; the
            // outer function returns a result, hence the inner lambda.
            [&] { QCOMPARE(dw->currentDir(), music); }();
            // Only a.mp3 is expected here: the Live subfolder is not listed among the files.
            auto* files = d->findChild<QListWidget*>("file1");
            for (int i = 0; i < files->count(); ++i)
                filesShown << files->item(i)->text();
            // The folder is set with a trailing '/', yet the box gets it without one.
            dw->setCurrentDir(music + "/Live/");
            d->findChild<QPushButton*>("cmdOK")->click();
            return QDialog::Accepted;
        });
        w.chooseMP3Location();
        QCOMPARE(filesShown, QStringList({"a.mp3"}));
        QCOMPARE(mp3->text(), music + "/Live"); // no trailing separator

        f.dialogs.queueDialog([](QDialog* d) {
            // Cancel leaves the box as it was.
            d->findChild<QPushButton*>("cmdCancel")->click();
            return QDialog::Rejected;
        });
        w.chooseMP3Location();
        QCOMPARE(mp3->text(), music + "/Live");

        f.dialogs.queueDialog([](QDialog* d) {
            // The Clear box empties the MP3 folder on OK.
            d->findChild<QCheckBox*>("chkClear")->setChecked(true);
            d->findChild<QPushButton*>("cmdOK")->click();
            return QDialog::Accepted;
        });
        w.chooseMP3Location();
        QCOMPARE(mp3->text(), QString());

        // The root folder keeps its separator; a missing folder opens the library folder.
        mp3->setText("/no/such/folder");
        // For this missing folder the window starts at "/", and accepting there stores "/" with
        // its separator kept.
        f.dialogs.queueDialog([&](QDialog* d) {
            auto* dw = static_cast<DirectoryWindow*>(d);
            [&] { QCOMPARE(dw->currentDir(), QString("/")); }();
            d->findChild<QPushButton*>("cmdOK")->click();
            return QDialog::Accepted;
        });
        w.chooseMP3Location();
        QCOMPARE(mp3->text(), QString("/"));
        // With an empty first argument the window starts in the second one, cleaned by
        // QDir::cleanPath, which drops the trailing '/'.
        DirectoryWindow fresh("", QString::fromStdString(f.programDir()));
        QCOMPARE(fresh.currentDir(), QDir::cleanPath(QString::fromStdString(f.programDir())));
    }
};

QTEST_MAIN(OptionsTest)
#include "options_test.moc"
