// The Information window's "About" tab: the library's general comment and
// the maintainer panel (Alt+F7), which clears the collector's own data from
// every library of the folder after writing a backup of each.
#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace gv {

class AppContext;
class InfoWindow;

class InfoAboutTab : public QWidget {
    Q_OBJECT
public:
    explicit InfoAboutTab(InfoWindow& window);

    void FillComment();
    // Writes an edited comment; false when that failed.
    bool saveComment();
    QString comment() const;

    // Alt+F7: the password panel.
    void showMaintainerPanel();
    void checkPassword();
    void cancelMaintainer();
    void updateLibraries();
    bool maintainerShown() const;

private:
    void hideMaintainerPanel();
    // Writes the version fields while they are editable (unlocked).
    void saveVersionFields();
    void setUnlocked(bool on);

    InfoWindow& window_;
    AppContext& ctx_;
    bool dirty_ = false;

    QLabel* lblComment_ = nullptr;
    QPlainTextEdit* txtAboutDB_ = nullptr;
    QWidget* panel_ = nullptr;
    QLabel* lblPassword_ = nullptr;
    QLineEdit* txtPassword_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdUpdate_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QCheckBox* chkClearUser_ = nullptr;
    QCheckBox* chkClearMp3_ = nullptr;
};

} // namespace gv
