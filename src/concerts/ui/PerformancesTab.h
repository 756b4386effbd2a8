// The "Performances" tab of the Dates window: the set list of the current
// date. Performances are typed as number, song, Add, song, Add ...; a new
// one goes in front of the current row (the later ones move down) or
// continues the medley above it. The list can be renumbered, rows deleted,
// a whole set list copied from another date, and a performance followed to
// the song's lyrics or to the recording that has it as an MP3 file.
#pragma once

#include "app/RowModel.h"
#include "concerts/SetList.h"

#include "app/TabPage.h"
#include <QPointer>

#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace gv {

class AppContext;
class BoundPanel;
class Database;
class DatesWindow;
class PerformancesTab : public TabPage {
    Q_OBJECT
public:
    explicit PerformancesTab(DatesWindow& dates);
    ~PerformancesTab() override;

    // What the Dates window calls (reload, leave check, the Edit copies).
    void reload(std::optional<int64_t> idDate) override;
    bool refusesLeave() override;
    bool editCopyDetails() override;
    bool editCopyList() override;

    // Grid columns: 0 number, 1 medley, 2 song title, hidden 3 notes,
    // 4 ID song, 5 ID live, 6 ID date.
    static constexpr int kSongColumn = 4;
    static constexpr int kLiveKeyColumn = 5;

    bool newPerformanceMode() const { return newMode_; }
    // True while the current performance has unsaved edits.
    bool editing() const override;
    // Makes the first performance of the song current (when it is listed).
    void showSong(int64_t idSong);

public slots:
    // Reloads the song choices of both song combos (when songs changed).
    void refreshSongList();

    // Loads the set list of a date (nullopt: the library has no dates).
    void FillLiveList(std::optional<int64_t> idDate);
    // Reloads and reselects: an ID live, -1 for the current performance, -2
    // for none. False when the current performance's edits were refused.
    bool RefreshLiveList(qlonglong idLive);
    void LiveRenumber();
    void LiveDelete();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Panel {
        QWidget* frame = nullptr;
        QLineEdit* number = nullptr;
        QLineEdit* medley = nullptr;
        QComboBox* song = nullptr;
        QPlainTextEdit* notes = nullptr;
    };
    void buildPanel(Panel& p, int index);
    Database* db();
    void fail(const Status& s);
    LivePanel panelTexts(int index) const;
    std::optional<int64_t> songOf(int index) const;
    bool CheckLivePanel(int index);

    void LayoutLiveGrid();
    void loadRows();
    void setButtons();
    void selectLiveRow(int row, bool scroll);
    void selectionChanged();
    void showPerformance(int row);
    bool writePerformance(int row);

    void newLive();
    void AddLive();
    void ClearNewLive();
    void EndNewLive();
    void closeNewLive();
    void endMedley();
    void copyPerformances();
    void stepRow(int delta);
    void showMenu(const QPoint& pos);
    void goToLyrics();
    void goToMp3();
    void copyDetails();
    void copyList();
    bool pageKeysApply() const;

    DatesWindow& dates_;
    AppContext& ctx_;
    std::optional<int64_t> idDate_;
    bool newMode_ = false;
    int songChangedRow_ = -1;

    QTableView* flxLive_ = nullptr;
    RowModel<LiveRow>* liveModel_ = nullptr;
    BoundPanel* panel_ = nullptr;
    Panel panels_[2];
    QPushButton* cmdCopy_ = nullptr;
    QPushButton* cmdRenumber_ = nullptr;
    QPushButton* cmdNew_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QMenu* mnuLive_ = nullptr;
    QAction* actGoToLyrics_ = nullptr;
    QAction* actGoToMp3_ = nullptr;
};

} // namespace gv
