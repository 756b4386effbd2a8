#include "reports/RecordingReports.h"
#include "reports/ReportFixture.h"
#include "reports/ReportRun.h"

#include <gtest/gtest.h>

using namespace gv::reports;

using gv::test::countOf;

namespace {

// Answers from fields and records what the run asked.
class FakeHost : public RunHost {
public:
    bool overwrite = true;
    int cancelAtPage = -1; // 0-based options page that answers Cancel
    int stopAtTest = -1;   // the stop test that answers true
    std::vector<std::string> asked;
    std::vector<RecordingFilters> filtersShown;
    RecordingFilters choose;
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
        if (static_cast<int>(filtersShown.size()) - 1 == cancelAtPage) return OptionsAnswer::Cancel;
        if (chooseSet) job.filters = choose;
        return OptionsAnswer::Continue;
    }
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
    EXPECT_EQ(host.asked, (std::vector<std::string>{"overwrite " + out, "options Alpha Band",
                                                    "options Zeta Band"}));
    EXPECT_EQ(host.remembered, std::vector<std::string>{out});
    std::string text = gv::test::readFile(out);
    EXPECT_EQ(text.rfind("Alpha Band:  Printed on 13-Dec-2026\r\n", 0), 0u);
    size_t zeta = text.find("Zeta Band:  Printed on 13-Dec-2026\r\n");
    ASSERT_NE(zeta, std::string::npos);
    EXPECT_EQ(countOf(text, "Total of 4 items, 3 different multi-volume sets\r\n"), 2u);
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

TEST_F(ReportRunTest, CancelOrStopEndsTheRunKeepingWhatWasWritten) {
    struct Case {
        int cancelAtPage;
        int stopAtTest;
        size_t headings; // reports begun in the file
    } cases[] = {
        {1, -1, 1}, // Cancel on the second library's page
        {0, -1, 0}, // Cancel on the first
        {-1, 5, 2}, // Stop while the second library is written
    };
    for (const auto& c : cases) {
        FakeHost host;
        host.cancelAtPage = c.cancelAtPage;
        host.stopAtTest = c.stopAtTest;
        RunResult r = RunReport(
            request("recordings", "Booklet listing", {"Alpha Band", "Zeta Band"}), table, host);
        EXPECT_EQ(r.outcome, RunOutcome::Terminated);
        EXPECT_FALSE(r.failure);
        EXPECT_EQ(r.message, "Report terminated by user!");
        EXPECT_EQ(r.title, "Run terminated!");
        std::string text = gv::test::readFile(out);
        EXPECT_EQ(countOf(text, "Printed on"), c.headings) << c.cancelAtPage << c.stopAtTest;
        EXPECT_EQ(text.find("Zeta Band:  Printed on") != std::string::npos, c.stopAtTest >= 0);
    }
}

TEST_F(ReportRunTest, WriterFailureTerminatesAfterItsMessage) {
    table.libraries[0].file = dir.file("gone.mdb");
    FakeHost host;
    RunResult r =
        RunReport(request("recordings", "Full listing, title order", {"Alpha Band", "Zeta Band"}),
                  table, host);
    EXPECT_EQ(r.outcome, RunOutcome::Terminated);
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->message, "Cannot open database " + dir.file("gone.mdb"));
    EXPECT_EQ(r.message, "Report terminated by user!");
    EXPECT_EQ(countOf(gv::test::readFile(out), "FULL RECORDING INFORMATION:  Alpha Band"), 1u);
}

TEST_F(ReportRunTest, FiltersCarryToTheNextLibraryUpToTwelve) {
    FakeHost host;
    host.chooseSet = true;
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
    EXPECT_TRUE(second.source.empty());
}

TEST_F(ReportRunTest, LyricsCompleteWithoutBeep) {
    FakeHost host;
    RunResult r = RunReport(request("&Songs", "", {"Alpha Band"}), table, host);
    EXPECT_EQ(r.outcome, RunOutcome::Completed);
    EXPECT_FALSE(r.beep);
    EXPECT_EQ(gv::test::readFile(out).rfind("LYRICS FOR:  Alpha Band\r\n", 0), 0u);
}

TEST_F(ReportRunTest, DumpFileRememberedOrRefusedWhenTooLong) {
    auto db = gv::Database::open(table.libraries[0].file);
    ASSERT_TRUE(RememberReportFile(*db, "/tmp/trade list.txt"));
    EXPECT_EQ(*ReadReportFile(*db), "/tmp/trade list.txt");
    std::string longName = "/" + std::string(60, 'x') + ".txt";
    gv::Status s = RememberReportFile(*db, longName);
    EXPECT_FALSE(s);
    EXPECT_NE(s.message.find("50 characters"), std::string::npos);
    EXPECT_EQ(*ReadReportFile(*db), "/tmp/trade list.txt"); // not cut, not changed
}
