#include "reports/ui/ReportOptionsPage.h"

#include <map>

namespace gv {

namespace {

std::map<reports::OptionsPage, OptionsPageFactory>& pages() {
    static std::map<reports::OptionsPage, OptionsPageFactory> p = {
        {reports::OptionsPage::Recordings, makeRecordingOptionsPage},
        {reports::OptionsPage::Lyrics, makeLyricsOptionsPage},
        {reports::OptionsPage::SetLists, makeSetListOptionsPage},
    };
    return p;
}

} // namespace

void registerOptionsPage(reports::OptionsPage page, OptionsPageFactory factory) {
    pages()[page] = std::move(factory);
}

ReportOptionsPage* makeOptionsPage(reports::OptionsPage page, QWidget* parent) {
    auto it = pages().find(page);
    return it == pages().end() || !it->second ? nullptr : it->second(parent);
}

} // namespace gv
