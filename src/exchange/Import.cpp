// The import of an update file: its checks before it starts, the library
// and log it opens, and the run over them (ImportRun). Also the opening the
// setlist.fm import shares.
#include "exchange/Import.h"

#include "concerts/RecordingFlags.h"
#include "exchange/ImportContext.h"
#include "exchange/ImportSnapshot.h"
#include "store/OutputFile.h"
#include "store/Schema.h"

#include <sys/stat.h>

namespace gv {

namespace {

const char* const kImportStatus[kSectionCount] = {
    "Importing dates ...",         "Importing songs ...",    "Importing lyrics ...",
    "Importing live ...",          "Importing Info ...",     "Importing Announcements ...",
    "Importing Sounds ...",        "Importing Covers ...",   "Importing Date Pictures ...",
    "Importing Info Pictures ...", "Importing MP3 data ...", "Importing recordings ..."};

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

Status checkLogIsNotLibrary(const ImportOptions& options, const std::string& libraryPath) {
    if (!sameFile(options.logPath, libraryPath)) return Status::success();
    return Status::failure(
        "The log file must not be the library - please choose another log file name!",
        "Invalid log file!");
}

Status openForImport(const std::string& libraryPath, const ImportOptions& options,
                     std::unique_ptr<Database>& db, std::FILE*& log) {
    auto unopened = [&](const DbError& e) {
        Status s = dbFailure(e);
        s.message = "Cannot open " + libraryPath + ": " + s.message;
        return s;
    };
    Status library = guardedWith(unopened, [&] {
        db = Database::open(libraryPath, Database::Mode::ReadWrite, options.busyTimeoutMs);
        return Status::success();
    });
    if (!library) return library;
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

ImportMessage closingMessage(const ImportResult& r) {
    std::string n = std::to_string(r.total) + " items added.";
    if (r.rolledBack > 0)
        n += "  " + std::to_string(r.rolledBack) +
             " items were rolled back - the library could not be written.";
    if (r.sectionFailed) {
        std::string names;
        for (int i = 0; i < kSectionCount; ++i)
            if (r.sections[static_cast<size_t>(i)].error)
                names += std::string(names.empty() ? "" : ", ") + kSectionNames[i];
        return {n + "  Import not completed - the " + names +
                    " section ended with an error, see above!" + kRefresh,
                "Not completed!", MessageIcon::Exclamation};
    }
    if (r.stopped)
        return {n + "  Import terminated by user!" + kRefresh, "Not completed!",
                MessageIcon::Information};
    return {n + "  Import successfully completed!" + kRefresh, "Finished!",
            MessageIcon::Information};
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
    // indexes, but not one that grows with the library. An import cut short
    // may have left indexes out: they are built first. Both are best effort;
    // without them the import is only slower.
    guarded(kDatabaseErrorTitle, [&] {
        db->execScript(importer::kImportPragmas);
        return Status::success();
    });
    guarded(kDatabaseErrorTitle, [&] {
        for (const auto& t : lateIndexTables())
            restoreIndexes(*db, t);
        return Status::success();
    });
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
