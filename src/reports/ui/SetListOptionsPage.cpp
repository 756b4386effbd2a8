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
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

constexpr int kIdTourColumn = 3;

class SetListOptionsPage : public ReportOptionsPage {
public:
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
        flxRepTr_->setSelectionMode(QAbstractItemView::ContiguousSelection);
        layout->addWidget(flxRepTr_, 1);
        chkAllDates_ = new QCheckBox("&All dates", this);
        chkAllDates_->setObjectName("chkAllDates");
        layout->addWidget(chkAllDates_);
        connect(chkAllDates_, &QCheckBox::toggled, flxRepTr_, &QWidget::setDisabled);
    }

    bool fill(AppContext& ctx, const reports::ReportType&, const LibraryEntry& library,
              const reports::ReportJob& job) override {
        auto tours = reports::ReadSetListTours(library.file);
        if (!ctx.session().report(tours)) return false;
        model_.setRows(std::move(*tours));
        chkAllDates_->setChecked(job.setLists.allDates);
        flxRepTr_->setDisabled(job.setLists.allDates);
        return true;
    }

    void take(reports::ReportJob& job) const override {
        job.setLists.allDates = chkAllDates_->isChecked();
        job.setLists.tours.clear();
        if (job.setLists.allDates) return;
        // The selected range, from its first row to its last.
        for (int r : selectedRange(flxRepTr_))
            job.setLists.tours.push_back(model_.row(r).idTour);
    }

private:
    RowModel<reports::SetListTour> model_;
    QTableView* flxRepTr_;
    QCheckBox* chkAllDates_;
};

} // namespace

ReportOptionsPage* makeSetListOptionsPage(QWidget* parent) {
    return new SetListOptionsPage(parent);
}

} // namespace gv
