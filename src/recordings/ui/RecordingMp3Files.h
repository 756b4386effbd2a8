// The MP3 tab's files and tracks: the recording's tracks with their MP3
// files (flxMPTracks), the files of the source's folder no track uses yet
// (lstMPFiles), attaching a file by dragging it onto a track, removing
// files from tracks, playing tracks or files in the player of the library
// settings, filling empty track times from the files, and the pop-up menus.
#pragma once

#include "recordings/Mp3Sources.h"

#include <QObject>

#include <string>
#include <vector>

class QLabel;
class QLayout;
class QMenu;
class QPoint;
class QPushButton;
class QTableView;

namespace gv {

class Mp3FileList;
class RecordingMp3Source;
class RecordingMp3Tab;
template <typename Row> class RowModel;

class RecordingMp3Files : public QObject {
    Q_OBJECT
public:
    // Makes the buttons, lists and menus as children of the tab.
    RecordingMp3Files(RecordingMp3Tab& tab, RecordingMp3Source& source);
    // Play, Refresh, Fill track times.
    std::vector<QPushButton*> buttons() const;
    // The file list, the drag arrow and the track grid side by side.
    QLayout* buildListLayout();

    // Enables the buttons and shows the lists for a recording with a source or without.
    void setShown(bool hasSource);
    void setListsVisible(bool visible);
    // Empties both lists (no source).
    void clear();
    // Reloads the tracks: an ID rs to reselect, -1 the current one, -2 none.
    void FillMP3Tracks(int64_t target);
    // Lists the folder's files no track uses.
    void FillMP3Files();
    // Attaches a dropped file to the track on grid row `row`.
    void AttachMP3File(int row, const QString& name, int listRow);
    // Makes the first track of the song current.
    void showSong(int64_t idSong);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    std::vector<int> selectedTrackRows() const;
    void removeFiles();
    void playTracks();
    void playListedFile();
    void PlayMP3(const std::vector<std::string>& names);
    void fillTimes();
    void goToLyrics();
    void tracksMenu(const QPoint& pos);
    void fileSelected();

    RecordingMp3Tab& tab_;
    RecordingMp3Source& source_;
    bool toldNoBase_ = false;

    QPushButton* cmdMPPlay_ = nullptr;
    QPushButton* cmdMP3Refresh_ = nullptr;
    QPushButton* cmdMPFillTimes_ = nullptr;
    Mp3FileList* lstMPFiles_ = nullptr;
    QLabel* lblMP3a_ = nullptr;
    QTableView* flxMPTracks_ = nullptr;
    RowModel<Mp3TrackRow>* tracks_ = nullptr;
    QMenu* mnuTracks_ = nullptr;
    QMenu* mnuFiles_ = nullptr;
};

} // namespace gv
