// The main toolbar's icons, drawn by the program itself so that every
// button has a picture of its own whatever the style or icon theme.
#pragma once

#include <QIcon>
#include <QString>

namespace gv {

// The icon of the toolbar button with this key ("Dates", "Recordings",
// "Songs", "Find", "Reports", "Stats", "CDPlayer", "Info", "Import",
// "Help"); a null icon for any other key.
QIcon toolbarIcon(const QString& key);

} // namespace gv
