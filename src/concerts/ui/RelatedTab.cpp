// The Related tab of the Dates window.
#include "concerts/ui/RelatedTab.h"

#include "app/AppContext.h"
#include "app/Grid.h"
#include "app/Navigator.h"
#include "app/Session.h"
#include "app/Widgets.h"
#include "app/WindowGeometry.h"
#include "concerts/DateClipboard.h"
#include "concerts/ui/DatesWindow.h"
#include "recordings/Related.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

// Columns 10 and 11 hold the keys and are hidden after each load.
const QStringList kRelatedHeaders = {"Vol",    "of vols",   "MP3",    "Title", "CD no",  "Label",
                                     "Source", "My Source", "Status", "Issue", "ID rec", "ID date"};
// Ten widths, in column order from 0 to 9; the two key columns have none.
const int kWidths[] = {350, 560, 420, 2750, 1200, 1500, 750, 880, 880, 975};

// Volume numbers sort as numbers.
QVariant numberOrText(const std::string& s) {
    // When partNumber yields a number, the cell holds it as a qlonglong, so "2" sorts before "10".
    // Otherwise the text is kept as it stands.
    if (auto n = partNumber(s)) return QVariant::fromValue<qlonglong>(*n);
    return qs(s);
}

// Follows kRelatedHeaders column by column; the default branch serves column 11 (ID date) and any
// column past it.
QVariant relatedCell(const RelatedRecording& r, int column) {
    switch (column) {
    case 0:
        return numberOrText(r.vol);
    case 1:
        return numberOrText(r.ofVols);
    case 2:
        return qs(r.mp3);
    case 3:
        return qs(r.title);
    case 4:
        return qs(r.cdNo);
    case 5:
        return qs(r.maker);
    case 6:
        return qs(r.type);
    case 7:
        return qs(r.myType);
    case 8:
        return qs(r.status);
    case 9:
        return qs(r.issue);
    case 10:
        return QVariant::fromValue<qlonglong>(r.idRec);
    default:
        return QVariant::fromValue<qlonglong>(r.idDate);
    }
}

// Sorts the rows as every recording grid sorts (the recordings' Related
// order). That grid shows Issue before Status, so those two columns swap;
// each row's position rides along in the key field to reorder the rows.
void sortRelated(std::vector<RelatedRecording>& rows, int column) {
    std::vector<RelatedRow> keyed;
    keyed.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const RelatedRecording& r = rows[i];
        // RelatedRow receives issue before status, the row's index in its key field, and 0 in the
        // last field.
        keyed.push_back({r.vol, r.ofVols, r.mp3, r.title, r.cdNo, r.maker, r.type, r.myType,
                         r.issue, r.status, int64_t(i), 0});
    }
    // Swaps the two column numbers so each names the same field in RelatedRow's order. For
    // example, clicking Status (8) sorts by key 9, which holds r.status; every other column passes
    // through unchanged.
    SortRelatedRecordings(keyed, column == 8 ? 9 : column == 9 ? 8 : column);
    std::vector<RelatedRecording> sorted;
    sorted.reserve(rows.size());
    for (const RelatedRow& k : keyed)
        sorted.push_back(std::move(rows[size_t(k.idRec)]));
    rows = std::move(sorted);
}

} // namespace

// Cells come from relatedCell, and headers from kRelatedHeaders.
RelatedModel::RelatedModel(QObject* parent)
    : RowModel<RelatedRecording>(kRelatedHeaders, relatedCell, parent) {}

void RelatedModel::setBoldColumn(int column) {
    // All header sections are announced, because both the old bold header and the new one change.
    boldColumn_ = column;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant RelatedModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::FontRole && orientation == Qt::Horizontal) {
        QFont f;
        f.setBold(section == boldColumn_);
        return f;
    }
    return RowModel::headerData(section, orientation, role);
}

QVariant RelatedModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole && index.isValid() && index.column() <= 2)
        return int(Qt::AlignCenter);
    return RowModel::data(index, role);
}

RelatedTab::RelatedTab(DatesWindow& dates)
    : TabPage("tabRelated"), dates_(dates), ctx_(dates.context()) {
    auto* layout = new QVBoxLayout(this);
    flxRelated_ = new QTableView(this);
    flxRelated_->setObjectName("flxRelatedCD");
    related_ = new RelatedModel(this);
    // Columns 10 and 11 are the key columns handed to setupGrid.
    setupGrid(flxRelated_, related_, {kRecordingKeyColumn, 11},
              QList<int>(std::begin(kWidths), std::end(kWidths)), 3);
    flxRelated_->verticalHeader()->hide();
    flxRelated_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(flxRelated_);
    connect(flxRelated_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) {
                // setRows inside a sort resets the model. Header clicks that arrive while a sort
                // is under way are dropped.
                if (!sortBusy_) RelDatesSort(column);
            });
    connect(flxRelated_, &QTableView::customContextMenuRequested, this, &RelatedTab::showMenu);
    // A double click opens the row's recording, as "&GoTo CD" does.
    connect(flxRelated_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        flxRelated_->selectRow(index.row());
        goToRecording(RecordingsTab::Details);
    });

    mnuRelatedCD_ = new QMenu("mnuRelatedCD", this);
    mnuRelatedCD_->setObjectName("mnuRelatedCD");
    // Adds a named menu entry and connects it. It returns the action, which lets the GoTo MP3
    // entry be kept for enableLinks.
    auto action = [this](const char* name, const QString& text, auto slot) {
        QAction* a = mnuRelatedCD_->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action("mnuRelatedGoToCD", "&GoTo CD", [this] { goToRecording(RecordingsTab::Details); });
    action("mnuRelatedShowSongs", "&Show songs", [this] { showSongs(); });
    action("mnuRelatedAccurate", "&Accurate MP3 list", [this] { FillRelatedCDsAccurate(); });
    mnuRelatedMp3_ =
        action("mnuRelatedGoToMp3", "GoTo &MP3", [this] { goToRecording(RecordingsTab::Mp3); });
    mnuRelatedCD_->setToolTipsVisible(true);
    // GoTo MP3 follows the row when the menu opens.
    enableLinks(true);
}

