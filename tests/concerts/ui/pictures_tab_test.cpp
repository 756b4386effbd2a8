// The Dates window's Pictures tab and the picture box it shows: sizing,
// New, dropping, stepping, deleting, viewing and copying.
#include "DatesWindowHelpers.h"
#include "PictureTestFiles.h"
#include "app/PictureBox.h"
#include "app/StatusPanel.h"
#include "concerts/ui/PicturesTab.h"

#include <QClipboard>
#include <QLabel>
#include <QTabWidget>

using namespace gv;
using namespace gv::test;

namespace {

struct DatePictures {
    AppFixture f;
    int64_t idDate = 0;
    DatesWindow* w = nullptr;
    QString pictures;
    QString outside;

    DatePictures() {
        {
            auto db = f.openLibrary();
            db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (4, 'Jul', "
                     "1975, 'Knebworth', 750704)");
            // idDate is the rowid of the one date seeded here; rows() filters on it and addRow()
            // links every picture to it.
            idDate = db->lastInsertId();
        }
        pictures = f.ctx->pictureDir;
        QDir().mkpath(pictures);
        // outside ends in a slash so file names can be appended straight on; it lies outside the
        // pictures folder and acts as the source for files the window must copy in.
        outside = QString::fromStdString(f.dir.path()) + "camera/";
        w = openDates(f);
        w->tabs()->setCurrentIndex(DatesWindow::TabPictures);
    }
    // Dereferences the PictureBox found inside the PicturesTab without a null check, so both must
    // exist in the opened window.
    PictureBox& box() { return *w->findChild<PicturesTab*>()->findChild<PictureBox*>(); }
    QLabel* image() { return child<QLabel>(w, "imgDatePic"); }
    QString label(const char* name) { return child<QLabel>(w, name)->text(); }
    // Renders each DatePic row of this date as "ctr:Picture:Details", ordered by ctr, so a whole
    // set of pictures can be checked in one QCOMPARE.
    QStringList rows() {
        auto db = f.openLibrary();
        auto q = db->query("SELECT ctr, Picture, Details FROM DatePic WHERE [ID date] = ? "
                           "ORDER BY ctr",
                           idDate);
        QStringList out;
        while (q.step())
            out << QString::fromStdString(q.getText(0) + ":" + q.getText(1) + ":" + q.getText(2));
        return out;
    }
    void addRow(const QString& picture) {
        auto db = f.openLibrary();
        // ctr is the count of all DatePic rows plus one; with only this date seeded that numbers
        // the rows 1, 2, 3 in order. Details is always 'x', which tells these rows apart from ones
        // the window adds, whose Details read "Knebworth #n".
        const int64_t n = db->scalar("SELECT COUNT(*) FROM DatePic").toInt();
        db->exec("INSERT INTO DatePic ([ID date], ctr, Picture, Details) VALUES (?, ?, ?, 'x')",
                 idDate, n + 1, picture.toStdString());
    }
};

} // namespace

class PicturesTabTest : public QObject {
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at test locations instead of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void picturesFitTheBoxByTheSizingRule() {
        DatePictures p;
        struct Case {
            const char* file;
            int w, h;
            // Worked cases: 4000x1000 fills the width of 236, and 1000*236/4000 gives 59 high;
            // 1000x4000 fills the height of 177, and 1000*177/4000 = 44.25 gives 44 wide;
            // 1200x1000 is 236 wide and 1000*236/1200 = 196.7 gives 197 high; the 3000x50 strip is
            // expected at the whole 236x177 box.
            QSize box; // pixels: twips / 15
        } cases[] = {
            {"wide.jpg", 4000, 1000, {236, 59}},
            {"tall.jpg", 1000, 4000, {44, 177}},
            {"scan.bmp", 1200, 1000, {236, 197}},
            {"strip.png", 3000, 50, {236, 177}},
        };
        for (const auto& c : cases) {
            writeImage(p.pictures + c.file, c.w, c.h);
            p.addRow(c.file);
        }
        // The rows were inserted behind the window's back, so the date list is reloaded and the
        // box refilled before the first picture is read.
        p.w->RefreshDateList(-1);
        p.box().FillPictures();
        for (const auto& c : cases) {
            QCOMPARE(p.image()->size(), c.box);
            QCOMPARE(p.box().shownImage().size(), c.box);
            QVERIFY(p.label("lblFileSize").endsWith(" kB"));
            // Each step moves to the next row; the fourth step has nothing after it, which gives
            // the single beep and leaves lblDPrec at 4.
            p.box().stepForward();
        }
        QCOMPARE(p.f.dialogs.beeps, 1); // past the last picture
        QCOMPARE(p.label("lblDPrec"), QString("4"));
        QVERIFY(p.f.dialogs.messages.isEmpty());
    }

