// The report kinds and their sub-types as the Reports window lists them,
// and the dispatch from kind and sub-type to the writer, its options page
// and how its output is named (one file, or a folder of files).
#pragma once

#include "reports/ReportWriter.h"

#include <string>
#include <string_view>
#include <vector>

namespace gv::reports {

enum class ReportKind {
    Recordings = 0,
    Dates = 1,
    Songs = 2,
    SetLists = 3,
    Inquiry = 4,
    CrossReference = 5
};

enum class OptionsPage { None, Recordings, Lyrics, SetLists }; // picRep1, picRep2, picRep3

enum class Output { File, Folder };

struct ReportType {
    ReportKind kind;
    int subType;             // 0 for a kind without sub-types
    const char* kindCaption; // the kind's option button, with its access key ("&Recordings")
    const char* subTypeText; // the sub-type list's entry ("" for a kind without sub-types)
    OptionsPage page;
    Output output;
    ReportWriterFn writer; // nullptr while the writer is not built
};

// Every report, in kind order and, within a kind, by sub-type number.
const std::vector<ReportType>& ReportTypes();

// The sub-types of a kind sorted by their text, as the window's list shows them.
std::vector<const ReportType*> SubTypesOf(ReportKind kind);

// The report named as the window names it, without regard to case and with
// access keys dropped ("recordings", "Summary, one line"; "dates" with an
// empty sub-type); nullptr when there is none.
const ReportType* FindReportType(std::string_view kind, std::string_view subType);

// The caption without its access key: "&Recordings" -> "Recordings".
std::string WithoutAccessKey(std::string_view caption);

} // namespace gv::reports
