// The "Dates" tab of the Songs window: the concerts the song was played at,
// with "&GoTo Live" into the Dates window's set list.
#pragma once

#include "app/TabPage.h"

class QMenu;
class QTableView;

namespace gv {

class AppContext;
class SongsWindow;

class LiveLinkModel;

class SongsDatesTab : public TabPage {
    Q_OBJECT
public:
    explicit SongsDatesTab(SongsWindow& window);

    void reload(std::optional<int64_t> idSong) override;
    void entered() override;
    bool editCopyList() override;
    // Makes the concert's row current; false when the song was not played there.
    bool selectConcert(int64_t idDate);

private:
    SongsWindow& window_;
    AppContext& ctx_;
    void goToLive();

    QTableView* flxLiveLink_ = nullptr;
    LiveLinkModel* model_ = nullptr;
    QMenu* mnuLiveLink_ = nullptr;
};

} // namespace gv