    void newCopiesOnceAndRefusesAClashingName() {
        DatePictures p;
        const QString gig = writeImage(p.outside + "gig.jpg", 40, 30);
        p.f.dialogs.queueFile(gig);
        click(p.w, "cmdDPNew");
        // The first chooser opens in the pictures folder.
        QCOMPARE(p.f.dialogs.fileRequests.last().directory, p.pictures);
        // A picture added through New gets the date's Details plus " #" and its ctr as its title.
        QCOMPARE(p.rows(), QStringList{"1:gig.jpg:Knebworth #1"});
        QVERIFY(QFile::exists(p.pictures + "gig.jpg"));
        QCOMPARE(p.label("lblDPmax"), QString("1"));
        // An empty status shows New left no entry mode running.
        QVERIFY(p.w->statusBar()->status().isEmpty());

        // Same name from elsewhere: refused, the folder's file untouched.
        const QString other = writeImage(p.outside + "b/gig.jpg", 10, 10, Qt::red);
        p.f.dialogs.queueFile(other);
        click(p.w, "cmdDPNew");
        QCOMPARE(p.f.dialogs.lastMessage().title, QString("Not added!"));
        // The size is still the first image's 40x30, not the red 10x10, so the clashing file never
        // overwrote it.
        QCOMPARE(QImage(p.pictures + "gig.jpg").size(), QSize(40, 30));
        // The next chooser starts in the folder of the last file chosen.
        QCOMPARE(p.f.dialogs.fileRequests.last().directory, p.outside.chopped(1));

        // A file in the folder itself: added without a copy or a message.
        writeImage(p.pictures + "ticket.bmp", 20, 20);
        p.f.dialogs.queueFile(p.pictures + "ticket.bmp");
        // The message count is taken first so the next click can be shown to add none.
        const int messages = p.f.dialogs.messages.size();
        click(p.w, "cmdDPNew");
        QCOMPARE(p.f.dialogs.messages.size(), messages);
        QCOMPARE(p.rows(), (QStringList{"1:gig.jpg:Knebworth #1", "2:ticket.bmp:Knebworth #2"}));
        QCOMPARE(p.label("lblDPrec"), QString("2"));

        // Not an image: "Not a valid image file!", nothing added.
        const QString text = p.outside + "notes.jpg";
        // The file has a .jpg name but text content, so only reading it as an image can reject it.
        QFile t(text);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("not a picture");
        t.close();
        p.f.dialogs.queueFile(text);
        click(p.w, "cmdDPNew");
        QCOMPARE(p.f.dialogs.lastMessage().text, QString("Not a valid image file!"));
        QCOMPARE(p.rows().size(), 2);
        QVERIFY(!QFile::exists(p.pictures + "notes.jpg"));
    }

    void droppingTakesImagesOnlyAndNumbersOn() {
        DatePictures p;
        writeImage(p.pictures + "first.jpg", 8, 8);
        p.addRow("first.jpg");
        p.box().FillPictures();
        QStringList files;
        // ".JPG" is in upper case, so the extension check ignores case.
        for (const char* n : {"a.jpg", "b.jpeg", "c.JPG"})
            files << writeImage(p.outside + n, 16, 12);
        QFile txt(p.outside + "setlist.txt");
        QVERIFY(txt.open(QIODevice::WriteOnly));
        txt.close();
        // The text file goes in at index 1, between accepted images, and the numbering still runs
        // 2, 3, 4 without a gap.
        files.insert(1, txt.fileName());
        // replace() changes only the returned path, so this list entry names plan.wmf, which was
        // never written to disk; it adds no row.
        files << writeImage(p.outside + "plan.bmp", 4, 4).replace(".bmp", ".wmf");
        QVERIFY(dropFiles(p.image(), files));
        QCOMPARE(p.rows(), (QStringList{"1:first.jpg:x", "2:a.jpg:Knebworth #2",
                                        "3:b.jpeg:Knebworth #3", "4:c.JPG:Knebworth #4"}));
        QCOMPARE(p.label("lblDPrec"), QString("4"));
        QVERIFY(p.f.dialogs.messages.isEmpty());

        // While an entry mode is on nothing is taken.
        QVERIFY(p.w->editLock().enter("Entering New Date details ..."));
        const int beeps = p.f.dialogs.beeps;
        // dropFiles returns false for the refused drop, and the refusal costs exactly one beep.
        QVERIFY(!dropFiles(p.image(), {writeImage(p.outside + "late.jpg", 4, 4)}));
        QCOMPARE(p.f.dialogs.beeps, beeps + 1);
        QCOMPARE(p.rows().size(), 4);
    }

