// Gigvault, the desktop program.
#include "app/AppContext.h"
#include "app/DialogService.h"
#include "app/LibrarySwitch.h"
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "app/Startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstring>

#ifndef GV_VERSION
#define GV_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    // --version answers without a display.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("gigvault %s\n", GV_VERSION);
            return 0;
        }
    QElapsedTimer started;
    started.start();
    // GV_START_BENCH times the start: the splash does not wait out its
    // minimum time; the program prints the milliseconds since it started
    // when the main window has shown and quits. With GV_START_BENCH=2 (the benchmark, which sets a
    // default library) it waits until the default library's windows are open and the event loop is
    // idle, prints that too, and leaves through the main window's close as the collector does.
    const int startBenchMode = qEnvironmentVariableIntValue("GV_START_BENCH");
    const bool startBench = startBenchMode == 1 || startBenchMode == 2;
    const bool waitForLibrary = startBenchMode == 2;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Gigvault");
    QApplication::setOrganizationName("Gigvault");
    QApplication::setApplicationDisplayName("Gigvault");
    QApplication::setQuitOnLastWindowClosed(false);

    gv::QtDialogService dialogs;
    const QString programDir = gv::programDirFromArguments(QApplication::arguments());
    gv::AppContext ctx(&dialogs, programDir);

    const QString folderProblem = gv::prepareLibraryFolder(programDir);
    if (!folderProblem.isEmpty())
        dialogs.inform(folderProblem, "Library folder", gv::MsgIcon::Warning, true);

    // The first start of a folder without libraries makes the demo library.
    gv::makeDemoOnFirstStart(programDir);

    gv::FolderLock lock(programDir);
    if (!lock.acquired()) {
        dialogs.fail(lock.message(), "Gigvault already running");
        return 1;
    }

    // The splash stays at least 1.5 seconds, and longer while the scan runs.
    auto* splash = new gv::SplashWindow(ctx, true);
    splash->show();
    QApplication::processEvents();
    splash->startTimer();
    gv::RescanLibraries(ctx);
    while (splash->waiting() && !startBench)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);

    gv::MainWindow main(ctx);
    QObject::connect(&main, &gv::MainWindow::closed, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    main.showMaximized();
    splash->close();
    delete splash;

    if (dialogs.exitRequested()) return dialogs.exitCode();
    if (startBench) {
        auto since = [&started] { return static_cast<long long>(started.elapsed()); };
        QTimer::singleShot(0, &app, [since, waitForLibrary] {
            std::printf("main window shown after %lld ms\n", since());
            std::fflush(stdout);
            if (!waitForLibrary) QApplication::quit();
        });
    }
    if (waitForLibrary) {
        auto since = [&started] { return static_cast<long long>(started.elapsed()); };
        QObject::connect(
            &ctx, &gv::AppContext::libraryReady, &app,
            [&main, since] {
                QTimer::singleShot(0, &main, [&main, since] {
                    std::printf("main window ready after %lld ms\n", since());
                    std::fflush(stdout);
                    main.close();
                });
            },
            Qt::SingleShotConnection);
        // No default library, or one that would not open: no figure.
        QTimer::singleShot(120000, &app, [] {
            std::fprintf(stderr, "the default library's windows did not open\n");
            QApplication::exit(1);
        });
    }
    return QApplication::exec();
}
