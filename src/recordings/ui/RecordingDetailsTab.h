// The "Details" tab of the Recordings window: the current recording's
// fields (picRec1, bound to the list through the window's panel) and the
// new-recording entry (picRec2) with New, Add, Clear, Cancel and Apply.
#pragma once

#include "recordings/ui/RecordingsWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace gv {

class RecordingDetailsTab : public TabPage {
    Q_OBJECT
public:
    explicit RecordingDetailsTab(RecordingsWindow& window);
    bool editCopyDetails() override;

    // The fields of a panel: 0 the bound one, 1 the entry one.
    RecordingFields fieldsOf(int set) const;
    bool entering() const { return entering_; }
    // The lookup lists changed: the combo boxes are filled again.
    void fillCombos();
    void focusEntryVolume();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RecordingsWindow& window_;
    AppContext& ctx_;
    QWidget* buildPanel(int set);
    void showRecording(int row);
    bool fieldsRefused();
    bool writeRecording(int row);
    void newRecording();
    void ClearNewRecording();
    void addRecording();
    void EndNewRecording();
    void applyRecording();

    QWidget* picRec_[2] = {};
    QLineEdit* txtVol_[2] = {};
    QLineEdit* txtofVols_[2] = {};
    QLineEdit* txtTitle_[2] = {};
    QLineEdit* txtCDno_[2] = {};
    QLineEdit* txtMaker_[2] = {};
    QLineEdit* txtTDT_[2] = {};
    QLineEdit* txtQuality_[2] = {};
    QLineEdit* txtGenNo_[2] = {};
    QPlainTextEdit* txtNotes_[2] = {};
    QCheckBox* chkNoRept_[2] = {};
    QComboBox* dbcMySource_[2] = {};
    QComboBox* dbcSource_[2] = {};
    QComboBox* dbcIssue_[2] = {};
    QComboBox* dbcStatus_[2] = {};
    QPushButton* cmdNew_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    QPushButton* cmdDApply_ = nullptr;
    bool entering_ = false;
    bool showing_ = false;
};

} // namespace gv
