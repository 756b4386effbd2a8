// picRep2: the recordings whose songs' lyrics are printed (a range of the
// grid), or every title with the concerts each was performed at.
#include "app/AppContext.h"
#include "app/Grid.h"
#include "app/RowModel.h"
#include "app/Widgets.h"
#include "reports/RecordingReports.h"
#include "reports/ui/ReportOptionsPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

// Index of "ID rec" among the five headers. It goes to setupGrid in that list, and its width is 0.
constexpr int kIdRecColumn = 4;

class LyricsOptionsPage : public ReportOptionsPage {
public:
    explicit LyricsOptionsPage(QWidget* parent)
        : ReportOptionsPage(parent),
          model_(
              {"Vol", "of", "Title", "CD #", "ID rec"},
              [](const reports::LyricsRecordingRow& r, int c) -> QVariant {
                  // Maps a column to a row field. Any column past 3 gives idRec, as a qint64.
                  switch (c) {
                  case 0:
                      return qs(r.vol);
                  case 1:
                      return qs(r.ofVols);
                  case 2:
                      return qs(r.title);
                  case 3:
                      return qs(r.cdNo);
                  default:
                      return QVariant::fromValue<qint64>(r.idRec);
                  }
              },
              this) {
        setObjectName("picRep2");
        auto* layout = new QVBoxLayout(this);
        flxRepSongCD_ = new QTableView(this);
        flxRepSongCD_->setObjectName("flxRepSongCD");
        setupGrid(flxRepSongCD_, &model_, {kIdRecColumn}, {400, 600, 2500, 1200, 0}, 2);
        // Contiguous selection means the top-to-bottom range that take reads is exactly what the
        // user highlighted.
        flxRepSongCD_->setSelectionMode(QAbstractItemView::ContiguousSelection);
        layout->addWidget(flxRepSongCD_, 1);
        auto* checks = new QHBoxLayout;
        chkNoRec_ = new QCheckBox("&All Titles", this);
        chkNoRec_->setObjectName("chkNoRec");
        chkDateList_ = new QCheckBox("&Include date list", this);
        chkDateList_->setObjectName("chkDateList");
        checks->addWidget(chkNoRec_);
        checks->addWidget(chkDateList_);
        checks->addStretch(1);
        layout->addLayout(checks);
        // "All Titles" disables the grid and enables "Include date list". Unticked, the reverse
        // holds, so only one of the two choices is open at a time.
        connect(chkNoRec_, &QCheckBox::toggled, this, [this](bool all) {
            flxRepSongCD_->setEnabled(!all);
            chkDateList_->setEnabled(all);
        });
        // Set after the connection so the handler runs. The box starts unticked, so this change
        // emits toggled, leaving the grid disabled and the date list enabled.
        chkNoRec_->setChecked(true);
    }

    bool fill(AppContext& ctx, const reports::ReportType&, const LibraryEntry& library,
              const reports::ReportJob& job) override {
        // On a failed read, session().report shows the failure and fill returns false, which ends
        // the run.
        auto rows = reports::ReadLyricsRecordings(library.file);
        if (!ctx.session().report(rows)) return false;
        model_.setRows(std::move(*rows));
        // Runs after the rows are loaded. The toggled handler fires only when the job's value
        // differs from the current state.
        chkNoRec_->setChecked(job.lyrics.allTitles);
        chkDateList_->setChecked(job.lyrics.includeDateList);
        return true;
    }

    // Date list is kept only with All Titles. The id list is cleared on every call, so ids from an
    // earlier library never carry over. An empty selection gives no recordings.
    void take(reports::ReportJob& job) const override {
        job.lyrics.allTitles = chkNoRec_->isChecked();
        job.lyrics.includeDateList = job.lyrics.allTitles && chkDateList_->isChecked();
        job.lyrics.recordings.clear();
        if (job.lyrics.allTitles) return;
        // The selected range, from its top row to its bottom row.
        for (int r : selectedRange(flxRepSongCD_))
            job.lyrics.recordings.push_back(model_.row(r).idRec);
    }

private:
    RowModel<reports::LyricsRecordingRow> model_;
    QTableView* flxRepSongCD_;
    QCheckBox* chkNoRec_;
    QCheckBox* chkDateList_;
};

} // namespace

ReportOptionsPage* makeLyricsOptionsPage(QWidget* parent) {
    return new LyricsOptionsPage(parent);
}

} // namespace gv
