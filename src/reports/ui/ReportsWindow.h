// frmRept, the Reports window: the report kind and sub-type, the libraries
// and the file on the "Report type" tab, the options pages on the "Options"
// tab, the status panels and the progress bar while a run writes. The run
// itself is the core's (reports/ReportRun.h); this window answers its
// questions and shows its progress.
#pragma once

#include "reports/ReportRun.h"

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QCloseEvent;
class QEventLoop;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace gv {

class AppContext;
class LongOperation;
class PanelStatusBar;
class ReportOptionsPage;

inline constexpr const char* kReportsWindow = "frmRept";

class ReportsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReportsWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~ReportsWindow() override;

    bool running() const { return op_ != nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class ReportsRunHost;

    void buildMenus(QMenuBar* bar);
    QWidget* buildTypeTab();
    QWidget* buildOptionsTab();
    void chooseKind(int kind);
    void clearProgress();
    void choosePath();
    void start();
    void cancelClicked();
    void finishRun(const reports::RunResult& result);
    void offerToShow(const std::string& path);

    // The options protocol: shows the page and waits for Con&tinue or &Cancel
    // (closing the window or Stop answer Cancel).
    reports::OptionsAnswer waitForOptions(reports::OptionsPage page, const LibraryEntry& library,
                                          reports::ReportJob& job);

    AppContext& ctx_;
    QTabWidget* sstReports_ = nullptr;
    PanelStatusBar* stsReports_ = nullptr;
    QLineEdit* txtPathname_ = nullptr;
    QButtonGroup* optRep_ = nullptr;
    QListWidget* lstRepType_ = nullptr;
    QListWidget* lstLibrary_ = nullptr;
    QLabel* lblProgress_ = nullptr;
    QProgressBar* prgRept_ = nullptr;
    QPushButton* cmdGo_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QPushButton* cmdCont_ = nullptr;
    QPushButton* cmdOCancel_ = nullptr;
    QPointer<ReportOptionsPage> page_;
    LongOperation* op_ = nullptr;
    QEventLoop* wait_ = nullptr;
    int answer_ = 0; // 0 waiting, 1 Con&tinue, 2 &Cancel
};

} // namespace gv
