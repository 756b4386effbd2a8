#include "exchange/Import.h"

#include "concerts/RecordingFlags.h"

#include "concerts/Tours.h"
#include "exchange/ImportContext.h"
#include "exchange/ImportSnapshot.h"
#include "store/OutputFile.h"
#include "store/Schema.h"
#include "store/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace gv {

namespace {

const char* const kImportStatus[kSectionCount] = {
    "Importing dates ...",         "Importing songs ...",    "Importing lyrics ...",
    "Importing live ...",          "Importing Info ...",     "Importing Announcements ...",
    "Importing Sounds ...",        "Importing Covers ...",   "Importing Date Pictures ...",
    "Importing Info Pictures ...", "Importing MP3 data ...", "Importing recordings ..."};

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

const char* const kSectionNames[kSectionCount] = {
    "Dates",  "Songs",  "Lyrics",        "Live",          "Info", "Stagetalks",
    "Sounds", "Covers", "Date Pictures", "Info Pictures", "MP3",  "Recordings"};

constexpr const char* kRefresh =
    "  Please remember to Refresh any open windows to register the updates - if some "
    "windows were initially empty, close and re-open them to refresh properly.";

} // namespace

const char* importStatusText(Section s) {
    return kImportStatus[static_cast<int>(s)];
}

