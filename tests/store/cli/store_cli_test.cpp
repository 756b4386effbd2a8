/*
 * Drives the command-line program through runCli in a temporary folder and checks exit codes,
 * standard output and standard error for create, scan, upgrade, compact and make-model. It also
 * checks that the library folder can come from GIGVAULT_DIR instead of --dir.
 */
#include "store/Database.h"
#include "store/Schema.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace gv;
using test::runCli;

TEST(StoreCli, CreateScanUpgradeCompact) {
    test::TempDir dir;
    const std::string d = dir.path();

    auto created = runCli({"--dir", d, "create", "Pink Floyd"});
    EXPECT_EQ(created.exitCode, 0) << created.err;
    EXPECT_NE(created.out.find("New library successfully created for 'Pink Floyd'!"),
              std::string::npos);

    // A second create that lands on the file made above fails with exit code 1 and names that file
    // on stderr.
    auto again = runCli({"--dir", d, "create", "Not Pink Floyd"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("'GV_FLOYD.MDB' already exists."), std::string::npos) << again.err;

    ASSERT_EQ(runCli({"--dir", d, "create", "ABC"}).exitCode, 0);
    // A file with the .mdb suffix that is not a database makes the scan report errors on stderr.
    // The scan still exits 0 and lists the two real libraries, one per line as number, name and
    // path separated by tabs.
    test::writeFile(d + "broken.mdb", "no database");
    auto scan = runCli({"--dir", d, "scan"});
    EXPECT_EQ(scan.exitCode, 0);
    EXPECT_EQ(scan.out, "1\tABC\t" + d + "GV_ABC.MDB\n2\tPink Floyd\t" + d + "GV_FLOYD.MDB\n");
    EXPECT_EQ(
        scan.err,
        "Errors occurred whilst examining database files.  Check gigvault.log for details!\n");
    // The details behind the scan's error line go to GIGVAULT.LOG in the folder, and the log also
    // records each file that was opened.
    EXPECT_NE(test::readFile(d + "GIGVAULT.LOG").find("Opened " + d + "GV_ABC.MDB"),
              std::string::npos);

    {
        // The block closes this connection before the CLI opens the file. Setting the stored
        // version back to 2.2 gives upgrade work to do, while the already-current library, named
        // by its path, reports unchanged.
        auto db = Database::open(d + "GV_ABC.MDB");
        db->exec("UPDATE Variables SET [Db version] = '2.2'");
    }
    auto up = runCli({"--dir", d, "upgrade", "ABC"});
    EXPECT_EQ(up.exitCode, 0) << up.err;
    EXPECT_NE(up.out.find("upgraded from 2.2 to 2.4"), std::string::npos) << up.out;
    auto byPath = runCli({"--dir", d, "upgrade", d + "GV_FLOYD.MDB"});
    EXPECT_EQ(byPath.exitCode, 0);
    EXPECT_NE(byPath.out.find("unchanged"), std::string::npos);

    auto compact = runCli({"--dir", d, "compact"});
    EXPECT_EQ(compact.exitCode, 0) << compact.err;
    EXPECT_NE(compact.out.find("Successfully compacted all databases!"), std::string::npos);
}

// Exit code 2 marks a usage error: no arguments, an unknown command, or a missing operand. Exit
// code 1 marks a failure at run time. Both make-model cases use the same path, so the second is
// expected to fail once the first has made the file.
TEST(StoreCli, UsageAndFailureExitCodes) {
    test::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{}, 2},
        {{"--dir", dir.path(), "frobnicate"}, 2},
        {{"--dir", dir.path(), "create"}, 2},
        {{"--dir", dir.path(), "upgrade"}, 2},
        {{"--dir", dir.path(), "upgrade", "Nobody"}, 1},
        {{"--dir", dir.path(), "make-model", dir.file("m.mdb")}, 0},
        {{"--dir", dir.path(), "make-model", dir.file("m.mdb")}, 1},
    };
    for (const auto& c : cases) {
        auto r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << (c.args.empty() ? "" : c.args.back()) << ": " << r.err;
        // Every failing case must explain itself on stderr.
        if (c.exitCode != 0) {
            EXPECT_FALSE(r.err.empty());
        }
    }
}

TEST(StoreCli, LibraryFolderFromTheEnvironment) {
    test::TempDir dir;
    // The overwrite flag 1 replaces any value already set. The variable is removed straight after
    // the run, so later tests find the folder only through --dir.
    ASSERT_EQ(::setenv("GIGVAULT_DIR", dir.path().c_str(), 1), 0);
    auto r = runCli({"create", "Env"});
    ::unsetenv("GIGVAULT_DIR");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // An SQLite file begins with this 15-byte header text, which shows that create wrote an SQLite
    // database into the folder named by the variable.
    EXPECT_EQ(test::readFile(dir.file("GV_Env.MDB")).substr(0, 15), "SQLite format 3");
}
