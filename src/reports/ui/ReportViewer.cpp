/*
 * Opens a report file into a read-only, fixed-width, unwrapped text view. Its Print and Save as
 * PDF buttons both print the view's document through a QPrinter, one to a printer chosen in a
 * dialog and one to a PDF file. Failures reach the user through the AppContext's dialog service.
 */
#include "reports/ui/ReportViewer.h"

#include "app/AppContext.h"
#include "app/Widgets.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

namespace gv {

ReportViewer::ReportViewer(AppContext& ctx, const QString& path, QWidget* parent)
    : QWidget(parent, Qt::Window), ctx_(ctx), path_(path) {
    setObjectName("frmReportView");
    // The window owns itself: closing it deletes it, so callers create it with new and never
    // delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Report - " + QFileInfo(path).fileName());
    auto* layout = new QVBoxLayout(this);
    txtReport_ = new QPlainTextEdit(this);
    txtReport_->setObjectName("txtReport");
    txtReport_->setReadOnly(true);
    txtReport_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtReport_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QFile file(path);
    // A file that cannot be opened leaves the view empty, with no message.
    if (file.open(QIODevice::ReadOnly)) {
        QString text = QString::fromUtf8(file.readAll());
        // Each CR LF in the file becomes a single line break in the view.
        text.replace("\r\n", "\n");
        txtReport_->setPlainText(text);
    }
    layout->addWidget(txtReport_, 1);
    auto* buttons = new QHBoxLayout;
    auto* cmdPrint = namedButton(this, "cmdPrint", "&Print");
    auto* cmdPdf = namedButton(this, "cmdPdf", "Save as PDF");
    auto* cmdClose = namedButton(this, "cmdClose", "&Close");
    buttons->addStretch(1);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdPdf);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(cmdPrint, &QPushButton::clicked, this, &ReportViewer::print);
    connect(cmdPdf, &QPushButton::clicked, this, &ReportViewer::choosePdf);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    resize(760, 560);
}

QString ReportViewer::text() const {
    return txtReport_->toPlainText();
}

void ReportViewer::print() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // A cancelled print dialog prints nothing.
    if (ctx_.dialogs().execDialog(&dialog) != QDialog::Accepted) return;
    txtReport_->document()->print(&printer);
}

void ReportViewer::choosePdf() {
    QFileInfo info(path_);
    FileRequest request;
    request.title = "Save as PDF";
    request.directory = info.absolutePath();
    // Proposes the report's folder and name with a .pdf suffix: "tour.txt" gives "tour.pdf".
    request.fileName = info.completeBaseName() + ".pdf";
    request.filter = "PDF (*.pdf)|*.pdf";
    request.mustExist = false;
    // Writes only when the user chose a file; the result of saveAsPdf is not used here.
    if (auto chosen = ctx_.dialogs().saveFile(request)) saveAsPdf(*chosen);
}

bool ReportViewer::saveAsPdf(const QString& pdfPath) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    txtReport_->document()->print(&printer);
    QFileInfo written(pdfPath);
    // Success is judged by the file: it must exist and be nonempty, since print returns no status.
    if (!written.exists() || written.size() == 0) {
        ctx_.dialogs().fail("Could not write " + pdfPath, "Save as PDF");
        return false;
    }
    return true;
}

} // namespace gv
