// The Performances tab's fields: set 0 (picLive_0) shows and edits the
// current performance through the grid's bound panel, with its check and
// write; set 1 (picLive_1) takes new performances, typed as number, song,
// Add, song, Add ... (New, Add, Clear, Close; Ctrl+Z ends a medley). Both
// choose their song from the library's songs.
#pragma once

#include "concerts/SetList.h"

#include <QObject>

#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace gv {

class BoundPanel;
class PerformanceList;
class PerformancesTab;

class PerformancePanel : public QObject {
    Q_OBJECT
public:
    struct Fields {
        QWidget* frame = nullptr;
        QLineEdit* number = nullptr;
        QLineEdit* medley = nullptr;
        QComboBox* song = nullptr;
        QPlainTextEdit* notes = nullptr;
    };

    // Makes both sets of fields as children of the tab.
    PerformancePanel(PerformancesTab& tab, PerformanceList& list);
    const Fields& fields(int index) const { return panels_[index]; }
    // New, Add, Apply, Clear, Close, children of `parent`.
    std::vector<QPushButton*> buildButtons(QWidget* parent);
    // Shows the grid's current performance in set 0 and writes it through the core.
    void bind(BoundPanel& bound);

    bool newMode() const { return newMode_; }
    // Reloads the song choices of both song combos.
    void refreshSongList();
    // Set 0 shows when the set list has rows and no new one is typed.
    void updateVisible();
    // The selection changed: the fields and New, Apply are for one row.
    void selectionChanged(bool several);
    // New and Apply back after a delete.
    void showButtons();

    void ClearNewLive();
    void endMedley();
    void copyDetails();

private:
    void buildPanel(Fields& p, int index);
    LivePanel panelTexts(int index) const;
    std::optional<int64_t> songOf(int index) const;
    bool CheckLivePanel(int index);
    void showPerformance(int row);
    bool writePerformance(int row);
    void newLive();
    void AddLive();
    void EndNewLive();
    void closeNewLive();

    PerformancesTab& tab_;
    PerformanceList& list_;
    BoundPanel* bound_ = nullptr;
    bool newMode_ = false;
    Fields panels_[2];
    QPushButton* cmdNew_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
};

} // namespace gv
