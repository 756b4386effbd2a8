/*
 * Draws the Related grid's header for the sort column in bold and centres columns 0 to 2; every
 * other role goes to QueryTableModel.
 */
#include "concerts/ui/RelatedModel.h"

#include <QFont>

namespace gv {

QVariant RelatedModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Every horizontal header gets an explicit font, so the previously bold column returns to
    // normal.
    if (role == Qt::FontRole && orientation == Qt::Horizontal) {
        QFont f;
        f.setBold(section == boldColumn_);
        return f;
    }
    return QueryTableModel::headerData(section, orientation, role);
}

QVariant RelatedModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole && index.isValid() && index.column() <= 2)
        return int(Qt::AlignCenter);
    return QueryTableModel::data(index, role);
}

} // namespace gv
