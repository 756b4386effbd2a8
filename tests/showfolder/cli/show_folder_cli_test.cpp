/*
 * Runs the command-line tool against a small library and a one-disc show folder built in SetUp,
 * which holds two FLAC tones, a text file and an .md5 list. The tests cover the add-recording plan
 * table and its exit codes: 0 when fine, 1 when blocked or a check fails, 2 on bad usage. They
 * check that both --new-songs and --yes are needed before anything is written, that --concert
 * picks a concert, and that verify works with and without --decode. Every test is skipped when
 * flac or metaflac is not installed.
 */
#include "../ShowFixture.h"

#include "store/Database.h"

#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

class ShowFolderCli : public ::testing::Test {
protected:
    void SetUp() override {
        if (toolPath("flac").empty() || toolPath("metaflac").empty())
            GTEST_SKIP() << "the flac tools are not installed";
        lib = makeLibrary(dir.path(), "Vance");
        auto db = Database::open(lib);
        // The library knows "Lantern Road" but not "Brand New Tune", which info.txt names for
        // d1t02, so that track needs a new song.
        db->exec("INSERT INTO Songs ([Song Title]) VALUES ('Lantern Road'), ('Come Down Easy')");
        // One concert on the date and venue that info.txt names, so the plan finds exactly one.
        db->exec("INSERT INTO Dates (DateID, Day, Month, Year, Details) "
                 "VALUES (860314, 14, 'Mar', 1986, 'The Crown, Leeds')");
        show = dir.path() + "shows/mv86-03-14";
        ASSERT_TRUE(makeFlac(show + "/d1t01.flac", 1, 440, {"TITLE=Lantern Road"}));
        ASSERT_TRUE(makeFlac(show + "/d1t02.flac", 1, 550));
        writeFile(show + "/info.txt", "1986-03-14 The Crown, Leeds\nd1t01 Lantern Road\n"
                                      "d1t02 Brand New Tune [0:59]\n");
        // The .md5 lines hash the files as encoded, so verify passes until flipByte changes one.
        writeFile(show + "/x.md5", md5Of(readFile(show + "/d1t01.flac")) + " *d1t01.flac\n" +
                                       md5Of(readFile(show + "/d1t02.flac")) + " *d1t02.flac\n");
    }
    // Counts Recordings through a fresh connection, so it shows only what a command actually
    // wrote.
    int64_t recordings() {
        auto db = Database::open(lib);
        auto q = db->prepare("SELECT COUNT(*) FROM Recordings");
        q.step();
        return q.getInt(0);
    }
    TempDir dir;
    std::string lib, show;
};

} // namespace

TEST_F(ShowFolderCli, PlansRefusesUnknownTitlesAndWritesWithConsent) {
    // Without --new-songs the plan is printed as a tab-separated table, but the command exits 1
    // and names the option on stderr.
    auto plan = runCli({"--dir", dir.path(), "add-recording", "Vance", show});
    EXPECT_EQ(plan.exitCode, 1); // a new song without --new-songs
    EXPECT_NE(plan.out.find("disc\ttrack\tfile\ttitle\tsong\ttime\tconcert\n"), std::string::npos);
    EXPECT_NE(plan.out.find(
                  "1\t1\td1t01.flac\tLantern Road\tLantern Road\t0:01\t860314 The Crown, Leeds\n"),
              std::string::npos)
        << plan.out;
    EXPECT_NE(plan.out.find("\tnew: Brand New Tune\t"), std::string::npos);
    EXPECT_NE(plan.out.find("all match"), std::string::npos);
    EXPECT_NE(plan.err.find("--new-songs"), std::string::npos);
    // --yes alone is still refused while a new song lacks consent, and nothing is written.
    EXPECT_EQ(runCli({"--dir", dir.path(), "add-recording", "Vance", show, "--yes"}).exitCode, 1);
    EXPECT_EQ(recordings(), 0);

    // --new-songs without --yes only plans: it exits 0 and writes no recording.
    auto planned = runCli({"--dir", dir.path(), "add-recording", "Vance", show, "--new-songs"});
    EXPECT_EQ(planned.exitCode, 0);
    EXPECT_EQ(recordings(), 0);

    auto added =
        runCli({"--dir", dir.path(), "add-recording", "Vance", show, "--new-songs", "--yes"});
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_NE(added.out.find("# added\t"), std::string::npos);
    EXPECT_EQ(recordings(), 1);

    // Each of these is a usage error exiting 2: the show folder missing, an unknown option, an
    // unparseable --concert value, and verify with no folder.
    for (auto args : std::vector<std::vector<std::string>>{
             {"add-recording", "Vance"},
             {"add-recording", "Vance", show, "--bogus"},
             {"add-recording", "Vance", show, "--concert", "May 8"},
             {"verify"}}) {
        args.insert(args.begin(), {"--dir", dir.path()});
        EXPECT_EQ(runCli(args).exitCode, 2) << args[3];
    }
}

TEST_F(ShowFolderCli, ConcertGivenByDateId) {
    // A DateID with no concert in the library is accepted; the plan shows it as new, with details
    // taken from info.txt.
    auto r = runCli({"--dir", dir.path(), "add-recording", "Vance", show, "--concert", "1020315",
                     "--new-songs"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("1020315 new: The Crown, Leeds"), std::string::npos) << r.out;
}

TEST_F(ShowFolderCli, VerifyReportsEachFailingFileAndTheDecodeCheck) {
    // A clean folder verifies with exit 0 and no output, even with the decode check.
    auto ok = runCli({"verify", show, "--decode"});
    EXPECT_EQ(ok.exitCode, 0) << ok.out << ok.err;
    EXPECT_EQ(ok.out, "");
    flipByte(show + "/d1t02.flac");
    auto bad = runCli({"verify", show});
    EXPECT_EQ(bad.exitCode, 1);
    // The first two tab-separated fields of the report are the failing file's path and the check
    // that caught it.
    EXPECT_EQ(bad.out.substr(0, bad.out.find('\t', bad.out.find('\t') + 1)),
              show + "/d1t02.flac\tmd5");
    auto decoded = runCli({"verify", show, "--decode"});
    EXPECT_EQ(decoded.exitCode, 1);
    EXPECT_NE(decoded.out.find("d1t02.flac\tdecode\tmismatch"), std::string::npos) << decoded.out;
    // The plan shows the mismatch and exits 1 though it could be written.
    auto plan = runCli({"--dir", dir.path(), "add-recording", "Vance", show, "--new-songs"});
    EXPECT_EQ(plan.exitCode, 1);
    EXPECT_NE(plan.out.find("check\tmd5\t" + show + "/d1t02.flac\tmismatch"), std::string::npos)
        << plan.out;
    EXPECT_NE(plan.out.find("1 mismatch"), std::string::npos);
    // A folder without checksum files cannot be verified.
    writeFile(show + "/x.md5", "");
    std::filesystem::remove(show + "/x.md5");
    EXPECT_EQ(runCli({"verify", show}).exitCode, 1);
}
