// The "Recordings" tab of the Songs window: the recordings carrying the
// song, filtered by a concert, sorted by a header click, with the jumps into
// the Recordings window and the "Date listing" pop-up.
#pragma once

#include "songs/Songs.h"
#include "songs/ui/SongsTabPage.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QTableView;

namespace gv {

class SongCDModel;

class SongsRecordingsTab : public SongsTabPage {
    Q_OBJECT
public:
    explicit SongsRecordingsTab(SongsWindow& window);

    void load() override;
    void activated() override;
    std::optional<std::string> listText(const std::string& title) const override;

private:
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
