// A finished text report shown read-only inside the program, with Print
// and "Save as PDF" through Qt's print support.
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace gv {

class AppContext;

class ReportViewer : public QWidget {
    Q_OBJECT
public:
    // Shows the report file `path`; the window deletes itself when closed.
    ReportViewer(AppContext& ctx, const QString& path, QWidget* parent = nullptr);

    QString text() const;
    // Writes the report as a PDF file; false after telling the user why not.
    bool saveAsPdf(const QString& pdfPath);

private:
    void print();
    void choosePdf();

    AppContext& ctx_;
    QString path_;
    QPlainTextEdit* txtReport_;
};

} // namespace gv
