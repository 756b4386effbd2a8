// Times the Songs window on a library (run offscreen):
//
//   QT_QPA_PLATFORM=offscreen gv-bench-songs-window LIBRARY.mdb [MOVES]
//
// 1. opening the window and showing the song list;
// 2. moving to another song with the "Dates" tab in front and with the
//    "Recordings" tab in front (lyric sets, the tab's rows and, for the
//    recordings, the date filter reloaded).
// Make the library with gv-genlib (the default size is the large library).
#include "app/AppContext.h"
#include "app/DialogService.h"
#include "songs/ui/SongsWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace gv;
using Clock = std::chrono::steady_clock;

namespace {

// Answers every question with its default and shows nothing.
class QuietDialogs : public DialogService {
public:
    int messages = 0;
    void beep() override {}
    MsgAnswer message(const MessageRequest& r) override {
        ++messages;
        std::fprintf(stderr, "message: %s / %s\n", qPrintable(r.title), qPrintable(r.text));
        return r.defaultAnswer;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> openFile(const FileRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileRequest&) override { return std::nullopt; }
    std::optional<QString> chooseDirectory(const QString&, const QString&) override {
        return std::nullopt;
    }
    int execDialog(QDialog*) override { return 0; }
    LaunchResult startProgram(const QString&, const QStringList&) override { return {}; }
    bool canOpenDocument(const QString&) override { return false; }
    LaunchResult openDocument(const QString&) override { return {}; }
    LaunchResult openUrl(const QString&) override { return {}; }
    void showHelp(const QString&) override {}
    LaunchResult playSound(const QString&) override { return {}; }
    void stopSound() override {}
    void endProgram(int) override {}
};

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void report(const char* what, std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    std::printf("%-44s median %8.2f ms   max %8.2f ms   (%zu runs)\n", what, runs[runs.size() / 2],
                runs.back(), runs.size());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gv-bench-songs-window LIBRARY.mdb [MOVES]\n");
        return 2;
    }
    const QFileInfo lib(argv[1]);
    const int moves = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;

    QuietDialogs dialogs;
    AppContext ctx(&dialogs, lib.absolutePath() + "/");
    ctx.libraries.rescan();
    ctx.libraries.current = -1;
    for (int i = 0; i < ctx.libraries.count(); ++i)
        if (QFileInfo(QString::fromStdString(
                ctx.libraries.libraries[static_cast<size_t>(i)].file)) == lib)
            ctx.libraries.current = i;
    if (!ctx.hasLibrary()) {
        std::fprintf(stderr, "%s is not a library of its folder\n", argv[1]);
        return 1;
    }
    ctx.loadLibrarySettings();
    QMainWindow main;
    auto* mdi = new QMdiArea(&main);
    main.setCentralWidget(mdi);
    main.resize(1280, 900);
    main.show();
    ctx.setMainWindow(&main);
    ctx.setMdiArea(mdi);

    auto t0 = Clock::now();
    auto* w = qobject_cast<SongsWindow*>(ctx.ShowChildWindow("frmSongs"));
    QApplication::processEvents();
    const double open = ms(Clock::now() - t0);
    if (!w) {
        std::fprintf(stderr, "the Songs window did not open\n");
        return 1;
    }
    auto* grid = w->findChild<QTableView*>("flxSongs");
    auto* tabs = w->findChild<QTabWidget*>("sstSongs");
    const int songs = grid->model()->rowCount();
    std::printf("library %s: %d songs\n", argv[1], songs);
    report("open the Songs window and show the list", {open});

    for (int tab : {1, 2}) {
        tabs->setCurrentIndex(tab);
        std::vector<double> runs;
        for (int i = 0; i < moves && songs > 1; ++i) {
            const int row = (i * 37 + tab) % songs;
            t0 = Clock::now();
            grid->setCurrentIndex(grid->model()->index(row, 0));
            QApplication::processEvents();
            runs.push_back(ms(Clock::now() - t0));
        }
        if (!runs.empty())
            report(tab == 1 ? "move to another song (Dates tab in front)"
                            : "move to another song (Recordings tab)",
                   runs);
    }
    w->close();
    return dialogs.messages == 0 ? 0 : 1;
}
