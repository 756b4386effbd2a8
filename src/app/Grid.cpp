#include "app/Grid.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace gv {

bool sameKey(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid() || a.isNull() || b.isNull()) return false;
    bool an = false, bn = false;
    qlonglong x = a.toLongLong(&an), y = b.toLongLong(&bn);
    if (an && bn) return x == y;
    return a.toString() == b.toString();
}

void setupGrid(QTableView* view, QAbstractItemModel* model, const QList<int>& hiddenColumns,
               const QList<int>& widthsTwips) {
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    for (int c = 0; c < widthsTwips.size(); ++c)
        if (widthsTwips[c] > 0) view->setColumnWidth(c, widthsTwips[c] / 15);
    for (int c : hiddenColumns)
        view->setColumnHidden(c, true);
}

bool selectRowByKey(QTableView* view, int keyColumn, const QVariant& key) {
    QAbstractItemModel* m = view->model();
    if (!m) return false;
    for (int r = 0; r < m->rowCount(); ++r) {
        if (!sameKey(m->index(r, keyColumn).data(), key)) continue;
        int visibleColumn = 0;
        while (visibleColumn < m->columnCount() && view->isColumnHidden(visibleColumn))
            ++visibleColumn;
        QModelIndex idx = m->index(r, visibleColumn < m->columnCount() ? visibleColumn : 0);
        view->setCurrentIndex(idx);
        view->selectRow(r);
        view->scrollTo(idx, QAbstractItemView::PositionAtTop);
        return true;
    }
    return false;
}

int currentRow(const QTableView* view) {
    QModelIndex i = view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QVariant currentKey(const QTableView* view, int keyColumn) {
    int r = currentRow(view);
    if (r < 0 || !view->model()) return {};
    return view->model()->index(r, keyColumn).data();
}

} // namespace gv
