// gigvault-cli stats: the tables as tab-separated lines or CSV, one song's
// figures with its history, and the failures.
#include "stats/StatsLibrary.h"
#include "support/RunCli.h"

#include <gtest/gtest.h>

namespace {

using gv::test::runCli;

// Each test gets a new fixture and so a new StatsLibrary in its own folder; the title change made
// in one test never reaches another.
class StatsCliTest : public ::testing::Test {
protected:
    gv::test::StatsLibrary lib;

    gv::test::CliRun stats(std::vector<std::string> args) {
        // Prepends the folder and the library name "Tester", so each call passes only the
        // subcommand and its options, in the order given.
        args.insert(args.begin(), {"--dir", lib.dir.path(), "stats", "Tester"});
        return runCli(args);
    }
};

// Hymn is traced from the library: played at 7 concerts, opening 5 and closing 4. Its longest gap
// is the one concert c5 between c4 and c6, 223 days from 1 Feb to 12 Sep 1991.
TEST_F(StatsCliTest, PrintsEachTableAsLinesOrCsv) {
    struct Case {
        std::vector<std::string> args;
        std::string head, line;
    } cases[] = {
        {{"songs"},
         "Song\tPlayed\tFirst\tLast\tSince last\tLongest gap\tGap days\tGap from\tGap to\t"
         "Opened\tClosed\tIn medley\tOwn recordings\n",
         "Hymn\t7\t1990-03-05\t1993-03-03\t0\t1\t223\t1991-02-01\t1991-09-12\t5\t4\t0\t1\n"},
        {{"years", "--csv"},
         "Year,Concerts,With set list,Songs,Owned,Coverage\r\n",
         "1990,3,3,3,1,33.3%\r\n"},
        {{"tours"}, "Tour\tStart\t", "(no tour)\t\t6\t5\t3\t1\t16.7%\n"},
        {{"undated", "--csv"},
         "Day,Month,Details,Set list,Owned\r\n",
         "4,Jul,Mystery Gig,yes,\r\n"},
        {{"tour", "autumn 1991"}, "Song\tPlayed\tConcerts\n", "Gull\t2\t2\n"},
    };
    // The header must start the output exactly, while the sample line may appear anywhere. The
    // 1990 row has 3 concerts and 1 owned, giving 33.3%. "(no tour)" counts n3 together with the
    // concerts that have no tour, giving 1 owned of 6, or 16.7%.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        auto r = stats(c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, c.head.size()), c.head);
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    }
}

// Echo was played at c1, c2, c7 and n2. The gap of 4 counts c3 to c6, which have set lists, and
// leaves out n1, which has none. The history lists dated concerts in date order and the undated
// one last. The tour is matched whatever its case, as "autumn 1991" shows.
TEST_F(StatsCliTest, ASongsFiguresThenItsHistory) {
    auto r = stats({"song", "echo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Song\tEcho\n"
                     "Played\t4\n"
                     "At undated concerts\t1\n"
                     "First\t1990-03-05 Club 1\n"
                     "Last\t1992 Festival 7\n"
                     "Concerts since\t1\n"
                     "Longest gap\t4 concerts: 1990-03-20 Club 2 to 1992 Festival 7\n"
                     "Opened\t2\n"
                     "Closed\t2\n"
                     "In medley\t1\n"
                     "Own recordings\t2\n"
                     "\n"
                     "Date\tDetails\tTour\tPosition\tMedley\tOpener\tCloser\tOwned\n"
                     "1990-03-05\tClub 1\tSpring 1990\t1\t\tyes\t\tyes\n"
                     "1990-03-20\tClub 2\tSpring 1990\t2a\tyes\t\t\t\n"
                     "1992\tFestival 7\t\t2\t\t\tyes\tyes\n"
                     "\tMystery Gig\t\t1\t\tyes\tyes\t\n");
}

// A song title with control characters (clear the screen, set the window
// title) is printed escaped, in lines and in CSV alike; CSV keeps quoting
// its own line breaks.
TEST_F(StatsCliTest, ControlCharactersArePrintedEscaped) {
    // The new title holds escape sequences, a BEL, a tab and a line break, and it keeps Gull's
    // three plays.
    lib.db->exec("UPDATE Songs SET [Song Title] = ? WHERE [ID song] = ?",
                 "Gull\x1b[2J\x1b]0;pwned\x07\tin\nflight", lib.gull);
    struct Case {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"tour", "autumn 1991"}, "Gull\\x1b[2J\\x1b]0;pwned\\x07\\tin\\nflight\t2\t2\n"},
        {{"songs", "--csv"}, "\"Gull\\x1b[2J\\x1b]0;pwned\\x07\tin\nflight\",3,"},
    };
    // Tab lines escape the tab and the line break too, since they would split the row. Neither
    // format may let a raw ESC or BEL through anywhere in the output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        auto r = stats(c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
        EXPECT_EQ(r.out.find('\x07'), std::string::npos);
    }
}

// Exit code 1 means a song, tour or library that cannot be found. Exit code 2 means a usage error:
// no subcommand, an unknown one, "song" without a title, or an extra argument.
TEST_F(StatsCliTest, RefusesUnknownSongsAndWrongArguments) {
    auto r = stats({"song", "Nothing"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "No song titled 'Nothing'.\n");
    EXPECT_EQ(stats({"tour", "Nowhere"}).exitCode, 1);
    for (const auto& args :
         std::vector<std::vector<std::string>>{{}, {"everything"}, {"song"}, {"songs", "extra"}})
        EXPECT_EQ(stats(args).exitCode, 2);
    // runCli is called directly here because stats() always names the library "Tester".
    EXPECT_EQ(runCli({"--dir", lib.dir.path(), "stats", "Nobody", "songs"}).exitCode, 1);
}

} // namespace
