// The standard date list in another window's combo or list.
#pragma once

class QComboBox;
class QListWidget;

namespace gv {

class Database;

// Fills the combo (or list) with the standard date list: the list text of
// every date in DateID order, its ID date as the item's data (Qt::UserRole).
// The hourglass shows while it loads. False (and an empty list) when the
// library cannot be read.
bool FillDateList(QComboBox* combo, Database& db);
bool FillDateList(QListWidget* list, Database& db);

} // namespace gv
