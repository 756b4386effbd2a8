// The "Dates" tab of the Songs window: the concerts the song was played at,
// with "&GoTo Live" into the Dates window's set list.
#pragma once

#include "songs/ui/SongsTabPage.h"

class QMenu;
class QTableView;

namespace gv {

class LiveLinkModel;

class SongsDatesTab : public SongsTabPage {
    Q_OBJECT
public:
    explicit SongsDatesTab(SongsWindow& window);

    void load() override;
    void activated() override;
    std::optional<std::string> listText(const std::string& title) const override;
    // Makes the concert's row current; false when the song was not played there.
    bool selectConcert(int64_t idDate);

private:
    void goToLive();

    QTableView* flxLiveLink_ = nullptr;
    LiveLinkModel* model_ = nullptr;
    QMenu* mnuLiveLink_ = nullptr;
};

} // namespace gv
