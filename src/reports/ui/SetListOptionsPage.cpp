// picRep3: the set-list report's page. The tour grid flxRepTr lists the
// library's tours by start date; the selected range of rows gives one pass
// per tour, "&All dates" one pass over every date (and disables the grid).
#include "app/AppContext.h"
#include "app/Grid.h"
#include "app/RowModel.h"
#include "app/Widgets.h"
#include "reports/ConcertReports.h"
#include "reports/ui/ReportOptionsPage.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

// Index of the hidden tour-id column; it is passed to setupGrid as the only entry of its column
// list, and its width entry below is 0.
constexpr int kIdTourColumn = 3;

class SetListOptionsPage : public ReportOptionsPage {
public:
    // The column callback maps columns 0 to 2 to the name, start and end text, and any other
    // column (here only 3) to the tour id as a 64-bit integer.
    explicit SetListOptionsPage(QWidget* parent)
        : ReportOptionsPage(parent), model_(
                                         {"Tour name", "Start date", "End date", "ID Tour"},
                                         [](const reports::SetListTour& t, int c) -> QVariant {
                                             switch (c) {
                                             case 0:
                                                 return qs(t.name);
                                             case 1:
                                                 return qs(t.start);
                                             case 2:
                                                 return qs(t.end);
                                             default:
                                                 return QVariant::fromValue<qint64>(t.idTour);
                                             }
                                         },
                                         this) {
        setObjectName("picRep3");
        auto* layout = new QVBoxLayout(this);
        flxRepTr_ = new QTableView(this);
        flxRepTr_->setObjectName("flxRepTr");
        setupGrid(flxRepTr_, &model_, {kIdTourColumn}, {2600, 1100, 1100, 0}, 0);
        // ContiguousSelection keeps the selection a single block of rows, so the first-to-last
        // range that take() walks is exactly what was picked.
        flxRepTr_->setSelectionMode(QAbstractItemView::ContiguousSelection);
        layout->addWidget(flxRepTr_, 1);
        chkAllDates_ = new QCheckBox("&All dates", this);
        chkAllDates_->setObjectName("chkAllDates");
        layout->addWidget(chkAllDates_);
        lblChoose_ = new QLabel("Select the tours to report on, or tick \"All dates\".", this);
        lblChoose_->setObjectName("lblRepTrChoose");
        layout->addWidget(lblChoose_);
        // While "All dates" is ticked the grid is disabled but keeps its selection; take() ignores
        // the rows in that state.
        connect(chkAllDates_, &QCheckBox::toggled, flxRepTr_, &QWidget::setDisabled);
        // Without tours chosen or "All dates" there is nothing to report.
        connect(chkAllDates_, &QCheckBox::toggled, this, &SetListOptionsPage::choiceChanged);
        // The check box, the selection and a model reset (setRows in fill) all rerun
        // choiceChanged, so the hint label and readyChanged follow every way the choice can
        // change.
        connect(flxRepTr_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &SetListOptionsPage::choiceChanged);
        connect(&model_, &QAbstractItemModel::modelReset, this, &SetListOptionsPage::choiceChanged);
    }

    bool fill(AppContext& ctx, const reports::ReportType&, const LibraryEntry& library,
              const reports::ReportJob& job) override {
        auto tours = reports::ReadSetListTours(library.file);
        // A false answer from the session's report of the read ends fill with false before the
        // page is touched.
        if (!ctx.session().report(tours)) return false;
        model_.setRows(std::move(*tours));
        chkAllDates_->setChecked(job.setLists.allDates);
        // Set here as well because setChecked emits toggled only when the state actually changes,
        // which would leave the grid's enabled state stale.
        flxRepTr_->setDisabled(job.setLists.allDates);
        return true;
    }

    // Example: a library with 0 tours is ready with nothing selected and the box unticked.
    bool ready() const override {
        // A library without tours is reported over all its dates.
        return chkAllDates_->isChecked() || model_.rowCount() == 0 ||
               !selectedRange(flxRepTr_).empty();
    }

    // The tour list is cleared first so repeated calls never append; with "All dates" it stays
    // empty. Selecting rows 2 to 4 gives three idTours in grid order.
    void take(reports::ReportJob& job) const override {
        job.setLists.allDates = chkAllDates_->isChecked();
        job.setLists.tours.clear();
        if (job.setLists.allDates) return;
        // The selected range, from its first row to its last.
        for (int r : selectedRange(flxRepTr_))
            job.setLists.tours.push_back(model_.row(r).idTour);
    }

private:
    void choiceChanged() {
        // The hint shows only while the page is not ready.
        lblChoose_->setVisible(!ready());
        emit readyChanged();
    }

    RowModel<reports::SetListTour> model_;
    QTableView* flxRepTr_;
    QCheckBox* chkAllDates_;
    QLabel* lblChoose_;
};

} // namespace

// The page is created with parent as its Qt parent; the caller gets it through the base type.
ReportOptionsPage* makeSetListOptionsPage(QWidget* parent) {
    return new SetListOptionsPage(parent);
}

} // namespace gv
