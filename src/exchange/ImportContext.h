// Inside the import: the state the section importers share, the look-ups
// by natural key, the log and the write batching. Not for use elsewhere.
#pragma once

#include "exchange/Import.h"
#include "store/Database.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gv::importer {

// A record skipped because one of its numbers is not a number in range.
struct BadNumber {
    std::string what; // "DateID", "Vol" ...
    std::string text;
};

// A Covers or MP3 record put aside until the Recordings section has run,
// because the recording it belongs to is not in the library yet.
struct Deferred {
    int n = 0;
    UpdateReader::Position at;
};

class Importer {
public:
    Importer(Database& db, UpdateReader& in, std::FILE* log, const ImportOptions& opt,
             ImportHost& host, ImportSession& session);

    ImportResult run();

    // ---- shared by the section importers
    Database& db;
    UpdateReader& in;
    const ImportOptions& opt;
    ImportHost& host;
    ImportSession& session;

    void log(const std::string& line);
    void logHeading(const char* heading, bool emptyLineBefore = true);
    // AskAddOrSkip: true for Add. A time-out of 0 never asks.
    bool askAdd(const std::string& question);
    // Progress for record n and the stop test; true when the import must stop.
    bool step(int n, int max);
    bool stopped() const { return stopped_; }

    // Reads the section's count: a whole number from 0 up, else the file is malformed.
    int readCount();
    // A number of a record, strictly an integer in [lo, hi]; Null when allowNull.
    static std::optional<Value> number(const Field& f, int64_t lo, int64_t hi, bool allowNull);
    void logBadNumber(int n, const std::string& what, const Field& f);

    // Natural-key look-ups; -1 when missing. Case-insensitive; texts that
    // are not found as read are tried again with EscapeApostrophes.
    int64_t findSong(const std::string& title);
    int64_t findConcert(const Value& dateId, const std::string& details);
    int64_t findInfo(const std::string& title); // no second attempt
    // Title, Vol and CD no (an empty CD no also matches a Null one); with a
    // type, the Type must be equal too.
    int64_t findRecording(const std::string& title, const Value& vol, const std::string& cdNo,
                          const std::string* type = nullptr);
    bool libraryHasRows(const char* table);

    // Statements prepared once per import and reused: every look-up and
    // insert runs many thousand times.
    template <typename... A> Statement& prep(const std::string& sql, A&&... args) {
        auto& p = cache_[sql];
        if (!p) p = std::make_unique<Statement>(db, sql);
        p->reset();
        p->bindAll(std::forward<A>(args)...);
        return *p;
    }
    template <typename... A> int exec(const std::string& sql, A&&... args) {
        Statement& s = prep(sql, std::forward<A>(args)...);
        int n = s.run();
        s.reset();
        return n;
    }
    template <typename... A> Value scalar(const std::string& sql, A&&... args) {
        Statement& s = prep(sql, std::forward<A>(args)...);
        Value v = s.step() ? s.value(0) : Value();
        s.reset();
        return v;
    }
    template <typename... A> bool exists(const std::string& sql, A&&... args) {
        return !scalar(sql, std::forward<A>(args)...).isNull();
    }

    // The import's work runs in batches: a transaction that is committed
    // before every question and every quarter second or so, and inside it
    // one savepoint per record, so that a record is written whole or not at
    // all and nothing stays locked while the user thinks.
    class RecordWrite {
    public:
        explicit RecordWrite(Importer& imp);
        ~RecordWrite();
        void commit();

    private:
        Importer& imp_;
        bool done_ = false;
    };
    void flush();
    void ensureBatch();

    // The tour of a concert date: by the calendar date of Day, Month, Year.
    Value tourFor(const std::string& day, const std::string& month, const std::string& year);

    // ---- the section importers: each counts its items in out.items as it
    // goes and throws EndOfFile, MalformedFile or DbError, which end it.
    void runSection(Section s, SectionOutcome& out);
    void importDates(SectionOutcome& out);
    void importSongs(SectionOutcome& out);
    void importLyrics(SectionOutcome& out);
    void importLive(SectionOutcome& out);
    void importInfo(SectionOutcome& out);
    void importStagetalks(SectionOutcome& out);
    void importSounds(SectionOutcome& out);
    void importCovers(SectionOutcome& out);
    void importDatePics(SectionOutcome& out);
    void importInfoPics(SectionOutcome& out);
    void importMP3(SectionOutcome& out);
    void importRecordings(SectionOutcome& out);

    // Covers and MP3 records waiting for their recording.
    bool deferToRecordings() const {
        return opt.sections[static_cast<size_t>(Section::Recordings)];
    }
    std::vector<Deferred> deferredCovers, deferredMP3;
    bool coversEmpty = false;
    // One record; false when it was put aside.
    bool coverRecord(int n, SectionOutcome& out, bool mayDefer);
    bool mp3Record(int n, SectionOutcome& out, bool mayDefer);
    // Takes the records put aside, once the recordings are in.
    void importDeferredCovers(SectionOutcome& out);
    void importDeferredMP3(SectionOutcome& out);

private:
    Statement& cached(std::unique_ptr<Statement>& s, const char* sql);
    int64_t firstId(Statement& s);

    std::FILE* log_;
    bool logFailed_ = false;
    bool stopped_ = false;
    bool inBatch_ = false;
    std::chrono::steady_clock::time_point batchStart_;
    std::unique_ptr<Statement> songQ_, concertQ_, infoQ_, recQ_, recTypeQ_;
    std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
};

// Texts equal for the library: the columns compare without regard to case.
inline bool emptyText(const Field& f) {
    return f.null || f.text.empty();
}

} // namespace gv::importer
