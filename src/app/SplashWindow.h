// The splash window (frmSplash): shown while the program starts, and as the
// About window afterwards.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace gv {

class AppContext;

class SplashWindow : public QDialog {
    Q_OBJECT
public:
    // startingUp: the start-up splash (no Ok button, no database line);
    // otherwise the About window.
    SplashWindow(AppContext& ctx, bool startingUp, QWidget* parent = nullptr);

    // Starts tmrSplash (1500 ms); waiting() is true until it has fired once.
    void startTimer();
    bool waiting() const { return waiting_; }

    // "Gigvault Version 0.1.0 - 13 December 2026, 08:30"
    static QString versionLine();
    // The first "SplashPic.*" in a folder; empty when there is none.
    static QString findSplashPicture(const QString& dir);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool loadPicture(const QString& dir);

    QLabel* imgSplash_;
    QLabel* lblDatabase_;
    QPushButton* cmdOK_;
    QTimer* tmrSplash_;
    bool waiting_ = false;
};

} // namespace gv
