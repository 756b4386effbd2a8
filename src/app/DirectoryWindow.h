// The directory window (frmDirectory): a drive (mounted volume), a folder
// in it and the folder's files; Ok returns the folder, or "no folder" when
// "Set no drive/directory" is ticked.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace gv {

class DirectoryWindow : public QDialog {
    Q_OBJECT
public:
    // DirChoice values.
    enum Choice { Cancelled = 0, Chosen = 1, Cleared = 2 };

    // `chosenDir`: the folder to show first (empty: the library folder).
    DirectoryWindow(const QString& chosenDir, const QString& programDir, QWidget* parent = nullptr);

    int dirChoice() const { return choice_; }
    QString chosenDir() const { return chosen_; }
    // The folder dir1 shows.
    QString currentDir() const { return current_; }
    void setCurrentDir(const QString& dir);
    // Points the lists at a drive (a mount point); hides them when it is not ready.
    void setDrive(const QString& root);

private:
    void fillDirs();
    void fillFiles();

    QComboBox* drv1_;
    QListWidget* dir1_;
    QListWidget* file1_;
    QCheckBox* chkClear_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QString current_;
    QString chosen_;
    int choice_ = Cancelled;
};

} // namespace gv
