// The options pages of the Reports window's "Options" tab: one class per
// page (picRep1 recordings, picRep2 lyrics, picRep3 set lists), made fresh
// for every library of a run. A page fills itself for the library, shows
// the choices carried in the job, and writes the user's choices back.
#pragma once

#include "reports/ReportTypes.h"
#include "store/Libraries.h"

#include <QWidget>

#include <functional>
#include <vector>

class QTableView;

namespace gv {

class AppContext;

class ReportOptionsPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Fills the page for `library`; `job` holds the choices to preselect.
    // False after the failure was shown: the run ends.
    virtual bool fill(AppContext& ctx, const reports::ReportType& type, const LibraryEntry& library,
                      const reports::ReportJob& job) = 0;
    // The page's choices into the job ("Con&tinue").
    virtual void take(reports::ReportJob& job) const = 0;
    // Whether the choices give something to report: "Con&tinue" waits
    // until they do. A page whose answer can change emits readyChanged().
    virtual bool ready() const { return true; }

signals:
    void readyChanged();
};

// The rows of a grid's selected range, from its first row to its last;
// none when nothing is selected.
std::vector<int> selectedRange(const QTableView* grid);

using OptionsPageFactory = std::function<ReportOptionsPage*(QWidget* parent)>;

// Replaces the page shown for `page` (the built-in ones are there from the start).
void registerOptionsPage(reports::OptionsPage page, OptionsPageFactory factory);
// A new page for `page`; nullptr for OptionsPage::None.
ReportOptionsPage* makeOptionsPage(reports::OptionsPage page, QWidget* parent);

// The built-in pages.
ReportOptionsPage* makeRecordingOptionsPage(QWidget* parent);
ReportOptionsPage* makeLyricsOptionsPage(QWidget* parent);
ReportOptionsPage* makeSetListOptionsPage(QWidget* parent);

} // namespace gv
