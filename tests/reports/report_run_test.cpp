/*
 * Checks RunReport, which runs one report type over the chosen libraries in name order into a
 * single output file, asking a host whether to overwrite, for each library's options and whether
 * to stop. A scripted host answers those questions and records them. The tests cover refused
 * output targets and runs that are cancelled, stopped or failing, which must leave the old file or
 * its absence unchanged with no work file behind. They also cover filters carried from one library
 * to the next and remembering the report path in a library.
 */
#include "reports/RecordingReports.h"
#include "reports/ReportFixture.h"
#include "reports/ReportRun.h"

#include "store/LibraryFiles.h"
#include "store/Schema.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace gv::reports;

using gv::test::countOf;
using gv::test::FileSizeLimit;

namespace {

// Sorted file names of a folder, compared before and after a run to spot stray files.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Answers from fields and records what the run asked.
class FakeHost : public RunHost {
public:
    bool overwrite = true;
    // Compared with the number of option pages shown so far, minus one, so 1 cancels the second
    // library's page.
    int cancelAtPage = -1; // 0-based options page that answers Cancel
    int stopAtTest = -1;   // the stop test that answers true
    std::vector<std::string> asked;
    std::vector<RecordingFilters> filtersShown;
    RecordingFilters choose;
    // When set, every page that continues replaces the job's filters with choose.
    bool chooseSet = false;
    std::vector<std::string> remembered;

    bool confirmOverwrite(const std::string& path) override {
        asked.push_back("overwrite " + path);
        return overwrite;
    }
    gv::Status rememberFile(const std::string& path) override {
        remembered.push_back(path);
        return gv::Status::success();
    }
    OptionsAnswer options(OptionsPage, const gv::LibraryEntry& library, ReportJob& job) override {
        asked.push_back("options " + library.name);
        filtersShown.push_back(job.filters);
        // The filters are recorded before the cancel check, so the cancelled page is counted too.
        if (static_cast<int>(filtersShown.size()) - 1 == cancelAtPage) return OptionsAnswer::Cancel;
        if (chooseSet) job.filters = choose;
        return OptionsAnswer::Continue;
    }
    // tests_ is read before it is incremented, so with stopAtTest 5 calls 1 to 5 answer false and
    // every call from the sixth on answers true.
    bool stopRequested() override { return stopAtTest >= 0 && tests_++ >= stopAtTest; }

private:
    int tests_ = 0;
};

class ReportRunTest : public ::testing::Test {
protected:
    gv::test::TempDir dir;
    gv::test::TempDir second; // one library is made per folder
    gv::LibraryTable table;
    std::string out = dir.file("run.txt");

    void SetUp() override {
        table.programDir = dir.path();
        // Listed out of name order: the run follows the sorted list.
        table.libraries.push_back(
            {gv::test::makeReportLibrary(dir.path(), "Zeta Band"), "Zeta Band"});
        table.libraries.push_back(
            {gv::test::makeReportLibrary(second.path(), "Alpha Band"), "Alpha Band"});
        table.current = 0;
    }
    RunRequest request(const char* kind, const char* sub, std::vector<std::string> libs) {
        RunRequest r;
        r.type = FindReportType(kind, sub);
        r.outPath = out;
        r.libraries = std::move(libs);
        r.options.today = {2026, 12, 13};
        r.options.filters.excludeMarked = false;
        return r;
    }
};

} // namespace

TEST_F(ReportRunTest, TwoLibrariesInListOrderInOneFreshFile) {
    gv::test::writeFile(out, "old text\r\n");
    FakeHost host;
    RunResult r = RunReport(request("recordings", "Booklet listing", {"Zeta Band", "Alpha Band"}),
                            table, host);
    EXPECT_EQ(r.outcome, RunOutcome::Completed);
    EXPECT_FALSE(r.failure);
    EXPECT_EQ(r.message, "Report completed successfully!");
    EXPECT_EQ(r.title, "Run finished!");
    EXPECT_TRUE(r.beep);
    // The overwrite question comes before any options page, and pages follow name order.
    EXPECT_EQ(host.asked, (std::vector<std::string>{"overwrite " + out, "options Alpha Band",
                                                    "options Zeta Band"}));
    EXPECT_EQ(host.remembered, std::vector<std::string>{out});
    std::string text = gv::test::readFile(out);
    EXPECT_EQ(text.rfind("Alpha Band:  Printed on 13-Dec-2026\r\n", 0), 0u);
    size_t zeta = text.find("Zeta Band:  Printed on 13-Dec-2026\r\n");
    ASSERT_NE(zeta, std::string::npos);
    EXPECT_EQ(countOf(text, "Total of 4 items, 3 different multi-volume sets\r\n"), 2u);
    // The old contents are replaced, not appended to.
    EXPECT_EQ(text.find("old text"), std::string::npos);
}

