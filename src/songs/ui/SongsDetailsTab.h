// The "Details" tab of the Songs window: the current song's fields (bound
// to the song list through the window's panel), the new-song entry, the
// lyric-set selector "For date:" with the lyrics box beside the list, and
// the date panel behind "&Date".
#pragma once

#include "app/TabPage.h"
#include "songs/LyricSets.h"
#include "songs/Songs.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace gv {

class AppContext;
class SongsWindow;

class SongsDatePanel;

class SongsDetailsTab : public TabPage {
    Q_OBJECT
public:
    explicit SongsDetailsTab(SongsWindow& window);

    // The lyrics boxes the window places beside the song list.
    QWidget* lyricsBox() const;
    // The fields as shown: the new song's while one is entered, else the
    // current song's.
    SongFields shownFields() const;
    // The list was (re)filled; `any`: it holds songs.
    void songListFilled(bool any);
    // Chooses the lyric set of a concert (-1 or not found: the first set).
    void chooseLyricSet(int64_t idDate);
    // The shown song was deleted: its unsaved lyrics go with it.
    void forgetEdits();
    // True while the shown lyric set has unsaved edits.
    bool editingLyrics() const { return lyricDirty_; }
    bool editing() const override { return editingLyrics(); }
    // The song's fields; the list's titles.
    bool editCopyDetails() override;
    bool editCopyList() override;
    // The library's concerts changed.
    void refreshDateList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SongsWindow& window_;
    AppContext& ctx_;
    QWidget* buildFieldsPanel(int set);
    void showSong(int row);
    bool fieldsRefused();
    bool writeSong(int row);
    SongFields fieldsOf(int set) const;
    void newSong();
    void clearNewSong();
    void addSong();
    void normalView();
    void applySong();
    void openDatePanel();
    void lyricSetsChanged(std::optional<int64_t> select);
    void FillLyricSetList(std::optional<int64_t> select = std::nullopt,
                          bool selectByNumber = false);
    void ShowLyricSet();
    bool SaveLyricSet();
    void lyricEntryChosen(int index);
    void lyricsEdited();

    QWidget* picDetails_[2] = {};
    SongsDatePanel* datePanel_ = nullptr;
    QStackedWidget* lyricsStack_ = nullptr;
    QPlainTextEdit* txtLyrics_[2] = {};
    QLineEdit* txtTitle_[2] = {};
    QLineEdit* txtWriters_[2] = {};
    QCheckBox* chkMedley_[2] = {};
    QLineEdit* txtUser1_[2] = {};
    QLineEdit* txtUser2_[2] = {};
    QPlainTextEdit* txtNotes_[2] = {};
    QComboBox* cmbConcertList_ = nullptr;
    QLabel* lblConcertList_ = nullptr;
    QPushButton* cmdDNew_ = nullptr;
    QPushButton* cmdDAdd_ = nullptr;
    QPushButton* cmdDDate_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
    QPushButton* cmdDCancel_ = nullptr;
    QPushButton* cmdClear_ = nullptr;

    // Lyric sets of the shown song. Their edits are saved on their own
    // (leaving the boxes, choosing another set, leaving the song).
    std::vector<LyricSetEntry> lyricEntries_;
    int64_t lyricSong_ = -1; // song whose sets the selector holds
    int lyricEntry_ = -1;    // entry whose text the boxes show
    bool lyricDirty_ = false;
    bool lyricsLoading_ = false;
    bool lyricReadOnly_ = false; // the set could not be read: nothing typed is saved
};

} // namespace gv
