// The "Tracks" tab of the Recordings window: the current recording's track
// grid (flxTracks) with the bound track panel (picTrack1) and the new-track
// entry (picTrack2), the recording's concerts (dbcDateRec) with the
// concert chooser (dbcDateList), and the links from tracks to concerts.
// Installed into the window by a page installer; its state is its own.
// The class is spread over three files: this tab's set-up and the track
// grid, the track commands (RecordingTracksCommands.cpp) and the concert
// list with the links (RecordingTrackLinks.cpp).
#pragma once

#include "recordings/TrackCopy.h"
#include "recordings/ui/RecordingsWindow.h"

#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace gv {

class BoundPanel;
template <typename Row> class RowModel;

class RecordingTracksTab : public TabPage {
    Q_OBJECT
public:
    explicit RecordingTracksTab(RecordingsWindow& window);
    void reload(std::optional<int64_t> idRec) override;
    bool editing() const override;
    // Jumps from other windows: the song's first track; that very track
    // (its ID rs), a date filter that hides it switched off first.
    void showSongTrack(int64_t idSong);
    void showTrackOf(int64_t idRs);

    // The rows the grid shows.
    const std::vector<TrackRow>& tracks() const;
    // Whether the next track without a concert asks first.
    bool warnsUnlinked() const { return warnUnlinked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RecordingsWindow& window_;
    AppContext& ctx_;
    // --- set-up and the grid (RecordingTracksTab.cpp)
    QWidget* buildPanel(int set);
    QWidget* buildButtons();
    QWidget* buildDates();
    // Reloads the grid (keeping the date filter) and selects a track: its
    // ID rs, -1 for the current one, -2 for none in particular.
    void RefreshTrackList(int64_t target);
    void showTrack(int row);
    bool trackRefused();
    bool writeTrack(int row);
    void selectionChanged();
    void setTrackPanelVisible();
    void moveRow(int by);
    void fillSongLists();
    TrackFields fieldsOf(int set) const;
    std::optional<int64_t> currentTrackId() const;
    // The grid rows from the lower to the higher end of the selection.
    std::pair<int, int> selectedRange() const;
    std::vector<int64_t> selectedTrackIds() const;
    bool severalSelected() const;
    Database* db();
    void fail(const Status& s, MsgIcon icon = MsgIcon::Warning);

    // --- the track commands (RecordingTracksCommands.cpp)
    void newTrack();
    void addTrack();
    void EndNewTrack();
    bool confirmUnlinked();
    void finishMedley();
    void applyTrack();
    void DeleteTracks();
    void RenumberTracks();
    void insertSetList();
    void copyTracks();
    void pasteTracks();
    void sumTrackTimes();
    void goToLyrics();
    void selectTrackRow(int row);
    void gridContextMenu(const QPoint& pos);
    // Tracks or their links changed: the marks of these dates follow and
    // the other windows hear of it.
    void tracksChanged(const std::vector<int64_t>& idDates = {});

    // --- the concerts and links (RecordingTrackLinks.cpp)
    void FillDateList();
    void FillRecordingDates();
    std::optional<int64_t> selectedConcert() const;
    void selectConcert(std::optional<int64_t> idDate);
    void ShowTrackConcert();
    void addDate();
    void removeDate();
    void linkTracks();
    void unlinkTracks();
    void dateContextMenu(const QPoint& pos);
    void goToLive();
    void filterByConcert(bool on);

    QTableView* flxTracks_ = nullptr;
    RowModel<TrackRow>* model_ = nullptr;
    BoundPanel* trackPanel_ = nullptr;
    QWidget* picTrack_[2] = {};
    QLineEdit* txtTrack_[2] = {};
    QLineEdit* txtMedley_[2] = {};
    QLineEdit* txtTT_[2] = {};
    QPlainTextEdit* txtTrackNotes_[2] = {};
    QComboBox* song_[2] = {}; // dbcTrackSong, dbcSongListU
    QPushButton* cmdTNew_ = nullptr;
    QPushButton* cmdAddTrack_ = nullptr;
    QPushButton* cmdTCancel_ = nullptr;
    QPushButton* cmdTApply_ = nullptr;
    QPushButton* cmdTDel_ = nullptr;
    QPushButton* cmdTRenum_ = nullptr;
    QPushButton* cmdTImp_ = nullptr;
    QPushButton* cmdTPaste_ = nullptr;
    QMenu* mnuTracktoSong_ = nullptr;
    QAction* mnuGoToLyrics_ = nullptr;

    QComboBox* dbcDateList_ = nullptr;
    QPushButton* cmdAddDate_ = nullptr;
    QListWidget* dbcDateRec_ = nullptr;
    QPushButton* cmdCDel_ = nullptr;
    QPushButton* cmdTLink_ = nullptr;
    QPushButton* cmdTUnlink_ = nullptr;
    QMenu* mnuDateRec_ = nullptr;

    std::optional<int64_t> idRec_;
    // The concert the grid is filtered by; nothing: all tracks.
    std::optional<int64_t> dateFilter_;
    // The date list's current concert (clicked or added; the first after a
    // load), as against the highlighted one.
    std::optional<int64_t> currentConcert_;
    std::vector<CopiedTrack> copied_;
    bool entering_ = false;
    bool warnUnlinked_ = true;
    bool refreshAfterWrite_ = false;
};

} // namespace gv
