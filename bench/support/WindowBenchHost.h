// What the window benchmarks share: a dialog service that answers every
// question with its default and shows nothing, an application context on a
// library file with a main window and its MDI area, and the timing report.
#pragma once

#include "app/AppContext.h"
#include "app/DialogService.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace gv::bench {

using Clock = std::chrono::steady_clock;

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
    std::optional<QString> pickOpenFile(const FileRequest&) override { return std::nullopt; }
    std::optional<QString> pickSaveFile(const FileRequest&) override { return std::nullopt; }
    std::optional<QString> pickDirectory(const QString&, const QString&) override {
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

// The program around a window: the library `path` current, a 1280x900 main
// window with its MDI area.
class WindowBenchHost {
public:
    QuietDialogs dialogs;
    std::unique_ptr<AppContext> ctx;
    QMainWindow main;

    // False (after saying why on stderr) when `path` is not a library of
    // its folder.
    bool open(const char* path) {
        const QFileInfo lib(path);
        ctx = std::make_unique<AppContext>(&dialogs, lib.absolutePath() + "/");
        ctx->libraries.rescan();
        ctx->libraries.current = -1;
        for (int i = 0; i < ctx->libraries.count(); ++i)
            if (QFileInfo(QString::fromStdString(
                    ctx->libraries.libraries[static_cast<size_t>(i)].file)) == lib)
                ctx->libraries.current = i;
        if (!ctx->hasLibrary()) {
            std::fprintf(stderr, "%s is not a library of its folder\n", path);
            return false;
        }
        ctx->loadLibrarySettings();
        auto* mdi = new QMdiArea(&main);
        main.setCentralWidget(mdi);
        main.resize(1280, 900);
        main.show();
        ctx->setMainWindow(&main);
        ctx->setMdiArea(mdi);
        return true;
    }
};

inline double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline void report(const char* what, std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    std::printf("%-44s median %8.2f ms   max %8.2f ms   (%zu runs)\n", what, runs[runs.size() / 2],
                runs.back(), runs.size());
}

} // namespace gv::bench
