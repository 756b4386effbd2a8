// The Tracks tab's list commands: Delete, Renumber, Import (the set list of
// the recording's concert), copy and Paste of tracks, the sum of the track
// times, and the grid's pop-up menu with the jump to a track's song.
#pragma once

#include "recordings/TrackCopy.h"

#include <QObject>

#include <vector>

class QAction;
class QMenu;
class QPoint;
class QPushButton;
class QWidget;

namespace gv {

class RecordingTrackList;
class RecordingTracksTab;

class RecordingTrackCommands : public QObject {
    Q_OBJECT
public:
    RecordingTrackCommands(RecordingTracksTab& tab, RecordingTrackList& list);
    // The command buttons (Delete, Renumber, Import, Paste) in the box given.
    std::vector<QPushButton*> buildButtons(QWidget* box);
    // The grid's pop-up menu (mnuTracktoSong).
    void buildMenu();
    // A new-track entry hides Delete, Renumber and Import while it runs.
    void setEntering(bool entering);
    // The selection changed: GoTo lyrics is for one track.
    void selectionChanged(bool several);

    void DeleteTracks();
    void RenumberTracks();
    void insertSetList();
    void copyTracks();
    void pasteTracks();
    void sumTrackTimes();
    void goToLyrics();

private:
    void gridContextMenu(const QPoint& pos);

    RecordingTracksTab& tab_;
    RecordingTrackList& list_;
    QPushButton* cmdTDel_ = nullptr;
    QPushButton* cmdTRenum_ = nullptr;
    QPushButton* cmdTImp_ = nullptr;
    QPushButton* cmdTPaste_ = nullptr;
    QMenu* mnuTracktoSong_ = nullptr;
    QAction* mnuGoToLyrics_ = nullptr;
    std::vector<CopiedTrack> copied_;
};

} // namespace gv