RelatedTab::~RelatedTab() = default;

// The id argument is unused because load reads the current date from the window. The re-sort keeps
// the chosen column for the new date.
void RelatedTab::reload(std::optional<int64_t>) {
    FillRelatedCDs();
    RelDatesSort(sortColumn_);
}

void RelatedTab::entered() {
    flxRelated_->setFocus();
}

bool RelatedTab::editCopyList() {
    copyList();
    return true;
}

// With no current date or no database, the rows stay empty and the grid is cleared. A failed read
// returns early and leaves the grid and loaded_ as they were.
void RelatedTab::load(bool accurate) {
    auto id = dates_.currentDateId();
    std::vector<RelatedRecording> rows;
    if (id) {
        if (Database* db = ctx_.session().db()) {
            // The wait cursor covers only the read and is restored before the result is reported.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            auto read = LoadRelatedRecordings(*db, *id, accurate);
            QApplication::restoreOverrideCursor();
            if (!ctx_.session().report(read)) return;
            rows = std::move(*read);
        }
    }
    // Copied before the rows are moved into the model, so loaded_ keeps the load order used by the
    // list copy.
    loaded_ = rows;
    related_->setRows(std::move(rows));
    flxRelated_->setColumnHidden(kRecordingKeyColumn, true);
    flxRelated_->setColumnHidden(11, true);
    // The tooltip counts rows, for example "7 records".
    flxRelated_->setToolTip(QString("%1 records").arg(related_->rowCount()));
}

void RelatedTab::FillRelatedCDs() {
    // Leaves the rows in load order; reload sorts afterwards.
    load(false);
}

void RelatedTab::FillRelatedCDsAccurate() {
    load(true);
    // load returns rows in load order, so the current sort column is applied again.
    RelDatesSort(sortColumn_);
}

void RelatedTab::RelDatesSort(int column) {
    // A column past the last sortable one, such as a click on a hidden key column, sorts by the
    // last sortable column.
    sortColumn_ = std::clamp(column, 0, kRelatedSortColumns - 1);
    // Header clicks are held off and painting is paused while the model is reset with the sorted
    // rows.
    sortBusy_ = true;
    flxRelated_->setUpdatesEnabled(false);
    related_->setBoldColumn(sortColumn_);
    // The copy is sorted and then set back. The reset clears the selection, so the first row is
    // made current again.
    std::vector<RelatedRecording> rows = related_->rows();
    sortRelated(rows, sortColumn_);
    related_->setRows(std::move(rows));
    if (related_->rowCount() > 0) {
        flxRelated_->setCurrentIndex(related_->index(0, 0));
        flxRelated_->selectRow(0);
    }
    flxRelated_->setUpdatesEnabled(true);
    sortBusy_ = false;
}

void RelatedTab::showMenu(const QPoint& pos) {
    // Clicks outside a row show no menu. Otherwise the clicked row becomes current, so each menu
    // action works on it.
    QModelIndex idx = flxRelated_->indexAt(pos);
    if (!idx.isValid()) return;
    flxRelated_->setCurrentIndex(idx);
    flxRelated_->selectRow(idx.row());
    // GoTo MP3 is enabled only when the row's MP3 mark is exactly "*".
    enableLinks(related_->row(idx.row()).mp3 == "*");
    mnuRelatedCD_->popup(flxRelated_->viewport()->mapToGlobal(pos));
}

void RelatedTab::enableLinks(bool mp3) {
    // The Accurate entry does not lead to another window, so its state is never changed here. The
    // other entries follow whether the Recordings window can be reached.
    for (QAction* a : mnuRelatedCD_->actions())
        if (a != mnuRelatedMp3_ && a->objectName() != QLatin1String("mnuRelatedAccurate"))
            Navigator::enableLink(a, kRecordingsWindow);
    Navigator::enableLink(mnuRelatedMp3_, kRecordingsWindow, mp3);
}

void RelatedTab::goToRecording(int recordingTab) {
    const int row = currentRow(flxRelated_);
    // With no current row nothing opens.
    if (row < 0) return;
    ctx_.navigator().showRecording(related_->row(row).idRec, recordingTab);
}

void RelatedTab::showSongs() {
    const int row = currentRow(flxRelated_);
    // Does nothing when there is no current row or the grid is empty.
    if (row < 0 || related_->rowCount() == 0) return;
    const RelatedRecording& r = related_->row(row);
    ctx_.navigator().showRecordingSongs(r.idRec, r.idDate);
}

void RelatedTab::copyList() {
    // In the list's own title-and-volume order, whatever the grid's sort.
    dates_.putListCopy(RelatedListCopy(dates_.currentDateParts(),
                                       dates_.currentDateDetails().toStdString(), loaded_));
}

} // namespace gv
