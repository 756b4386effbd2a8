// The Related tab's grid model: the recordings of a date, with the header
// of the column it is sorted by in bold.
#pragma once

#include "app/Grid.h"

namespace gv {

class RelatedModel : public QueryTableModel {
    Q_OBJECT
public:
    using QueryTableModel::QueryTableModel;

    void setBoldColumn(int column) {
        boldColumn_ = column;
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
    int boldColumn() const { return boldColumn_; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Volume, number of volumes and the MP3 mark are centred.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int boldColumn_ = -1;
};

} // namespace gv
