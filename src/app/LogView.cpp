/*
 * Shows a log as a list with one row per line rather than as a text document. setPlainText splits
 * the text into lines, sizes every row from a sample of the longest lines, and hands the lines to
 * a string-list model. Because all rows share that one size, the view never measures each row.
 * Copying puts the selected lines on the clipboard in log order, or the whole text when nothing is
 * selected. When the view has no lines, paintEvent draws the placeholder text over the empty
 * viewport.
 */
#include "app/LogView.h"

#include "app/Widgets.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <numeric>

namespace gv {

namespace {

// Every row is one line high and as wide as the longest line, so the view
// lays out a hundred thousand rows without asking each one for its size.
class LineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The size of every row, set by setPlainText before the lines reach the model.
    QSize size;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return size; }
};

// The widest of the longest lines by characters: measuring each of a
// hundred thousand lines would cost more than showing them.
int widestLine(const QStringList& lines, const QFontMetrics& fm) {
    // With 100000 lines, only the 64 longest by character count are measured in pixels.
    constexpr int kMeasured = 64;
    std::vector<int> rows(static_cast<size_t>(lines.size()));
    std::iota(rows.begin(), rows.end(), 0);
    // With fewer than 64 lines, all of them are measured; with none, the result is 0.
    const auto n = std::min<size_t>(rows.size(), kMeasured);
    // Only the first n row numbers end up ordered, longest first. The rest stay unordered, which
    // is cheaper than a full sort.
    std::partial_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n), rows.end(),
                      [&](int a, int b) { return lines[a].size() > lines[b].size(); });
    int widest = 0;
    for (size_t i = 0; i < n; ++i)
        widest = std::max(widest, fm.horizontalAdvance(lines[rows[i]]));
    return widest;
}

} // namespace

LogView::LogView(QWidget* parent) : QListView(parent), lines_(new QStringListModel(this)) {
    setModel(lines_);
    // Lets the view take one row's size for all rows instead of asking each row.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Long lines are not cut short with an ellipsis; they reach past the viewport and scroll
    // horizontally.
    setTextElideMode(Qt::ElideNone);
    setItemDelegate(new LineDelegate(this));
}

void LogView::setPlainText(const QString& text) {
    QStringList lines = text.split('\n');
    // A trailing newline would leave an empty last line. For example, "a\nb\n" gives two lines,
    // and "" gives none.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    const QFontMetrics fm(font());
    auto* delegate = static_cast<LineDelegate*>(itemDelegate());
    // The row size is set before the model changes, so the layout that follows the new list
    // already uses it. The width is the widest measured line plus two average characters, and the
    // height is one line plus 2 pixels.
    delegate->size = QSize(widestLine(lines, fm) + 2 * fm.averageCharWidth(), fm.height() + 2);
    lines_->setStringList(lines);
}

QString LogView::toPlainText() const {
    return lines_->stringList().join('\n');
}

void LogView::clear() {
    lines_->setStringList({});
}

int LogView::lineCount() const {
    return lines_->rowCount();
}

void LogView::setPlaceholderText(const QString& text) {
    placeholder_ = text;
    viewport()->update();
}

// The whole log goes to the clipboard when no row is selected.
void LogView::copy() const {
    QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        putOnClipboard(toPlainText().toStdString());
        return;
    }
    // selectedRows follows the order of selection, not of rows. Sorting keeps the copied lines in
    // log order.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList picked;
    for (const QModelIndex& i : rows)
        picked << i.data().toString();
    putOnClipboard(picked.join('\n').toStdString());
}

void LogView::keyPressEvent(QKeyEvent* event) {
    // The copy key is handled here and not passed on, so the copied lines are the ones this
    // class's copy chooses.
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    QListView::keyPressEvent(event);
}

void LogView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction("&Copy", this, [this] { copy(); });
    menu.addAction("Select &All", this, [this] { selectAll(); });
    menu.exec(event->globalPos());
}

void LogView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    // The placeholder is drawn only while the list is empty and a placeholder text has been set.
    if (lineCount() > 0 || placeholder_.isEmpty()) return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::PlaceholderText));
    // The text is inset 4 pixels at the sides and 2 at the top and bottom, and wraps to the
    // viewport's width.
    p.drawText(viewport()->rect().adjusted(4, 2, -4, -2),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholder_);
}

} // namespace gv
