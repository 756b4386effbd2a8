// The "Recordings" tab of the Songs window: the recordings carrying the
// song, filtered by a concert, sorted by a header click, with the jumps into
// the Recordings window and the "Date listing" pop-up.
#pragma once

#include "app/TabPage.h"
#include "songs/Songs.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QTableView;

namespace gv {

class AppContext;
class SongsWindow;

class SongCDModel;

class SongsRecordingsTab : public TabPage {
    Q_OBJECT
public:
    explicit SongsRecordingsTab(SongsWindow& window);

    void reload(std::optional<int64_t> idSong) override;
    void entered() override;
    bool editCopyList() override;

private:
    SongsWindow& window_;
    AppContext& ctx_;
    void FillSongRecordings(int64_t idDate);
    void FillSongRecordingDates();
    void SortSongRecordings(int column);
    void showRows(std::vector<SongRecordingRow> rows);
    void goToRecording(int tab);
    void showDates();

    QComboBox* dbcSongCDCombo_ = nullptr;
    QPushButton* cmdSAll_ = nullptr;
    QTableView* flxSongCD_ = nullptr;
    SongCDModel* model_ = nullptr;
    int sortColumn_ = 3;
    QMenu* mnuLinkCD_ = nullptr;
    QAction* actGoToCD_ = nullptr;
    QAction* actGoToMp3_ = nullptr;
};

} // namespace gv
