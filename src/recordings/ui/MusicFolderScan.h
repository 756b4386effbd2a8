// "Scan a music folder...": every show folder below a folder read into a
// plan, one proposed recording per folder in a list with ticks (folders
// already catalogued, same MP3 source, shown greyed), and the ticked ones
// added; reading and adding show their progress and stop on Stop.
#pragma once

#include "showfolder/ShowPlan.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace gv {

class AppContext;
class RecordingsWindow;

class MusicFolderScan : public QDialog {
    Q_OBJECT
public:
    enum Column { ColFolder, ColConcert, ColTracks, ColNote, ColCount };

    MusicFolderScan(AppContext& ctx, const QString& root, QWidget* parent = nullptr);
    ~MusicFolderScan() override;

    // The recordings added, and whether new songs came with them.
    const std::vector<int64_t>& added() const { return added_; }
    bool newSongsAdded() const { return newSongs_; }

protected:
    // The folders are read once the list is on screen.
    void showEvent(QShowEvent* event) override;
    // Esc or Close while working stops the work.
    void reject() override;

private:
    struct Show {
        std::string folder;
        ShowPlan plan;
        bool planned = false;
        bool catalogued = false;
        bool added = false;
        std::string note;
    };

    void readFolders();
    void addTicked();
    void addRow(const Show& show);
    void setWorking(bool on, int steps = 0);
    int row(size_t show) const { return int(show); }

    AppContext& ctx_;
    QString root_;
    std::vector<Show> shows_;
    std::vector<int64_t> added_;
    bool newSongs_ = false;
    bool started_ = false;
    bool working_ = false;
    bool stop_ = false;

    QLabel* lblStatus_ = nullptr;
    QTableWidget* flxShows_ = nullptr;
    QCheckBox* chkNewSongs_ = nullptr;
    QProgressBar* prgScan_ = nullptr;
    QPushButton* cmdStop_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
};

// The Recordings window's "Scan a music folder..." command.
void ScanMusicFolder(RecordingsWindow& window);

} // namespace gv
