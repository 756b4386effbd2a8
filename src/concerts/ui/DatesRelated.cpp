// The Related tab of the Dates window: the recordings that contain the
// current date.
#include "app/AppContext.h"
#include "app/Widgets.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/WindowGeometry.h"
#include "concerts/RecordingFlags.h"
#include "concerts/ui/DatesWindow.h"
#include "concerts/ui/RelatedModel.h"
#include "store/Database.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

// Volume numbers sort as numbers.
QVariant numberOrText(const std::string& s) {
    // Text that partNumber reads as a number becomes a 64-bit integer, so "10" sorts after "9";
    // any other text stays text.
    if (auto n = partNumber(s)) return QVariant::fromValue<qlonglong>(*n);
    return qs(s);
}

// Twelve headers, of which the last two, ID rec and ID date, are keys; the ten widths given below
// cover only the other ten columns.
const QStringList kRelatedHeaders = {"Vol",    "of vols",   "MP3",    "Title", "CD no",  "Label",
                                     "Source", "My Source", "Status", "Issue", "ID rec", "ID date"};

} // namespace

QWidget* DatesWindow::buildRelatedTab() {
    auto* tab = new QWidget;
    tab->setObjectName("tabRelated");
    auto* layout = new QVBoxLayout(tab);
    flxRelated_ = new QTableView(tab);
    flxRelated_->setObjectName("flxRelatedCD");
    related_ = new RelatedModel(this);
    related_->setHeaders(kRelatedHeaders);
    setupGrid(flxRelated_, related_, {kRelatedKeyColumn, 11},
              {350, 560, 420, 2750, 1200, 1500, 750, 880, 880, 975});
    flxRelated_->verticalHeader()->hide();
    flxRelated_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(flxRelated_);
    connect(flxRelated_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) {
                // A header click that arrives while a sort is running is ignored.
                if (relatedSortBusy_) return;
                // Only the first ten columns can be sort keys; a click on a later column sorts by
                // column 9.
                relatedSortColumn_ = std::clamp(column, 0, 9);
                RelDatesSort(relatedSortColumn_);
            });
    connect(flxRelated_, &QTableView::customContextMenuRequested, this,
            &DatesWindow::showRelatedMenu);
    return tab;
}

// Reads the recordings that contain the current date (accurate is passed on to the reader) and
// replaces the grid's rows; with no current date or no open library the grid is emptied. The wait
// cursor is restored both on the error return and at the normal end.
void DatesWindow::loadRelated(bool accurate) {
    auto id = currentDateId();
    std::vector<RelatedRecording> rows;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (id) {
        if (auto db = openDb()) {
            try {
                rows = LoadRelatedRecordings(*db, *id, accurate);
            } catch (const DbError& e) {
                QApplication::restoreOverrideCursor();
                showStatus(Status::failure(e.what(), "Database error"));
                return;
            }
        }
    }
    QList<QVector<QVariant>> data;
    for (const auto& r : rows)
        data << QVector<QVariant>{numberOrText(r.vol),
                                  numberOrText(r.ofVols),
                                  qs(r.mp3),
                                  qs(r.title),
                                  qs(r.cdNo),
                                  qs(r.maker),
                                  qs(r.type),
                                  qs(r.myType),
                                  qs(r.status),
                                  qs(r.issue),
                                  QVariant::fromValue<qlonglong>(r.idRec),
                                  QVariant::fromValue<qlonglong>(r.idDate)};
    related_->setRows(kRelatedHeaders, data);
    // Widths are in twips (1440 to an inch), so 2750 makes the Title column nearly two inches
    // wide; they and the hidden key columns are set again after every load.
    const int widths[] = {350, 560, 420, 2750, 1200, 1500, 750, 880, 880, 975};
    for (int c = 0; c < 10; ++c)
        flxRelated_->setColumnWidth(c, twipsToPixels(widths[c]));
    flxRelated_->setColumnHidden(kRelatedKeyColumn, true);
    flxRelated_->setColumnHidden(11, true);
    flxRelated_->setToolTip(QString("%1 records").arg(related_->rowCount()));
    QApplication::restoreOverrideCursor();
}

void DatesWindow::FillRelatedCDs() {
    loadRelated(false);
}

// Only the accurate load sorts again by the remembered column; the quick load keeps the rows in
// the order they were read.
void DatesWindow::FillRelatedCDsAccurate() {
    loadRelated(true);
    RelDatesSort(relatedSortColumn_);
}

// Sorts by one of the first ten columns and shows it in bold. Column 2 (MP3) sorts descending, so
// rows marked '*' come before blank ones, and every other column sorts ascending. Repaints are
// held off during the sort, and afterwards the first row is selected.
void DatesWindow::RelDatesSort(int column) {
    column = std::clamp(column, 0, 9);
    relatedSortBusy_ = true;
    flxRelated_->setUpdatesEnabled(false);
    related_->setBoldColumn(column);
    related_->sort(column, column == 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (related_->rowCount() > 0) {
        flxRelated_->setCurrentIndex(related_->index(0, 0));
        flxRelated_->selectRow(0);
    }
    flxRelated_->setUpdatesEnabled(true);
    relatedSortBusy_ = false;
}

// A right-click first selects the row under the cursor; the MP3 entry is enabled only when that
// row's MP3 column holds '*'. A click outside any row shows no menu.
void DatesWindow::showRelatedMenu(const QPoint& pos) {
    QModelIndex idx = flxRelated_->indexAt(pos);
    if (!idx.isValid()) return;
    flxRelated_->setCurrentIndex(idx);
    flxRelated_->selectRow(idx.row());
    mnuRelatedMp3_->setEnabled(related_->value(idx.row(), 2).toString() == "*");
    mnuRelatedCD_->popup(flxRelated_->viewport()->mapToGlobal(pos));
}

// Opens the Recordings window on the selected related recording's ID rec and the given tab.
// showRecording is looked up by name when the call is made, and it is not called when no row is
// selected or the window has no such method.
void DatesWindow::goToRecording(int recordingTab) {
    const int row = currentRow(flxRelated_);
    if (row < 0) return;
    const qint64 idRec = related_->value(row, kRelatedKeyColumn).toLongLong();
    // The Recordings window shows a recording of another window through its
    // showRecording(ID rec, tab); nothing happens while there is none.
    if (!isChildWindowRegistered("frmRecordings")) return;
    QWidget* w = ctx_.ShowChildWindow("frmRecordings");
    if (w && w->metaObject()->indexOfMethod("showRecording(qint64,int)") >= 0)
        QMetaObject::invokeMethod(w, "showRecording", Q_ARG(qint64, idRec),
                                  Q_ARG(int, recordingTab));
}

} // namespace gv
