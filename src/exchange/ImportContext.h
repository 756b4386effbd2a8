// Inside the import: the state the section importers share, the look-ups
// by natural key, the log and the write batching. Not for use elsewhere.
#pragma once

#include "concerts/ConcertAdd.h"
#include "exchange/Import.h"
#include "recordings/RecordingAdd.h"
#include "songs/SongAdd.h"
#include "store/Database.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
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

class Importer;

// The copy that lets the import be undone could not be taken: the import
// ends before its first write, with nothing written.
struct SnapshotFailed {
    Status status;
};

// One row of the section table: how a section's records are read and
// written. Every section but the recordings runs through the same loop.
struct SectionRun {
    const char* heading;
    // The table whose emptiness lets records in without asking; null: none.
    const char* table;
    // The first record to read (1 usually; past the count leaves them unread).
    int (Importer::*first)(int count);
    void (Importer::*record)(int n);
    // Whether a stop reports the last record processed.
    bool reportsStop;
};

// Whether a section's table was empty when the import first wrote to it,
// decided inside the write transaction and kept only while no other
// program writes to the table.
struct EmptyState {
    const char* table = nullptr;
    bool known = false;
    bool empty = false;
    int64_t lastRowid = 0; // the table's highest row when the last batch was committed
};

class Importer {
public:
    Importer(Database& db, UpdateReader& in, std::FILE* log, const ImportOptions& opt,
             ImportHost& host, ImportSession& session);

    ImportResult run();

    // Records from elsewhere than the update file: when set, each section
    // runs this instead of reading `in` (which is then never opened).
    std::function<void(Section, SectionOutcome&)> readSection;

    // The file or files named in the undo copy. The copy is taken when the
    // import is about to write its first row, so an import that writes
    // nothing leaves the copy of the import before it in place.
    std::string snapshotSource;
    bool snapshotTaken() const { return snapshotTaken_; }
    // Opens the batch and takes the undo copy unless taken. Throws
    // SnapshotFailed.
    void aboutToWrite();

    // ---- shared by the section importers
    Database& db;
    ConcertRows concerts;
    SongRows songs;
    RecordingRows recordings;
    UpdateReader& in;
    const ImportOptions& opt;
    ImportHost& host;
    ImportSession& session;

    // Log lines written while a batch is open wait for its commit: the log
    // tells only what the library holds. A claim says something was added;
    // when its batch is rolled back, the line says so instead.
    void log(const std::string& line, bool claim = false);
    // One item added to `out`, counted once its batch is committed.
    void added(SectionOutcome& out, int items = 1);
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
    // A recording this import added, for findRecording.
    void noteRecording(int64_t id, const Value& title, const Value& vol, const Value& cdNo,
                       const Value& type);
    // Whether section s adds records without asking: its table was empty.
    // Called with the record's batch open, so the answer holds the lock.
    bool empty(Section s);

    // A core writer's result: the value, or its failure thrown as DbError so
    // that it ends the section like any other database error.
    template <typename T> T take(Result<T> r) {
        if (!r) fail(r.status());
        return std::move(*r);
    }
    void take(const Status& s) {
        if (!s) fail(s);
    }
    [[noreturn]] static void fail(const Status& s);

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
    // Builds the indexes a load into an empty table left out, in a batch of
    // their own; a failure is logged (the next import builds them).
    void restoreLateIndexes();

    // The tour of a concert date: by the calendar date of Day, Month, Year.
    Value tourFor(const std::string& day, const std::string& month, const std::string& year);

    // ---- the sections: each counts its items through added() and throws
    // EndOfFile, MalformedFile or DbError, which end it.
    static const SectionRun kRuns[kSectionCount - 1];
    void runSection(Section s, SectionOutcome& out);
    SectionOutcome* outcome = nullptr; // the running section's outcome

    int firstRecord(int count);
    int firstLive(int count);
    int firstCover(int count);
    int firstInfoPic(int count);
    void dateRecord(int n);
    void songRecord(int n);
    void lyricsRecord(int n);
    void liveRecord(int n);
    void infoRecord(int n);
    void stagetalkRecord(int n);
    void soundRecord(int n);
    void coverRecordAt(int n);
    void datePicRecord(int n);
    void infoPicRecord(int n);
    void mp3RecordAt(int n);
    void importRecordings(SectionOutcome& out);

