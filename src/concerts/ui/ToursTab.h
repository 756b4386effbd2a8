// The Tours tab of the Dates window: the tour list, panel 0 bound to its
// current tour, panel 1 for a new tour, and the Tour pop-up menu. The list
// is read when the tab is first shown.
#pragma once

#include "app/RowModel.h"
#include "concerts/Tours.h"

#include "app/TabPage.h"

class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace gv {

class DialogService;

class AppContext;
class BoundPanel;
class DatesWindow;
class ToursTab : public TabPage {
    Q_OBJECT
public:
    static constexpr const char* kNewTourLock = "Entering New Tour data ...";
    // Grid columns: 0 name, 1 start, 2 end (stored form), hidden 3 notes and
    // 4 ID Tour.
    static constexpr int kTourKeyColumn = 4;

    explicit ToursTab(DatesWindow& dates);
    ~ToursTab() override;

    void entered() override;
    bool editCopyDetails() override;
    bool editCopyList() override;
    bool newTourShowing() const;
    // Writes the current tour's edits; false when refused.
    bool apply();
    // Before the window closes: apply(), or the user's choice to close
    // without the refused edits.
    bool mayClose(DialogService& dialogs);
    // True while a tour is being entered or the current one has unsaved edits.
    bool editing() const override;
    // Tours changed elsewhere: a list already read is read again, keeping
    // the current tour.
    void reloadIfLoaded();

    // Reloads the list and selects the tour `id` (-1: the current tour, -2:
    // the first one).
    void RefreshTourList(int64_t id);
    // Makes the tour current (the list read first when the tab has not been
    // shown yet); nothing when no row holds it.
    void selectTour(int64_t idTour);
    void TourDelete();
    // A tour date box left: an empty box or a date is accepted and shown as
    // "dd-mmm-yy"; anything else is refused with a message.
    bool VerifyDate(QLineEdit* box);

signals:
    // A tour was added, changed or deleted.
    void toursChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Panel {
        QGroupBox* frame = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* start = nullptr;
        QLineEdit* end = nullptr;
        QPlainTextEdit* notes = nullptr;
        TourDateBox startBox, endBox;
    };
    void buildPanel(Panel& p, int index);
    void ensureLoaded();
    void LayoutTourGrid();
    void showTour(int row);
    // Makes the row current with the row above it at the top.
    void goToRow(int row);
    bool writeTour(int row);
    TourPanel panelTexts(int index) const;
    bool CheckTourPanel(int index);
    void newTour();
    void addTour();
    void ClearNewTour();
    void EndNewTour();
    void applyTour();
    void dateEdited(QLineEdit* box, const QString& text);
    TourDateBox* boxOf(QLineEdit* box);
    void copyDetails();
    void copyList();

    DatesWindow& dates_;
    AppContext& ctx_;
    QTableView* flxTour_ = nullptr;
    RowModel<TourRecord>* tours_ = nullptr;
    BoundPanel* panel_ = nullptr;
    Panel tour0_, tour1_;
    QPushButton* cmdTourNew_ = nullptr;
    QPushButton* cmdTourAdd_ = nullptr;
    QPushButton* cmdTourApply_ = nullptr;
    QPushButton* cmdTourCancel_ = nullptr;
    QMenu* mnuTour_ = nullptr;
    bool loaded_ = false;
};

} // namespace gv
