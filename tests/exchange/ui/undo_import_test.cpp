// "Undo last import" in the Import tab: what it shows, the confirmation,
// and the open windows coming back on the library put back.
#include "exchange/ui/ImportTab.h"
#include "exchange/ui/ImportWindow.h"

#include "app/AppContext.h"
#include "app/ChildWindows.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace gv;
using gv::test::AppFixture;
using gv::test::child;

namespace {

ImportWindow* importTab(AppFixture& f) {
    // Fails the whole run if the window for kImportWindow is not an ImportWindow, then shows the
    // page at index 1.
    auto* w = qobject_cast<ImportWindow*>(f.ctx->ShowChildWindow(kImportWindow));
    if (!w) qFatal("the Import/Export window did not open");
    child<QTabWidget>(w, "sstImport")->setCurrentIndex(1);
    return w;
}

int64_t dates(AppFixture& f) {
    return f.openLibrary()->scalar("SELECT COUNT(*) FROM Dates").toInt();
}

// A window that shows the number of concerts it read through the session
// when it opened.
constexpr const char* kProbe = "frmProbe";
void registerProbe() {
    // The factory runs each time the window is shown. The label holds the count at that moment and
    // is never updated, so a new count needs a close and a reopen.
    registerChildWindow(kProbe, [](AppContext& ctx) -> QWidget* {
        auto* l = new QLabel;
        l->setObjectName("lblDates");
        // With no library open in the session, the label stays empty instead of showing a number.
        if (Database* db = ctx.session().db())
            l->setText(QString::number(db->scalar("SELECT COUNT(*) FROM Dates").toInt()));
        return l;
    });
}

QString probeText(AppFixture& f) {
    // Returns "closed" when no kProbe window is open, so a comparison fails visibly instead of
    // touching a null pointer.
    QWidget* w = f.ctx->windows().find(kProbe);
    return w ? static_cast<QLabel*>(w)->text() : QString("closed");
}

} // namespace

class UndoImportTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QStandardPaths::setTestModeEnabled(true); }
    void undoAsksThenRestoresAndReopens();
};

void UndoImportTest::undoAsksThenRestoresAndReopens() {
    AppFixture f;
    const std::string file = f.dir.file("u.txt");
    gv::test::writeFile(file, "[Dates]\r\n2\r\n800102,2,\"Jan\",1980\r\n\"Hall\"\r\n\"\"\r\n"
                              "800103,3,\"Jan\",1980\r\n\"Barn\"\r\n\"\"\r\n");
    registerProbe();
    f.ctx->ShowChildWindow(kProbe);
    QCOMPARE(probeText(f), QString("0"));
    ImportWindow* w = importTab(f);
    auto* undo = child<QPushButton>(w, "cmdUndoImport");
    QCOMPARE(undo->text(), QString("U&ndo last import"));

    // Nothing imported yet.
    undo->click();
    // Before any import, the button only informs and asks nothing; no answer is queued for it.
    QCOMPARE(f.dialogs.lastMessage().text, QString("There is no import to undo for this library."));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Undo last import"));

    child<QLineEdit>(w, "txtFileName")->setText(QString::fromStdString(f.dir.file("log.txt")));
    // The next file prompt is answered with the two-concert update file that cmdIGo imports.
    f.dialogs.queueFile(QString::fromStdString(file));
    child<QPushButton>(w, "cmdIGo")->click();
    QCOMPARE(dates(f), 2);
    // Reopened so the label reads the count after the import, 2.
    f.ctx->windows().close(kProbe);
    f.ctx->ShowChildWindow(kProbe);
    QCOMPARE(probeText(f), QString("2"));

    // No keeps everything; the question tells the file and what goes.
    f.dialogs.queueAnswer(MsgAnswer::No);
    undo->click();
    const auto question = f.dialogs.lastMessage();
    QCOMPARE(question.title, QString("Undo last import"));
    QVERIFY2(question.text.startsWith("Undo the import of '" + QString::fromStdString(file) +
                                      "' made on "),
             qPrintable(question.text));
    QVERIFY2(question.text.contains("Dates: 2 rows added"), qPrintable(question.text));
    // No is the default answer, so a question dismissed without choosing keeps the library.
    QCOMPARE(question.defaultAnswer, MsgAnswer::No);
    QCOMPARE(dates(f), 2);
    QVERIFY(f.ctx->IsWindowOpen(kImportWindow));

    // Yes: the library is put back and the open windows open again on it.
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    undo->click();
    QCOMPARE(f.dialogs.lastMessage().text,
             "The import of '" + QString::fromStdString(file) + "' was undone.");
    QCOMPARE(f.dialogs.lastMessage().title, QString("Import undone!"));
    QCOMPARE(dates(f), 0);
    QVERIFY(f.ctx->IsWindowOpen(kImportWindow));
    // The label shows 0 although the test did not reopen the probe. Undoing reopened the open
    // windows on the restored library.
    QCOMPARE(probeText(f), QString("0"));

    // Looked up again through the window list, because the Import window was reopened and the
    // earlier pointer may no longer be that window.
    auto* again = child<QPushButton>(f.ctx->windows().find(kImportWindow), "cmdUndoImport");
    again->click();
    QCOMPARE(f.dialogs.lastMessage().text, QString("There is no import to undo for this library."));
    QVERIFY(f.dialogs.unscripted().isEmpty());
    // Unregistered so the probe factory does not stay registered after this test.
    unregisterChildWindow(kProbe);
}

QTEST_MAIN(UndoImportTest)
#include "undo_import_test.moc"
