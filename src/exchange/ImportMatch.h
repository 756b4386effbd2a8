// Inside the import: matching the records of an update file to the
// library's rows by their natural keys, as the file carries no database
// keys. Every look-up gives the row's key, or -1 when the library lacks it.
// Texts compare without regard to case; a text not found as read is tried
// again with EscapeApostrophes, because the writer turned the library's
// double quotes into apostrophes.
#pragma once

#include "exchange/ImportStatements.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace gv::importer {

class LibraryMatch {
public:
    explicit LibraryMatch(LibraryStatements& sql) : sql_(sql) {}

    int64_t findSong(const std::string& title);
    // By DateID and details; an empty details text also finds a Null one.
    int64_t findConcert(const Value& dateId, const std::string& details);
    int64_t findInfo(const std::string& title); // no second attempt
    // Title, Vol and CD no (an empty CD no also matches a Null one); with a
    // type, the Type must be equal too.
    int64_t findRecording(const std::string& title, const Value& vol, const std::string& cdNo,
                          const std::string* type = nullptr);

    // A recording this import added, for findRecording.
    void noteRecording(int64_t id, const Value& title, const Value& vol, const Value& cdNo,
                       const Value& type);
    // The songs found are remembered; a write rolled back may have added
    // some of them.
    void forgetSongs() { songIds_.clear(); }
    // The import's key of the recordings was dropped with the temporary
    // tables: it is made anew when next needed.
    void forgetRecordingKeys() { recKeys_ = false; }

private:
    void ensureRecordingKeys();

    LibraryStatements& sql_;
    std::unique_ptr<Statement> songQ_, concertQ_, infoQ_;
    std::unordered_map<std::string, int64_t> songIds_; // titles found (see findSong)
    Value songIdsVersion_;
    bool recKeys_ = false;
    int64_t recKeysMax_ = 0;
};

} // namespace gv::importer
