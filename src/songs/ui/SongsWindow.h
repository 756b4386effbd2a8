// The Songs window (frmSongs): the song list with the lyrics of the chosen
// lyric set beside it, and below them the tabs "Details" (SongsDetailsTab),
// "Dates" (SongsDatesTab), "Recordings" (SongsRecordingsTab) and "Sounds"
// (SongsSoundsTab). The frame (ListWindow) owns the list, the tab strip,
// the status bar, the edit lock and the Edit menu's copies; each tab is a
// TabPage of its own, built in the constructor, that keeps its state.
#pragma once

#include "app/DialogService.h"
#include "app/ListWindow.h"
#include "app/Navigator.h"
#include "app/StatusPanel.h"
#include "songs/Songs.h"

#include <optional>
#include <string>
#include <vector>

namespace gv {

class SongListModel;
class SongsDatesTab;
class SongsDetailsTab;

class SongsWindow : public ListWindow, public SongView {
    Q_OBJECT
public:
    explicit SongsWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~SongsWindow() override;

    // Rows of the list the window shows at its first size.
    static constexpr int kListRows = 15;
    QSize sizeHint() const override;

    // Key of the current song; nothing while the list is empty.
    std::optional<int64_t> currentSongId() const;
    std::optional<int64_t> currentRecordId() const override { return currentSongId(); }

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
    void fail(const Status& s, MsgIcon icon = MsgIcon::Critical);
    SongListModel& songList() { return *songsModel_; }
    const SongCaptions& captions() const { return captions_; }
    // The song's title as the Details tab shows it (the tabs' list copies).
    std::string shownSongTitle() const;
    // True while a song is being deleted: its edits are not checked or saved.
    bool deleting() const { return deleting_; }
    // An entry mode of the Details tab: the list and the other tabs are off.
    void setEntryMode(bool on);
    void showTab(int tab);
    // The song list changed: the other windows reload theirs.
    void songsChanged();

protected:
    void deleteCurrent() override { DeleteSong(); }
    void refreshByKey() override { RefreshSongs(-1); }
    void changedElsewhere(int kinds) override;
    bool busy() const override { return deleting_ || ListWindow::busy(); }

private:
    void buildMenus();
    void FillSongs();
    // A page of the list's rows, read when the grid first shows them.
    std::vector<SongListRow> readListRows(const std::vector<int64_t>& keys);
    void DeleteSong();
    void listContextMenu(const QPoint& pos);
    // Makes a row current with its first two columns selected; topRow >= 0
    // scrolls that row to the top.
    void selectRow(int row, int topRow);
    // After a reload that selects no song: the first row is current, none
    // marked.
    void selectFirstOrNone();

    SongCaptions captions_;
    SongListModel* songsModel_ = nullptr;
    SongsDetailsTab* details_ = nullptr;
    SongsDatesTab* dates_ = nullptr;
    bool deleting_ = false;
};

} // namespace gv