    // Live: reads "<d>" or, after a malformed record, searches for it.
    void liveMarker();
    // Steps over a record's set-list rows by their count; false when a row
    // is malformed (the reader then stands after the next "<d>", or at the
    // end of the section for the last record).
    bool skipLiveRows(int n, int64_t rows, int count);
    // After a malformed Live record: on to the next "<d>" (not past the last).
    void resyncLive(int n, int count);
    bool liveMarkRead_ = false;
    int liveCount_ = 0;

    // Texts longer than their column (the size the library declares) are
    // shortened to it at a character boundary, with a log line giving the
    // full text. A reference to a row stored so (a concert's details, a
    // song's title) is shortened the same way, without a line, so that it
    // finds that row.
    void fit(int64_t n, Field& f, const char* table, const char* column);
    void fitKey(Field& f, const char* table, const char* column);
    // A file name longer than its column is not shortened (it would name
    // another file): logged, and true, so the record or track is skipped.
    bool fileNameTooLong(int64_t n, const Field& f, const char* table, const char* column,
                         const char* skipped = "record skipped!");
    // The declared size of a text column; 0 for none (a memo).
    size_t columnChars(const char* table, const char* column);

    // A record whose texts hold control characters (other than tab, CR and
    // LF) is refused with a log line; true when refused.
    bool refuseControl(int n, std::initializer_list<const Field*> fields);
    static std::string controlLine(int64_t n, const Field& f);

    // Covers and MP3 records waiting for their recording.
    bool deferToRecordings() const {
        return opt.sections[static_cast<size_t>(Section::Recordings)];
    }
    std::vector<Deferred> deferredCovers, deferredMP3;
    // One record; false when it was put aside.
    bool coverRecord(int n, SectionOutcome& out, bool mayDefer);
    bool mp3Record(int n, SectionOutcome& out, bool mayDefer);
    // Takes the records put aside, once the recordings are in.
    void importDeferredCovers(SectionOutcome& out);
    void importDeferredMP3(SectionOutcome& out);
    // After the Recordings section failed: adds the records put aside whose
    // recording came in before the failure; the others stay put aside.
    void retryDeferred(std::vector<Deferred>& list,
                       bool (Importer::*record)(int, SectionOutcome&, bool), SectionOutcome& out);

    // A message shown during the import, also written to the log as a line
    // of its own.
    void tell(const ImportMessage& m);

    // Changes whenever another connection has written to the library.
    Value dataVersion();

private:
    Statement& cached(std::unique_ptr<Statement>& s, const char* sql);
    int64_t firstId(Statement& s);

    void writeLog(const std::string& line);
    void refreshEmpty();

    // A load into an empty table leaves out the indexes that are built
    // faster at the end (see dropLateIndexes); the tables it dropped them of.
    void leaveOutIndexes(Section s);
    std::vector<std::string> lateTables_;

    void ensureRecordingKeys();
    bool recKeys_ = false;
    int64_t recKeysMax_ = 0;

    std::FILE* log_;
    bool logFailed_ = false;
    bool snapshotTaken_ = false;
    struct Pending {
        std::string line;
        bool claim;
    };
    std::vector<Pending> pendingLog_;
    size_t pendingBytes_ = 0;
    std::array<int, kSectionCount> pendingItems_{};
    std::array<SectionOutcome, kSectionCount>* outcomes_ = nullptr;
    std::array<EmptyState, kSectionCount> empty_{};
    int rolledBack_ = 0;
    bool stopped_ = false;
    bool inBatch_ = false;
    std::chrono::steady_clock::time_point batchStart_;
    std::unique_ptr<Statement> songQ_, concertQ_, infoQ_, versionQ_;
    std::unordered_map<std::string, int64_t> songIds_; // titles found (see findSong)
    Value songIdsVersion_;
    std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
    std::unordered_map<std::string, size_t> columnChars_;
};

// Refuses a log file that is the library.
Status checkLogIsNotLibrary(const ImportOptions& options, const std::string& libraryPath);
// Opens the library to import into and creates the log (written anew).
// Nothing is open when it fails.
Status openForImport(const std::string& libraryPath, const ImportOptions& options,
                     std::unique_ptr<Database>& db, std::FILE*& log);
// Records the end of the import in its undo copy, when it took one.
void recordEnd(Importer& imp, Database& db);

// The first `chars` characters of a UTF-8 text, counted as utf8Length
// counts them (code points): never cut inside a character.
inline std::string shortenTo(const std::string& s, size_t chars) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (n == chars) return s.substr(0, i);
        ++n;
    }
    return s;
}

// Texts equal for the library: the columns compare without regard to case.
inline bool emptyText(const Field& f) {
    return f.null || f.text.empty();
}

} // namespace gv::importer
