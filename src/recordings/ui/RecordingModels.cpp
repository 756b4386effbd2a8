/*
 * These are the out-of-line members of the recordings row models. BoldHeaderModel gives every
 * horizontal header section a font that is bold only for bold_. Its RelatedRow form returns the
 * two ids as numbers and every other column as text, and it keys rows by otherIdRec, so rowOfKey
 * finds a row by the other recording. RecordingListModel repeats the bold header and keys rows by
 * idRec.
 */
#include "recordings/ui/RecordingModels.h"

#include <QFont>

namespace gv {

template <typename Row>
QVariant BoldHeaderModel<Row>::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (role == Qt::FontRole && orientation == Qt::Horizontal) {
        QFont f;
        // Every horizontal section gets a font; with bold_ out of range, no section is bold.
        f.setBold(section == bold_);
        return f;
    }
    return RowModel<Row>::headerData(section, orientation, role);
}

template <> QVariant BoldHeaderModel<RelatedRow>::cell(const RelatedRow& r, int column) const {
    // Column 10 (ID rec) is returned as a number, not as text.
    if (column == 10) return qlonglong(r.idRec);
    if (column == kRelatedKeyColumn) return qlonglong(r.otherIdRec);
    return QString::fromStdString(r.cell(column));
}
template <> int64_t BoldHeaderModel<RelatedRow>::key(const RelatedRow& r) {
    return r.otherIdRec;
}

// Explicit instantiation emits the template members defined here for RelatedModel.
template class BoldHeaderModel<RelatedRow>;

RecordingListModel::RecordingListModel(QObject* parent)
    : KeyedRowModel<RecordingRow>(
          {"Vol", "of vols", "Title", "CD #", "Label", "Source", "My Source", "Issue", "Status",
           "TDT", "Notes", "Quality", "GenNo", "NoRept", "ID rec"},
          {}, [](const RecordingRow& r) { return r.idRec; }, parent) {}

QVariant RecordingListModel::data(const QModelIndex& index, int role) const {
    // Only columns 0 and 1 (Vol and of vols) are centred.
    if (role == Qt::TextAlignmentRole && index.column() < 2) return int(Qt::AlignCenter);
    return KeyedRowModel<RecordingRow>::data(index, role);
}

QVariant RecordingListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::FontRole && orientation == Qt::Horizontal) {
        QFont f;
        f.setBold(section == bold_);
        return f;
    }
    return KeyedRowModel<RecordingRow>::headerData(section, orientation, role);
}

QVariant RecordingListModel::cell(const RecordingRow& r, int column) const {
    if (column == kRecordingKeyColumn) return qlonglong(r.idRec);
    return QString::fromStdString(r.cell(column));
}

RecordingListModel* makeRecordingListModel(QObject* parent) {
    return new RecordingListModel(parent);
}

RelatedModel* makeRelatedModel(QObject* parent) {
    // Column 3 (Title) starts bold, and the first three columns (Vol, of vols, MP3) are centred.
    return new RelatedModel({"Vol", "of vols", "MP3", "Title", "CD #", "Label", "Source",
                             "My Source", "Issue", "Status", "ID rec", "New IDrec"},
                            3, 3, parent);
}

} // namespace gv
