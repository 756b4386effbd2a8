// The Dates window's list: every date with its parts, details, the four
// marks, DateID (column 8) and ID date (column 9, the hidden key). The model
// holds the ID dates in list order and reads the rows a page at a time as
// they are shown, so a list of many thousand dates opens quickly.
#pragma once

#include "app/KeyedRowModel.h"
#include "concerts/DateRecords.h"

namespace gv {

class DateListModel : public KeyedRowModel<DateListRow> {
public:
    static constexpr int kColumns = 10;
    explicit DateListModel(QObject* parent = nullptr);

protected:
    // Column value as the grid shows it (numbers for the key columns).
    QVariant cell(const DateListRow& row, int column) const override;
};

} // namespace gv
