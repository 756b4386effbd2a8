// setlist.fm files: the site's JSON documents (one setlist, or a page of
// search results {"setlist": [...]}) read into concerts with their set
// lists and tours, and merged into a library by the update-file import's
// rules: the same look-ups, Add/Skip questions, log and counts.
#pragma once

#include "exchange/Import.h"
#include "store/Status.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gv {

struct SetlistSong {
    std::string name;
    std::string notes; // the song's info and "cover of ARTIST", joined by "; "
    int place = 0;     // its place in the set list, tape entries not counted
};

// Texts are kept whole here; the import shortens what is longer than its
// column, with a log line giving the full text.
struct Setlist {
    std::string id;
    std::string label; // "Setlist 3 (id)": how log lines name it
    int day = 0, month = 0, year = 0;
    std::string venue, city;
    std::string details; // "Venue, City"
    std::string tour;    // empty: the site files it under no tour
    // Every song of every set and encore in order; tape entries left out.
    std::vector<SetlistSong> songs;
};

struct SetlistDocument {
    std::vector<Setlist> setlists;
    // One line per setlist or song left out, saying why.
    std::vector<std::string> refused;
    int setlistsRefused = 0, songsRefused = 0;
};

// Larger files and deeper nesting than any page of the site are refused.
inline constexpr std::size_t kMaxSetlistFileBytes = 8u << 20;
inline constexpr int kMaxSetlistDepth = 32;

// Reads a document from its text; a failure when it is not setlist.fm JSON.
Result<SetlistDocument> ParseSetlistFm(std::string_view json);
Result<SetlistDocument> ReadSetlistFmFile(const std::string& path);

inline constexpr const char* kNotSetlistFmTitle = "Not a setlist.fm file!";

// Merges the files' setlists into the library: a concert per setlist, the
// songs it lacks, the set lists and the tours. A file that cannot be read
// is reported and left out; the import fails to start when none can.
ImportResult ImportSetlistFmFiles(const std::string& libraryPath,
                                  const std::vector<std::string>& files,
                                  const ImportOptions& options, ImportHost& host,
                                  ImportSession& session);

} // namespace gv
