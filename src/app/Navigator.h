// The typed navigation service: how one window shows a record in another
// and tells the others that records changed. Windows never call each other
// by method names; a window that can show a record implements one of the
// view interfaces below, and every other window reaches it through
// ctx.navigator(), which opens the window first when it is not open.
//
//   ctx.navigator().showConcert(idDate, DatesTab::Performances, idSong);
//   ctx.navigator().notifySongsChanged(this);
//   connect(&ctx.navigator(), &Navigator::songsChanged, this, [this](QObject* from) {...});
#pragma once

#include <QObject>
#include <QString>

class QAction;

namespace gv {

class AppContext;

// Window tags of the navigable windows.
inline constexpr const char* kDatesWindow = "frmDates";
inline constexpr const char* kSongsWindow = "frmSongs";
inline constexpr const char* kRecordingsWindow = "frmRecordings";
inline constexpr const char* kInfoWindow = "frmInfo";
inline constexpr const char* kFindWindow = "frmFind";

// Tab numbers of the windows, as their tab strips hold them.
namespace DatesTab {
enum { Keep = -1, Details = 0, Performances = 1, Tours = 2, Related = 3, Pictures = 4 };
}
namespace SongsTab {
enum { Keep = -1, Details = 0, Dates = 1, Recordings = 2, Sounds = 3 };
}
namespace RecordingsTab {
enum { Keep = -1, Details = 0, Tracks = 1, Categories = 2, Related = 3, Covers = 4, Mp3 = 5 };
}
namespace InfoTab {
enum { Keep = -1, Info = 0, Announcements = 1, Library = 2 };
}

// Implemented by the Dates window.
class ConcertView {
public:
    virtual ~ConcertView() = default;
    // Makes the concert current and shows `tab`; with `idSong` (> 0) the
    // set list's row of that song is made current as well.
    virtual void showConcert(qint64 idDate, int tab, qint64 idSong) = 0;
    // Shows the Tours tab with that tour current.
    virtual void showTour(qint64 idTour) = 0;
};

// Implemented by the Songs window.
class SongView {
public:
    virtual ~SongView() = default;
    // Makes the song current and shows `tab`; with `idDate` (> 0) the
    // Dates tab's row of that concert is made current.
    virtual void showSong(qint64 idSong, int tab, qint64 idDate) = 0;
};

// Implemented by the Recordings window.
class RecordingView {
public:
    virtual ~RecordingView() = default;
    // Makes the recording current and shows `tab`; with `idTrack` (> 0, an
    // ID rs) that track is made current, else with `idSong` (> 0) the first
    // track of that song.
    virtual void showRecording(qint64 idRec, int tab, qint64 idSong, qint64 idTrack) = 0;
    // The pop-up listing the recording's songs from one concert.
    virtual void showRecordingSongs(qint64 idRec, qint64 idDate) = 0;
};

// Implemented by the Information window.
class InfoView {
public:
    virtual ~InfoView() = default;
    // Shows `tab` and makes the item (`ID info` on the Info tab, `ID tlk` on
    // the Announcements tab) current; 0 keeps the current one.
    virtual void showInfo(int tab, qint64 id) = 0;
};

class Navigator : public QObject {
    Q_OBJECT
public:
    explicit Navigator(AppContext& ctx);

    // Each opens the window (or brings it forward) and shows the record;
    // false when that window does not exist in this program.
    bool showConcert(qint64 idDate, int tab = DatesTab::Keep, qint64 idSong = 0);
    bool showTour(qint64 idTour);
    bool showSong(qint64 idSong, int tab = SongsTab::Keep, qint64 idDate = 0);
    bool showRecording(qint64 idRec, int tab = RecordingsTab::Keep, qint64 idSong = 0,
                       qint64 idTrack = 0);
    bool showRecordingSongs(qint64 idRec, qint64 idDate);
    bool showInfo(int tab = InfoTab::Keep, qint64 id = 0);

    // Whether the program has the window of that tag (controls that lead to
    // a missing window are disabled).
    static bool canShow(const char* tag);
    // Enables an entry that leads to the window of `tag` when `enabled` and
    // the program has that window. Without the window the entry is disabled
    // and its tool tip says why, so it is never silently inert (menus that
    // hold such entries show tool tips).
    static void enableLink(QAction* action, const char* tag, bool enabled = true);
    // The tool tip of an entry whose window the program does not have.
    static QString missingWindowTip(const char* tag);

    // A window changed records that other windows list; `source` (the
    // window that made the change, may be null) can ignore its own signal.
    void notifyDatesChanged(QObject* source = nullptr) { emit datesChanged(source); }
    void notifySongsChanged(QObject* source = nullptr) { emit songsChanged(source); }
    void notifyRecordingsChanged(QObject* source = nullptr) { emit recordingsChanged(source); }
    void notifyInfoChanged(QObject* source = nullptr) { emit infoChanged(source); }
    // Every kind changed (an import, an undone import).
    void notifyAllChanged(QObject* source = nullptr) {
        emit datesChanged(source);
        emit songsChanged(source);
        emit recordingsChanged(source);
        emit infoChanged(source);
    }

signals:
    void datesChanged(QObject* source);
    void songsChanged(QObject* source);
    void recordingsChanged(QObject* source);
    void infoChanged(QObject* source);

private:
    template <typename View> View* open(const char* tag);
    AppContext& ctx_;
};

} // namespace gv
