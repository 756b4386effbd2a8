#include "exchange/ImportRun.h"

#include "exchange/ImportConcerts.h"
#include "exchange/ImportContext.h"
#include "exchange/ImportCoversMp3.h"
#include "exchange/ImportInfo.h"
#include "exchange/ImportRecordings.h"
#include "exchange/ImportSnapshot.h"
#include "exchange/ImportSongs.h"
#include "store/Schema.h"

#include <algorithm>

namespace gv::importer {

namespace {

struct EndTexts {
    const char* eof;
    const char* title;
};
const EndTexts kEnd[kSectionCount] = {
    {"Reached end of file - no Date information to import!", "Date import cancelled!"},
    {"Reached end of file - no Song information to import!", "Song import cancelled!"},
    {"Reached end of file - no Lyric information to import!", "Lyric import cancelled!"},
    {"Reached end of file - no Live information to import!", "Live import cancelled!"},
    {"Reached end of file - no Info information to import!", "Info import cancelled!"},
    {"Reached end of file - no Stagetalk information to import!", "Stagetalk import cancelled!"},
    {"Reached end of file - no Sound information to import!", "Sound import cancelled!"},
    {"Reached end of file - no Cover information to import!", "Covers import cancelled!"},
    {"Reached end of file - no Date Picture information to import!",
     "Date Picture import cancelled!"},
    {"Reached end of file - no Info information to import!", "Info Picture import cancelled!"},
    {"Reached end of file - no MP3 data to import!", "MP3 import cancelled!"},
    {"Reached end of file unexpectedly!", "Recording import cancelled!"},
};

// Longest a batch of records stays uncommitted: short enough that a window
// writing to the library meanwhile waits well within its busy time-out,
// long enough that commits do not dominate a big import.
constexpr int kBatchMs = 1000;

// The cache while building indexes: the sort merges from its file.
constexpr int kSortCacheKiB = -4096;

// Most log text a batch holds before it is committed early.
constexpr size_t kBatchLogBytes = 1 << 20;

SectionOutcome& of(ImportResult& r, Section s) {
    return r.sections[static_cast<size_t>(s)];
}

} // namespace

const SectionRun Importer::kRuns[kSectionCount - 1] = {
    {"Checking for new Dates ...", "Dates", false},
    {"Checking for new Songs ...", "Songs", false},
    {"Checking for new Lyrics ...", nullptr, false},
    {"Checking for new Live Performances ...", "Live", true},
    {"Checking for new Info ...", "Info", false},
    {"Checking for new Stagetalk ...", "Stagetalk", false},
    {"Checking for new Sounds ...", "Sounds", false},
    {"Checking for new Covers ...", "Covers", false},
    {"Checking for new Date Pictures ...", "DatePic", false},
    {"Checking for new Info Pictures ...", "InfoPic", false},
    {"Checking for new MP3 file data ...", nullptr, false},
};

Importer::Importer(Database& d, UpdateReader& r, std::FILE* lg, const ImportOptions& o,
                   ImportHost& h, ImportSession& se)
    : LibraryStatements(d), concerts(d), songs(d), recordings(d),
      read(r, d, [this](const std::string& line) { log(line); }), match(*this), opt(o), host(h),
      session(se), log_(lg) {
    for (int i = 0; i < kSectionCount - 1; ++i)
        empty_[static_cast<size_t>(i)].table = kRuns[i].table;
    empty_[static_cast<size_t>(Section::Recordings)].table = "Recordings";
    concertSections_ = std::make_unique<ConcertSections>(*this);
    songSections_ = std::make_unique<SongSections>(*this);
    infoSections_ = std::make_unique<InfoSections>(*this);
    coverAndMp3Sections_ = std::make_unique<CoverAndMp3Sections>(*this);
}

Importer::~Importer() = default;

// ---------------------------------------------------------------- the log

void Importer::writeLog(const std::string& line) {
    if (!log_ || logFailed_) return;
    if (std::fwrite(line.data(), 1, line.size(), log_) != line.size() ||
        std::fputc('\n', log_) == EOF)
        logFailed_ = true;
}

void Importer::flushLogFile() {
    if (log_ && std::fflush(log_) != 0) logFailed_ = true;
}

void Importer::log(const std::string& line, bool claim) {
    if (!inBatch_) return writeLog(line);
    pendingBytes_ += line.size() + 1;
    pendingLog_.push_back({line, claim});
}

void Importer::added(SectionOutcome& o, int items) {
    if (!inBatch_ || !outcomes_) {
        o.items += items;
        return;
    }
    pendingItems_[static_cast<size_t>(&o - outcomes_->data())] += items;
}

void Importer::tell(const ImportMessage& m) {
    log(m.title + " " + m.text);
    host.report(m);
}

void Importer::logHeading(const char* heading, bool emptyLineBefore) {
    if (emptyLineBefore) log("");
    log(heading);
}

// ---------------------------------------------------------------- progress and questions

bool Importer::step(int n, int max) {
    if (inBatch_ &&
        (pendingBytes_ > kBatchLogBytes ||
         std::chrono::steady_clock::now() - batchStart_ > std::chrono::milliseconds(kBatchMs)))
        flush();
    host.progress(n, max > 0 ? max : 1);
    if (!stopped_ && host.stopRequested()) stopped_ = true;
    if (!stopped_) ensureBatch();
    return stopped_;
}

bool Importer::askAdd(const std::string& question) {
    if (opt.timeoutSeconds <= 0 || stopped_) return false;
    if (host.waitsForAnswers()) flush(); // nothing stays locked while the user decides
    int limit = opt.timeoutSeconds >= 60 ? 0 : opt.timeoutSeconds;
    Answer a = host.ask(question, limit);
    if (host.stopRequested()) {
        stopped_ = true;
        return false;
    }
    return a == Answer::Add;
}

// ---------------------------------------------------------------- empty tables

bool Importer::empty(Section s) {
    EmptyState& st = empty_[static_cast<size_t>(s)];
    if (!st.known) {
        st.known = true;
        st.empty = !libraryHasRows(st.table);
        st.lastRowid = 0;
        if (s == Section::Songs) session.libraryHadNoSongs = st.empty;
        if (st.empty) leaveOutIndexes(s);
    }
    return st.empty;
}

void Importer::leaveOutIndexes(Section s) {
    std::vector<std::string> tables;
    if (s == Section::Live) tables = {"Live"};
    if (s == Section::Recordings) tables = {"Rec-Song", "Rec-Date-Song", "Rec-Dates"};
    if (tables.empty()) return;
    aboutToWrite();
    for (auto& t : dropLateIndexes(db, tables))
        if (std::find(lateTables_.begin(), lateTables_.end(), t) == lateTables_.end())
            lateTables_.push_back(std::move(t));
}

void Importer::restoreLateIndexes() {
    if (lateTables_.empty() || inBatch_) return;
    Status built = guarded(kDatabaseErrorTitle, [this] {
        // The sort that builds them works in a temporary file with a small
        // cache: in memory it would hold as much as the index. The change
        // drops the temporary tables, so the recording keys are made anew.
        db.execScript(std::string("PRAGMA temp_store = FILE; PRAGMA cache_size = ") +
                      std::to_string(kSortCacheKiB));
        match.forgetRecordingKeys();
        ensureBatch();
        for (const auto& t : lateTables_)
            restoreIndexes(db, t);
        flush();
        lateTables_.clear();
        db.execScript(kImportPragmas);
        return Status::success();
    });
    if (!built)
        writeLog("The indexes of the set lists and tracks could not be built: " + built.message);
}

// A new batch: a table that was empty stays so for this import only while
// it holds nothing but what this import committed.
void Importer::refreshEmpty() {
    for (EmptyState& st : empty_)
        if (st.known && st.empty && maxRowid(st.table) != st.lastRowid) st.empty = false;
}

// ---------------------------------------------------------------- batches

void Importer::ensureBatch() {
    if (inBatch_) return;
    exec("BEGIN IMMEDIATE");
    inBatch_ = true;
    batchStart_ = std::chrono::steady_clock::now();
    refreshEmpty();
}

void Importer::aboutToWrite() {
    // The batch's lock keeps other writers out from the copy to the first
    // row. The copy reads through a connection of its own: none can be
    // read through one that holds a write transaction.
    ensureBatch();
    if (snapshotTaken_) return;
    auto unreadable = [](const DbError& e) {
        Status s = dbFailure(e, "Import not started!");
        s.message =
            "The library could not be read for the copy: " + s.message + ".  Nothing was imported.";
        return s;
    };
    Status s = guardedWith(unreadable, [&] {
        auto source = Database::open(db.path(), Database::Mode::ReadOnly, opt.busyTimeoutMs);
        return TakeImportSnapshot(*source, snapshotSource);
    });
    if (!s) throw SnapshotFailed{s};
    snapshotTaken_ = true;
}

Importer::RecordWrite::RecordWrite(Importer& imp) : imp_(imp) {
    imp_.aboutToWrite();
    imp_.exec("SAVEPOINT record");
}

Importer::RecordWrite::~RecordWrite() {
    if (done_) return;
    imp_.match.forgetSongs(); // a song the record added may be among them
    try {
        imp_.exec("ROLLBACK TO record");
        imp_.exec("RELEASE record");
    } catch (...) {
    }
}

void Importer::RecordWrite::commit() {
    imp_.exec("RELEASE record");
    done_ = true;
}

// Commits the batch; only then do its log lines and counts reach the user.
// A commit that fails (another program reading, a full disk) rolls the
// batch back and says so in the log, then ends the section.
void Importer::flush() {
    if (!inBatch_) return;
    // A failed commit: the batch is rolled back, and the error goes on
    // saying how many items were lost.
    auto rollBack = [&](const DbError& e) {
        match.forgetSongs(); // songs the batch added are gone
        tryOptional([&] { exec("ROLLBACK"); });
        inBatch_ = false;
        int lost = 0;
        for (int& k : pendingItems_) {
            lost += k;
            k = 0;
        }
        rolledBack_ += lost;
        for (const Pending& p : pendingLog_)
            writeLog(p.claim ? "Rolled back - not saved: " + p.line : p.line);
        pendingLog_.clear();
        pendingBytes_ = 0;
        throw DbError(e.code(), "The library could not be written (" + std::to_string(lost) +
                                    " items rolled back): " + e.what());
    };
    withCleanup(rollBack, [&] {
        for (EmptyState& st : empty_)
            if (st.known && st.empty) st.lastRowid = maxRowid(st.table);
        exec("COMMIT");
    });
    inBatch_ = false;
    for (size_t i = 0; i < pendingItems_.size(); ++i) {
        if (outcomes_) (*outcomes_)[i].items += pendingItems_[i];
        pendingItems_[i] = 0;
    }
    for (const Pending& p : pendingLog_)
        writeLog(p.line);
    pendingLog_.clear();
    pendingBytes_ = 0;
    flushLogFile();
}

// ---------------------------------------------------------------- the run

SectionWriter& Importer::writerOf(Section s) {
    switch (s) {
    case Section::Dates:
    case Section::Live:
    case Section::Stagetalks:
    case Section::DatePic:
        return *concertSections_;
    case Section::Songs:
    case Section::Lyrics:
    case Section::Sounds:
        return *songSections_;
    case Section::Info:
    case Section::InfoPic:
        return *infoSections_;
    default: // Covers, MP3 sources
        return *coverAndMp3Sections_;
    }
}

void Importer::runSection(Section s, SectionOutcome& o) {
    if (readSection) return readSection(s, o);
    if (s == Section::Recordings) return importRecordings(*this, o);
    const SectionRun& run = kRuns[static_cast<int>(s)];
    SectionWriter& writer = writerOf(s);
    read.in.seek(sectionHeader(s));
    logHeading(run.heading, s != Section::Dates);
    int count = read.readCount();
    int n = writer.first(s, count);
    if (n <= count) {
        for (; n <= count; ++n) {
            if (step(n, count)) break;
            writer.record(s, n, o);
        }
        if (run.reportsStop && stopped() && n <= count)
            tell({"Last record number processed was " + std::to_string(n), "Import terminated!",
                  MessageIcon::Information});
    }
    // The lyrics that follow need to know whether there were songs.
    if (s == Section::Songs) empty(Section::Songs);
}

void Importer::flushAfterFailure() {
    guarded(kDatabaseErrorTitle, [this] {
        flush();
        return Status::success();
    });
}

ImportResult Importer::notStarted(const Status& snapshotFailure) {
    flushAfterFailure();
    log(snapshotFailure.title + " " + snapshotFailure.message);
    host.status("");
    flushLogFile();
    outcomes_ = nullptr;
    ImportResult failed;
    failed.status = snapshotFailure;
    failed.logFailed = logFailed_;
    return failed;
}

void Importer::retryDeferred(ImportResult& r) {
    try {
        coverAndMp3Sections_->retryDeferred(of(r, Section::Covers), of(r, Section::MP3src));
        flush();
    } catch (...) { // also a copy that could not be taken
        flushAfterFailure();
    }
}

ImportResult Importer::run() {
    ImportResult r;
    outcomes_ = &r.sections;
    if (!readSection) log("Update file read as " + read.in.encoding() + ".");
    bool ranAny = false;
    for (int i = 0; i < kSectionCount; ++i) {
        if (!opt.sections[static_cast<size_t>(i)]) continue;
        // A later section runs only while nothing stopped the import.
        if (ranAny && (stopped_ || r.sectionFailed)) break;
        ranAny = true;
        const Section s = sectionAt(i);
        SectionOutcome& out = of(r, s);
        out.ran = true;
        host.status(importStatusText(s));
        ImportMessage failure;
        Status snapshotFailure;
        auto dbFailed = [&](const DbError& e) {
            failure = {unknownDbFailure(e).message, "", MessageIcon::Critical};
        };
        try {
            guardedWith(dbFailed, [&] {
                runSection(s, out);
                if (s == Section::Recordings && !stopped_)
                    coverAndMp3Sections_->takeDeferred(of(r, Section::Covers),
                                                       of(r, Section::MP3src));
                flush();
            });
        } catch (const EndOfFile&) {
            failure = {kEnd[i].eof, kEnd[i].title, MessageIcon::Exclamation};
        } catch (const MalformedFile& e) {
            failure = {unknownErrorText(kErrMalformedFile, e.what()), "", MessageIcon::Critical};
        } catch (const SnapshotFailed& e) {
            snapshotFailure = e.status;
        }
        // Nothing was written: the import ends as one that could not start.
        if (!snapshotFailure) return notStarted(snapshotFailure);
        if (!failure.text.empty()) {
            if (failure.title.empty()) {
                failure.title = kEnd[i].title;
                failure.title.pop_back(); // "Date import cancelled"
            }
            flushAfterFailure(); // what was added stays added
            out.error = true;
            r.sectionFailed = true;
            tell(failure);
            if (s == Section::Recordings && !stopped_) retryDeferred(r);
        }
        restoreLateIndexes();
    }
    // Covers and MP3 data put aside to wait for their recordings, when the
    // recordings never came, or the import ended before they were taken.
    coverAndMp3Sections_->dropDeferred(
        stopped_ ? " not added: the import was stopped before it was taken!"
        : of(r, Section::Recordings).ran
            ? " not added: its recording was not imported!"
            : " not added: the import ended before the Recordings section!");
    host.status("");
    for (const auto& o : r.sections)
        r.total += o.items;
    r.stopped = stopped_;
    r.rolledBack = rolledBack_;
    outcomes_ = nullptr;
    flushLogFile();
    r.logFailed = logFailed_;
    r.closing = closingMessage(r);
    return r;
}

} // namespace gv::importer
