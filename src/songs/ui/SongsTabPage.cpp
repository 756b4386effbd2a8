/*
 * Sets up one Songs tab page: its parent window, that window's context and the page's object name.
 */
#include "songs/ui/SongsTabPage.h"

#include "songs/ui/SongsWindow.h"

namespace gv {

SongsTabPage::SongsTabPage(SongsWindow& window, const char* name)
    : QWidget(&window), window_(window), ctx_(window.context()) {
    setObjectName(name);
}

} // namespace gv
