/*
 * StatsTableModel holds one stats::Table and serves it to Qt: the display text, right alignment
 * for Number columns, and under Qt::UserRole a sort value chosen by the column's ColumnKind.
 * StatsTableView puts a QSortFilterProxyModel between that model and the grid; the proxy sorts by
 * UserRole and filters on the first column, so every row index the view sees must be mapped to the
 * source before its key is looked up. Keys leave through the currentKeyChanged and keyActivated
 * signals, and shownTable rebuilds the filtered and sorted rows for Copy and CSV export.
 */
#include "stats/ui/StatsTableView.h"

#include "app/AppContext.h"
#include "app/Widgets.h"
#include "stats/Csv.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>

#include <cmath>
#include <limits>

namespace gv {

void StatsTableModel::setTable(stats::Table table) {
    // The reset brackets the swap so that the proxy and the grid drop every index into the old
    // table.
    beginResetModel();
    table_ = std::move(table);
    endResetModel();
}

int StatsTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no child rows.
    return parent.isValid() ? 0 : int(table_.rows.size());
}

int StatsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(table_.columns.size());
}

namespace {

// "1972" -> "1972-00-00": partly known dates sort before the known days of
// their month or year.
QString dateSortKey(const std::string& text) {
    QString key = qs(text);
    // Compared as strings, "1972" becomes "1972-00-00" and "1972-03" becomes "1972-03-00", so both
    // sort before "1972-03-05"; a full date of ten characters is left as it is.
    if (key.size() == 4) key += "-00";
    if (key.size() == 7) key += "-00";
    return key;
}

// Empty cells first, then numbers by value ("33.3%" reads as 33.3), texts
// last.
double numberSortKey(const std::string& text) {
    // Empty cells sort first with negative infinity. "33.3%" parses as 33.3 once the sign is
    // chopped, and text that does not parse, such as "Unknown", gets positive infinity and sorts
    // last.
    if (text.empty()) return -std::numeric_limits<double>::infinity();
    bool ok = false;
    QString t = qs(text);
    if (t.endsWith('%')) t.chop(1);
    const double v = t.toDouble(&ok);
    return ok ? v : std::numeric_limits<double>::infinity();
}

} // namespace

QVariant StatsTableModel::data(const QModelIndex& index, int role) const {
    // Out-of-range indexes get an empty QVariant rather than reading past the rows.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const std::string& text = table_.rows[size_t(index.row())][size_t(index.column())];
    const auto kind = table_.columns[size_t(index.column())].kind;
    if (role == Qt::DisplayRole) return qs(text);
    if (role == Qt::TextAlignmentRole && kind == stats::ColumnKind::Number)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::UserRole) return {};
    switch (kind) {
    case stats::ColumnKind::Number:
        return numberSortKey(text);
    case stats::ColumnKind::Date:
        return dateSortKey(text);
    default:
        // Lowercased so that Text columns sort without regard to case.
        return qs(text).toLower();
    }
}

QVariant StatsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1, although the view hides this header.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= columnCount()) return {};
    return qs(table_.columns[size_t(section)].title);
}

StatsTableView::StatsTableView(AppContext& ctx, const char* name, QString what, QWidget* parent)
    : QTableView(parent), ctx_(ctx), what_(std::move(what)), model_(new StatsTableModel(this)),
      proxy_(new QSortFilterProxyModel(this)) {
    setObjectName(name);
    proxy_->setSourceModel(model_);
    // The proxy compares the UserRole values, so number columns order by value ("9" before "10")
    // and dates by what is known.
    proxy_->setSortRole(Qt::UserRole);
    // The filter matches a fixed substring of the first column, case ignored, which is the song or
    // tour title in these tables.
    proxy_->setFilterKeyColumn(0);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    setModel(proxy_);
    setSortingEnabled(true);
    sortByColumn(-1, Qt::AscendingOrder); // the core's order until a header is clicked
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Column widths from the first rows: measuring thousands costs more than it shows.
    horizontalHeader()->setResizeContentsPrecision(200);

    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copy = new QAction("&Copy", this);
    copy->setObjectName(QString(name) + "Copy");
    copy->setShortcut(QKeySequence::Copy);
    // A widget shortcut, so Ctrl+C copies from the focused grid only and not from the other grids
    // in the same window.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &StatsTableView::copyRows);
    addAction(copy);
    auto* csv = new QAction("&Export as CSV...", this);
    csv->setObjectName(QString(name) + "Export");
    connect(csv, &QAction::triggered, this, &StatsTableView::exportCsv);
    addAction(csv);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                // A row change with no current row sends -1, which the tabs treat as "nothing
                // selected".
                emit currentKeyChanged(now.isValid() ? keyAt(now) : -1);
            });
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { emit keyActivated(keyAt(i)); });
}

void StatsTableView::setTable(stats::Table table) {
    model_->setTable(std::move(table));
    // The columns are measured on up to 200 rows, as set in the constructor, then capped at 220
    // pixels.
    resizeColumnsToContents();
    // Long titles and venues are cut rather than pushing the figures out of sight.
    for (int c = 0; c < model_->columnCount(); ++c)
        if (columnWidth(c) > 220) setColumnWidth(c, 220);
}

stats::Table StatsTableView::shownTable() const {
    const stats::Table& all = model_->table();
    stats::Table t;
    t.columns = all.columns;
    for (int r = 0; r < proxy_->rowCount(); ++r) {
        // Each shown row is mapped to its source row, so the copy follows the current filter and
        // sort order and keeps each row's key.
        const int source = proxy_->mapToSource(proxy_->index(r, 0)).row();
        t.rows.push_back(all.rows[size_t(source)]);
        t.keys.push_back(all.keys[size_t(source)]);
    }
    return t;
}

void StatsTableView::setFilter(const QString& text) {
    proxy_->setFilterFixedString(text);
}

int64_t StatsTableView::keyAt(const QModelIndex& shown) const {
    if (!shown.isValid()) return -1;
    // The index is mapped through the proxy first, because shown rows differ from the model's rows
    // after sorting or filtering.
    return model_->key(proxy_->mapToSource(shown).row());
}

bool StatsTableView::selectKey(qint64 key) {
    const int rows = proxy_->rowCount();
    if (rows == 0) return false;
    int row = 0;
    // The last matching row wins, and row 0 stays when nothing matches, so the result is true even
    // if the key is gone.
    for (int r = 0; r < rows; ++r)
        if (keyAt(proxy_->index(r, 0)) == key) row = r;
    setCurrentIndex(proxy_->index(row, 0));
    return true;
}

qint64 StatsTableView::currentKey() const {
    return keyAt(currentIndex());
}

void StatsTableView::copyRows() const {
    putOnClipboard(stats::TabText(shownTable()));
}

void StatsTableView::exportCsv() {
    auto& d = ctx_.dialogs();
    auto file = d.saveFile({"Export as CSV", QString(), what_ + ".csv",
                            "CSV files (*.csv)|*.csv|All Files|*.*", 0, false});
    // A cancelled dialog or an empty name writes nothing; otherwise report handles the outcome of
    // the write.
    if (!file || file->isEmpty()) return;
    ctx_.session().report(stats::WriteCsvFile(ss(*file), shownTable()));
}

} // namespace gv