namespace importer {

// Longest a batch of records stays uncommitted: short enough that a window
// writing to the library meanwhile waits well within its busy time-out,
// long enough that commits do not dominate a big import.
constexpr int kBatchMs = 1000;

// The import's page cache (KiB, negative as the pragma takes it) and
// temporary tables in memory.
constexpr const char* kImportPragmas = "PRAGMA cache_size = -16384; PRAGMA temp_store = MEMORY";
// The cache while building indexes: the sort merges from its file.
constexpr int kSortCacheKiB = -4096;

// Most log text a batch holds before it is committed early.
constexpr size_t kBatchLogBytes = 1 << 20;

Importer::Importer(Database& d, UpdateReader& r, std::FILE* lg, const ImportOptions& o,
                   ImportHost& h, ImportSession& se)
    : db(d), concerts(d), songs(d), recordings(d), in(r), opt(o), host(h), session(se), log_(lg) {
    for (int i = 0; i < kSectionCount - 1; ++i)
        empty_[static_cast<size_t>(i)].table = kRuns[i].table;
    empty_[static_cast<size_t>(Section::Recordings)].table = "Recordings";
}

void Importer::writeLog(const std::string& line) {
    if (!log_ || logFailed_) return;
    if (std::fwrite(line.data(), 1, line.size(), log_) != line.size() ||
        std::fputc('\n', log_) == EOF)
        logFailed_ = true;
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

void Importer::fail(const Status& s) {
    throw DbError(s.code ? s.code : dberr::Other, s.message);
}

void Importer::tell(const ImportMessage& m) {
    log(m.title + " " + m.text);
    host.report(m);
}

void Importer::logHeading(const char* heading, bool emptyLineBefore) {
    if (emptyLineBefore) log("");
    log(heading);
}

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

int Importer::readCount() {
    Field f = in.next();
    auto v = parseInteger(f.text, 0, 2147483647);
    if (f.null || !v)
        throw MalformedFile("Malformed update file: the count on line " +
                            std::to_string(in.line() - 1) + " is not a number of records ('" +
                            f.text.substr(0, 40) + "')");
    return static_cast<int>(*v);
}

std::optional<Value> Importer::number(const Field& f, int64_t lo, int64_t hi, bool allowNull) {
    if (f.null) return allowNull ? std::optional<Value>(Value()) : std::nullopt;
    auto v = parseInteger(f.text, lo, hi);
    if (!v) return std::nullopt;
    return Value(static_cast<long long>(*v));
}

void Importer::logBadNumber(int n, const std::string& what, const Field& f) {
    std::string shown = f.null ? std::string(kNullValue) : f.text.substr(0, 40);
    log(std::to_string(n) + "  " + what + " is not a valid number: '" + shown +
        "' - record skipped!");
}

size_t Importer::columnChars(const char* table, const char* column) {
    const std::string key = std::string(table) + "." + column;
    auto it = columnChars_.find(key);
    if (it != columnChars_.end()) return it->second;
    const int size = db.columnSize(table, column);
    return columnChars_[key] = size > 0 ? static_cast<size_t>(size) : 0;
}

void Importer::fitKey(Field& f, const char* table, const char* column) {
    const size_t size = columnChars(table, column);
    if (size > 0 && !f.null && utf8Length(f.text) > size) f.text = shortenTo(f.text, size);
}

void Importer::fit(int64_t n, Field& f, const char* table, const char* column) {
    const size_t size = columnChars(table, column);
    if (size == 0 || f.null || utf8Length(f.text) <= size) return;
    log(std::to_string(n) + "  " + column + " is longer than " + std::to_string(size) +
        (size == 1 ? " character" : " characters") + " - shortened; in full: " + f.text);
    f.text = shortenTo(f.text, size);
}

bool Importer::fileNameTooLong(int64_t n, const Field& f, const char* table, const char* column,
                               const char* skipped) {
    const size_t size = columnChars(table, column);
    if (size == 0 || f.null || utf8Length(f.text) <= size) return false;
    log(std::to_string(n) + "  " + f.text + ": the file name is longer than " +
        std::to_string(size) + " characters - " + skipped);
    return true;
}

Statement& Importer::cached(std::unique_ptr<Statement>& s, const char* sql) {
    if (!s) s = std::make_unique<Statement>(db, sql);
    s->reset();
    return *s;
}

int64_t Importer::firstId(Statement& s) {
    int64_t id = s.step() ? s.getInt(0, -1) : -1;
    s.reset();
    return id;
}

Value Importer::dataVersion() {
    Statement& s = cached(versionQ_, "PRAGMA data_version");
    Value v = s.step() ? s.value(0) : Value();
    s.reset();
    return v;
}

int64_t Importer::findSong(const std::string& title) {
    // A title comes again and again (a song on many recordings): the keys
    // found are kept while no other connection writes. The import adds
    // songs but never renames or deletes one, and a song added later has a
    // higher key, so a key found stays the first of its title.
    Value version = dataVersion();
    if (version != songIdsVersion_) {
        songIds_.clear();
        songIdsVersion_ = version;
    }
    if (auto it = songIds_.find(title); it != songIds_.end()) return it->second;
    Statement& s = cached(
        songQ_, "SELECT [ID song] FROM Songs WHERE [Song Title] = ? ORDER BY [ID song] LIMIT 1");
    s.bind(1, title);
    int64_t id = firstId(s);
    if (id < 0 && title.find('\'') != std::string::npos) {
        s.reset();
        s.bind(1, EscapeApostrophes(title));
        id = firstId(s);
    }
    if (id >= 0) songIds_.emplace(title, id);
    return id;
}

int64_t Importer::findConcert(const Value& dateId, const std::string& details) {
    // The writer turns a Null text into an empty one, so an empty text
    // also finds a Null one.
    Statement& s =
        cached(concertQ_, "SELECT [ID date] FROM Dates WHERE DateID IS ?1 AND (Details = ?2 OR "
                          "(?2 = '' AND Details IS NULL)) ORDER BY [ID date] LIMIT 1");
    s.bind(1, dateId);
    s.bind(2, details);
    int64_t id = firstId(s);
    if (id < 0 && details.find('\'') != std::string::npos) {
        s.reset();
        s.bind(1, dateId);
        s.bind(2, EscapeApostrophes(details));
        id = firstId(s);
    }
    return id;
}

int64_t Importer::findInfo(const std::string& title) {
    Statement& s =
        cached(infoQ_, "SELECT [ID info] FROM Info WHERE Title = ? ORDER BY [ID info] LIMIT 1");
    s.bind(1, title);
    return firstId(s);
}

// The library indexes recordings by title alone, and titles are shared by
// the thousand ("Live in ..."): a look-up in the library reads every
// recording of the title. The import therefore keeps its own key of the
// recordings (title, Vol, CD no, Type) in a temporary table with a proper
// index, filled once and kept up to date with what it adds. A hit is
// checked against the library row; a miss is believed only while nobody
// else has added a recording since, else the library is asked.
void Importer::ensureRecordingKeys() {
    if (recKeys_) return;
    exec("CREATE TEMP TABLE IF NOT EXISTS gv_reckey (id INTEGER PRIMARY KEY, t TEXT COLLATE "
         "NOCASE, v INTEGER, c TEXT COLLATE NOCASE, ty TEXT COLLATE NOCASE)");
    exec("DELETE FROM temp.gv_reckey");
    exec("INSERT INTO temp.gv_reckey SELECT [ID rec], Title, Vol, IFNULL([CD no], ''), "
         "IFNULL(Type, '') FROM Recordings");
    exec("CREATE INDEX IF NOT EXISTS temp.gv_reckey_k ON gv_reckey (t, v, c)");
    recKeysMax_ = scalar("SELECT MAX(rowid) FROM Recordings").toInt(0);
    recKeys_ = true;
}

void Importer::noteRecording(int64_t id, const Value& title, const Value& vol, const Value& cdNo,
                             const Value& type) {
    if (!recKeys_) return;
    exec("INSERT INTO temp.gv_reckey (id, t, v, c, ty) VALUES (?,?,?,?,?)", id, title, vol,
         cdNo.isNull() ? Value("") : cdNo, type.isNull() ? Value("") : type);
    recKeysMax_ = std::max(recKeysMax_, id);
}

int64_t Importer::findRecording(const std::string& title, const Value& vol, const std::string& cdNo,
                                const std::string* type) {
    ensureRecordingKeys();
    const char* keyed = "SELECT id FROM temp.gv_reckey WHERE t = ?1 AND v IS ?2 AND c = ?3 "
                        "ORDER BY id LIMIT 1";
    const char* keyedTyped = "SELECT id FROM temp.gv_reckey WHERE t = ?1 AND v IS ?2 AND c = ?3 "
                             "AND ty = ?4 ORDER BY id LIMIT 1";
    // The library's conditions; ?5 names the row to check, or is Null.
    const std::string match =
        "Title = ?1 AND Vol IS ?2 AND (CASE WHEN ?3 = '' THEN "
        "IFNULL([CD no], '') = '' ELSE [CD no] = ?3 END)" +
        std::string(type ? " AND (Type = ?4 OR (?4 = '' AND Type IS NULL))" : " AND ?4 IS NULL");
    const std::string check = "SELECT [ID rec] FROM Recordings WHERE [ID rec] = ?5 AND " + match;
    const std::string search = "SELECT [ID rec] FROM Recordings WHERE " + match +
                               " AND ?5 IS NULL ORDER BY [ID rec] LIMIT 1";
    bool othersAdded = scalar("SELECT MAX(rowid) FROM Recordings").toInt(0) != recKeysMax_;
    Value typeV = type ? Value(*type) : Value();
    auto find = [&](const std::string& t) -> int64_t {
        Value hit;
        {
            Statement& k = type ? prep(keyedTyped, t, vol, cdNo, *type) : prep(keyed, t, vol, cdNo);
            if (k.step()) hit = k.value(0);
            k.reset();
        }
        if (!hit.isNull()) {
            Statement& c = prep(check, t, vol, cdNo, typeV, hit);
            int64_t id = firstId(c);
            if (id >= 0) return id;
        } else if (!othersAdded) {
            return -1;
        }
        // The library itself: the keyed row was changed, or others added.
        return firstId(prep(search, t, vol, cdNo, typeV, Value()));
    };
    int64_t id = find(title);
    if (id < 0 && title.find('\'') != std::string::npos) id = find(EscapeApostrophes(title));
    return id;
}

bool Importer::libraryHasRows(const char* table) {
    return exists("SELECT 1 FROM " + quoteIdent(table) + " LIMIT 1");
}

namespace {
int64_t maxRowid(Importer& imp, const char* table) {
    return imp.scalar("SELECT MAX(rowid) FROM " + quoteIdent(table)).toInt(0);
}
} // namespace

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
    try {
        // The sort that builds them works in a temporary file with a small
        // cache: in memory it would hold as much as the index. The change
        // drops the temporary tables, so the recording keys are made anew.
        db.execScript(std::string("PRAGMA temp_store = FILE; PRAGMA cache_size = ") +
                      std::to_string(kSortCacheKiB));
        recKeys_ = false;
        ensureBatch();
        for (const auto& t : lateTables_)
            restoreIndexes(db, t);
        flush();
        lateTables_.clear();
        db.execScript(kImportPragmas);
    } catch (const DbError& e) {
        writeLog(std::string("The indexes of the set lists and tracks could not be built: ") +
                 e.what());
    }
}

// A new batch: a table that was empty stays so for this import only while
// it holds nothing but what this import committed.
void Importer::refreshEmpty() {
    for (EmptyState& st : empty_)
        if (st.known && st.empty && maxRowid(*this, st.table) != st.lastRowid) st.empty = false;
}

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
    Status s;
    try {
        auto source = Database::open(db.path(), Database::Mode::ReadOnly, opt.busyTimeoutMs);
        s = TakeImportSnapshot(*source, snapshotSource);
    } catch (const DbError& e) {
        s = Status::failure(std::string("The library could not be read for the copy: ") + e.what() +
                                ".  Nothing was imported.",
                            "Import not started!", e.code());
    }
    if (!s) throw SnapshotFailed{s};
    snapshotTaken_ = true;
}

