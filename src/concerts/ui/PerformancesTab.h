// The "Performances" tab of the Dates window: the set list of the current
// date. Performances are typed as number, song, Add, song, Add ...; a new
// one goes in front of the current row (the later ones move down) or
// continues the medley above it. The list can be renumbered, rows deleted,
// a whole set list copied from another date, and a performance followed to
// the song's lyrics or to the recording that has it as an MP3 file.
// The tab lays out and connects its parts, the grid (PerformanceList) and
// the fields with the new-performance entry (PerformancePanel); the keys
// are its own.
#pragma once

#include "store/Status.h"

#include "app/TabPage.h"

#include <optional>

namespace gv {

class AppContext;
class Database;
class DatesWindow;
class PerformanceList;
class PerformancePanel;

class PerformancesTab : public TabPage {
    Q_OBJECT
public:
    explicit PerformancesTab(DatesWindow& dates);
    ~PerformancesTab() override;

    // What the Dates window calls (reload, leave check, the Edit copies).
    void reload(std::optional<int64_t> idDate) override;
    bool refusesLeave() override;
    bool editCopyDetails() override;
    bool editCopyList() override;

    // Grid columns: 0 number, 1 medley, 2 song title, hidden 3 notes,
    // 4 ID song, 5 ID live, 6 ID date.
    static constexpr int kSongColumn = 4;
    static constexpr int kLiveKeyColumn = 5;

    bool newPerformanceMode() const;
    // True while the current performance has unsaved edits.
    bool editing() const override;
    // Makes the first performance of the song current (when it is listed).
    void showSong(int64_t idSong);

    // What the tab's parts share.
    DatesWindow& dates() const { return dates_; }
    AppContext& context() const { return ctx_; }
    Database* db();
    // Shows a failure; a performance check brings the tab to the front.
    void fail(const Status& s);
    PerformancePanel& panel() const { return *panel_; }

public slots:
    // Reloads the song choices of both song combos (when songs changed;
    // they are first filled when the tab is first shown).
    void refreshSongList();

    // Loads the set list of a date (nullopt: the library has no dates).
    void FillLiveList(std::optional<int64_t> idDate);
    // Reloads and reselects: an ID live, -1 for the current performance, -2
    // for none. False when the current performance's edits were refused.
    bool RefreshLiveList(qlonglong idLive);
    void LiveRenumber();
    void LiveDelete();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectionChanged();
    bool pageKeysApply() const;

    DatesWindow& dates_;
    AppContext& ctx_;
    PerformanceList* list_ = nullptr;
    PerformancePanel* panel_ = nullptr;
    bool songsFilled_ = false;
};

} // namespace gv
