// The Import/Export window (frmImport): a fixed frame with three tabs,
// Export, Import and Linkup, each a class of its own. A tab that works
// (exporting, importing, building the unlinked list) disables the others.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <functional>

class QProgressBar;
class QTabWidget;

namespace gv {

class AppContext;
class LongOperation;
class PanelStatusBar;
class ExportTab;
class ImportTab;
class LinkupTab;

inline constexpr const char* kImportWindow = "frmImport";

class ImportWindow : public QWidget {
    Q_OBJECT
public:
    enum Tab { Export = 0, Import = 1, Linkup = 2 };

    explicit ImportWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~ImportWindow() override;

    AppContext& ctx() { return ctx_; }
    // First panel of the status bar, repainted at once.
    void setStatus(const QString& text);
    // While a tab works the other two are unavailable.
    void setWorking(Tab tab, bool working);
    // The tab's Close buttons.
    void closeWindow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tabChanged(int index);

    AppContext& ctx_;
    QTabWidget* sstImport_ = nullptr;
    PanelStatusBar* stsImport_ = nullptr;
    ExportTab* export_ = nullptr;
    ImportTab* import_ = nullptr;
    LinkupTab* linkup_ = nullptr;
    bool placed_ = false;
};

// The progress bar of a tab's long work, hidden until the work runs.
QProgressBar* hiddenProgressBar(QWidget* parent, const char* name);
// Shows value of max on the bar (a max below 1 counts as 1).
void showProgress(QProgressBar* bar, int value, int max);

// Long work lets events through and redraws its progress at most every few
// hundredths of a second: often enough that Stop, Pause and Esc answer at
// once, seldom enough that the window does not slow the work down.
class ProgressPacer {
public:
    bool due() {
        if (timer_.isValid() && timer_.elapsed() < kIntervalMs) return false;
        timer_.restart();
        return true;
    }
    // The next call is due (after the user answered, say).
    void reset() { timer_.invalidate(); }

    static constexpr qint64 kIntervalMs = 40;

private:
    QElapsedTimer timer_;
};

// The progress callback of long work: paced, it shows value of max on
// `bar` and lets events through.
std::function<void(int value, int max)> pacedProgress(QProgressBar* bar, LongOperation& op);

} // namespace gv
