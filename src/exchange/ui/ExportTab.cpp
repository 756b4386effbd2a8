/*
 * Builds the Export tab and writes the whole open library into an update file the user picks. go()
 * checks that a library is open, asks for the target file, confirms an overwrite and has the path
 * checked, then hands it to run(). run() switches the buttons into their working state and calls
 * ExportLibrary synchronously inside a LongOperation, with host callbacks that carry status text,
 * progress and cancellation between the export core and this window. The cancel_ flag is set by
 * Cancel or stopWork() and is only read back through host.cancelled.
 */
#include "exchange/ui/ExportTab.h"

#include "app/AppContext.h"
#include "app/Widgets.h"
#include "exchange/Export.h"
#include "exchange/ui/ImportWindow.h"
#include "store/LibraryFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>

namespace gv {

ExportTab::ExportTab(ImportWindow& window) : window_(window) {
    setObjectName("tabExport");
    setAutoFillBackground(true); // progress steps repaint only their own controls
    auto* grid = new QGridLayout(this);
    auto* lbl = new QLabel("Select go to begin exporting tables to a text file.", this);
    lbl->setObjectName("lblExport");
    grid->addWidget(lbl, 0, 0, 1, 3);
    prgExport_ = hiddenProgressBar(this, "prgExport");
    grid->addWidget(prgExport_, 1, 0, 1, 3);
    cmdGo_ = namedButton(this, "cmdGo", "&Go");
    cmdCancel_ = namedButton(this, "cmdCancel", "&Cancel");
    cmdCancel_->hide();
    cmdEClose_ = namedButton(this, "cmdEClose", "C&lose");
    grid->addWidget(cmdGo_, 2, 0);
    grid->addWidget(cmdCancel_, 2, 1);
    grid->addWidget(cmdEClose_, 2, 2);
    grid->setRowStretch(3, 1);
    connect(cmdGo_, &QPushButton::clicked, this, &ExportTab::go);
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cancel_ = true; });
    connect(cmdEClose_, &QPushButton::clicked, this, [this] { window_.closeWindow(); });
}

void ExportTab::go() {
    AppContext& ctx = window_.ctx();
    if (!ctx.hasLibrary()) return ctx.dialogs().beep();
    cmdEClose_->setEnabled(false);
    // The guard turns Close back on at every exit from go(): a cancelled dialog, a refused
    // overwrite, a failed check, or the end of run().
    auto enableClose = qScopeGuard([this] { cmdEClose_->setEnabled(true); });
    auto& d = ctx.dialogs();
    auto file =
        d.saveFile({kExportFileTitle, QString(), "Updates.txt", kUpdateFileFilter, 0, false});
    if (!file || file->isEmpty()) return;
    // An existing file is overwritten only on an explicit Yes, and No is the default button.
    if (QFileInfo::exists(*file) && d.ask(*file + kExportOverwriteSuffix, kExportOverwriteTitle,
                                          MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
        return;
    // The check's status goes through the session's report, and when report yields false the
    // export never starts.
    if (!ctx.session().report(CheckOutputFile(ss(*file), ctx.libraries.programDir))) return;
    run(*file);
}

void ExportTab::run(const QString& file) {
    AppContext& ctx = window_.ctx();
    // Cleared at each run so that a Cancel from the last export does not stop this one at once.
    cancel_ = false;
    cmdCancel_->show();
    cmdGo_->setEnabled(false);
    window_.setWorking(ImportWindow::Export, true);
    prgExport_->setRange(0, 1);
    prgExport_->setValue(1);
    prgExport_->show();
    ExportResult r;
    {
        // The callbacks capture op by reference, so they may only be called inside this block,
        // which ExportLibrary returns from before op is destroyed.
        LongOperation op(ctx, &window_);
        ExportHost host;
        host.status = [this, &op](const std::string& t) {
            window_.setStatus(qs(t));
            op.step();
        };
        host.progress = pacedProgress(prgExport_, op);
        // Cancel, Esc through stopWork(), or the operation's own stop request all end the export.
        host.cancelled = [this, &op] { return cancel_ || op.stopRequested(); };
        r = ExportLibrary(ctx.libraryPath(), ss(file), host);
    }
    cmdCancel_->hide();
    cmdGo_->setEnabled(true);
    window_.setWorking(ImportWindow::Export, false);
    prgExport_->hide();
    window_.setStatus({});
    // A failure goes to the session's report. Only a successful export shows its message as
    // information.
    if (!r.status) {
        ctx.session().report(r.status);
        return;
    }
    ctx.dialogs().inform(qs(r.status.message), qs(r.status.title), MsgIcon::Information, true);
}

} // namespace gv
