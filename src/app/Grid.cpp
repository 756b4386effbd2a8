#include "app/Grid.h"

#include "store/GridOrder.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace gv {

QVariant toVariant(const Value& v) {
    if (v.isNull()) return {};
    if (v.isInt()) return QVariant::fromValue<qlonglong>(v.toInt());
    if (v.isReal()) return v.toReal();
    return QString::fromStdString(v.toText());
}

Status QueryTableModel::load(const std::string& libraryFile, const std::string& sql,
                             const std::vector<Value>& args) {
    QList<QVector<QVariant>> rows;
    QStringList names;
    Status result;
    try {
        auto db = Database::open(libraryFile, Database::Mode::ReadOnly);
        Statement q = db->prepare(sql);
        for (size_t i = 0; i < args.size(); ++i)
            q.bind(static_cast<int>(i) + 1, args[i]);
        const int n = q.columnCount();
        for (int c = 0; c < n; ++c)
            names << QString::fromStdString(q.columnName(c));
        while (q.step()) {
            QVector<QVariant> row(n);
            for (int c = 0; c < n; ++c)
                row[c] = toVariant(q.value(c));
            rows << row;
        }
    } catch (const DbError& e) {
        rows.clear();
        result = Status::failure(e.what(), "Database error", e.code());
    }
    beginResetModel();
    columns_ = names.size();
    if (headers_.size() > columns_) columns_ = headers_.size();
    if (headers_.isEmpty()) headers_ = names;
    rows_ = std::move(rows);
    endResetModel();
    return result;
}

void QueryTableModel::setRows(const QStringList& headers, QList<QVector<QVariant>> rows) {
    beginResetModel();
    headers_ = headers;
    columns_ = headers.size();
    for (const auto& r : rows)
        columns_ = std::max(columns_, static_cast<int>(r.size()));
    rows_ = std::move(rows);
    endResetModel();
}

void QueryTableModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void QueryTableModel::setRow(int row, const QVector<QVariant>& values) {
    if (row < 0 || row >= rows_.size()) return;
    rows_[row] = values;
    emit dataChanged(index(row, 0), index(row, qMax(0, columns_ - 1)));
}

QVariant QueryTableModel::value(int row, int column) const {
    if (row < 0 || row >= rows_.size()) return {};
    return rows_[row].value(column);
}

int QueryTableModel::rowOfKey(int keyColumn, const QVariant& key) const {
    for (int r = 0; r < rows_.size(); ++r)
        if (sameKey(rows_[r].value(keyColumn), key)) return r;
    return -1;
}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= columns_) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return rows_[index.row()].value(index.column());
    return {};
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return headers_.value(section);
    return section + 1;
}

// The grids' one sort order (store/GridOrder.h), on the cells as shown.
static int compareValues(const QVariant& a, const QVariant& b) {
    return CompareGridCells(a.isNull() ? std::string() : a.toString().toStdString(),
                            b.isNull() ? std::string() : b.toString().toStdString());
}

void QueryTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columns_) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> perm(static_cast<size_t>(rows_.size()));
    for (size_t i = 0; i < perm.size(); ++i)
        perm[i] = static_cast<int>(i);
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
        int c = compareValues(rows_[a].value(column), rows_[b].value(column));
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    QList<QVector<QVariant>> sorted;
    std::vector<int> newRowOf(perm.size());
    for (size_t i = 0; i < perm.size(); ++i) {
        sorted << rows_[perm[i]];
        newRowOf[static_cast<size_t>(perm[i])] = static_cast<int>(i);
    }
    rows_ = std::move(sorted);
    // Keep the current row and selection on the same record.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    for (const QModelIndex& i : from)
        to << index(newRowOf[static_cast<size_t>(i.row())], i.column());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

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
