#include "app/Grid.h"

#include <QEvent>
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

namespace {

// Fits a grid's columns when it is first shown with rows: at its first show,
// or at the first load that brings rows after an empty start.
class GridFitter : public QObject {
public:
    GridFitter(QTableView* view, int stretchColumn)
        : QObject(view), view_(view), stretch_(stretchColumn) {
        view->installEventFilter(this);
        connect(view->model(), &QAbstractItemModel::modelReset, this, [this] { reset(); });
        connect(view->model(), &QAbstractItemModel::rowsInserted, this, [this] { fitOnce(); });
        reset();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            fitOnce();
        }
        return false;
    }

private:
    // A reset that changes the columns makes new header sections: they get
    // the stretch and are fitted again.
    void reset() {
        const int columns = view_->model()->columnCount();
        if (stretch_ < columns)
            view_->horizontalHeader()->setSectionResizeMode(stretch_, QHeaderView::Stretch);
        if (columns != columns_) fitted_ = false;
        columns_ = columns;
        fitOnce();
    }
    void fitOnce() {
        if (!shown_ || fitted_) return;
        fitGridColumns(view_, stretch_);
        fitted_ = view_->model()->rowCount() > 0;
    }
    QTableView* view_;
    int stretch_;
    int columns_ = -1;
    bool shown_ = false;
    bool fitted_ = false;
};

} // namespace

void setupGrid(QTableView* view, QAbstractItemModel* model, const QList<int>& hiddenColumns,
               const QList<int>& widthsTwips, int stretchColumn) {
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    for (int c = 0; c < widthsTwips.size(); ++c)
        if (widthsTwips[c] > 0) view->setColumnWidth(c, widthsTwips[c] / 15);
    for (int c : hiddenColumns)
        view->setColumnHidden(c, true);
    if (stretchColumn >= 0) {
        view->horizontalHeader()->setStretchLastSection(false);
        new GridFitter(view, stretchColumn);
    }
}

void fitGridColumns(QTableView* view, int stretchColumn) {
    QAbstractItemModel* m = view->model();
    if (!m) return;
    QHeaderView* header = view->horizontalHeader();
    // The table's content measure is reached through the base class, where
    // it is public.
    const QAbstractItemView* measure = view;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (c == stretchColumn || view->isColumnHidden(c)) continue;
        view->setColumnWidth(c,
                             std::max(measure->sizeHintForColumn(c), header->sectionSizeHint(c)));
    }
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

int gridHeightForRows(const QTableView* view, int rows) {
    // Before the grid is shown its header may not know its final height
    // yet: it is given at least its text height with the style's padding.
    const QHeaderView* header = view->horizontalHeader();
    const int headerHeight = header->isHidden() ? 0
                                                : std::max(header->sizeHint().height(),
                                                           header->fontMetrics().height() + 10);
    return headerHeight + rows * view->verticalHeader()->defaultSectionSize() +
           2 * std::max(view->frameWidth(), 2);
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
