// "Add from folder...": a show folder read into a plan and shown before
// anything is written. The collector sees the folder, the concert found,
// the tracks with their songs, times, concert link and checksum results,
// corrects the choices in place and adds the recording, or cancels.
#pragma once

#include "concerts/SetList.h"
#include "showfolder/ShowPlan.h"

#include <QDialog>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;

namespace gv {

class AppContext;
class RecordingsWindow;
class ShowTrackModel;

class ShowFolderPreview : public QDialog {
    Q_OBJECT
public:
    ShowFolderPreview(AppContext& ctx, ShowPlan plan, std::vector<SongChoice> songs,
                      QWidget* parent = nullptr);
    ~ShowFolderPreview() override;

    const ShowPlan& plan() const { return plan_; }
    // What Add wrote; nothing after Cancel.
    const std::optional<WrittenShow>& written() const { return written_; }

protected:
    // Esc or Cancel while the audio is being checked stops the check.
    void reject() override;

private:
    void fillConcerts();
    void concertChosen(int index);
    void perDiscToggled(bool on);
    void showChecks();
    void showNewSongs();
    void showRecording();
    void decodeAudio();
    void add();

    AppContext& ctx_;
    ShowPlan plan_;
    ShowTrackModel* model_ = nullptr;
    QLineEdit* txtFolder_ = nullptr;
    QComboBox* cmbConcert_ = nullptr;
    QLineEdit* txtDetails_ = nullptr;
    QLabel* lblRecording_ = nullptr;
    QLabel* lblMp3_ = nullptr;
    QCheckBox* chkPerDisc_ = nullptr;
    QCheckBox* chkNewSongs_ = nullptr;
    QLabel* lblChecks_ = nullptr;
    QTableView* flxTracks_ = nullptr;
    QLabel* lblProblems_ = nullptr;
    QListWidget* lstProblems_ = nullptr;
    QPushButton* cmdDecode_ = nullptr;
    QPushButton* cmdStop_ = nullptr;
    QProgressBar* prgDecode_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    std::optional<WrittenShow> written_;
    bool working_ = false;
    bool stop_ = false;
};

// The Recordings window's "Add from folder..." command.
void AddFromShowFolder(RecordingsWindow& window);

// Recordings were added from show folders: the window lists the first of
// them, and the other windows hear of the recordings, the concerts (their
// marks, a new concert) and new songs.
void AnnounceShowsAdded(RecordingsWindow& window, const std::vector<int64_t>& idRecs,
                        bool newSongs);

} // namespace gv