    void deletingRenumbersAndAsksAboutTheFile() {
        DatePictures p;
        for (const char* n : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) {
            writeImage(p.pictures + n, 8, 8);
            p.addRow(n);
        }
        p.box().FillPictures();
        // One step forward makes b.jpg the shown picture, so b.jpg is what Delete acts on.
        p.box().stepForward();
        // Answers are queued before the click that asks; Cancel leaves all four rows, and Cancel
        // is also the dialog's default.
        p.f.dialogs.queueAnswer(MsgAnswer::Cancel);
        click(p.w, "cmdDPDelete");
        QCOMPARE(p.rows().size(), 4);
        QCOMPARE(p.f.dialogs.lastMessage().title, QString("Delete Date picture?"));
        QCOMPARE(p.f.dialogs.lastMessage().text,
                 QString("Delete Date picture and delete from hard disk (Yes)\ror just remove "
                         "link but don't delete image (No)\ror Cancel?"));
        QCOMPARE(p.f.dialogs.lastMessage().defaultAnswer, MsgAnswer::Cancel);

        p.f.dialogs.queueAnswer(MsgAnswer::Yes);
        click(p.w, "cmdDPDelete");
        // Yes removes both the row and b.jpg, and c and d are renumbered from 3 and 4 to 2 and 3.
        QCOMPARE(p.rows(), (QStringList{"1:a.jpg:x", "2:c.jpg:x", "3:d.jpg:x"}));
        QVERIFY(!QFile::exists(p.pictures + "b.jpg"));
        QCOMPARE(p.label("lblDPmax"), QString("3"));

        // After that delete the box shows a.jpg at ctr 1, so No now unlinks a.jpg but keeps its
        // file.
        p.f.dialogs.queueAnswer(MsgAnswer::No);
        click(p.w, "cmdDPDelete");
        QCOMPARE(p.rows(), (QStringList{"1:c.jpg:x", "2:d.jpg:x"}));
        QVERIFY(QFile::exists(p.pictures + "a.jpg"));
    }

    // The row's Picture holds a parent-directory step, and a real image is written at the fixture
    // root, so only refusing such names keeps it from loading.
    void aRowNamingAPathIsNeverShownOpenedOrDeleted() {
        DatePictures p;
        const QString secret = QString::fromStdString(p.f.dir.path()) + "x.jpg";
        writeImage(secret, 8, 8);
        p.addRow("../x.jpg");
        p.box().FillPictures();
        QCOMPARE(p.f.dialogs.lastMessage().text, QString("Error loading image!"));
        QCOMPARE(p.f.dialogs.lastMessage().title, QString("Image not loaded!"));
        QVERIFY(p.box().shownImage().isNull());

        // Double-click, Copy and Delete are all tried on the refused row: no document opens, the
        // clipboard gets no image, and Yes on Delete drops only the row while the file survives.
        QTest::mouseDClick(p.image(), Qt::LeftButton);
        QVERIFY(p.f.dialogs.documentsOpened.isEmpty());
        click(p.w, "cmdDPCopy");
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
        p.f.dialogs.queueAnswer(MsgAnswer::Yes);
        click(p.w, "cmdDPDelete");
        QVERIFY(p.rows().isEmpty());
        QVERIFY(QFile::exists(secret));
        // No pictures: no title box, Delete and Copy disabled.
        QVERIFY(child<QLineEdit>(p.w, "txtPicTitle")->isHidden());
        // With no rows left, Delete and Copy are switched off.
        QVERIFY(!child<QPushButton>(p.w, "cmdDPDelete")->isEnabled());
        QVERIFY(!child<QPushButton>(p.w, "cmdDPCopy")->isEnabled());
    }

    void viewingAndCopyingUseTheShownPicture() {
        DatePictures p;
        // The apostrophe and the double quotes in the name have to survive both the SQL and the
        // file URL built for viewing.
        writeImage(p.pictures + "it's \"live\".png", 30, 20);
        p.addRow("it's \"live\".png");
        p.box().FillPictures();
        // Clearing the clipboard first means a stale image cannot make the size check pass.
        QGuiApplication::clipboard()->clear();
        click(p.w, "cmdDPCopy");
        QCOMPARE(QGuiApplication::clipboard()->image().size(), p.box().shownImage().size());
        QTest::mouseDClick(p.image(), Qt::LeftButton);
        QCOMPARE(p.f.dialogs.documentsOpened,
                 QStringList{QUrl::fromLocalFile(p.pictures + "it's \"live\".png").toString()});
        // A failing open result makes the second double-click report "Viewer not found!" instead
        // of opening anything.
        p.f.dialogs.setOpenDocumentResult({false, 31, "none"});
        QTest::mouseDClick(p.image(), Qt::LeftButton);
        QCOMPARE(p.f.dialogs.lastMessage().title, QString("Viewer not found!"));

        // The title box writes the edited title.
        type(child<QLineEdit>(p.w, "txtPicTitle"), "Stage 'left'");
        // FillPictures reloads from the library, so the edited title must already be written by
        // then.
        p.box().FillPictures();
        QCOMPARE(p.rows(), QStringList{"1:it's \"live\".png:Stage 'left'"});
    }
};

// QTEST_MAIN supplies the main() that runs every private slot in order.
QTEST_MAIN(PicturesTabTest)
#include "pictures_tab_test.moc"
