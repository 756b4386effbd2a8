// Show-folder commands: adding a recording straight from a folder of audio
// files (add-recording) and checking a folder's checksum files (verify).
#include "cli/Cli.h"
#include "showfolder/ShowPlan.h"
#include "store/Database.h"

#include <ctime>
#include <iostream>

namespace gv::cli {
namespace {

// Gives the local date as YYYY-MM-DD. It is taken once for each command, so all folders of one
// call share one day.
std::string today() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

// For Several with no concert chosen yet, the text asks for a choice. For New, for example, dateId
// 770508 with details "X" gives "770508 new: X". One expects chosen to be set.
std::string concertText(const ShowPlan& plan) {
    switch (plan.concert) {
    case ConcertFound::One:
        return std::to_string(plan.dateId) + " " + plan.chosen->details;
    case ConcertFound::Several:
        if (plan.chosen) return std::to_string(plan.dateId) + " " + plan.chosen->details;
        return std::to_string(plan.dateId) + " (several: choose)";
    case ConcertFound::New:
        return std::to_string(plan.dateId) + " new: " + plan.newDetails;
    case ConcertFound::NoDate:
        return "(no date)";
    }
    return {};
}

// Only checks that are not ok are printed: "check", kind, folder/file, outcome and detail,
// tab-separated.
void printChecks(Context& ctx, const std::string& folder, const ChecksumReport& r) {
    for (const FileCheck& c : r.checks) {
        if (c.outcome == CheckOutcome::Ok) continue;
        ctx.out << "check\t" << c.kind << "\t" << listingText(folder + "/" + c.file) << "\t"
                << CheckOutcomeText(c.outcome) << "\t" << listingText(c.detail) << "\n";
    }
}

// A check that fails a folder: anything but ok, except files no list names.
bool checksFail(const ChecksumReport& r) {
    // NotListed does not fail a folder; every other outcome but Ok does.
    for (const FileCheck& c : r.checks)
        if (c.outcome != CheckOutcome::Ok && c.outcome != CheckOutcome::NotListed) return true;
    return false;
}

// Prints "# key<TAB>value" header lines, then the track table under its header row, then problems,
// then the checks that are not ok and the summary for day.
void printPlan(Context& ctx, const ShowPlan& plan, const std::string& day) {
    ctx.out << "# folder\t" << listingText(plan.folder) << "\n";
    if (!plan.textFile.empty()) ctx.out << "# text\t" << listingText(plan.textFile) << "\n";
    if (plan.date) ctx.out << "# date\t" << plan.date->text() << " (" << plan.dateFrom << ")\n";
    ctx.out << "# concert\t" << listingText(concertText(plan)) << "\n";
    // Each choice line gives the exact --concert argument that picks that concert on a later run.
    if (plan.concert == ConcertFound::Several)
        for (const ShowConcert& c : plan.candidates)
            ctx.out << "# choice\t--concert " << plan.dateId << ":" << listingText(c.details)
                    << "\n";
    ctx.out << "# recording\t" << listingText(plan.title);
    if (plan.recordings > 1) ctx.out << " (" << plan.recordings << " volumes)";
    ctx.out << "\n";
    if (!plan.sourceType.empty()) ctx.out << "# source\t" << listingText(plan.sourceType) << "\n";
    // Empty mp3 paths are skipped.
    for (size_t r = 0; r < plan.mp3Paths.size(); ++r)
        if (!plan.mp3Paths[r].empty())
            ctx.out << "# mp3 source\t" << listingText(plan.mp3Paths[r]) << "\n";
    if (!plan.mp3Note.empty()) ctx.out << "# mp3 source\t" << listingText(plan.mp3Note) << "\n";
    ctx.out << "disc\ttrack\tfile\ttitle\tsong\ttime\tconcert\n";
    std::string concert = concertText(plan);
    for (const PlanTrack& t : plan.tracks) {
        // Exact shows the library's song title; Close shows it with a "close: " prefix; anything
        // else shows the file's own title as "new: ".
        std::string song = t.match == SongMatch::Exact   ? t.songTitle
                           : t.match == SongMatch::Close ? "close: " + t.songTitle
                                                         : "new: " + t.title;
        std::string track = std::to_string(t.track) + t.medley;
        // Volumes are numbered from 1: recording 0, track 3 and no medley give "vol 1 3".
        if (plan.recordings > 1) track = "vol " + std::to_string(t.recording + 1) + " " + track;
        ctx.out << t.disc << "\t" << track << "\t" << listingText(t.file) << "\t"
                << listingText(t.title) << "\t" << listingText(song) << "\t"
                << TrackTimeText(t.seconds) << "\t" << listingText(concert) << "\n";
    }
    for (const PlanProblem& p : plan.problems)
        ctx.out << "problem\t" << listingText(p.file) << "\t" << listingText(p.reason) << "\n";
    printChecks(ctx, plan.folder, plan.checks);
    ctx.out << "# " << plan.checks.summary(day) << "\n";
}

// Without --yes, the library is opened read-only and without a lock, and plans are only printed.
// With --yes, it is locked and opened for writing.
int addRecordingCmd(Context& ctx) {
    std::vector<std::string> a = ctx.args;
    std::string concert;
    bool haveConcert = takeOption(a, "--concert", concert);
    bool perDisc = takeFlag(a, "--per-disc");
    bool newSongs = takeFlag(a, "--new-songs");
    bool yes = takeFlag(a, "--yes");
    bool decode = takeFlag(a, "--decode");
    // LIB and at least one folder; a flag still left is unknown or given twice.
    if (a.size() < 2) return kExitUsage;
    for (const std::string& x : a)
        if (x.rfind("--", 0) == 0) return kExitUsage;
    ShowPlanOptions options;
    options.perDisc = perDisc;
    options.decode = decode;
    if (haveConcert) {
        auto colon = concert.find(':');
        std::string id = concert.substr(0, colon);
        // A DateID is one to seven digits, so stoll cannot overflow. "770508:Foo" gives dateId
        // 770508 and details "Foo". "770508" has no colon, so substr takes the whole text and no
        // details are set.
        if (id.empty() || id.size() > 7 ||
            id.find_first_not_of("0123456789") != std::string::npos) {
            ctx.err << "--concert takes a DateID such as 770508 or 1020315, optionally followed by "
                       ":DETAILS\n";
            return kExitUsage;
        }
        options.dateId = std::stoll(id);
        if (colon != std::string::npos) options.details = concert.substr(colon + 1);
    }

    LibraryTable table;
    std::string lib;
    WriteLock lock;
    if (yes) {
        if (!findLibraryForWork(ctx, a[0], "add-recording", table, lib, lock)) return kExitFailure;
    } else if (!findLibrary(ctx, a[0], table, lib)) {
        return kExitFailure;
    }
    std::unique_ptr<Database> db;
    Status opened = guarded("Cannot open the library", [&]() -> Status {
        db = Database::open(lib, yes ? Database::Mode::ReadWrite : Database::Mode::ReadOnly);
        return Status::success();
    });
    if (!opened) return failOn(ctx, opened, lib);

    std::string day = today();
    int exit = kExitOk;
    // Folders are handled in order. A folder that cannot be planned stops the whole command.
    // Failing checks, an unwritable plan or a write error only mark the exit as failed, and the
    // next folder goes on.
    for (size_t i = 1; i < a.size(); ++i) {
        auto plan = PlanShowFolder(*db, a[i], options);
        if (!plan) return failOn(ctx, plan.status(), lib);
        printPlan(ctx, *plan, day);
        // Failing checks do not keep the plan from being written.
        if (checksFail(plan->checks)) exit = kExitFailure;
        // An unwritable plan is reported and never written, even with --yes.
        Status ok = plan->writable(newSongs);
        if (!ok) {
            ctx.err << ok.message << "\n";
            exit = kExitFailure;
            continue;
        }
        if (!yes) continue;
        auto written = WriteShowPlan(*db, *plan, newSongs, day);
        if (!written) {
            ctx.err << plan->folder << ": " << written.status().message << "\n";
            exit = kExitFailure;
            continue;
        }
        // Prints one line with the folder, each new recording ID, the concert, marked " (new)"
        // when it was created, and the count of new songs.
        ctx.out << "# added\t" << listingText(plan->folder) << "\trecording";
        for (int64_t id : written->idRecs)
            ctx.out << " " << id;
        ctx.out << "\tconcert " << written->idDate << (written->newConcert ? " (new)" : "")
                << "\tnew songs " << written->newSongs << "\n";
    }
    return exit;
}

// Needs no library. Problems and checks that are not ok go to standard output, with the path
// first; each folder's summary goes to standard error.
int verifyCmd(Context& ctx) {
    std::vector<std::string> a = ctx.args;
    bool decode = takeFlag(a, "--decode");
    if (a.empty()) return kExitUsage;
    for (const std::string& x : a)
        if (x.rfind("--", 0) == 0) return kExitUsage;
    int exit = kExitOk;
    std::string day = today();
    for (const std::string& folder : a) {
        std::vector<PlanProblem> problems;
        ChecksumReport r = VerifyShowFolder(folder, decode, problems);
        for (const PlanProblem& p : problems)
            ctx.out << listingText(folder) << "\t" << listingText(p.file) << "\t"
                    << listingText(p.reason) << "\n";
        for (const FileCheck& c : r.checks) {
            if (c.outcome == CheckOutcome::Ok) continue;
            ctx.out << listingText(folder + "/" + c.file) << "\t" << c.kind << "\t"
                    << CheckOutcomeText(c.outcome) << "\t" << listingText(c.detail) << "\n";
        }
        // With no checksum list and no --decode, nothing was checked. This counts as a failure,
        // not as a pass.
        bool nothing = r.listFiles.empty() && !decode;
        if (!r.allOk() || nothing || !problems.empty()) exit = kExitFailure;
        ctx.err << folder << ": " << r.summary(day) << "\n";
    }
    return exit;
}

Registrar addRecording({"add-recording",
                        "LIB FOLDER... [--concert DATEID[:DETAILS]] [--per-disc] [--new-songs] "
                        "[--decode] [--yes]",
                        addRecordingCmd});
Registrar verify({"verify", "FOLDER... [--decode]", verifyCmd});

} // namespace
} // namespace gv::cli
