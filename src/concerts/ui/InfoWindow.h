// The Information window (frmInfo): the library name and version fields
// above the tabs "Info" (information items with pictures), "Announcements"
// (stage announcements per concert) and "About" (the library's comment and
// the maintainer panel). The frame owns the top fields, the tab strip, the
// menus and the status bar; each tab is a class of its own.
#pragma once

#include "app/Navigator.h"
#include "app/StatusPanel.h"

#include <QWidget>

#include <memory>

class QAction;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTabWidget;

namespace gv {

class AppContext;
class InfoAboutTab;
class InfoItemsTab;
class InfoTalkTab;

class InfoWindow : public QWidget, public InfoView {
    Q_OBJECT
public:
    explicit InfoWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~InfoWindow() override;

    QSize sizeHint() const override;
    void showInfo(int tab, qint64 id) override;

    // --- For the tabs.
    AppContext& context() { return ctx_; }
    EditLock& lock() { return *lock_; }
    PanelStatusBar* statusBar() const { return stsInfo_; }
    // The version boxes the maintainer panel unlocks.
    QLineEdit* versionBox() const { return txtVersion_; }
    QLineEdit* updatesBox() const { return txtUpdates_; }
    // Reads the library name and version fields again.
    void FillLibraryFields();

    InfoItemsTab& items() { return *items_; }
    InfoTalkTab& talks() { return *talks_; }
    InfoAboutTab& about() { return *about_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus(QMenuBar* bar);
    QWidget* buildLibraryFields();
    void applyLibraryName();
    void tabChanged(int index);
    void copyDetails();
    void copyList();

    AppContext& ctx_;
    bool framed_ = false;
    PanelStatusBar* stsInfo_ = nullptr;
    std::unique_ptr<EditLock> lock_;
    QTabWidget* sstInfo_ = nullptr;
    QLineEdit* txtLibraryName_ = nullptr;
    QPushButton* cmdLibApply_ = nullptr;
    QLineEdit* txtVersion_ = nullptr;
    QLineEdit* txtUpdates_ = nullptr;
    QAction* mnuEditCopyList_ = nullptr;
    InfoItemsTab* items_ = nullptr;
    InfoTalkTab* talks_ = nullptr;
    InfoAboutTab* about_ = nullptr;
    int shownTab_ = 0;
};

} // namespace gv
