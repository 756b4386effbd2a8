// The MP3 tab of the Recordings window: where the recording's MP3 files lie
// (a folder below the library's base directory, or a CD found by its label),
// the files of that folder no track uses yet, attaching them to tracks by
// dragging, removing them, playing tracks or files in the player of the
// library settings, and filling empty track times from the files.
#pragma once

#include "app/RowModel.h"
#include "recordings/Mp3Sources.h"
#include "recordings/ui/RecordingsWindow.h"

#include <QListWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace gv {

// The unlinked files; a drag carries the file's name and list row.
class Mp3FileList : public QListWidget {
    Q_OBJECT
public:
    static constexpr const char* kMimeType = "application/x-gigvault-mp3-file";
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override { return {kMimeType}; }
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

class RecordingMp3Tab : public TabPage {
    Q_OBJECT
public:
    explicit RecordingMp3Tab(RecordingsWindow& window);
    void reload(std::optional<int64_t> idRec) override;
    bool refusesLeave() override;
    // A jump from another window: the song's first track.
    void showSong(int64_t idSong);

    // Loads the recording's source (FillMP3Source); nothing: no recordings.
    void FillMP3Source(std::optional<int64_t> idRec);
    // Reloads the tracks: an ID rs to reselect, -1 the current one, -2 none.
    void FillMP3Tracks(int64_t target);
    // Attaches a dropped file to the track on grid row `row`.
    void AttachMP3File(int row, const QString& name, int listRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildFields();
    void buildButtons();
    void buildLists();
    void buildMenus();
    Mp3SourceFields fieldsShown() const;
    void showFields(const Mp3SourceFields& f);
    void setSourceShown(bool hasSource);
    void setListsVisible(bool visible);
    // Writes edits of the shown source; false (after the message) when refused.
    bool saveBound();

    void newSource();
    void applyNew();
    void cancelNew();
    void endEntry();
    void deleteSource();
    void chooseDirectory();
    void cdFlagClicked();
    void setAllCdFlags(bool on);

    std::optional<std::string> mp3Base();
    Mp3Directory locate();
    std::vector<MountedVolume> volumes() const;
    void FillMP3Files();
    void removeFiles();
    std::vector<int> selectedTrackRows() const;
    void playTracks();
    void playListedFile();
    void PlayMP3(const std::vector<std::string>& names);
    void fillTimes();
    void goToLyrics();
    void tracksMenu(const QPoint& pos);
    void fileSelected();

    RecordingsWindow& window_;
    AppContext& ctx_;
    std::optional<int64_t> idRec_;
    std::optional<Mp3Source> source_;
    bool entering_ = false;
    bool loading_ = false;
    bool dirty_ = false;
    bool toldNoBase_ = false;

    QLineEdit* txtMPDirectory_ = nullptr;
    QPushButton* cmdMPPath_ = nullptr;
    QLineEdit* txtMPCDvol_ = nullptr;
    QCheckBox* chkCDFlag_ = nullptr;
    QLineEdit* txtMPSource_ = nullptr;
    QLineEdit* txtMPSample_ = nullptr;
    QPlainTextEdit* txtMPNotes_ = nullptr;
    QPushButton* cmdMPNew_ = nullptr;
    QPushButton* cmdMPApply_ = nullptr;
    QPushButton* cmdMPCancel_ = nullptr;
    QPushButton* cmdMPDelete_ = nullptr;
    QPushButton* cmdMPPlay_ = nullptr;
    QPushButton* cmdMP3Refresh_ = nullptr;
    QPushButton* cmdMPFillTimes_ = nullptr;
    Mp3FileList* lstMPFiles_ = nullptr;
    QLabel* lblMP3a_ = nullptr;
    QTableView* flxMPTracks_ = nullptr;
    RowModel<Mp3TrackRow>* tracks_ = nullptr;
    QMenu* mnuTracks_ = nullptr;
    QMenu* mnuCdFlag_ = nullptr;
    QMenu* mnuFiles_ = nullptr;
};

} // namespace gv
