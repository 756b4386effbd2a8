// The Open Library window (frmOpen): the list of libraries, and the toolbar
// commands Open, New and Compact.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class QToolBar;

namespace gv {

class AppContext;
class PanelStatusBar;

// Shown after the name of a library in the old format.
inline constexpr const char* kOldFormatMark = "  (old format)";

class OpenLibraryWindow : public QDialog {
    Q_OBJECT
public:
    explicit OpenLibraryWindow(AppContext& ctx, QWidget* parent = nullptr);

    // Toolbar buttons by key: "Open", "New", "Compact".
    void toolbarClicked(const QString& key);
    void openSelected();
    void createLibrary();
    void compactAll();
    // Closed by Esc or its close box, as a Cancel: no library was opened
    // and the program goes on.
    bool cancelled() const { return finished_ && !decided_ && result() == QDialog::Rejected; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList();
    void setStatus(const QString& text);

    AppContext& ctx_;
    QToolBar* tlbOpen_;
    QListWidget* lstLibBox_;
    QPushButton* cmdOK_;
    QPushButton* cmdClose_;
    PanelStatusBar* stsOpen_;
    bool decided_ = false; // Ok (or Open) or Exit closed it
    bool finished_ = false;
};

} // namespace gv
