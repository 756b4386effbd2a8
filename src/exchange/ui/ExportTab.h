// The Export tab: the whole open library into an update file, with
// progress in the status bar and a Cancel button.
#pragma once

#include <QWidget>

class QProgressBar;
class QPushButton;

namespace gv {

class ImportWindow;

class ExportTab : public QWidget {
    Q_OBJECT
public:
    explicit ExportTab(ImportWindow& window);
    // Esc: ends a running export after the record it writes.
    void stopWork() { cancel_ = true; }

private:
    void go();
    void run(const QString& file);

    ImportWindow& window_;
    QPushButton* cmdGo_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdEClose_ = nullptr;
    QProgressBar* prgExport_ = nullptr;
    bool cancel_ = false;
};

} // namespace gv
