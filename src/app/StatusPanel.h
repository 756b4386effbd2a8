// Status bars with numbered panels, and the edit lock kept in a data
// window's first panel.
#pragma once

#include <QList>
#include <QStatusBar>
#include <QString>

class QLabel;

namespace gv {

class DialogService;

// A status bar of `panels` text panels (objectNames <bar>Panel1, ...); the
// first one stretches.
class PanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit PanelStatusBar(int panels = 1, QWidget* parent = nullptr);
    int panelCount() const { return panels_.size(); }
    // Panels are numbered from 1.
    QLabel* panel(int number) const;
    void setPanelText(int number, const QString& text);
    QString panelText(int number) const;
    // The first panel, repainted at once (progress texts of long work).
    void setStatus(const QString& text);
    QString status() const { return panelText(1); }

private:
    QList<QLabel*> panels_;
};

// The edit lock of a data window: the text of the first status panel,
// empty while browsing, "Entering New ..." during an entry mode.
class EditLock {
public:
    EditLock(PanelStatusBar* bar, DialogService* dialogs) : bar_(bar), dialogs_(dialogs) {}

    bool locked() const { return !text().isEmpty(); }
    QString text() const { return bar_->panelText(1); }
    // Starts an entry mode: false (with a beep) when another one is on.
    bool enter(const QString& modeText);
    // Back to browsing.
    void release() { bar_->setPanelText(1, QString()); }
    // True when an entry mode is on (after beeping): the command must not run.
    bool refuseWhenLocked();

private:
    PanelStatusBar* bar_;
    DialogService* dialogs_;
};

} // namespace gv
