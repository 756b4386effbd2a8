/*
 * Turns each date row into the grid's ten column values: text for the parts, details and four
 * marks, and 64-bit numbers for DateID and ID date; the key function gives ID date to the keyed
 * base model as each row's key.
 */
#include "concerts/ui/DateListModel.h"
#include "app/Widgets.h"

namespace gv {

DateListModel::DateListModel(QObject* parent)
    : KeyedRowModel<DateListRow>(
          {"Day", "Month", "Year", "Details", "MP3", "Rec", "Own", "Wanted", "DateID", "ID date"},
          {}, [](const DateListRow& r) { return r.idDate; }, parent) {}

QVariant DateListModel::cell(const DateListRow& r, int column) const {
    switch (column) {
    case 0:
        return qs(r.parts.day);
    case 1:
        return qs(r.parts.month);
    case 2:
        return qs(r.parts.year);
    case 3:
        return qs(r.details);
    case 4:
        return qs(r.mp3);
    case 5:
        return qs(r.rec);
    case 6:
        return qs(r.own);
    case 7:
        return qs(r.wanted);
    case 8:
        // A date with no DateID shows an empty cell, not 0.
        return r.dateId ? QVariant::fromValue<qlonglong>(*r.dateId) : QVariant();
    case 9:
        return QVariant::fromValue<qlonglong>(r.idDate);
    default:
        return {};
    }
}

} // namespace gv
