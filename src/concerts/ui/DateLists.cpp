/*
 * Fills a combo or a list widget with the standard date list, showing each entry's text and
 * keeping its ID date as item data. Both overloads share one loader that shows the wait cursor
 * only while the library is read, and both report whether the read succeeded.
 */
#include "concerts/ui/DateLists.h"

#include "app/Widgets.h"

#include "concerts/DateRecords.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>

namespace gv {

namespace {

bool loadList(Database& db, std::vector<DateListEntry>& entries) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto read = LoadStandardDateList(db);
    QApplication::restoreOverrideCursor();
    // A failed read leaves the entries empty, so the widget is cleared, stays empty, and false is
    // returned.
    entries = read.valueOr({});
    return read.ok();
}

} // namespace

bool FillDateList(QComboBox* combo, Database& db) {
    std::vector<DateListEntry> entries;
    bool ok = loadList(db, entries);
    combo->clear();
    addChooserEntries(combo, entries, [](const DateListEntry& e) {
        return std::pair<QString, qlonglong>(QString::fromStdString(e.text), e.idDate);
    });
    return ok;
}

bool FillDateList(QListWidget* list, Database& db) {
    std::vector<DateListEntry> entries;
    bool ok = loadList(db, entries);
    list->clear();
    for (const auto& e : entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(e.text), list);
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(e.idDate));
    }
    return ok;
}

} // namespace gv
