// One tab of the Songs window. The frame calls activated() when the tab
// comes to the front and load() when another song is shown while it is in
// front; the tab keeps its own rows and controls.
#pragma once

#include <QWidget>

#include <optional>
#include <string>

namespace gv {

class AppContext;
class SongsWindow;

class SongsTabPage : public QWidget {
    Q_OBJECT
public:
    SongsTabPage(SongsWindow& window, const char* name);

    // Reloads the tab for the current song.
    virtual void load() {}
    // The tab came to the front.
    virtual void activated() { load(); }
    // The window closes: anything the tab keeps running stops.
    virtual void closing() {}
    // The text "Copy &List" puts on the clipboard while the tab is in front
    // (`title`: the song's title as shown); nothing when the tab has no list.
    virtual std::optional<std::string> listText(const std::string& title) const {
        (void)title;
        return std::nullopt;
    }

protected:
    SongsWindow& window_;
    AppContext& ctx_;
};

} // namespace gv
