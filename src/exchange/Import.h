// Import: merges an update file into a library, section by section and
// record by record. A record the library lacks is offered with an Add/Skip
// question; every decision goes to the import log.
//
// The window and the command line drive the same code through ImportHost:
// questions, progress, the stop request and the reports shown on the way.
#pragma once

#include "exchange/UpdateFile.h"
#include "store/Status.h"

#include <array>
#include <string>
#include <vector>

namespace gv {

enum class Answer { None = 0, Skip = 1, Add = 2 };
enum class MessageIcon { Information, Exclamation, Critical };

struct ImportMessage {
    std::string text;
    std::string title;
    MessageIcon icon = MessageIcon::Exclamation;
};

class ImportHost {
public:
    virtual ~ImportHost() = default;
    // Status text of the running section ("Importing dates ..."); empty at the end.
    virtual void status(const std::string& /*text*/) {}
    // Called once per record, before it is read: value of max. A window
    // processes its pending events here; a paused import waits in here.
    virtual void progress(int /*value*/, int /*max*/) {}
    // True once the user asked to stop ("S&top", Esc, closing the window).
    virtual bool stopRequested() { return false; }
    // The Add/Skip question. limitSeconds is 1 to 59, or 0 for no limit;
    // answers None when the time ran out or the import was stopped (both
    // skip the record).
    virtual Answer ask(const std::string& question, int limitSeconds) = 0;
    // False when ask() answers at once without the user (add all, skip
    // all); the import then need not commit its work before each question.
    virtual bool waitsForAnswers() const { return true; }
    // A report shown during the import: end of file, an error, the last
    // record processed after a stop.
    virtual void report(const ImportMessage& /*message*/) {}
};

struct ImportOptions {
    std::array<bool, kSectionCount> sections{true, true, true, true, true, true,
                                             true, true, true, true, true, true};
    // Question time-out: 0 never asks (every new record of a non-empty
    // library is skipped), 1 to 59 seconds, 60 waits without limit.
    int timeoutSeconds = 60;
    int liveStart = 1; // 1 to 10000
    int recStart = 1;  // 1 to 10000
    std::string logPath = kDefaultImportLog;
    // How long a write waits for another program's lock on the library
    // before it fails.
    int busyTimeoutMs = 5000;
};

// State that lasts for the program run, not for one import.
struct ImportSession {
    // Set when a Songs section starts: true when the library had no songs.
    // The Lyrics section then adds what it finds without asking.
    bool libraryHadNoSongs = false;
};

struct SectionOutcome {
    bool ran = false;
    int items = 0;      // items added, also when the section failed
    bool error = false; // an end-of-file or error report ended it
};

struct ImportResult {
    // A failure when the import could not start (no update file, the log
    // cannot be written or is the update file itself; nothing was read), or
    // when the undo copy could not be taken before its first write (nothing
    // was written).
    Status status;
    int total = 0;        // items added in all sections (committed)
    int rolledBack = 0;   // items added but lost when a commit failed
    bool stopped = false; // the stop request ended it
    bool sectionFailed = false;
    std::array<SectionOutcome, kSectionCount> sections{};
    // What a setlist.fm import left out: files that could not be read,
    // setlists and songs refused (each with a log line).
    int filesRefused = 0, setlistsRefused = 0, songsRefused = 0;
    ImportMessage closing;  // the closing message (empty when it did not start)
    bool logFailed = false; // the log could not be written completely
};

inline constexpr const char* kImportFileTitle = "Select Import File Name";
inline constexpr const char* kImportNoFileMessage =
    "Invalid file name - please select an existing file!";
inline constexpr const char* kImportNoFileTitle = "File not found!";

// "Importing dates ..." and so on.
const char* importStatusText(Section s);

ImportResult ImportUpdateFile(const std::string& libraryPath, const std::string& updateFile,
                              const ImportOptions& options, ImportHost& host,
                              ImportSession& session);

} // namespace gv
