// The Options window (frmOptions, "Set Options"): the current library's
// directories and programs, the MP3 location, the CD player, the default
// library, the note-box font and the setlist.fm API key. Everything is saved when it closes.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace gv {

class AppContext;

// Shows the Options window modally (every window's "&Options").
void ShowOptions(AppContext& ctx);

// A path split as the file dialogs need it: the folder part up to and
// including the last separator ('/' or '\'), the file-name part after it,
// and the extension from the first '.' of the whole path.
struct PathParts {
    QString dir;
    QString file;
    QString ext;
};
PathParts splitPath(const QString& path);

class OptionsWindow : public QDialog {
    Q_OBJECT
public:
    explicit OptionsWindow(AppContext& ctx, QWidget* parent = nullptr);

    void choosePictureDir() { chooseDir(txtPicDlg_, "Select Path Name for Picture files"); }
    void chooseSoundDir() { chooseDir(txtSndDlg_, "Select Path Name for Sound files"); }
    void chooseRAProgram() { chooseProgram(txtRADlg_, "Select Program to run RA files"); }
    void chooseMP3Program() { chooseProgram(txtMP3Dlg_, "Select Program to run MP3 files"); }
    void chooseCDPlayer() { chooseProgram(txtCDDlg_, "Select external CD Player program"); }
    void chooseMP3Location();

    void done(int result) override;
    // Centred once its fixed size is known.
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void save();
    void chooseDir(QLineEdit* text, const QString& title);
    void chooseProgram(QLineEdit* text, const QString& title);
    QLineEdit* addPathRow(QGridLayout* grid, int row, const QString& label, const char* textName,
                          const char* buttonName, void (OptionsWindow::*choose)());

    AppContext& ctx_;
    QLineEdit* txtPicDlg_;
    QLineEdit* txtSndDlg_;
    QLineEdit* txtRADlg_;
    QLineEdit* txtMP3Dlg_;
    QLineEdit* txtMP3dir_;
    QCheckBox* chkCDext_;
    QLineEdit* txtCDDlg_;
    QCheckBox* chkDefLibrary_;
    QComboBox* cmbDefLibrary_;
    QComboBox* cmbFontList_;
    QLineEdit* txtSetlistFmKey_;
    QLabel* lblKeyStore_;
    QPushButton* cmdClose_;
    bool saved_ = false;
};

} // namespace gv
