// The Details tab of the Dates window: panel 0 shows and edits the current
// date of the list (through the window's bound panel), panel 1 takes a new
// date, and the progress panel shows the flag rebuild. The two tour combos
// of the panels and the automatic choice of a new date's tour live here.
#pragma once

#include "concerts/DateChecks.h"
#include "concerts/Tours.h"

#include "app/TabPage.h"

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace gv {

class AppContext;
class DatesWindow;
class DetailsTab : public TabPage {
    Q_OBJECT
public:
    explicit DetailsTab(DatesWindow& dates);
    ~DetailsTab() override;

    bool editCopyDetails() override;
    bool editCopyList() override;

    bool newDateShowing() const;
    void ClearNewDate();
    // Reloads both tour combos.
    void FillTourLists();
    // After a tour was added, changed or deleted: the combos again and a new
    // date's tour chosen anew.
    void afterTourChange();
    // The progress panel of the flag rebuild in place of the panels.
    void showBuildPanel(bool building);
    void setBuildProgress(int64_t done, int64_t total);

signals:
    void buildStopRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Panel {
        QGroupBox* frame = nullptr;
        QLineEdit* day = nullptr;
        QLineEdit* month = nullptr;
        QLineEdit* year = nullptr;
        QLineEdit* dateId = nullptr; // hidden key box
        QLineEdit* details = nullptr;
        QPlainTextEdit* notes = nullptr;
        QComboBox* tour = nullptr;
        QCheckBox* studio = nullptr;
        QCheckBox* interview = nullptr;
        QCheckBox* wanted = nullptr;
        QLabel* user1Label = nullptr;
        QLabel* user2Label = nullptr;
        QLineEdit* user1 = nullptr;
        QLineEdit* user2 = nullptr;
    };

    void buildPanel(Panel& p, int index);
    void loadUserCaptions();
    Panel& panel(int index) { return index == 0 ? panel0_ : panel1_; }
    DatePanel panelTexts(int index) const;
    void copyDetails();

    // Panel 0 (the current date).
    void showDate(int row);
    bool writeDate(int row);
    void applyDate();
    void wantedClicked(bool checked);
    // Panel 1 (a new date).
    void newDate();
    void addDate();
    void EndNewDate();
    void AutoSelectTour();
    // The leave rules of the day, month and year boxes; false when refused.
    bool leaveDay(int panel);
    bool leaveMonth(int panel);
    bool leaveYear(int panel);
    void MakeDateID(int panel);
    // The panel's checks with their message; true when refused.
    bool CheckDatePanel(int index);
    // Back on the refused box (and the list back on the edited date).
    void refuseLeave(QLineEdit* box);

    void fillTourCombo(QComboBox* combo, const std::vector<TourListEntry>& list);
    void setComboTour(QComboBox* combo, std::optional<int64_t> idTour);
    std::optional<int64_t> comboTour(const QComboBox* combo) const;

    DatesWindow& dates_;
    AppContext& ctx_;
    Panel panel0_, panel1_;
    QPushButton* cmdNew_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
    QGroupBox* fraBuild_ = nullptr;
    QProgressBar* prgBuild_ = nullptr;
    QString user1Caption_ = "User &1:";
    QString user2Caption_ = "User &2:";
    // A day, month or year box of panel 0 refused when it was left: the next
    // move of the list stays on the date without a second message.
    bool leaveRefused_ = false;
};

} // namespace gv
