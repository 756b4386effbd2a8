// picRep1: the status, issue, source and my-source filters of the
// recording reports, and the check box that leaves out recordings marked
// not to report.
#include "app/AppContext.h"
#include "app/Widgets.h"
#include "reports/RecordingReports.h"
#include "reports/ui/ReportOptionsPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

namespace gv {

namespace {

class RecordingOptionsPage : public ReportOptionsPage {
public:
    explicit RecordingOptionsPage(QWidget* parent) : ReportOptionsPage(parent) {
        setObjectName("picRep1");
        auto* grid = new QGridLayout(this);
        lblHeading_ = new QLabel(this);
        lblHeading_->setObjectName("lblHeading");
        grid->addWidget(lblHeading_, 0, 0, 1, 4);
        const struct {
            const char* name;
            const char* caption;
        } lists[] = {{"lstType", "Sour&ce:"},
                     {"lstMyType", "&My Source:"},
                     {"lstIssue", "&Issue:"},
                     {"lstStatus", "St&atus:"}};
        // Index i in lists_ matches the order that fill and take use: source, my source, issue,
        // status.
        for (int i = 0; i < 4; ++i) {
            auto* label = new QLabel(lists[i].caption, this);
            auto* list = new QListWidget(this);
            list->setObjectName(lists[i].name);
            // Multi-selection: each click toggles one item without clearing the others.
            list->setSelectionMode(QAbstractItemView::MultiSelection);
            label->setBuddy(list);
            grid->addWidget(label, 1, i);
            grid->addWidget(list, 2, i);
            lists_[i] = list;
        }
        grid->setRowStretch(2, 1);
        chkExclRec_ = new QCheckBox("Exclude recordings check box", this);
        chkExclRec_->setObjectName("chkExclRec");
        // Starts ticked; take copies its state into filters.excludeMarked.
        chkExclRec_->setChecked(true);
        grid->addWidget(chkExclRec_, 3, 0, 1, 4);
    }

    bool fill(AppContext& ctx, const reports::ReportType& type, const LibraryEntry& library,
              const reports::ReportJob& job) override {
        // For example, the sub-type text "Status" and a library "Tour" give the heading "Status
        // for Tour".
        lblHeading_->setText(qs(type.subTypeText) + " for " + qs(library.name));
        auto choices = reports::ReadFilterChoices(library.file);
        if (!ctx.session().report(choices)) return false;
        // Source and My Source both offer choices->type, so those two lists hold the same values.
        const std::vector<std::string>* values[] = {&choices->type, &choices->type, &choices->issue,
                                                    &choices->status};
        const std::vector<std::string>* chosen[] = {&job.filters.source, &job.filters.mySource,
                                                    &job.filters.issue, &job.filters.status};
        for (int i = 0; i < 4; ++i) {
            lists_[i]->clear();
            for (const auto& v : *values[i]) {
                auto* item = new QListWidgetItem(qs(v), lists_[i]);
                // Carried from the library before where the same value exists.
                bool again = std::find(chosen[i]->begin(), chosen[i]->end(), v) != chosen[i]->end();
                item->setSelected(again);
            }
        }
        return true;
    }

    // Rebuilds each filter from scratch in list order. Only items selected now are kept, and a
    // list with nothing selected gives an empty filter.
    void take(reports::ReportJob& job) const override {
        std::vector<std::string>* out[] = {&job.filters.source, &job.filters.mySource,
                                           &job.filters.issue, &job.filters.status};
        for (int i = 0; i < 4; ++i) {
            out[i]->clear();
            for (int r = 0; r < lists_[i]->count(); ++r)
                if (lists_[i]->item(r)->isSelected())
                    out[i]->push_back(ss(lists_[i]->item(r)->text()));
        }
        // Only the box is stored here; ExcludeMarked also weighs job.includeExcluded.
        job.filters.excludeMarked = chkExclRec_->isChecked();
    }

private:
    QLabel* lblHeading_;
    QListWidget* lists_[4];
    QCheckBox* chkExclRec_;
};

} // namespace

ReportOptionsPage* makeRecordingOptionsPage(QWidget* parent) {
    return new RecordingOptionsPage(parent);
}

} // namespace gv
