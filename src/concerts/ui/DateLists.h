// Date lists of other windows: the standard date list in a combo or list,
// and reloading every open window's date lists after dates changed.
#pragma once

#include <string>

class QComboBox;
class QListWidget;

namespace gv {

class AppContext;

// Fills the combo (or list) with the standard date list: the list text of
// every date in DateID order, its ID date as the item's data (Qt::UserRole).
// The hourglass shows while it loads. False (and an empty list) when the
// library cannot be read.
bool FillDateList(QComboBox* combo, const std::string& libraryFile);
bool FillDateList(QListWidget* list, const std::string& libraryFile);

// After dates were added, changed or deleted: every open window tagged
// "frmCpyCn", "frmRecordings", "frmSongs" or "frmInfo", and every object
// inside it, that offers a slot refreshDateLists() gets it called.
void RefreshOtherDateLists(AppContext& ctx);

} // namespace gv
