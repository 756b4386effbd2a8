// A library in the old Jet format in the Open Library window: its mark, the
// question before it is converted, and what No and a failed conversion
// leave behind.
#include "app/AppContext.h"
#include "app/OpenLibraryWindow.h"
#include "store/OldFormat.h"
#include "store/jet/JetConvert.h"
#include "support/ui/AppFixture.h"

#include <QListWidget>
#include <QtTest>

#include <filesystem>

using namespace gv;
using gv::test::AppFixture;

class OldLibraryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { jet::InstallOldFormatReader(); }

    void anOldLibraryIsMarkedAndConvertedOnlyOnYes() {
        AppFixture f({"Alpha"}, false, false);
        // A Jet file the title reader takes for the library "Old Band"; its
        // tables are those of a foreign database, so converting it fails.
        const std::string old = f.programDir() + "OLD.MDB";
        const std::string bytes = test::readFile(std::string(GV_TEST_DATA_DIR) + "/jet/nwind.mdb");
        test::writeFile(old, bytes);
        SetOldFormatTitleReader([](const std::string&) -> Result<LibraryTitle> {
            return LibraryTitle{true, true, true, std::string("Old Band")};
        });
        f.ctx->libraries.rescan();

        OpenLibraryWindow w(*f.ctx);
        auto* list = w.findChild<QListWidget*>("lstLibBox");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QString("Alpha"));
        QCOMPARE(list->item(1)->text(), QString("Old Band") + kOldFormatMark);

        const QString question = "This library is in the old format. Convert it now? The original "
                                 "is kept as OLD.MDB.jet.";
        struct Case {
            MsgAnswer answer;
            int messages; // the question, and the failure on Yes
        } cases[] = {{MsgAnswer::No, 1}, {MsgAnswer::Yes, 2}};
        for (const auto& c : cases) {
            f.dialogs.clear();
            f.dialogs.queueAnswer(c.answer);
            // A fresh window for each try: opening closes the window.
            OpenLibraryWindow again(*f.ctx);
            auto* l = again.findChild<QListWidget*>("lstLibBox");
            l->setCurrentRow(1);
            again.openSelected();
            QCOMPARE(f.dialogs.messages.size(), c.messages);
            QCOMPARE(f.dialogs.messages.first().text, question);
            QCOMPARE(f.dialogs.messages.first().title, QString(kConvertOldFormatTitle));
            if (c.answer == MsgAnswer::Yes)
                QVERIFY(f.dialogs.lastMessage().text.contains("has no library settings"));
            QVERIFY(!f.ctx->libraryOpen);
            QVERIFY(!f.ctx->hasLibrary());
            QCOMPARE(test::readFile(old), bytes);
            QVERIFY(!std::filesystem::exists(KeptOriginalPath(old)));
            QVERIFY(!std::filesystem::exists(f.programDir() + jet::kConvertWorkFile));
            QVERIFY(f.ctx->libraries
                        .libraries[static_cast<size_t>(f.ctx->libraries.indexOfName("Old Band"))]
                        .oldFormat);
        }
    }
};

QTEST_MAIN(OldLibraryTest)
#include "old_library_test.moc"
