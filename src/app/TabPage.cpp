/*
 * Sets the tab's object name only when one is given.
 */
#include "app/TabPage.h"

namespace gv {

TabPage::TabPage(const char* name, QWidget* parent) : QWidget(parent) {
    if (name) setObjectName(name);
}

} // namespace gv
