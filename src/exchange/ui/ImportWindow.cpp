/*
 * Builds the Import/Export window and the helpers its tabs share for showing progress during long
 * work. The constructor puts the Export, Import and Linkup tabs into a tab widget over a status
 * bar. While one tab works, setWorking locks the other tabs. Esc asks all three tabs to stop. On
 * its first show the window fixes the size of its MDI frame and centres it. pacedProgress gives
 * long work a progress callback that redraws the bar only when its own ProgressPacer says a redraw
 * is due.
 */
#include "exchange/ui/ImportWindow.h"

#include "app/AppContext.h"
#include "app/StatusPanel.h"
#include "app/Widgets.h"
#include "exchange/ui/ExportTab.h"
#include "exchange/ui/ImportTab.h"
#include "exchange/ui/LinkupTab.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gv {

namespace {

ChildWindowOptions importWindowOptions() {
    ChildWindowOptions o;
    o.helpPage = "Import.htm";
    return o;
}

// Registers the factory under kImportWindow, with the window's help page, when the program starts
// up.
ChildWindowRegistrar importRegistrar(
    kImportWindow, [](AppContext& ctx) -> QWidget* { return new ImportWindow(ctx); },
    importWindowOptions());

} // namespace

ImportWindow::ImportWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(kImportWindow);
    setWindowTitle("Import/Export");
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    sstImport_ = new QTabWidget(this);
    sstImport_->setObjectName("sstImport");
    // Each tab gets this window, so it can reach the context, the status bar, setWorking and
    // closeWindow.
    export_ = new ExportTab(*this);
    import_ = new ImportTab(*this);
    linkup_ = new LinkupTab(*this);
    // The tabs are added in the order of the Tab enum, so Export, Import and Linkup get the tab
    // indices 0, 1 and 2; setWorking and tabChanged rely on this.
    sstImport_->addTab(export_, "Export");
    sstImport_->addTab(import_, "Import");
    sstImport_->addTab(linkup_, "Linkup");
    layout->addWidget(sstImport_, 1);
    stsImport_ = new PanelStatusBar(2, this);
    stsImport_->setObjectName("stsImport");
    stsImport_->setSizeGripEnabled(false);
    layout->addWidget(stsImport_);
    addTabKeys(sstImport_, this);
    // Esc stops the work that runs, as the tabs' Cancel and Stop buttons do.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With this context, Esc fires only while the focus is inside this window. It calls stopWork
    // on every tab, including tabs that are idle.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        export_->stopWork();
        import_->stopWork();
        linkup_->stopWork();
    });
    connect(sstImport_, &QTabWidget::currentChanged, this, &ImportWindow::tabChanged);
    import_->setCountdownLabel(stsImport_->panel(2));
    // A fixed single border: the window keeps the size its tabs need.
    setFixedSize(sizeHint());
}

ImportWindow::~ImportWindow() = default;

QProgressBar* hiddenProgressBar(QWidget* parent, const char* name) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setTextVisible(false);
    bar->hide();
    return bar;
}

void showProgress(QProgressBar* bar, int value, int max) {
    // A max below 1 becomes 1, and the value is clamped into 0..max. For example, (7, 5) shows 5
    // of 5, (-1, 5) shows 0 of 5, and (3, 0) shows a full bar of 1.
    max = std::max(1, max);
    if (bar->maximum() != max || bar->minimum() != 0) bar->setRange(0, max);
    bar->setValue(std::clamp(value, 0, max));
}

std::function<void(int, int)> pacedProgress(QProgressBar* bar, LongOperation& op) {
    // The pacer is captured by value in a mutable lambda, so each callback has its own timer. The
    // first call is always due, because the timer has not been started yet. The operation is held
    // by reference, so it must outlive every call of the callback.
    return [bar, &op, pacer = ProgressPacer()](int value, int max) mutable {
        if (!pacer.due()) return;
        showProgress(bar, value, max);
        op.step();
    };
}

void ImportWindow::setStatus(const QString& text) {
    stsImport_->setStatus(text);
}

void ImportWindow::setWorking(Tab tab, bool working) {
    // The working tab stays enabled and every other tab is turned off, or turned back on when
    // working is false.
    for (int t = 0; t < sstImport_->count(); ++t)
        if (t != tab) sstImport_->setTabEnabled(t, !working);
}

void ImportWindow::closeWindow() {
    // Closes the enclosing frame that frameOf returns, not only this widget.
    frameOf(this)->close();
}

void ImportWindow::tabChanged(int index) {
    // Linkup refreshes its library list each time it comes to the front.
    if (index == Linkup) linkup_->activated();
}

// The MDI frame gets a title bar with a minimise button only (closed with
// the tabs' Close buttons), and the window opens in the middle.
void ImportWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The frame is set up only on the first show, so a later show, such as a restore after
    // minimising, keeps the place the user gave the window.
    if (placed_) return;
    placed_ = true;
    QWidget* frame = frameOf(this);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
        // setWindowFlags hides the sub-window in Qt, which is why sub->show() follows.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowMinimizeButtonHint);
        sub->setOption(QMdiSubWindow::RubberBandResize, false);
        sub->adjustSize();
        sub->setFixedSize(sub->sizeHint());
        if (QMdiArea* area = sub->mdiArea()) {
            const QSize room = area->viewport()->size();
            // Centres the frame in the viewport. A viewport of 1000x700 and a frame of 400x300
            // give (300, 200). A frame larger than the viewport is placed at 0.
            sub->move(std::max(0, (room.width() - sub->width()) / 2),
                      std::max(0, (room.height() - sub->height()) / 2));
        }
        sub->show();
    } else {
        centreOnScreen(this);
    }
}

} // namespace gv
