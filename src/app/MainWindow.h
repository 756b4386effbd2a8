// The main window (frmMDIMain): menus, the toolbar tlbMain with the library
// selector cmbLibrary, the MDI area of the child windows and the status bar
// stsMain.
#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;
class QComboBox;
class QMdiArea;
class QMenu;
class QToolBar;

namespace gv {

class AppContext;
class PanelStatusBar;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Toolbar buttons by key ("Dates", "Recordings", ..., "Help").
    void toolbarClicked(const QString& key);
    // The first activation: the default-library step. Later calls do nothing.
    void firstActivation();
    bool firstActivationDone() const { return !firstActivation_; }
    void openLibraryCommand();
    void showAbout();
    void launchCdPlayer();

signals:
    // The window closed and the program should end.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void setLibraryCommandsEnabled(bool on);
    void fillSelector();
    void selectInSelector(const QString& name);
    void fillWindowMenu();
    void showChild(const QString& tag, const QString& caption);

    AppContext& ctx_;
    QMdiArea* mdi_;
    QMenu* mnuView_;
    QMenu* mnuWindow_;
    QToolBar* tlbMain_;
    QComboBox* cmbLibrary_;
    PanelStatusBar* stsMain_;
    bool firstActivation_ = true;
    bool syncingSelector_ = false;
    bool closing_ = false;
};

} // namespace gv
