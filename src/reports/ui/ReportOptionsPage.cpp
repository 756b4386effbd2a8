/*
 * Keeps a registry from OptionsPage to factory. It is seeded with the recordings, lyrics and
 * set-list pages on first use, registerOptionsPage can replace an entry, and makeOptionsPage
 * builds a page or gives nullptr when no entry or an empty factory is found. selectedRange turns a
 * grid's selection into a run of rows.
 */
#include "reports/ui/ReportOptionsPage.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>
#include <map>

namespace gv {

namespace {

// A function-local static, so the map is built on first call and seeded before any
// registerOptionsPage call can change it.
std::map<reports::OptionsPage, OptionsPageFactory>& pages() {
    static std::map<reports::OptionsPage, OptionsPageFactory> p = {
        {reports::OptionsPage::Recordings, makeRecordingOptionsPage},
        {reports::OptionsPage::Lyrics, makeLyricsOptionsPage},
        {reports::OptionsPage::SetLists, makeSetListOptionsPage},
    };
    return p;
}

} // namespace

// Spans from the lowest selected row to the highest. Selected rows 2 and 5 give 2, 3, 4, 5; with
// nothing selected top stays -1 and the loop adds nothing.
std::vector<int> selectedRange(const QTableView* grid) {
    int top = -1, bottom = -1;
    for (const QModelIndex& i : grid->selectionModel()->selectedIndexes()) {
        top = top < 0 ? i.row() : std::min(top, i.row());
        bottom = std::max(bottom, i.row());
    }
    std::vector<int> rows;
    for (int r = top; r >= 0 && r <= bottom; ++r)
        rows.push_back(r);
    return rows;
}

void registerOptionsPage(reports::OptionsPage page, OptionsPageFactory factory) {
    pages()[page] = std::move(factory);
}

ReportOptionsPage* makeOptionsPage(reports::OptionsPage page, QWidget* parent) {
    auto it = pages().find(page);
    return it == pages().end() || !it->second ? nullptr : it->second(parent);
}

} // namespace gv
