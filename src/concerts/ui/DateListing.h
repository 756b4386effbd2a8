// The Date listing pop-up (frmLtSCD): the concerts to which a recording's
// tracks of a song are linked, one line each. Opened by the Songs window for
// the recording chosen on its "Recordings" tab; it closes itself as soon as
// it loses the focus.
#pragma once

#include <QWidget>

class QListWidget;

namespace gv {

class AppContext;

class DateListingWindow : public QWidget {
    Q_OBJECT
public:
    DateListingWindow(AppContext& ctx, qlonglong idRec, qlonglong idSong, QWidget* parent = nullptr);

    // Refills the list from the library.
    void FillDateListing();

protected:
    bool event(QEvent* e) override;

private:
    AppContext& ctx_;
    qlonglong idRec_;
    qlonglong idSong_;
    QListWidget* lstDate_;
};

} // namespace gv
