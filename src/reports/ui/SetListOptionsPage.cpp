// picRep3: the set-list report's page. Its tour grid comes with the set-list
// report; until then the page says so.
#include "reports/ui/ReportOptionsPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace gv {

namespace {

class SetListOptionsPage : public ReportOptionsPage {
public:
    explicit SetListOptionsPage(QWidget* parent) : ReportOptionsPage(parent) {
        setObjectName("picRep3");
        auto* layout = new QVBoxLayout(this);
        auto* note =
            new QLabel("The set-list report and its tour choice are not available yet.", this);
        note->setObjectName("lblSetListNote");
        layout->addWidget(note);
        chkAllDates_ = new QCheckBox("&All dates", this);
        chkAllDates_->setObjectName("chkAllDates");
        layout->addWidget(chkAllDates_);
        layout->addStretch(1);
    }
    bool fill(AppContext&, const reports::ReportType&, const LibraryEntry&,
              const reports::ReportJob& job) override {
        chkAllDates_->setChecked(job.setLists.allDates);
        return true;
    }
    void take(reports::ReportJob& job) const override {
        job.setLists.allDates = chkAllDates_->isChecked();
    }

private:
    QCheckBox* chkAllDates_;
};

} // namespace

ReportOptionsPage* makeSetListOptionsPage(QWidget* parent) {
    return new SetListOptionsPage(parent);
}

} // namespace gv
