// gigvault-cli import-setlistfm.
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace gv;
using test::runCli;

namespace {

std::string setlistFile(const std::string& name) {
    return std::string(GV_TEST_DATA_DIR) + "/setlistfm/" + name;
}

struct SetlistFmFolder {
    test::TempDir dir;
    std::string d = dir.path();
    std::string log = d + "log.txt";
    SetlistFmFolder() { EXPECT_EQ(runCli({"--dir", d, "create", "Test Artist"}).exitCode, 0); }
};

} // namespace

// Two setlist.fm files go into an empty library in one run and add 15 items.
TEST(SetlistFmCli, ImportsPagesOnceAndAnswersFromTheTerminal) {
    SetlistFmFolder f;
    auto r = runCli({"--dir", f.d, "import-setlistfm", "Test Artist", setlistFile("page.json"),
                     setlistFile("one-setlist.json"), "--add-all", "--log", f.log});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // 4 concerts, 7 songs and 4 set lists into an empty library.
    EXPECT_EQ(r.out.rfind("15 items added.  Import successfully completed!", 0), 0u) << r.out;
    // Importing one-setlist.json again finds nothing new, so no question is asked even with --ask,
    // and 0 items are added.
    auto again = runCli({"--dir", f.d, "import-setlistfm", "Test Artist",
                         setlistFile("one-setlist.json"), "--ask", "--log", f.log});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out.rfind("0 items added.", 0), 0u) << again.out;
    EXPECT_EQ(again.err.find("Select Add or Skip"), std::string::npos) << again.err;
}

TEST(SetlistFmCli, AskSkipAllRefusalsAndUsage) {
    SetlistFmFolder f;
    // A library with a concert: the page's concerts are asked about.
    ASSERT_EQ(runCli({"--dir", f.d, "import-setlistfm", "Test Artist",
                      setlistFile("one-setlist.json"), "--add-all", "--log", f.log})
                  .exitCode,
              0);
    // The library already holds one concert, so the page's other concerts are asked about. The
    // scripted input skips the first and adds the second, and then input runs out, so only 1 item
    // is added.
    auto ask = runCli({"--dir", f.d, "import-setlistfm", "Test Artist", setlistFile("page.json"),
                       "--ask", "--log", f.log},
                      "s\na\n");
    EXPECT_EQ(ask.exitCode, 0) << ask.err;
    EXPECT_NE(ask.err.find("12 Mar 2019  Tivoli Vredenburg, Utrecht ... not found."),
              std::string::npos)
        << ask.err;
    EXPECT_EQ(ask.out.rfind("1 items added.", 0), 0u) << ask.out; // input ran out after two answers

    // This is valid JSON without the setlist.fm shape, so it must be refused as "Not a setlist.fm
    // file!".
    std::ofstream(f.d + "bad.json") << "{\"foo\": 1}";
    struct Case {
        std::vector<std::string> args;
        int exit;
        const char* err;
    };
    // Exit status 1 marks a refused file or artist, and 2 marks a usage error. Cases with an empty
    // message only check the exit status, because find("") always matches at position 0.
    const std::vector<Case> cases = {
        {{"import-setlistfm", "Test Artist", f.d + "bad.json", "--log", f.log},
         1,
         "Not a setlist.fm file!"},
        {{"import-setlistfm", "Test Artist", f.d + "missing.json", "--log", f.log},
         1,
         "File not found!"},
        {{"import-setlistfm", "No Such Artist", setlistFile("page.json")}, 1, ""},
        {{"import-setlistfm", "Test Artist"}, 2, ""},
        {{"import-setlistfm", "Test Artist", setlistFile("page.json"), "--add-all", "--ask"},
         2,
         ""},
        {{"import-setlistfm", "Test Artist", setlistFile("page.json"), "--timeout", "5"}, 2, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--dir", f.d};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = runCli(args);
        // The case is identified by its third argument, or by its second when it has only two.
        EXPECT_EQ(r.exitCode, c.exit) << c.args[2 < c.args.size() ? 2 : 1] << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// A file that cannot be read beside good ones: the good ones come in, the
// refusal is printed once, and the command fails with the count.
TEST(SetlistFmCli, ARefusedFileBesideGoodOnesFails) {
    SetlistFmFolder f;
    std::ofstream(f.d + "bad.json") << "<html>rate limited</html>";
    auto r = runCli({"--dir", f.d, "import-setlistfm", "Test Artist", f.d + "bad.json",
                     setlistFile("one-setlist.json"), "--add-all", "--log", f.log});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out.rfind("8 items added.", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Left out: 1 file - see the log for why."), std::string::npos) << r.out;
    const std::string refusal = f.d + "bad.json: The file is not valid JSON";
    const auto first = r.err.find(refusal);
    ASSERT_NE(first, std::string::npos) << r.err;
    // Searching again after the first match shows the refusal is printed exactly once.
    EXPECT_EQ(r.err.find(refusal, first + 1), std::string::npos) << r.err;
}
