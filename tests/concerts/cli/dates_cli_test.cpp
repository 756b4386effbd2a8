// gigvault-cli rebuild-flags.
#include "store/Database.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace gv;
using test::runCli;

// Creates a library with two dates and links only the second to a recording, then checks that
// rebuild-flags counts both dates and marks only the linked one.
TEST(DatesCli, RebuildFlagsMarksDatesWithRecordings) {
    test::TempDir dir;
    const std::string d = dir.path();
    ASSERT_EQ(runCli({"--dir", d, "create", "Test Artist"}).exitCode, 0);
    {
        auto db = Database::open(d + "GV_RTIST.MDB");
        db->exec("INSERT INTO Dates (Day, Month, Year, DateID) VALUES (1, 'Jan', 1980, 800101), "
                 "(2, 'Jan', 1980, 800102)");
        db->exec("INSERT INTO Recordings (Title, MyType) VALUES ('Tape', 'C90')");
        // Recording 1 and date 2 are the ids the fresh tables give to the rows inserted above.
        db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (1, 2)");
    }
    auto r = runCli({"--dir", d, "rebuild-flags", "Test Artist"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Recording marks rebuilt for 2 dates\n");
    auto db = Database::open(d + "GV_RTIST.MDB");
    // "   |** " means the first date has three blank marks, while the second has Rec and Own set
    // and MP3 blank.
    EXPECT_EQ(db->scalar("SELECT group_concat(Rec || Own || MP3, '|') FROM"
                         " (SELECT Rec, Own, MP3 FROM Dates ORDER BY [ID date])")
                  .toText(),
              "   |** ");

    // A missing library name gives exit code 2, and an unknown library gives 1.
    EXPECT_EQ(runCli({"--dir", d, "rebuild-flags"}).exitCode, 2);
    EXPECT_EQ(runCli({"--dir", d, "rebuild-flags", "No Such Library"}).exitCode, 1);
}
