// The texts the Dates window's two Edit menu copies put on the clipboard.
#pragma once

#include "concerts/ConcertDate.h"
#include "concerts/DateRecords.h"
#include "concerts/RecordingFlags.h"
#include "concerts/Tours.h"
#include "store/Status.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gv {

// A list copy stops growing past this many bytes and keeps what it built.
inline constexpr std::size_t kClipboardTextLimit = std::size_t(64) << 20;

Status clipboardLimitMessage();

// Details tab: the date's copy text, its tour and its notes.
std::string DateDetailsCopy(const DateParts& parts, std::string_view details,
                            std::string_view tourText, std::string_view notes);
// Tours tab: the tour's name, its dates as the boxes show them, its notes.
std::string TourDetailsCopy(std::string_view name, std::string_view start, std::string_view end,
                            std::string_view notes);

struct ListCopy {
    std::string text;
    bool cancelled = false; // stopped by the user: no total line
    bool truncated = false; // stopped at the size limit
};

// Every date: "Concert Date Listing", one line per date (column text, TAB,
// details) and the total. status receives "Copying date list to clipboard
// (ESC to cancel) 0% ..." first and then each further tenth; keepGoing is
// asked after each date and ends the copy when it returns false.
ListCopy DateListCopy(const std::vector<DateListRow>& dates, const StatusTextFn& status = {},
                      const std::function<bool()>& keepGoing = {},
                      std::size_t limit = kClipboardTextLimit);

// Tours tab: name and dates ("dd-mmm-yyyy") of every tour, tab-separated.
ListCopy TourListCopy(const std::vector<TourRecord>& tours,
                      std::size_t limit = kClipboardTextLimit);

// Related tab: the date and one line per recording containing it.
ListCopy RelatedListCopy(const DateParts& parts, std::string_view details,
                         const std::vector<RelatedRecording>& recordings,
                         std::size_t limit = kClipboardTextLimit);

} // namespace gv