TEST_F(ReportRunTest, NoToOverwriteLeavesTheFileAndStartsNothing) {
    gv::test::writeFile(out, "keep me");
    FakeHost host;
    host.overwrite = false;
    RunResult r =
        RunReport(request("recordings", "Summary, one line", {"Alpha Band"}), table, host);
    EXPECT_EQ(r.outcome, RunOutcome::NotStarted);
    // The user's No is not a bad name: no message, the window goes back to the name.
    EXPECT_TRUE(r.declined);
    EXPECT_FALSE(r.failure);
    EXPECT_EQ(gv::test::readFile(out), "keep me");
    EXPECT_TRUE(host.remembered.empty());
}

TEST_F(ReportRunTest, MessagesBeforeAnyWork) {
    struct Case {
        RunRequest request;
        std::string message, title;
    } cases[] = {
        {request("recordings", "Booklet listing", {}),
         "You must select at least one library to report on!", "No Library selected!"},
        {request("nothing", "", {"Alpha Band"}), "No report type selected!", "Select report type!"},
        {request("recordings", "Booklet listing", {"Alpha Band"}), "Bad file name!",
         "Set valid filename!"},
    };
    // Set after the array is built, because request() fills in the usual output path.
    cases[2].request.outPath = dir.file("no/such/folder.txt");
    for (const auto& c : cases) {
        FakeHost host;
        RunResult r = RunReport(c.request, table, host);
        EXPECT_EQ(r.outcome, RunOutcome::NotStarted);
        ASSERT_TRUE(r.failure);
        EXPECT_EQ(r.failure->message, c.message);
        EXPECT_EQ(r.failure->title, c.title);
    }
}

