/*
 * Shows the recordings related to the current one in a table with a bold-header model. A fill
 * reads the rows once and keeps that order in loaded_ for the list copy, then sorts the model's
 * rows by sortColumn_. A header click sorts the model's rows again, and the sorted column is shown
 * bold. A right click selects the row under the pointer and offers GoTo CD.
 */
#include "recordings/ui/RecordingRelatedTab.h"

#include "app/AppContext.h"
#include "app/Grid.h"
#include "app/Session.h"
#include "app/Widgets.h"
#include "recordings/RecordingClipboard.h"
#include "recordings/ui/RecordingModels.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

RecordingRelatedTab::RecordingRelatedTab(RecordingsWindow& window)
    : TabPage("tabRelated", &window), window_(window), ctx_(window.context()) {
    auto* layout = new QVBoxLayout(this);
    flxRecRelated_ = new QTableView(this);
    flxRecRelated_->setObjectName("flxRecRelated");
    model_ = makeRelatedModel(this);
    setupGrid(flxRecRelated_, model_, {10, kRelatedKeyColumn},
              {400, 550, 450, 2750, 1100, 1500, 960, 960, 980, 980});
    // The view's own sorting is off, so header clicks reach SortRelatedGrid, which sorts the row
    // vector itself.
    flxRecRelated_->setSortingEnabled(false);
    flxRecRelated_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tooltip holds the row count: zero here, and the loaded count after each fill.
    flxRecRelated_->setToolTip(qs(RecordsTip(0)));
    layout->addWidget(flxRecRelated_);

    mnuRelatedCD_ = new QMenu(this);
    mnuRelatedCD_->setObjectName("mnuRelatedCD");
    QAction* go = mnuRelatedCD_->addAction("&GoTo CD");
    go->setObjectName("mnuRelatedGoToCD");
    connect(go, &QAction::triggered, this, &RecordingRelatedTab::goToCD);
    connect(flxRecRelated_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QModelIndex idx = flxRecRelated_->indexAt(pos);
        if (!idx.isValid()) return;
        flxRecRelated_->selectRow(idx.row());
        mnuRelatedCD_->popup(flxRecRelated_->viewport()->mapToGlobal(pos));
    });
    connect(flxRecRelated_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &RecordingRelatedTab::SortRelatedGrid);
}

void RecordingRelatedTab::reload(std::optional<int64_t> idRec) {
    FillRelatedRecordings(idRec);
    flxRecRelated_->setFocus();
}

bool RecordingRelatedTab::editCopyList() {
    // Column 2 of the list's current row gives the title passed to CopyRelatedList.
    const auto title = window_.recordingList().value(currentRow(window_.listGrid()), 2);
    // In the list's own title-and-volume order, whatever the grid's sort.
    putOnClipboard(CopyRelatedList(ss(title.toString()), loaded_));
    return true;
}

void RecordingRelatedTab::FillRelatedRecordings(std::optional<int64_t> idRec) {
    std::vector<RelatedRow> rows;
    // With no recording or no database the grid is emptied; a failed read is reported and empties
    // it too.
    if (idRec) {
        if (Database* db = window_.db()) {
            auto read = gv::FillRelatedRecordings(*db, *idRec);
            if (ctx_.session().report(read)) rows = std::move(*read);
        }
    }
    loaded_ = rows;
    model_->setRows(std::move(rows));
    flxRecRelated_->setToolTip(qs(RecordsTip(size_t(model_->rowCount()))));
    // The previous sort column is reused, so a new recording keeps the chosen order.
    SortRelatedGrid(sortColumn_);
}

void RecordingRelatedTab::SortRelatedGrid(int column) {
    std::vector<RelatedRow> rows = model_->rows();
    // SortRelatedRecordings returns the column it actually sorted by, and that column is stored
    // back and made bold.
    sortColumn_ = SortRelatedRecordings(rows, column);
    model_->setRows(std::move(rows));
    model_->setBoldColumn(sortColumn_);
    // The first row is selected after every sort.
    if (model_->rowCount() > 0) flxRecRelated_->selectRow(0);
}

void RecordingRelatedTab::goToCD() {
    const int row = currentRow(flxRecRelated_);
    if (row < 0 || row >= model_->rowCount()) return;
    const int64_t other = model_->row(row).otherIdRec;
    // The Recordings window is shown only when goToRecording reports success.
    if (window_.goToRecording(other)) ctx_.ShowChildWindow(kRecordingsWindow);
}

} // namespace gv
