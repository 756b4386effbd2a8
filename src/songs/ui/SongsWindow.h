// The Songs window (frmSongs): the song list with the lyrics of the chosen
// lyric set beside it, and below them the tabs "Details" (SongsDetailsTab),
// "Dates" (SongsDatesTab), "Recordings" (SongsRecordingsTab) and "Sounds"
// (SongsSoundsTab). The frame owns the list, the tab strip, the menus, the
// keys and the bound panel; each tab keeps its own state.
#pragma once

#include "app/DialogService.h"
#include "app/Navigator.h"
#include "app/StatusPanel.h"
#include "songs/Songs.h"

#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;
class QTabWidget;
class QTableView;

namespace gv {

class AppContext;
class BoundPanel;
class ChangeFollower;
class Database;
class SongListModel;
class SongsDetailsTab;
class SongsTabPage;

class SongsWindow : public QWidget, public SongView {
    Q_OBJECT
public:
    explicit SongsWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~SongsWindow() override;

    // Rows of the list the window shows at its first size.
    static constexpr int kListRows = 15;
    QSize sizeHint() const override;

    // Key of the current song; nothing while the list is empty.
    std::optional<int64_t> currentSongId() const;

    // Makes the song current and shows `tab` (Keep: the Details tab); with
    // idDate > 0 that concert's lyric set is chosen, else the first one.
    void showSong(qint64 idSong, int tab, qint64 idDate) override;
    // The same, false when the song is not in the list or its edits were
    // refused.
    bool goToSong(qlonglong idSong, qlonglong idDate = -1);
    // Reloads the song list and selects a song: its ID, -1 for the song of
    // the current row, -2 for none. False when the shown song's edits were
    // refused (nothing reloaded).
    bool RefreshSongs(qlonglong idSong);

    // --- For the tabs.
    AppContext& context() { return ctx_; }
    Database* db();
    void fail(const Status& s, MsgIcon icon = MsgIcon::Critical);
    SongListModel& songList() { return *songsModel_; }
    BoundPanel& panel() { return *panel_; }
    EditLock& lock() { return *lock_; }
    const SongCaptions& captions() const { return captions_; }
    // True while a song is being deleted: its edits are not checked or saved.
    bool deleting() const { return deleting_; }
    // An entry mode of the Details tab: the list and the other tabs are off.
    void setEntryMode(bool on);
    void showTab(int tab);
    // The song list changed: the other windows reload theirs.
    void songsChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus(QMenuBar* bar);
    void buildList();
    void FillSongs();
    void songShown();
    void tabChanged(int index);
    void DeleteSong();
    void copyDetails();
    void copyList();
    void listContextMenu(const QPoint& pos);
    // Makes a row current with its first two columns selected; topRow >= 0
    // scrolls that row to the top.
    void selectRow(int row, int topRow);
    // After a reload that selects no song: the first row is current, none
    // marked.
    void selectFirstOrNone();
    SongsTabPage* tabAt(int index) const;
    // Records changed in another window: the list and the tab in front are
    // read again, the current song kept.
    void followChanges(int kinds);

    AppContext& ctx_;
    SongCaptions captions_;

    QTableView* flxSongs_ = nullptr;
    SongListModel* songsModel_ = nullptr;
    BoundPanel* panel_ = nullptr;
    QTabWidget* sstSongs_ = nullptr;
    PanelStatusBar* stsSongs_ = nullptr;
    std::unique_ptr<EditLock> lock_;
    SongsDetailsTab* details_ = nullptr;

    QMenu* mnuEdit_ = nullptr;
    QAction* mnuEditCopy_ = nullptr;
    QAction* mnuEditCopyList_ = nullptr;

    bool deleting_ = false;
    ChangeFollower* follower_ = nullptr;
};

} // namespace gv
