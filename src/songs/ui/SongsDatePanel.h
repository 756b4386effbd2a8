// The date panel of the Songs window's Details tab (picDetails3, behind
// "&Date"): the six lyric-set date functions and the concert they use.
#pragma once

#include "songs/LyricSets.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace gv {

class SongsWindow;

class SongsDatePanel : public QWidget {
public:
    // `changed` is called after a function changed the song's sets, with
    // the set to select in the rebuilt selector.
    SongsDatePanel(SongsWindow& window, QWidget* parent,
                   std::function<void(std::optional<int64_t> select)> changed);

    // Shows the panel for the set chosen in the selector (none: no entry).
    void open(const std::optional<LyricSetEntry>& selected);
    // The library's concerts changed: reloaded now when the panel is open,
    // else when it opens next.
    void refreshDateList();

private:
    void loadDateList();
    void optionChosen(int option);
    void run();

    SongsWindow& window_;
    std::function<void(std::optional<int64_t>)> changed_;
    QRadioButton* optSDate_[6] = {};
    QComboBox* dbcSongDates_ = nullptr;
    QPushButton* cmdDDNew_ = nullptr;
    std::optional<LyricSetEntry> selected_;
    int option_ = 0;
    bool dateListStale_ = true;
};

} // namespace gv
