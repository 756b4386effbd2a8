// Fetching one setlist from the setlist.fm API with the collector's key.
// The key travels in a request header only: it is never part of an
// address, a message or a log.
#pragma once

#include "store/Status.h"

#include <QByteArray>
#include <QString>

namespace gv {

// The site's API, unless the setting kSetlistFmBaseUrlSetting names another.
inline constexpr const char* kSetlistFmDefaultBaseUrl = "https://api.setlist.fm/rest/1.0";
inline constexpr const char* kSetlistFmBaseUrlSetting = "setlistfm/baseUrl";
QString setlistFmBaseUrl();

// The setlist id in what the user typed: an id ("63de4613") or the address
// of a setlist page (".../some-venue-63de4613.html"); empty when neither.
QString setlistIdOf(const QString& text);

inline constexpr const char* kFetchTitle = "Fetch setlist";

struct FetchedSetlist {
    Status status; // a failure says why in the user's words
    QByteArray body;
};

// GET {baseUrl}/setlist/{id}; waits in a local event loop, at most
// timeoutMs. A failure for no connection, a refused key (401, 403), an
// unknown id (404), the rate limit (429), any other error, or an answer
// larger than a setlist file may be.
FetchedSetlist FetchSetlist(const QString& baseUrl, const QString& id, const QString& apiKey,
                            int timeoutMs = 30000);

} // namespace gv
