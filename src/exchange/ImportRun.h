// Inside the import: the run that drives the section writers through an
// update file (or through other records, for the setlist.fm import). It
// owns what they share: the Add/Skip questions, the log, the progress and
// the stop, the batches the writes run in, and the undo copy taken before
// the first write.
#pragma once

#include "concerts/ConcertAdd.h"
#include "exchange/Import.h"
#include "exchange/ImportMatch.h"
#include "exchange/ImportReader.h"
#include "exchange/ImportSectionWriter.h"
#include "exchange/ImportStatements.h"
#include "recordings/RecordingAdd.h"
#include "songs/SongAdd.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gv::importer {

// The import's page cache (KiB, negative as the pragma takes it) and
// temporary tables in memory.
inline constexpr const char* kImportPragmas =
    "PRAGMA cache_size = -16384; PRAGMA temp_store = MEMORY";

// The copy that lets the import be undone could not be taken: the import
// ends before its first write, with nothing written.
struct SnapshotFailed {
    Status status;
};

class ConcertSections;
class SongSections;
class InfoSections;
class CoverAndMp3Sections;

class Importer : public LibraryStatements {
public:
    Importer(Database& db, UpdateReader& in, std::FILE* log, const ImportOptions& opt,
             ImportHost& host, ImportSession& session);
    ~Importer();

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

    // ---- shared by the section writers
    ConcertRows concerts;
    SongRows songs;
    RecordingRows recordings;
    RecordReader read;
    LibraryMatch match;
    const ImportOptions& opt;
    ImportHost& host;
    ImportSession& session;

    // The look-ups the setlist.fm merge makes.
    int64_t findSong(const std::string& title) { return match.findSong(title); }
    int64_t findConcert(const Value& dateId, const std::string& details) {
        return match.findConcert(dateId, details);
    }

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
    // A message shown during the import, also written to the log as a line
    // of its own.
    void tell(const ImportMessage& m);
    // Whether section s adds records without asking: its table was empty.
    // Called with the record's batch open, so the answer holds the lock.
    bool empty(Section s);

    // The import's work runs in batches: a transaction that is committed
    // before every question and every second or so, and inside it one
    // savepoint per record, so that a record is written whole or not at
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

    static const SectionRun kRuns[kSectionCount - 1];

private:
    // Whether a section's table was empty when the import first wrote to it,
    // decided inside the write transaction and kept only while no other
    // program writes to the table.
    struct EmptyState {
        const char* table = nullptr;
        bool known = false;
        bool empty = false;
        int64_t lastRowid = 0; // the table's highest row when the last batch was committed
    };

    void runSection(Section s, SectionOutcome& out);
    SectionWriter& writerOf(Section s);
    // The import that ends before its first write as one that could not start.
    ImportResult notStarted(const Status& snapshotFailure);
    // Recordings added before the Recordings section failed take the covers
    // and MP3 data that waited for them.
    void retryDeferred(ImportResult& r);

    void flush();
    // flush() on the way out of a failed section: a commit that fails then
    // has rolled its batch back and logged so, and is not reported again.
    void flushAfterFailure();
    void ensureBatch();
    void writeLog(const std::string& line);
    void flushLogFile();
    void refreshEmpty();

    // A load into an empty table leaves out the indexes that are built
    // faster at the end (see dropLateIndexes); the tables it dropped them of.
    void leaveOutIndexes(Section s);
    // Builds them in a batch of their own; a failure is logged (the next
    // import builds them).
    void restoreLateIndexes();
    std::vector<std::string> lateTables_;

    std::unique_ptr<ConcertSections> concertSections_;
    std::unique_ptr<SongSections> songSections_;
    std::unique_ptr<InfoSections> infoSections_;
    std::unique_ptr<CoverAndMp3Sections> coverAndMp3Sections_;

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
};

} // namespace gv::importer
