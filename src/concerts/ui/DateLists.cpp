#include "concerts/ui/DateLists.h"

#include "app/AppContext.h"
#include "concerts/DateRecords.h"
#include "store/Database.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>

namespace gv {

namespace {

bool loadList(const std::string& libraryFile, std::vector<DateListEntry>& entries) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    try {
        auto db = Database::open(libraryFile, Database::Mode::ReadOnly);
        entries = LoadStandardDateList(*db);
    } catch (const DbError&) {
        entries.clear();
        ok = false;
    }
    QApplication::restoreOverrideCursor();
    return ok;
}

} // namespace

bool FillDateList(QComboBox* combo, const std::string& libraryFile) {
    std::vector<DateListEntry> entries;
    bool ok = loadList(libraryFile, entries);
    combo->clear();
    for (const auto& e : entries)
        combo->addItem(QString::fromStdString(e.text), QVariant::fromValue<qlonglong>(e.idDate));
    return ok;
}

bool FillDateList(QListWidget* list, const std::string& libraryFile) {
    std::vector<DateListEntry> entries;
    bool ok = loadList(libraryFile, entries);
    list->clear();
    for (const auto& e : entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(e.text), list);
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(e.idDate));
    }
    return ok;
}

void RefreshOtherDateLists(AppContext& ctx) {
    for (const char* tag : {"frmCpyCn", "frmRecordings", "frmSongs", "frmInfo"}) {
        QWidget* w = ctx.windows().find(tag);
        if (!w) continue;
        QList<QObject*> targets{w};
        targets += w->findChildren<QObject*>();
        for (QObject* o : targets)
            if (o->metaObject()->indexOfSlot("refreshDateLists()") >= 0)
                QMetaObject::invokeMethod(o, "refreshDateLists", Qt::DirectConnection);
    }
}

} // namespace gv
