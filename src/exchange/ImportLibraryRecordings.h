// Inside the import: what the library holds of the recordings an update
// file's records are compared with. The concert links of a recording and
// its tracks in track order, each with the concerts it is linked to.
#pragma once

#include "exchange/ImportStatements.h"
#include "exchange/RecordSpool.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gv::importer {

// A library track as the comparison of an existing recording reads it.
struct LibTrack {
    int64_t rs = 0;
    Value song, track;
    std::string medley;
    bool hasTT = false, hasNotes = false;
    std::vector<int64_t> dates; // the concerts it is linked to
};

// What the import reads of a recording the library has: its concert rows
// and its tracks in track order, each with its concert links.
struct LibRecording {
    bool linked = false; // has a concert row at all
    std::vector<int64_t> dates;
    std::vector<LibTrack> tracks;

    bool hasDate(int64_t date) const {
        return std::find(dates.begin(), dates.end(), date) != dates.end();
    }
    bool hasTrackLinkedTo(int64_t date) const {
        return std::any_of(tracks.begin(), tracks.end(), [&](const LibTrack& t) {
            return std::find(t.dates.begin(), t.dates.end(), date) != t.dates.end();
        });
    }
    // The first track of the song in track order.
    const LibTrack* firstOf(int64_t song) const {
        for (const auto& t : tracks)
            if (t.song.isInt() && t.song.toInt() == song) return &t;
        return nullptr;
    }
};

// The concert rows and tracks of the library's recordings. A big import
// reads those of every recording ahead, in one pass in key order, into a
// spool: the file comes in title order, and looking them up recording by
// recording in that order reads the pages of the track tables again and
// again once they outgrow the page cache. What the spool holds is used only
// while it is still true: a recording this import has written to, one added
// since, and every one after another connection has written, are read from
// the library.
class LibraryRecordings {
public:
    explicit LibraryRecordings(LibraryStatements& sql) : sql_(sql) {}

    void readAhead();
    // The rows of recording `rec` as the library holds them now.
    const LibRecording& get(int64_t rec);
    // This import wrote to recording `rec`.
    void changed(int64_t rec);

private:
    static std::string datesSql(const char* where);
    static std::string tracksSql(const char* where);
    void addDate(Statement& d);
    // A track linked to several concerts comes once per link, one after another.
    void addTrack(Statement& t);
    static void putDates(RecordBytes& b, const std::vector<int64_t>& dates);
    static void takeDates(RecordBytes& b, std::vector<int64_t>& dates);
    static void encode(const LibRecording& r, RecordBytes& b);
    static void decode(RecordBytes& b, LibRecording& r);

    LibraryStatements& sql_;
    std::unique_ptr<RecordSpool> spool_;
    int64_t lastRec_ = 0;
    Value version_;
    std::set<int64_t> changed_;
    LibRecording current_;
    int64_t currentRec_ = -1;
};

} // namespace gv::importer
