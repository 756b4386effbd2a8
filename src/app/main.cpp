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

int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    // GV_START_BENCH=1 times the start for the benchmark: the splash does
    // not wait out its minimum time; the program prints the milliseconds
    // since it started when the main window has shown, and again when the
    // default library's windows are open and the event loop is idle, then
    // closes the main window as the collector's exit does.
    const bool startBench = qEnvironmentVariableIntValue("GV_START_BENCH") == 1;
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
        QTimer::singleShot(0, &app, [since] {
            std::printf("main window shown after %lld ms\n", since());
            std::fflush(stdout);
        });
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
