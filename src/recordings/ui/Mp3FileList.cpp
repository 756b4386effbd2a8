/*
 * Packs a drag's first selected item as UTF-8 text made of its list row, a newline and its text,
 * under the list's own MIME type; an empty selection gives no drag data.
 */
#include "recordings/ui/Mp3FileList.h"

#include <QMimeData>

namespace gv {

QMimeData* Mp3FileList::mimeData(const QList<QListWidgetItem*>& items) const {
    if (items.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    data->setData(kMimeType,
                  (QString::number(row(items.first())) + '\n' + items.first()->text()).toUtf8());
    return data;
}

} // namespace gv