Importer::RecordWrite::RecordWrite(Importer& imp) : imp_(imp) {
    imp_.aboutToWrite();
    imp_.exec("SAVEPOINT record");
}

Importer::RecordWrite::~RecordWrite() {
    if (done_) return;
    imp_.songIds_.clear(); // a song the record added may be among them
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
    try {
        for (EmptyState& st : empty_)
            if (st.known && st.empty) st.lastRowid = maxRowid(*this, st.table);
        exec("COMMIT");
    } catch (const DbError& e) {
        songIds_.clear(); // songs the batch added are gone
        try {
            exec("ROLLBACK");
        } catch (const DbError&) {
        }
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
    }
    inBatch_ = false;
    for (size_t i = 0; i < pendingItems_.size(); ++i) {
        if (outcomes_) (*outcomes_)[i].items += pendingItems_[i];
        pendingItems_[i] = 0;
    }
    for (const Pending& p : pendingLog_)
        writeLog(p.line);
    pendingLog_.clear();
    pendingBytes_ = 0;
    if (log_ && std::fflush(log_) != 0) logFailed_ = true;
}

Value Importer::tourFor(const std::string& day, const std::string& month, const std::string& year) {
    TourChoice t = TourForDate(db, DateParts{day, month, year});
    if (!t.status) throw DbError(t.status.code ? t.status.code : dberr::Other, t.status.message);
    return t.tourId ? Value(static_cast<long long>(*t.tourId)) : Value();
}

