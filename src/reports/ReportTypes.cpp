/*
 * Holds the static table of report types and the lookups over it. Each type pairs a kind and
 * sub-type number with its captions, options page, output form and writer. SubTypesOf lists a
 * kind's numbered sub-types sorted by caption. FindReportType finds a type from caption texts
 * typed with or without '&' access-key marks, ignoring case.
 */
#include "reports/ReportTypes.h"

#include "reports/ConcertInquiries.h"
#include "reports/ConcertReports.h"
#include "reports/RecordingReports.h"
#include "reports/TextXref.h"
#include "reports/TourMatrix.h"
#include "reports/WebListing.h"

#include <algorithm>
#include <cctype>

namespace gv::reports {

namespace {

// The captions keep the '&' before the access-key letter, and the lookups strip it with
// WithoutAccessKey.
constexpr const char* kRecordings = "&Recordings";
constexpr const char* kDates = "&Dates";
constexpr const char* kSongs = "&Songs";
constexpr const char* kSetLists = "Set&Lists";
constexpr const char* kInquiry = "&Inquiry";
constexpr const char* kCrossReference = "&Cross reference";

// Compares sizes first, then each byte with ASCII case folding.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

// Writers are filled in as they are built; a nullptr writer is listed but
// cannot run yet.
const std::vector<ReportType>& ReportTypes() {
    using K = ReportKind;
    using P = OptionsPage;
    // A function-local static is built once on first call, so the pointers handed out by the
    // lookups stay valid. Sub-types 2, 3 and 4 share WriteSummaryListing and tell themselves apart
    // by the job.subType that RunReport sets. Kinds with a single entry use sub-type 0 and an
    // empty caption.
    static const std::vector<ReportType> types = {
        {K::Recordings, 1, kRecordings, "Full listing, title order", P::Recordings, Output::File,
         WriteFullListing},
        {K::Recordings, 2, kRecordings, "Summary, date order", P::Recordings, Output::File,
         WriteSummaryListing},
        {K::Recordings, 3, kRecordings, "Summary, dates & tracks", P::Recordings, Output::File,
         WriteSummaryListing},
        {K::Recordings, 4, kRecordings, "Summary, one line", P::Recordings, Output::File,
         WriteSummaryListing},
        {K::Recordings, 5, kRecordings, "Booklet listing", P::Recordings, Output::File,
         WriteBookletListing},
        {K::Recordings, 6, kRecordings, "Web listing", P::None, Output::File, WriteWebListing},
        {K::Recordings, 7, kRecordings, "MP3 listing", P::None, Output::File, WriteMp3Listing},
        {K::Dates, 0, kDates, "", P::None, Output::File, WriteDateListing},
        {K::Songs, 0, kSongs, "", P::Lyrics, Output::File, WriteLyricsReport},
        {K::SetLists, 0, kSetLists, "", P::SetLists, Output::File, WriteSetListings},
        {K::Inquiry, 1, kInquiry, "Concerts Wanted", P::None, Output::File, WriteConcertsWanted},
        {K::Inquiry, 2, kInquiry, "Information table", P::None, Output::File,
         WriteInformationTable},
        {K::Inquiry, 3, kInquiry, "Announcements", P::None, Output::File, WriteAnnouncements},
        {K::CrossReference, 1, kCrossReference, "Text Xref", P::None, Output::File, WriteTextXref},
        {K::CrossReference, 2, kCrossReference, "XLS Xref", P::None, Output::Folder,
         WriteTourMatrix},
    };
    return types;
}

// Entries with sub-type 0 are left out, so single-entry kinds give an empty list. Sorting is by
// caption bytes, not number, so Recordings lists "Booklet listing" first and "Web listing" last.
std::vector<const ReportType*> SubTypesOf(ReportKind kind) {
    std::vector<const ReportType*> out;
    for (const auto& t : ReportTypes())
        if (t.kind == kind && t.subType != 0) out.push_back(&t);
    std::sort(out.begin(), out.end(), [](const ReportType* a, const ReportType* b) {
        return std::string_view(a->subTypeText) < std::string_view(b->subTypeText);
    });
    return out;
}

// A lone '&' is dropped and "&&" gives one '&': "Set&Lists" becomes "SetLists". A trailing '&'
// vanishes too.
std::string WithoutAccessKey(std::string_view caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') out += caption[++i]; // "&&" is "&"
            continue;
        }
        out += caption[i];
    }
    return out;
}

// Both the query and the table captions are stripped, so "&Recordings" and "recordings" match the
// same kind. A sub-type 0 entry matches only an empty sub-type text. The first match in table
// order is returned, and nullptr when there is none.
const ReportType* FindReportType(std::string_view kind, std::string_view subType) {
    std::string k = WithoutAccessKey(kind);
    std::string s = WithoutAccessKey(subType);
    for (const auto& t : ReportTypes()) {
        if (!sameText(WithoutAccessKey(t.kindCaption), k)) continue;
        if (t.subType == 0 ? s.empty() : sameText(WithoutAccessKey(t.subTypeText), s)) return &t;
    }
    return nullptr;
}

} // namespace gv::reports
