#include "concerts/ui/RelatedModel.h"

#include <QFont>

namespace gv {

QVariant RelatedModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::FontRole && orientation == Qt::Horizontal) {
        QFont f;
        f.setBold(section == boldColumn_);
        return f;
    }
    return QueryTableModel::headerData(section, orientation, role);
}

} // namespace gv