ImportResult Importer::run() {
    ImportResult r;
    outcomes_ = &r.sections;
    if (!readSection) log("Update file read as " + in.encoding() + ".");
    bool ranAny = false;
    for (int i = 0; i < kSectionCount; ++i) {
        if (!opt.sections[static_cast<size_t>(i)]) continue;
        // A later section runs only while nothing stopped the import.
        if (ranAny && (stopped_ || r.sectionFailed)) break;
        ranAny = true;
        SectionOutcome& out = r.sections[static_cast<size_t>(i)];
        out.ran = true;
        host.status(kImportStatus[i]);
        ImportMessage failure;
        Status snapshotFailure;
        try {
            runSection(sectionAt(i), out);
            if (sectionAt(i) == Section::Recordings && !stopped_) {
                importDeferredCovers(r.sections[static_cast<size_t>(Section::Covers)]);
                importDeferredMP3(r.sections[static_cast<size_t>(Section::MP3src)]);
            }
            flush();
        } catch (const EndOfFile&) {
            failure = {kEnd[i].eof, kEnd[i].title, MessageIcon::Exclamation};
        } catch (const MalformedFile& e) {
            failure = {"Unknown error:  " + std::to_string(kErrMalformedFile) + " " + e.what(), "",
                       MessageIcon::Critical};
        } catch (const DbError& e) {
            failure = {"Unknown error:  " + std::to_string(e.code()) + " " + e.what(), "",
                       MessageIcon::Critical};
        } catch (const SnapshotFailed& e) {
            snapshotFailure = e.status;
        }
        if (!snapshotFailure) {
            // Nothing was written: the import ends as one that could not start.
            try {
                flush();
            } catch (const DbError&) {
            }
            log(snapshotFailure.title + " " + snapshotFailure.message);
            host.status("");
            if (log_ && std::fflush(log_) != 0) logFailed_ = true;
            outcomes_ = nullptr;
            ImportResult failed;
            failed.status = snapshotFailure;
            failed.logFailed = logFailed_;
            return failed;
        }
        if (!failure.text.empty()) {
            if (failure.title.empty()) {
                failure.title = kEnd[i].title;
                failure.title.pop_back(); // "Date import cancelled"
            }
            try {
                flush(); // what was added stays added
            } catch (const DbError&) {
            }
            out.error = true;
            r.sectionFailed = true;
            tell(failure);
            // Recordings added before the failure take what waited for them.
            if (sectionAt(i) == Section::Recordings && !stopped_) {
                try {
                    retryDeferred(deferredCovers, &Importer::coverRecord,
                                  r.sections[static_cast<size_t>(Section::Covers)]);
                    retryDeferred(deferredMP3, &Importer::mp3Record,
                                  r.sections[static_cast<size_t>(Section::MP3src)]);
                    flush();
                } catch (...) { // also a copy that could not be taken
                    try {
                        flush();
                    } catch (const DbError&) {
                    }
                }
            }
        }
        restoreLateIndexes();
    }
    // Covers and MP3 data put aside to wait for their recordings, when the
    // recordings never came, or the import ended before they were taken.
    const char* why = stopped_ ? " not added: the import was stopped before it was taken!"
                      : r.sections[static_cast<size_t>(Section::Recordings)].ran
                          ? " not added: its recording was not imported!"
                          : " not added: the import ended before the Recordings section!";
    for (auto [list, what] :
         {std::pair{&deferredCovers, "Cover"}, std::pair{&deferredMP3, "MP3 data"}}) {
        for (const Deferred& d : *list)
            log(std::to_string(d.n) + "  " + what + why);
        list->clear();
    }
    host.status("");
    for (const auto& s : r.sections)
        r.total += s.items;
    r.stopped = stopped_;
    r.rolledBack = rolledBack_;
    outcomes_ = nullptr;
    if (log_ && std::fflush(log_) != 0) logFailed_ = true;
    r.logFailed = logFailed_;

    std::string n = std::to_string(r.total) + " items added.";
    if (rolledBack_ > 0)
        n += "  " + std::to_string(rolledBack_) +
             " items were rolled back - the library could not be written.";
    if (r.sectionFailed) {
        std::string names;
        for (int i = 0; i < kSectionCount; ++i)
            if (r.sections[static_cast<size_t>(i)].error)
                names += std::string(names.empty() ? "" : ", ") + kSectionNames[i];
        r.closing = {n + "  Import not completed - the " + names +
                         " section ended with an error, see above!" + kRefresh,
                     "Not completed!", MessageIcon::Exclamation};
    } else if (stopped_) {
        r.closing = {n + "  Import terminated by user!" + kRefresh, "Not completed!",
                     MessageIcon::Information};
    } else {
        r.closing = {n + "  Import successfully completed!" + kRefresh, "Finished!",
                     MessageIcon::Information};
    }
    return r;
}

