// One tab of the Recordings window that the window itself fills (Details,
// Categories, Related); its state is private to it.
#pragma once

#include "recordings/ui/RecordingsWindow.h"

#include <QWidget>

namespace gv {

class RecordingsTabPage : public QWidget {
    Q_OBJECT
public:
    RecordingsTabPage(RecordingsWindow& window, const char* name)
        : QWidget(&window), window_(window), ctx_(window.context()) {
        setObjectName(name);
    }
    // How the window reaches the tab.
    virtual RecordingTabHooks hooks() { return {}; }

protected:
    RecordingsWindow& window_;
    AppContext& ctx_;
};

} // namespace gv
