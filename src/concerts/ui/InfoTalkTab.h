// The Information window's "Announcements" tab: every stage announcement
// with its concert in a grid, the current one's text below it, and a panel
// for a new one.
#pragma once

#include "app/RowModel.h"
#include "concerts/Information.h"

#include <QWidget>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace gv {

class AppContext;
class BoundPanel;
class InfoWindow;

class InfoTalkTab : public QWidget {
    Q_OBJECT
public:
    // Hidden key column of the grid: ID tlk.
    static constexpr int kTalkKeyColumn = 5;

    explicit InfoTalkTab(InfoWindow& window);

    // Reloads the grid and selects the announcement `id` (-1: the current
    // one, -2: none in particular).
    void RefreshStagetalkList(int64_t id);
    // Fills the new announcement's date list.
    void FillDateList();
    bool showTalk(int64_t idTlk);
    // Writes the shown announcement's edits; false when refused.
    bool apply();
    // True while the shown announcement has unsaved edits.
    bool editing() const;

    void newStagetalk();
    void AddStagetalk();
    void EndNewStagetalk();
    void DeleteStagetalk();

    std::string detailsText() const;
    std::string listText() const;
    bool entering() const { return entering_; }
    QTableView* grid() const { return flxStagetalk_; }

private:
    void FillStagetalkList();
    void showMenu(const QPoint& pos);

    InfoWindow& window_;
    AppContext& ctx_;
    RowModel<StagetalkRow>* model_ = nullptr;
    BoundPanel* panel_ = nullptr;
    bool entering_ = false;

    QTableView* flxStagetalk_ = nullptr;
    QPlainTextEdit* txtStagetalk_ = nullptr;
    QWidget* newPanel_ = nullptr;
    QComboBox* dbcDateTalk_ = nullptr;
    QPlainTextEdit* txtNewTalk_ = nullptr;
    QPushButton* cmdNew_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

} // namespace gv