Status checkLogIsNotLibrary(const ImportOptions& options, const std::string& libraryPath) {
    if (!sameFile(options.logPath, libraryPath)) return Status::success();
    return Status::failure(
        "The log file must not be the library - please choose another log file name!",
        "Invalid log file!");
}

Status openForImport(const std::string& libraryPath, const ImportOptions& options,
                     std::unique_ptr<Database>& db, std::FILE*& log) {
    try {
        db = Database::open(libraryPath, Database::Mode::ReadWrite, options.busyTimeoutMs);
    } catch (const DbError& e) {
        return Status::failure("Cannot open " + libraryPath + ": " + e.what(), "Database error",
                               e.code());
    }
    if (Status opened = OpenOutputFile(options.logPath, log); !opened)
        return Status::failure("Cannot create the log file " + options.logPath + ": " +
                                   opened.message,
                               "Invalid log file!", opened.code);
    return Status::success();
}

void recordEnd(Importer& imp, Database& db) {
    // Without it, undoing warns that later work is lost too.
    if (imp.snapshotTaken()) RecordImportEnd(db);
}

} // namespace importer

ImportResult ImportUpdateFile(const std::string& libraryPath, const std::string& updateFile,
                              const ImportOptions& options, ImportHost& host,
                              ImportSession& session) {
    ImportResult r;
    struct stat st {};
    if (::stat(updateFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        r.status = Status::failure(kImportNoFileMessage, kImportNoFileTitle, 53);
        return r;
    }
    if (options.logPath.empty() || sameFile(options.logPath, updateFile)) {
        r.status = Status::failure(
            "The log file must not be the update file - please choose another log file name!",
            "Invalid log file!");
        return r;
    }
    if (Status s = importer::checkLogIsNotLibrary(options, libraryPath); !s) {
        r.status = s;
        return r;
    }
    UpdateReader reader;
    Status s = reader.open(updateFile);
    if (!s) {
        r.status = s;
        return r;
    }
    std::unique_ptr<Database> db;
    std::FILE* log = nullptr;
    if (Status open = importer::openForImport(libraryPath, options, db, log); !open) {
        r.status = open;
        return r;
    }
    // Look-ups jump all over the library: give them a cache that holds its
    // indexes, but not one that grows with the library.
    try {
        db->execScript(importer::kImportPragmas);
    } catch (const DbError&) {
    }
    // An import cut short may have left indexes out: they are built first.
    try {
        for (const auto& t : lateIndexTables())
            restoreIndexes(*db, t);
    } catch (const DbError&) {
    }
    // The Rec, Own and MP3 marks of the dates the import links recordings,
    // tracks or MP3 files to are brought up to date after it, so the date
    // list is right without a rebuild of every mark.
    Result<RecordingLinkMarks> before = ReadRecordingLinkMarks(*db);
    importer::Importer imp(*db, reader, log, options, host, session);
    imp.snapshotSource = updateFile;
    r = imp.run();
    if (before && r.total > 0) {
        if (auto dates = DatesLinkedSince(*db, *before); dates && !dates->empty())
            UpdateRecordingFlags(*db, *dates);
    }
    importer::recordEnd(imp, *db);
    if (std::fclose(log) != 0) r.logFailed = true;
    return r;
}

} // namespace gv
