// A library in the old Jet format in the Open Library window: its mark, the
// question before it is converted, and what No and a failed conversion
// leave behind; damaged Jet files in the folder at the program's start.
#include "app/AppContext.h"
#include "app/LibrarySwitch.h"
#include "app/OpenLibraryWindow.h"
#include "store/OldFormat.h"
#include "store/jet/JetConvert.h"
#include "support/DamagedJet.h"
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
        SetOldFormatTitleReader(
            [](const std::string&, std::vector<std::string>&) -> Result<LibraryTitle> {
                return LibraryTitle{true, true, true, std::string("Old Band")};
            });
        f.ctx->libraries.rescan();

        OpenLibraryWindow w(*f.ctx);
        auto* list = w.findChild<QListWidget*>("lstLibBox");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QString("Alpha"));
        QCOMPARE(list->item(1)->text(), QString("Old Band  (old format)"));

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
            QCOMPARE(f.dialogs.messages.first().title, QString("Old library format"));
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

    // The scan the program starts with, over a folder holding Jet files cut
    // inside a page and at a page boundary (the first kept libmdb spinning
    // for minutes): they are reported as damaged and the good library is
    // offered.
    void cutJetFilesDoNotKeepTheProgramFromStarting() {
        AppFixture f({"Alpha"}, false, false);
        const std::string nwind = test::readFile(std::string(GV_TEST_DATA_DIR) + "/jet/nwind.mdb");
        test::writeFile(f.programDir() + "MIDPAGE.MDB", nwind.substr(0, 1500000));
        test::writeFile(f.programDir() + "ATPAGE.MDB", test::cutJet(nwind, 732));
        f.dialogs.clear();
        RescanLibraries(*f.ctx);
        QCOMPARE(f.ctx->libraries.count(), 1);
        QCOMPARE(f.ctx->libraries.libraries[0].name, std::string("Alpha"));
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages.first().text,
                 QString("Errors occurred whilst examining database files.  "
                         "Check gigvault.log for details!"));
        const std::string log = test::readFile(f.programDir() + kScanLogName);
        QVERIFY(log.find("MIDPAGE.MDB is damaged") != std::string::npos);
        QVERIFY(log.find("ATPAGE.MDB is damaged") != std::string::npos);
    }
};

QTEST_MAIN(OldLibraryTest)
#include "old_library_test.moc"
