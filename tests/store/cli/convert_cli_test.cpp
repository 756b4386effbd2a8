// gigvault-cli convert: old Jet files into libraries, in place or into a
// new file, and the refusals.
#include "store/Database.h"
#include "store/Libraries.h"
#include "store/OldFormat.h"
#include "support/DamagedJet.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace gv;
using test::runCli;

namespace {

// Jet fixtures from the test data folder that the build defines.
const std::string kNwind = std::string(GV_TEST_DATA_DIR) + "/jet/nwind.mdb";
const std::string kDateTest = std::string(GV_TEST_DATA_DIR) + "/jet/DateTest.mdb";

TEST(ConvertCli, AnyCopiesAJetDatabaseIntoANewFile) {
    test::TempDir dir;
    const std::string out = dir.file("NWIND.MDB");
    // --any converts a Jet file that is not a library. The output lands in the folder that the
    // later scan reads.
    auto r = runCli({"--dir", dir.path(), "convert", kNwind, out, "--any"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("9 tables"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Employees.Photo"), std::string::npos) << r.out; // the note
    EXPECT_NE(r.out.find("not a library"), std::string::npos) << r.out;
    // Customers holds 91 rows, so the data was copied, not just the tables created.
    EXPECT_EQ(Database::open(out)->scalar("SELECT count(*) FROM Customers").toInt(), 91);

    // The scan passes over the copy: it has no library settings.
    auto scan = runCli({"--dir", dir.path(), "scan"});
    EXPECT_EQ(scan.exitCode, 0);
    EXPECT_EQ(scan.out, "");
}

TEST(ConvertCli, InPlaceKeepsTheOriginal) {
    test::TempDir dir;
    const std::string path = dir.file("OLD.MDB");
    // Works on a copy, so converting in place never touches the shared fixture.
    test::writeFile(path, test::readFile(kNwind));
    auto r = runCli({"--dir", dir.path(), "convert", path, "--any"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With no output path, the file is converted where it lies and the original is kept at
    // KeptOriginalPath.
    EXPECT_NE(r.out.find("kept as " + KeptOriginalPath(path)), std::string::npos) << r.out;
    EXPECT_EQ(test::readFile(KeptOriginalPath(path)), test::readFile(kNwind));
    EXPECT_EQ(Database::open(path)->scalar("SELECT count(*) FROM Orders").toInt(), 830);
}

TEST(ConvertCli, RefusalsExitOneAndChangeNothing) {
    test::TempDir dir;
    const std::string whole = test::readFile(kNwind);
    // Half the bytes make a cut-off Jet file, NOTES is not Jet at all, and TAKEN already occupies
    // an output name.
    test::writeFile(dir.file("HALF.MDB"), whole.substr(0, whole.size() / 2));
    test::writeFile(dir.file("NOTES.MDB"), "not a database\n");
    test::writeFile(dir.file("TAKEN.MDB"), "keep");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"convert", dir.file("NOTES.MDB"), dir.file("A.MDB")}, "is not a Jet database"},
        {{"convert", dir.file("HALF.MDB"), dir.file("A.MDB"), "--any"}, "is damaged"},
        {{"convert", dir.file("HALF.MDB")}, "is damaged"},
        {{"convert", kNwind, dir.file("A.MDB")}, "has no library settings"},
        {{"convert", kNwind, dir.file("TAKEN.MDB"), "--any"}, "already exists"},
    };
    // Each refusal must exit 1 and put its message on stderr. A non-library is refused without
    // --any, a damaged file is refused even with it, and an existing output is refused.
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--dir", dir.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = runCli(args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // No refusal left an output or a kept original, and no input changed.
    EXPECT_FALSE(test::pathExists(dir.file("A.MDB")));
    EXPECT_FALSE(test::pathExists(KeptOriginalPath(dir.file("HALF.MDB"))));
    EXPECT_EQ(test::readFile(dir.file("HALF.MDB")), whole.substr(0, whole.size() / 2));
    EXPECT_EQ(test::readFile(dir.file("TAKEN.MDB")), "keep");
    // convert without arguments is a usage error, with exit 2.
    EXPECT_EQ(runCli({"--dir", dir.path(), "convert"}).exitCode, 2);
}

} // namespace

namespace {

// What libmdb prints about a damaged file: none of it may reach the user.
void expectNoLibmdbText(const test::CliRun& r) {
    // Every libmdb phrase is checked against both stdout and stderr.
    for (const std::string& s : {r.out, r.err})
        for (const char* text : {"beyond EOF", "mdb_", "Unrecognized format", "libmdb"})
            EXPECT_EQ(s.find(text), std::string::npos) << text << " in: " << s;
}

TEST(ConvertCli, CutFilesAreDamagedAndLibmdbStaysOffTheTerminal) {
    test::TempDir dir;
    const std::string nwind = test::readFile(kNwind);
    // The first 1,500,000 bytes (inside a page), and a cut at a page boundary.
    const std::string mid = nwind.substr(0, 1500000), at = test::cutJet(nwind, 732);
    test::writeFile(dir.file("MIDPAGE.MDB"), mid);
    test::writeFile(dir.file("ATPAGE.MDB"), at);

    // The scan still succeeds. Its only terminal output is one stderr line pointing to the log,
    // which holds the damage reports and libmdb's own text.
    auto scan = runCli({"--dir", dir.path(), "scan"});
    EXPECT_EQ(scan.exitCode, 0);
    EXPECT_EQ(scan.out, ""); // no stray line of spaces
    EXPECT_EQ(
        scan.err,
        "Errors occurred whilst examining database files.  Check gigvault.log for details!\n");
    std::string log = test::readFile(dir.file(kScanLogName));
    EXPECT_NE(log.find("MIDPAGE.MDB is damaged"), std::string::npos) << log;
    EXPECT_NE(log.find("ATPAGE.MDB is damaged"), std::string::npos) << log;
    EXPECT_NE(log.find("beyond EOF"), std::string::npos) << log;

    // Each cut file is tried both as a copy to OUT.MDB and in place. Every run must be refused as
    // damaged, with nothing on stdout.
    for (const char* name : {"MIDPAGE.MDB", "ATPAGE.MDB"}) {
        SCOPED_TRACE(name);
        for (bool inPlace : {false, true}) {
            std::vector<std::string> args = {"--dir", dir.path(), "convert", dir.file(name)};
            if (!inPlace) args.push_back(dir.file("OUT.MDB"));
            args.push_back("--any");
            auto r = runCli(args);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.err.find(dir.file(name) + " is damaged"), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
            expectNoLibmdbText(r);
        }
        // Neither mode left an output or a kept original.
        EXPECT_FALSE(test::pathExists(dir.file("OUT.MDB")));
        EXPECT_FALSE(test::pathExists(KeptOriginalPath(dir.file(name))));
    }
    EXPECT_EQ(test::readFile(dir.file("MIDPAGE.MDB")), mid);
    EXPECT_EQ(test::readFile(dir.file("ATPAGE.MDB")), at);
    // The conversion's libmdb lines went to the folder's log instead.
    log = test::readFile(dir.file(kScanLogName));
    EXPECT_NE(log.find("ATPAGE.MDB: libmdb: "), std::string::npos) << log;
}

TEST(ConvertCli, ACatalogueHidingEveryTableIsRefusedAsDamaged) {
    test::TempDir dir;
    // hideCatalogue rewrites a fixture so its catalogue lists no tables. Both fixtures must be
    // refused with that reason, and no "converted" line is printed.
    for (const std::string& from : {kNwind, kDateTest}) {
        SCOPED_TRACE(from);
        test::writeFile(dir.file("HIDDEN.MDB"), test::hideCatalogue(test::readFile(from)));
        auto r = runCli(
            {"--dir", dir.path(), "convert", dir.file("HIDDEN.MDB"), dir.file("OUT.MDB"), "--any"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("lists no tables"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("converted"), std::string::npos) << r.out;
        EXPECT_FALSE(test::pathExists(dir.file("OUT.MDB")));
    }
}

} // namespace
