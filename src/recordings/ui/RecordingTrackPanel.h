// The Tracks tab's track fields: the bound set (picTrack1) that shows and
// edits the current track, with its checks and its write, and the entry set
// (picTrack2) that takes new tracks (New, Add, Close; Ctrl+Z ends a medley)
// with the question for a track linked to no concert. Both sets choose
// their song from the library's songs.
#pragma once

#include "recordings/Tracks.h"

#include <QObject>

#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace gv {

class BoundPanel;
class RecordingTrackList;
class RecordingTracksTab;

class RecordingTrackPanel : public QObject {
    Q_OBJECT
public:
    // The fields of one set: 0 the bound track, 1 a new track.
    struct Fields {
        QWidget* frame = nullptr; // picTrack1, picTrack2
        QLineEdit* track = nullptr;
        QLineEdit* medley = nullptr;
        QLineEdit* tt = nullptr;
        QComboBox* song = nullptr; // dbcTrackSong, dbcSongListU
        QPlainTextEdit* notes = nullptr;
    };

    // Makes both sets of fields as children of the tab.
    RecordingTrackPanel(RecordingTracksTab& tab, RecordingTrackList& list);
    const Fields& fields(int set) const { return set_[set]; }
    // The entry buttons (New, Add, Close, Apply) in the box given.
    std::vector<QPushButton*> buildButtons(QWidget* box);
    // Shows the grid's current track in set 0 and writes it through the core.
    void bind(BoundPanel& bound);

    bool entering() const { return entering_; }
    bool warnsUnlinked() const { return warnUnlinked_; }
    // Shows the set that fits: the bound one for one track, the entry set
    // while entering, none for several tracks or none.
    void updateVisible();
    // Reloads the song choices of both sets.
    void fillSongLists();

    void newTrack();
    void addTrack();
    void EndNewTrack();
    void finishMedley();
    void applyTrack();

signals:
    // A new-track entry began (true) or ended: the list commands hide
    // while it runs.
    void entryChanged(bool entering);

private:
    void buildFields(int set);
    TrackFields fieldsOf(int set) const;
    void showTrack(int row);
    bool trackRefused();
    bool writeTrack(int row);
    bool confirmUnlinked();

    RecordingTracksTab& tab_;
    RecordingTrackList& list_;
    BoundPanel* bound_ = nullptr;
    Fields set_[2];
    QPushButton* cmdTNew_ = nullptr;
    QPushButton* cmdAddTrack_ = nullptr;
    QPushButton* cmdTCancel_ = nullptr;
    QPushButton* cmdTApply_ = nullptr;
    bool entering_ = false;
    bool warnUnlinked_ = true;
    bool refreshAfterWrite_ = false;
};

} // namespace gv
