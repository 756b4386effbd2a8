// The Related tab of the Dates window: the recordings that contain the
// current date, sortable by a column (its header in bold), with a pop-up
// menu leading to the recording, its songs from this concert, or the
// accurate MP3 marks.
#pragma once

#include "app/RowModel.h"
#include "concerts/RecordingFlags.h"

#include "app/TabPage.h"

class QAction;
class QMenu;
class QTableView;

namespace gv {

class AppContext;
class DatesWindow;

// The grid's model: the header of the sort column in bold, volume, number
// of volumes and the MP3 mark centred. Columns 0-9 as shown, hidden 10 ID
// rec and 11 ID date.
class RelatedModel : public RowModel<RelatedRecording> {
public:
    explicit RelatedModel(QObject* parent);
    void setBoldColumn(int column);
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int boldColumn_ = -1;
};

class RelatedTab : public TabPage {
    Q_OBJECT
public:
    static constexpr int kRecordingKeyColumn = 10;

    explicit RelatedTab(DatesWindow& dates);
    ~RelatedTab() override;

    void reload(std::optional<int64_t> idDate) override;
    void entered() override;
    bool editCopyList() override;

    // Sorts by a column (clamped to 0..9; the MP3 column descending) and
    // keeps it for the next date shown.
    void RelDatesSort(int column);
    void FillRelatedCDs();
    void FillRelatedCDsAccurate();

private:
    void load(bool accurate);
    // The entries that lead to the Recordings window; GoTo MP3 only for a
    // recording with MP3 files.
    void enableLinks(bool mp3);
    void showMenu(const QPoint& pos);
    void goToRecording(int recordingTab);
    void showSongs();
    void copyList();

    DatesWindow& dates_;
    AppContext& ctx_;
    QTableView* flxRelated_ = nullptr;
    RelatedModel* related_ = nullptr;
    QMenu* mnuRelatedCD_ = nullptr;
    QAction* mnuRelatedMp3_ = nullptr;
    // The rows as loaded, by title and volume: the order of the list copy.
    std::vector<RelatedRecording> loaded_;
    int sortColumn_ = 3;
    bool sortBusy_ = false;
};

} // namespace gv
