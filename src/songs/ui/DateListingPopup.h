// The "Date listing" pop-up (frmLtSCD): the concerts to which a recording's
// tracks of a song are linked, one line each. Opened from the Songs
// window's "Recordings" tab; it closes itself as soon as it loses the focus.
#pragma once

#include <QWidget>

class QListWidget;

namespace gv {

class SongsWindow;

class DateListingPopup : public QWidget {
    Q_OBJECT
public:
    DateListingPopup(SongsWindow& window, qint64 idRec, qint64 idSong);

    // Refills the list from the library.
    void FillDateListing();

protected:
    bool event(QEvent* e) override;

private:
    SongsWindow& window_;
    qint64 idRec_;
    qint64 idSong_;
    QListWidget* lstDate_;
};

} // namespace gv
