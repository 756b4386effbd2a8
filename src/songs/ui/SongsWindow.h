// The Songs window (frmSongs): the song list with the lyrics of the chosen
// lyric set beside it, and below them the tabs "Details" (the song's fields,
// a new song, the lyric-set date functions), "Dates" (concerts the song was
// played at), "Recordings" (recordings carrying it) and "Sounds" (its clips).
//
// The class is implemented in several files: SongsWindow.cpp (frame, list,
// menus, keys), SongsDetails.cpp (fields, new song, lyric sets),
// SongsTabs.cpp (Dates and Recordings tabs) and SongsSounds.cpp (clips).
#pragma once

#include "app/DialogService.h"
#include "app/StatusPanel.h"
#include "songs/LyricSets.h"
#include "songs/Songs.h"
#include "songs/Sounds.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace gv {

class AppContext;
class BoundPanel;
class Database;
class QueryTableModel;

class SongsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SongsWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~SongsWindow() override;

    // Key of the current song; nothing while the list is empty.
    std::optional<int64_t> currentSongId() const;

public slots:
    // Reloads the song list and selects a song: its ID, -1 for the song of
    // the current row, -2 for none.
    void RefreshSongs(qlonglong idSong);
    // Selects a song by its key (tab "Details" to the front) and, when
    // idDate is given, the lyric set of that concert (else the first one).
    // False when the song is not in the list.
    bool goToSong(qlonglong idSong, qlonglong idDate = -1);
    // Reloads the concert list of the date panel (after dates changed).
    void refreshDateLists();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // --- frame, list, menus (SongsWindow.cpp)
    void buildMenus(QMenuBar* bar);
    void triggerMainAction(const char* name);
    void buildList();
    void FillSongs();
    void songShown(int row);
    void tabChanged(int index);
    void DeleteSong();
    void copyDetails();
    void copyList();
    void RefreshSongLists();
    void listContextMenu(const QPoint& pos);
    // Makes a row current with its first two columns selected; topRow >= 0
    // scrolls that row to the top.
    void selectRow(int row, int topRow);
    // After a reload that selects no song: the first row is current, none
    // marked.
    void selectFirstOrNone();
    // The window's connection to the current library (kept while it is
    // open, like the list's data source); nullptr after reporting why not.
    Database* db();
    void fail(const Status& s, MsgIcon icon = MsgIcon::Critical);

    // --- Details tab (SongsDetails.cpp)
    QWidget* buildDetailsTab();
    QWidget* buildFieldsPanel(int set);
    QWidget* buildDatePanel();
    void loadDateList();
    void showSongFields(int row);
    bool songFieldsRefused(int row);
    bool writeSong(int row);
    SongFields fieldsOf(int set) const;
    void newSong();
    void clearNewSong();
    void addSong();
    void normalView();
    void applySong();
    void openDatePanel();
    void dateOptionChosen(int option);
    void runDateFunction();
    void FillLyricSetList(std::optional<int64_t> select = std::nullopt, bool selectByNumber = false);
    void ShowLyricSet();
    bool SaveLyricSet();
    void lyricEntryChosen(int index);
    void lyricsEdited();

    // --- Dates and Recordings tabs (SongsTabs.cpp)
    QWidget* buildDatesTab();
    QWidget* buildRecordingsTab();
    void FillLiveLinks();
    void FillSongRecordings(int64_t idDate);
    void FillSongRecordingDates();
    void SortSongRecordings(int column);
    void showRecordingRows();
    void goToLive();
    void goToRecording(int tab);
    void showDates();

    // --- Sounds tab (SongsSounds.cpp)
    QWidget* buildSoundsTab();
    void FillSounds();
    void LoadSound();
    void AddSound();
    void DelSound();
    void launchSound();
    void playSound();
    void pauseSound();
    void stopSound();
    void closeSound();

    AppContext& ctx_;
    std::unique_ptr<Database> db_;
    SongCaptions captions_;

    QTableView* flxSongs_ = nullptr;
    QueryTableModel* songsModel_ = nullptr;
    BoundPanel* panel_ = nullptr;
    QPlainTextEdit* txtLyrics_[2] = {};
    QTabWidget* sstSongs_ = nullptr;
    PanelStatusBar* stsSongs_ = nullptr;
    std::unique_ptr<EditLock> lock_;

    // menus
    QMenu* mnuEdit_ = nullptr;
    QAction* mnuEditCopy_ = nullptr;
    QAction* mnuEditCopyList_ = nullptr;

    // Details
    QWidget* picDetails_[3] = {};
    QLineEdit* txtTitle_[2] = {};
    QLineEdit* txtWriters_[2] = {};
    QCheckBox* chkMedley_[2] = {};
    QLineEdit* txtUser1_[2] = {};
    QLineEdit* txtUser2_[2] = {};
    QLabel* lblUser1_[2] = {};
    QLabel* lblUser2_[2] = {};
    QPlainTextEdit* txtNotes_[2] = {};
    QComboBox* cmbConcertList_ = nullptr;
    QLabel* lblConcertList_ = nullptr;
    QPushButton* cmdDNew_ = nullptr;
    QPushButton* cmdDAdd_ = nullptr;
    QPushButton* cmdDDate_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
    QPushButton* cmdDCancel_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    QRadioButton* optSDate_[6] = {};
    QComboBox* dbcSongDates_ = nullptr;
    QPushButton* cmdDDNew_ = nullptr;
    int dateOption_ = 0;
    bool dateListStale_ = true;

    // lyric sets of the shown song
    std::vector<LyricSetEntry> lyricEntries_;
    int64_t lyricSong_ = -1; // song whose sets the selector holds
    int lyricEntry_ = -1;    // entry whose text the boxes show
    bool lyricDirty_ = false;
    bool fieldsDirty_ = false;
    bool lyricsLoading_ = false;
    bool lyricReadOnly_ = false; // the set could not be read: nothing typed is saved

    // Dates tab
    QTableView* flxLiveLink_ = nullptr;
    QueryTableModel* liveLinkModel_ = nullptr;
    std::vector<LiveLinkRow> liveRows_;
    QMenu* mnuLiveLink_ = nullptr;

    // Recordings tab
    QComboBox* dbcSongCDCombo_ = nullptr;
    QPushButton* cmdSAll_ = nullptr;
    QTableView* flxSongCD_ = nullptr;
    QueryTableModel* songCDModel_ = nullptr;
    std::vector<SongRecordingRow> recRows_;
    std::vector<SongRecordingDate> recDates_;
    int sortColumn_ = 3;
    bool recordingsFiltered_ = false;
    QMenu* mnuLinkCD_ = nullptr;
    QAction* actGoToMp3_ = nullptr;

    // Sounds tab
    QListWidget* dblSoundFile_ = nullptr;
    QPushButton* cmdSndNew_ = nullptr;
    QPushButton* cmdSndDelete_ = nullptr;
    QWidget* mmcSong_ = nullptr;
    QPushButton* cmdPlay_ = nullptr;
    QPushButton* cmdPause_ = nullptr;
    QPushButton* cmdStop_ = nullptr;
    QPushButton* cmdLaunch_ = nullptr;
    QLabel* lblElapsedTime_ = nullptr;
    QLabel* lblSoundLength_ = nullptr;
    std::vector<SoundRow> sounds_;
    SoundPlan soundPlan_;
    QString soundPath_;
    bool soundOpen_ = false;
    bool soundPlaying_ = false;

    // state
    bool deleting_ = false;
    int lastMouseRow_ = -1;
};

} // namespace gv
