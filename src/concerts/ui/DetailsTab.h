// The Details tab of the Dates window: panel 0 shows and edits the current
// date of the list (through the window's bound panel), panel 1 takes a new
// date, and the progress panel shows the flag rebuild. The two tour combos
// of the panels and the automatic choice of a new date's tour live here.
// The panels' fields are DateFieldsBox; the rules for leaving their day,
// month and year boxes and the panel checks are DateLeaveRules.
#pragma once

#include "app/TabPage.h"

class QGroupBox;
class QProgressBar;
class QPushButton;

namespace gv {

class AppContext;
class DateFieldsBox;
class DateLeaveRules;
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

    // What the leave rules need.
    DatesWindow& dates() const { return dates_; }
    AppContext& context() const { return ctx_; }
    const QString& user1Caption() const { return user1Caption_; }
    const QString& user2Caption() const { return user2Caption_; }
    // Panel 0 was changed: Apply is offered.
    void offerApply();
    // Chooses the tour of the new date's day.
    void AutoSelectTour();

signals:
    void buildStopRequested();

private:
    void loadUserCaptions();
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

    DatesWindow& dates_;
    AppContext& ctx_;
    DateFieldsBox* panel0_ = nullptr;
    DateFieldsBox* panel1_ = nullptr;
    DateLeaveRules* rules_ = nullptr;
    QPushButton* cmdNew_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
    QGroupBox* fraBuild_ = nullptr;
    QProgressBar* prgBuild_ = nullptr;
    QString user1Caption_ = "User &1:";
    QString user2Caption_ = "User &2:";
};

} // namespace gv
