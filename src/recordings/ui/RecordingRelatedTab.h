// The "Related" tab of the Recordings window: every other recording that
// shares a concert with the current one, once per shared concert, sortable
// by a header, with "&GoTo CD" on its pop-up menu.
#pragma once

#include "recordings/Related.h"
#include "recordings/ui/RecordingsWindow.h"

#include <vector>

class QMenu;
class QTableView;

namespace gv {

template <typename Row> class BoldHeaderModel;

class RecordingRelatedTab : public TabPage {
    Q_OBJECT
public:
    explicit RecordingRelatedTab(RecordingsWindow& window);
    void reload(std::optional<int64_t> idRec) override;
    bool editCopyList() override;

    QTableView* grid() const { return flxRecRelated_; }

private:
    RecordingsWindow& window_;
    AppContext& ctx_;
    void FillRelatedRecordings(std::optional<int64_t> idRec);
    void SortRelatedGrid(int column);
    void goToCD();

    QTableView* flxRecRelated_ = nullptr;
    BoldHeaderModel<RelatedRow>* model_ = nullptr;
    QMenu* mnuRelatedCD_ = nullptr;
    // The rows as loaded, by title and volume: the order of the list copy.
    std::vector<RelatedRow> loaded_;
    int sortColumn_ = 3;
};

} // namespace gv