TEST_F(ReportRunTest, ForbiddenTargetsAreRefusedAndLeftAsTheyWere) {
    // The user says Yes to every question: the check alone keeps these.
    const std::string lib = table.libraries[0].file; // a library of the folder
    const std::string undo = lib + ".before-import";
    std::filesystem::copy_file(lib, undo);
    gv::test::writeFile(dir.file("notes.txt"), "notes");
    ASSERT_EQ(::symlink(dir.file("notes.txt").c_str(), dir.file("link.txt").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("made.txt").c_str(), dir.file("dangling.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
    // A reader that never reads, so that no run can hang on the FIFO.
    int reader = ::open(dir.file("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        gv::test::writeFile(lib + suffix, "engine file");
    const std::string targets[] = {
        lib,
        dir.file(gv::kModelFileName),
        undo,
        lib + "-journal",
        lib + "-wal",
        lib + "-shm",
        dir.file("OTHER.MDB"), // a library's name in the library folder
        second.path() + gv::NewLibraryFileName("Alpha Band"), // a library elsewhere
        dir.file("link.txt"),
        dir.file("dangling.txt"),
        dir.file("pipe"),
        "/dev/null",
        second.path(), // a folder
    };
    for (const auto& target : targets) {
        // Only ordinary files are read for comparison. Links, the FIFO, devices and folders are
        // checked in other ways.
        std::string before =
            std::filesystem::is_regular_file(target) && !std::filesystem::is_symlink(target)
                ? gv::test::readFile(target)
                : std::string();
        // Both subtypes are tried, so the check is made before either one's writer is used.
        for (const char* sub : {"Booklet listing", "Web listing"}) {
            FakeHost host;
            RunRequest req = request("recordings", sub, {"Alpha Band", "Zeta Band"});
            req.outPath = target;
            RunResult r = RunReport(req, table, host);
            EXPECT_EQ(r.outcome, RunOutcome::NotStarted) << target;
            ASSERT_TRUE(r.failure) << target;
            // The message must name the refused file by its last path part.
            EXPECT_NE(r.failure->message.find(target.substr(target.rfind('/') + 1)),
                      std::string::npos)
                << target << ": " << r.failure->message;
            EXPECT_TRUE(host.remembered.empty()) << target;
        }
        if (!before.empty()) {
            EXPECT_EQ(gv::test::readFile(target), before) << target;
        }
    }
    ::close(reader);
    EXPECT_EQ(gv::test::readFile(dir.file("notes.txt")), "notes");
    EXPECT_FALSE(std::filesystem::exists(dir.file("made.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("OTHER.MDB")));
    // The library must still open and hold its Recordings table after all the refused runs.
    EXPECT_NO_THROW(gv::Database::open(lib)->scalar("SELECT COUNT(*) FROM Recordings"));
}

TEST_F(ReportRunTest, ARunThatDoesNotCompleteLeavesTheFileAsItWas) {
    enum class End { CancelSecondPage, CancelFirstPage, Stop, MissingLibrary, WriteFails };
    struct Case {
        End end;
        RunOutcome outcome;
        std::string failure; // part of the failure's message
    } cases[] = {
        {End::CancelSecondPage, RunOutcome::Terminated, ""},
        {End::CancelFirstPage, RunOutcome::Terminated, ""},
        {End::Stop, RunOutcome::Terminated, ""},
        {End::MissingLibrary, RunOutcome::Failed,
         "Cannot open database " + dir.file("gone.mdb") + " (File not found)"},
        {End::WriteFails, RunOutcome::Failed, "File too large"},
    };
    const std::string goodLibrary = table.libraries[0].file;
    for (const auto& c : cases) {
        for (bool existed : {true, false}) {
            ::unlink(out.c_str());
            if (existed) gv::test::writeFile(out, "keep me");
            const auto before = filesIn(dir.path());
            // The first table entry is Zeta Band. Only the missing-library case points it at a
            // file that does not exist, and every other case puts the real path back.
            table.libraries[0].file =
                c.end == End::MissingLibrary ? dir.file("gone.mdb") : goodLibrary;
            FakeHost host;
            host.cancelAtPage = c.end == End::CancelSecondPage  ? 1
                                : c.end == End::CancelFirstPage ? 0
                                                                : -1;
            // The sixth stop test answers true, part way through the run.
            host.stopAtTest = c.end == End::Stop ? 5 : -1;
            RunRequest req = request("recordings", "Booklet listing", {"Alpha Band", "Zeta Band"});
            RunResult r;
            {
                std::optional<FileSizeLimit> full;
                // The file size limit exists only inside this block, so it affects RunReport alone
                // and not the reads that follow. At 300 bytes, writing the two libraries' booklets
                // fails with "File too large".
                if (c.end == End::WriteFails) full.emplace(300);
                r = RunReport(req, table, host);
            }
            const std::string at =
                std::to_string(static_cast<int>(c.end)) + (existed ? " existing" : " new");
            EXPECT_EQ(r.outcome, c.outcome) << at;
            if (c.outcome == RunOutcome::Terminated) {
                EXPECT_FALSE(r.failure) << at;
                EXPECT_EQ(r.message, "Report terminated by user!") << at;
                EXPECT_EQ(r.title, "Run terminated!") << at;
            } else {
                ASSERT_TRUE(r.failure) << at;
                EXPECT_NE(r.failure->message.find(c.failure), std::string::npos)
                    << at << ": " << r.failure->message;
                EXPECT_EQ(r.message, "Report not written - " + out + " was left as it was.") << at;
                EXPECT_EQ(r.title, "Run failed!") << at;
            }
            if (existed) {
                EXPECT_EQ(gv::test::readFile(out), "keep me") << at;
            } else {
                EXPECT_FALSE(std::filesystem::exists(out)) << at;
            }
            // Neither a work file nor a new output file may be left in the folder.
            EXPECT_EQ(filesIn(dir.path()), before) << at; // no work file left behind
        }
    }
}

TEST_F(ReportRunTest, FiltersCarryToTheNextLibraryUpToTwelve) {
    FakeHost host;
    host.chooseSet = true;
    // Thirteen statuses are chosen on the first page, one more than can be carried.
    for (int i = 1; i <= 13; ++i)
        host.choose.status.push_back("S" + std::to_string(i));
    host.choose.issue = {"Bootleg"};
    host.choose.excludeMarked = true;
    RunRequest req = request("recordings", "Summary, date order", {"Alpha Band", "Zeta Band"});
    req.options.filters.source = {"CD"};
    RunResult r = RunReport(req, table, host);
    EXPECT_EQ(r.outcome, RunOutcome::Completed);
    ASSERT_EQ(host.filtersShown.size(), 2u);
    EXPECT_EQ(host.filtersShown[0].source, std::vector<std::string>{"CD"});
    const RecordingFilters& second = host.filtersShown[1];
    ASSERT_EQ(second.status.size(), 12u);
    EXPECT_EQ(second.status.back(), "S12");
    EXPECT_EQ(second.issue, std::vector<std::string>{"Bootleg"});
    // The second page shows what was chosen on the first, with the status list cut to its first
    // 12. Source was chosen empty, so the request's CD does not come back.
    EXPECT_TRUE(second.source.empty());
}

TEST_F(ReportRunTest, LyricsCompleteWithoutBeep) {
    FakeHost host;
    // The kind is given with a leading "&" and still finds the lyrics writer. A lyrics run ends
    // without a beep.
    RunResult r = RunReport(request("&Songs", "", {"Alpha Band"}), table, host);
    EXPECT_EQ(r.outcome, RunOutcome::Completed);
    EXPECT_FALSE(r.beep);
    EXPECT_EQ(gv::test::readFile(out).rfind("LYRICS FOR:  Alpha Band\r\n", 0), 0u);
}

TEST_F(ReportRunTest, DumpFileRememberedOrRefusedWhenTooLong) {
    auto db = gv::Database::open(table.libraries[0].file);
    ASSERT_TRUE(RememberReportFile(*db, "/tmp/trade list.txt"));
    EXPECT_EQ(*ReadReportFile(*db), "/tmp/trade list.txt");
    // A slash, 60 letters and ".txt" make 65 characters, more than the 50 allowed.
    std::string longName = "/" + std::string(60, 'x') + ".txt";
    gv::Status s = RememberReportFile(*db, longName);
    EXPECT_FALSE(s);
    EXPECT_NE(s.message.find("50 characters"), std::string::npos);
    // A refused path leaves the stored one as it was, not shortened to fit.
    EXPECT_EQ(*ReadReportFile(*db), "/tmp/trade list.txt"); // not cut, not changed
}
