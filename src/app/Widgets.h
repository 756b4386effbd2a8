// Small conversions and widget makers every window uses.
#pragma once

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardItemModel>
#include <QString>
#include <QTabWidget>

#include <string>
#include <utility>
#include <vector>

namespace gv {

inline QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string ss(const QString& s) {
    return s.toStdString();
}

// A push button carrying its control name, caption and tool tip.
inline QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption,
                                const QString& tip = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    return b;
}

// The entry an editable chooser's text names: the current entry when its
// text matches, else the first entry of that text (case ignored); -1 when
// the text names none, so only an entry of the list counts as chosen.
inline int chosenEntry(const QComboBox* box) {
    const QString text = box->currentText();
    if (text.isEmpty()) return -1;
    const int i = box->currentIndex();
    if (i >= 0 && box->itemText(i).compare(text, Qt::CaseInsensitive) == 0) return i;
    return box->findText(text, Qt::MatchFixedString);
}

// Appends entries to a chooser in one insertion; `entry(e)` gives an
// element's text and key. Adding them one by one signals a change per entry,
// which for a list of 100,000 dates takes a second. The chooser ends as
// addItem would leave it.
template <typename Entries, typename Entry>
void addChooserEntries(QComboBox* box, const Entries& entries, Entry entry) {
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    if (!model || box->modelColumn() != 0 || box->rootModelIndex().isValid()) {
        for (const auto& e : entries) {
            const std::pair<QString, qlonglong> item = entry(e);
            box->addItem(item.first, item.second);
        }
        return;
    }
    QList<QStandardItem*> items;
    items.reserve(qsizetype(std::size(entries)));
    for (const auto& e : entries) {
        const std::pair<QString, qlonglong> text = entry(e);
        auto* item = new QStandardItem(text.first);
        item->setData(text.second, Qt::UserRole);
        items.append(item);
    }
    if (!items.isEmpty()) model->invisibleRootItem()->appendRows(items);
}

// Fills a chooser with its entries (text and key) again, keeping the text
// shown, without signalling a change. The entries go in in one insertion.
inline void refillChooser(QComboBox* box,
                          const std::vector<std::pair<QString, qlonglong>>& entries) {
    const QString text = box->currentText();
    const bool blocked = box->blockSignals(true);
    box->clear();
    addChooserEntries(box, entries, [](const std::pair<QString, qlonglong>& e) { return e; });
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString));
    if (box->isEditable()) box->setEditText(text);
    box->blockSignals(blocked);
}

// Replaces what the clipboard holds with `text` (UTF-8): every window's copy
// commands end here.
inline void putOnClipboard(const std::string& text) {
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(QString::fromStdString(text));
}

// Places a window in the middle of the screen.
inline void centreOnScreen(QWidget* w) {
    if (QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

// Ctrl+PageDown and Ctrl+PageUp anywhere in `window` bring the next or the
// previous enabled tab of `tabs` to the front (the MDI area keeps Ctrl+Tab
// for moving between windows).
inline void addTabKeys(QTabWidget* tabs, QWidget* window) {
    auto step = [tabs](int by) {
        const int n = tabs->count();
        for (int i = 1; i < n; ++i) {
            const int t = ((tabs->currentIndex() + by * i) % n + n) % n;
            if (tabs->isTabEnabled(t)) {
                tabs->setCurrentIndex(t);
                return;
            }
        }
    };
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), window);
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), window);
    for (QShortcut* s : {next, previous})
        s->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(next, &QShortcut::activated, tabs, [step] { step(1); });
    QObject::connect(previous, &QShortcut::activated, tabs, [step] { step(-1); });
}

} // namespace gv
