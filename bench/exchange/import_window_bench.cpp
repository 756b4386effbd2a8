// Times an import driven through the Import/Export window (run offscreen):
//
//   QT_QPA_PLATFORM=offscreen gv-bench-import-window LIBRARY.mdb UPDATEFILE LOG
//
// Starts the import with "&Start" as the user does, answers "&Add" to every
// question, and reports the wall time from the click to the closing message.
// importwin-bench.sh compares it with the same import through gigvault-cli.
#include "exchange/ui/ImportTab.h"
#include "exchange/ui/ImportWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "../support/WindowBenchHost.h"

using namespace gv;
using namespace gv::bench;

namespace {
// Chooses the update file for "&Start".
class FileDialogs : public QuietDialogs {
public:
    QString file;
    std::optional<QString> pickOpenFile(const FileRequest&) override { return file; }
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: gv-bench-import-window LIBRARY.mdb UPDATEFILE LOG\n");
        return 2;
    }
    FileDialogs dialogs;
    dialogs.file = QString::fromLocal8Bit(argv[2]);
    const QFileInfo lib(argv[1]);
    AppContext ctx(&dialogs, lib.absolutePath() + "/");
    ctx.libraries.rescan();
    for (int i = 0; i < ctx.libraries.count(); ++i)
        if (QFileInfo(QString::fromStdString(ctx.libraries.libraries[size_t(i)].file)) == lib)
            ctx.libraries.current = i;
    if (!ctx.hasLibrary()) {
        std::fprintf(stderr, "%s is not a library of its folder\n", argv[1]);
        return 1;
    }
    QMainWindow main;
    auto* mdi = new QMdiArea(&main);
    main.setCentralWidget(mdi);
    main.resize(1280, 900);
    main.show();
    ctx.setMainWindow(&main);
    ctx.setMdiArea(mdi);

    auto* w = qobject_cast<ImportWindow*>(ctx.ShowChildWindow(kImportWindow));
    if (!w) return 1;
    auto* tab = w->findChild<ImportTab*>();
    int questions = 0;
    QObject::connect(tab, &ImportTab::questionShown, tab, [&] {
        ++questions;
        QTimer::singleShot(0, w, [w] { w->findChild<QPushButton*>("cmdAdd")->click(); });
    });
    w->findChild<QLineEdit*>("txtFileName")->setText(QString::fromLocal8Bit(argv[3]));
    QApplication::processEvents();
    auto t0 = Clock::now();
    w->findChild<QPushButton*>("cmdIGo")->click();
    const double secs = ms(Clock::now() - t0) / 1000.0;
    std::printf("window import: %.2f s, %d questions answered, %d messages\n", secs, questions,
                dialogs.messages);
    return 0;
}
