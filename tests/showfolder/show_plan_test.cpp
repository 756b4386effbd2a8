/*
 * Tests the show-folder planner and writer. PlanShowFolder reads a folder of audio, text and
 * checksum files into a ShowPlan without writing to the library. The plan holds tracks, song
 * matches, the concert choice, checksum results and problems. WriteShowPlan turns a plan into a
 * Recordings row and its link rows, refusing while new songs lack consent or the concert is
 * ambiguous. The fixture's library has five songs, two source types and an MP3Base under the temp
 * folder, and makeShow builds a two-disc show. Other tests cover SongMatchKey, per-disc numbering,
 * broken and hostile input, verification and finding show folders in a tree.
 */
#include "ShowFixture.h"

#include "showfolder/ShowPlan.h"
#include "store/Database.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace gv;
using namespace gv::test;
namespace fs = std::filesystem;

namespace {

class ShowPlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (toolPath("flac").empty() || toolPath("metaflac").empty())
            GTEST_SKIP() << "the flac tools are not installed";
        lib = makeLibrary(dir.path(), "Shows");
        db = Database::open(lib);
        // Show folders are built under this base, so their stored source paths come out relative
        // to it, as in "\mv88-02-20.sbd.flac16\".
        db->exec("UPDATE Variables SET MP3Base = ?", dir.path() + "music");
        for (const char* song : {"Lantern Road", "The Salt and Ember", "Blackwater Side",
                                 "Come Down Easy", "Glass Harbour"})
            db->exec("INSERT INTO Songs ([Song Title]) VALUES (?)", song);
        // Known source types, so the text's "Source: SBD > DAT > CD" line yields the type SBD.
        db->exec("INSERT INTO Type (Type) VALUES ('SBD'), ('FM')");
    }
    // A two-disc show: disc 1 in CD1 (tagged titles and numbers), disc 2 in
    // CD2 (untagged, titles from the text), a text file and both checksum files.
    std::string makeShow(const std::string& name) {
        std::string show = dir.path() + "music/" + name;
        // Disc 1 titles come from TITLE tags; track 3 carries only a number, so its title falls
        // back to the text. The "salt & ember" tag is spelt differently from the library's "The
        // Salt and Ember".
        EXPECT_TRUE(makeFlac(show + "/CD1/mv88-02-20d1t01.flac", 1, 440,
                             {"TITLE=Lantern Road", "TRACKNUMBER=1"}));
        EXPECT_TRUE(makeFlac(show + "/CD1/mv88-02-20d1t02.flac", 1.5, 550,
                             {"TITLE=salt & ember", "TRACKNUMBER=2"}));
        EXPECT_TRUE(makeFlac(show + "/CD1/mv88-02-20d1t03.flac", 1, 660, {"TRACKNUMBER=3"}));
        EXPECT_TRUE(makeFlac(show + "/CD2/mv88-02-20d2t01.flac", 2, 330));
        EXPECT_TRUE(makeFlac(show + "/CD2/mv88-02-20d2t02.flac", 1, 770));
        // The text has a date line in an unrecognised form before the one meant to be read, venue
        // and city on separate lines, segue arrows after d1t02 and d1t03, and "Glass Harbor" spelt
        // unlike the library's song.
        writeFile(show + "/mv88-02-20.txt",
                  "Marigold Vance\n20/02/1988 is not the form; the next line is\n"
                  "February 20, 1988\nParadiso\nAmsterdam\n\n"
                  "Source: SBD > DAT > CD\n\n"
                  "d1t01 - Lantern Road\nd1t02 - Salt and Ember ->\nd1t03 - Glass Harbor ->\n"
                  "d2t01 - Blackwater Side [3:10]\nd2t02 - Brand New Tune\n");
        std::string md5, ffp;
        for (const char* f :
             {"CD1/mv88-02-20d1t01.flac", "CD1/mv88-02-20d1t02.flac", "CD1/mv88-02-20d1t03.flac",
              "CD2/mv88-02-20d2t01.flac", "CD2/mv88-02-20d2t02.flac"}) {
            // The .md5 list hashes whole files, while the .ffp list holds the audio MD5 that
            // metaflac reports, after a comment line starting with ";".
            md5 += md5Of(readFile(show + "/" + f)) + " *" + f + "\n";
            ffp += std::string(f) + ":" + flacAudioMd5(show + "/" + f) + "\n";
        }
        writeFile(show + "/mv88-02-20.md5", md5);
        writeFile(show + "/mv88-02-20.ffp", "; made by flac\n" + ffp);
        return show;
    }
    // Adds a concert on the show's day (20 Feb 1988) and returns its [ID date].
    int64_t addConcert(int64_t dateId, const std::string& details) {
        db->exec(
            "INSERT INTO Dates (DateID, Day, Month, Year, Details) VALUES (?, 20, 'Feb', 1988, ?)",
            dateId, details);
        return db->lastInsertId();
    }
    // Returns the first column of the first row, for COUNT queries.
    int64_t count(const std::string& sql) {
        auto q = db->prepare(sql);
        q.step();
        return q.getInt(0);
    }
    TempDir dir;
    std::string lib;
    std::unique_ptr<Database> db;
};

} // namespace

TEST(SongMatch, KeysIgnoreCasePunctuationTheAndSegues) {
    // Matching keys drop case, punctuation, a leading "The" and trailing segue arrows. They also
    // read "&" as "and" and a slash as a word break.
    EXPECT_EQ(SongMatchKey("The Salt and Ember ->"), SongMatchKey("salt and ember"));
    EXPECT_EQ(SongMatchKey("Don't Ease Me In >"), SongMatchKey("dont ease me in"));
    EXPECT_EQ(SongMatchKey("Help on the Way/Slipknot!"), SongMatchKey("help on the way slipknot"));
    EXPECT_EQ(SongMatchKey("Salt & Ember"), SongMatchKey("salt and ember"));
    // "The" is dropped only as a whole word, so "Theme" keeps its letters.
    EXPECT_NE(SongMatchKey("Theme"), SongMatchKey("me"));
}

TEST_F(ShowPlanTest, PlansAShowInDiscAndTrackOrderWithTitlesTimesSongsAndConcert) {
    int64_t paradiso = addConcert(880220, "Paradiso, Amsterdam");
    std::string show = makeShow("mv88-02-20.sbd.flac16");
    auto plan = PlanShowFolder(*db, show);
    ASSERT_TRUE(plan) << plan.status().message;
    ASSERT_EQ(plan->tracks.size(), 5u);
    std::vector<std::string> files, titles, from, numbers;
    for (const PlanTrack& t : plan->tracks) {
        files.push_back(t.file);
        titles.push_back(t.title);
        from.push_back(t.titleFrom);
        // Track numbers are joined with their medley letter, as "2a".
        numbers.push_back(std::to_string(t.track) + t.medley);
    }
    EXPECT_EQ(files,
              (std::vector<std::string>{"CD1/mv88-02-20d1t01.flac", "CD1/mv88-02-20d1t02.flac",
                                        "CD1/mv88-02-20d1t03.flac", "CD2/mv88-02-20d2t01.flac",
                                        "CD2/mv88-02-20d2t02.flac"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"Lantern Road", "salt & ember", "Glass Harbor",
                                                "Blackwater Side", "Brand New Tune"}));
    EXPECT_EQ(from, (std::vector<std::string>{"tag", "tag", "text", "text", "text"}));
    // Segues from the text make tracks 2 to 4 one medley (a, b, c).
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2a", "2b", "2c", "3"}));
    EXPECT_EQ(plan->tracks[0].disc, 1);
    EXPECT_EQ(plan->tracks[3].disc, 2);
    // The 1.5 s tone rounds to 2 seconds.
    EXPECT_EQ(plan->tracks[1].seconds, 2); // 1.5 s, rounded
    EXPECT_EQ(plan->tracks[3].seconds, 2);
    EXPECT_EQ(plan->tracks[0].match, SongMatch::Exact);
    // "&" reads as "and", a leading "The" is ignored.
    EXPECT_EQ(plan->tracks[1].match, SongMatch::Exact);
    EXPECT_EQ(plan->tracks[1].songTitle, "The Salt and Ember");
    // "Glass Harbor" is only close to a library song; songTitle gives the library's spelling that
    // will be used.
    EXPECT_EQ(plan->tracks[2].match, SongMatch::Close);
    EXPECT_EQ(plan->tracks[2].songTitle, "Glass Harbour");
    EXPECT_EQ(plan->tracks[3].match, SongMatch::Exact);
    // "Brand New Tune" matches nothing and would be added.
    EXPECT_EQ(plan->tracks[4].match, SongMatch::New);
    EXPECT_EQ(plan->concert, ConcertFound::One);
    ASSERT_TRUE(plan->chosen);
    EXPECT_EQ(plan->chosen->idDate, paradiso);
    EXPECT_EQ(plan->sourceType, "SBD");
    // The source path is relative to MP3Base, in backslash form with leading and trailing
    // separators.
    EXPECT_EQ(plan->mp3Paths, (std::vector<std::string>{"\\mv88-02-20.sbd.flac16\\"}));
    EXPECT_TRUE(plan->checks.allOk());
    // Five files are each checked once against the .md5 and once against the .ffp.
    EXPECT_EQ(plan->checks.checks.size(), 10u); // 5 by .md5, 5 by .ffp
    EXPECT_TRUE(plan->problems.empty());
    // New songs need consent; nothing was written by planning.
    EXPECT_FALSE(plan->writable(false));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Recordings"), 0);
}

TEST_F(ShowPlanTest, WritesOneRecordingOrOnePerDiscLinkedToTheConcert) {
    int64_t paradiso = addConcert(880220, "Paradiso, Amsterdam");
    std::string show = makeShow("mv88-02-20");
    auto plan = PlanShowFolder(*db, show);
    ASSERT_TRUE(plan);
    // Without consent the plan's new song blocks writing, and no row is added.
    auto refused = WriteShowPlan(*db, *plan, false, "2026-12-13");
    EXPECT_FALSE(refused);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Recordings"), 0);

    // With consent and per-disc off, one recording spans both discs.
    auto w = WriteShowPlan(*db, *plan, true, "2026-12-13");
    ASSERT_TRUE(w) << w.status().message;
    ASSERT_EQ(w->idRecs.size(), 1u);
    EXPECT_EQ(w->idDate, paradiso);
    EXPECT_EQ(w->newSongs, 1);
    int64_t rec = w->idRecs[0];
    auto r = db->query("SELECT Vol, [of vols], TDT, Type, Notes FROM Recordings WHERE [ID rec] = ?",
                       rec);
    ASSERT_TRUE(r.step());
    EXPECT_EQ(r.getInt(0), 1);
    EXPECT_EQ(r.getInt(1), 1);
    EXPECT_EQ(r.getText(2), "0:07"); // 1 + 2 + 1 + 2 + 1 s
    EXPECT_EQ(r.getText(3), "SBD");
    // Notes begin with the checksum summary and also carry the text's source line.
    EXPECT_EQ(r.getText(4).substr(0, 43), "Files checked 2026-12-13: 5 FLAC, all match");
    EXPECT_NE(r.getText(4).find("Source: SBD > DAT > CD"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM [Rec-Song] WHERE [ID rec] = " + std::to_string(rec)), 5);
    // Each of the five song rows is also tied to the concert through Rec-Date-Song.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM [Rec-Date-Song] d JOIN [Rec-Song] s ON s.[ID rs] = d.[ID rds] "
              "WHERE d.[ID date] = " +
              std::to_string(paradiso)),
        5);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM [Rec-Dates] WHERE [ID date] = " + std::to_string(paradiso)), 1);
    // File names keep their disc sub-folder relative to the single source path.
    EXPECT_EQ(count("SELECT COUNT(*) FROM [Rec-Song] s JOIN [MP3 src] m ON m.[ID mp3] = s.[ID mp3] "
                    "WHERE s.MP3name = 'CD2/mv88-02-20d2t02.flac' AND m.Path = '\\mv88-02-20\\'"),
              1);
    // Writing marks the concert as having a recording and MP3 files.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Dates WHERE Rec = '*' AND MP3 = '*'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Songs WHERE [Song Title] = 'Brand New Tune'"), 1);
    // The close match took the library's song, not a new one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Songs WHERE [Song Title] LIKE 'Glass Harb%'"), 1);

    // One recording per disc: volumes 1 and 2 of 2, each with its sub-folder.
    ShowPlanOptions perDisc;
    perDisc.perDisc = true;
    auto plan2 = PlanShowFolder(*db, show, perDisc);
    ASSERT_TRUE(plan2);
    // The song written above now matches exactly, so this plan needs no consent.
    EXPECT_EQ(plan2->tracks[4].match, SongMatch::Exact); // the song added above
    EXPECT_EQ(plan2->mp3Paths,
              (std::vector<std::string>{"\\mv88-02-20\\CD1\\", "\\mv88-02-20\\CD2\\"}));
    // A window that turns one recording per disc off gets one source again.
    ShowPlan single = *plan2;
    // Renumbering a copy as one recording merges the two disc paths into the show folder, and the
    // note says per-disc was turned off.
    NumberPlanTracks(single, false);
    EXPECT_EQ(single.recordings, 1);
    EXPECT_EQ(single.mp3Paths, (std::vector<std::string>{"\\mv88-02-20\\"}));
    EXPECT_NE(single.mp3Note.find("one recording per disc"), std::string::npos);
    auto w2 = WriteShowPlan(*db, *plan2, false, "2026-12-13");
    ASSERT_TRUE(w2) << w2.status().message;
    ASSERT_EQ(w2->idRecs.size(), 2u);
    auto v =
        db->query("SELECT Vol, [of vols], TDT FROM Recordings WHERE [ID rec] = ?", w2->idRecs[1]);
    ASSERT_TRUE(v.step());
    EXPECT_EQ(v.getInt(0), 2);
    EXPECT_EQ(v.getInt(1), 2);
    // Disc 2's tracks, 2 s + 1 s, give a TDT of 0:03.
    EXPECT_EQ(v.getText(2), "0:03");
    EXPECT_EQ(count("SELECT COUNT(*) FROM [MP3 src] WHERE Path = '\\mv88-02-20\\CD2\\'"), 1);
    // Per disc, track numbers restart at 1 and file names are relative to the disc's sub-folder.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM [Rec-Song] WHERE [ID rec] = " + std::to_string(w2->idRecs[1]) +
              " AND Track = 1 AND MP3name = 'mv88-02-20d2t01.flac'"),
        1);
}

TEST_F(ShowPlanTest, ConcertsOfTheDayNoneOneOrSeveral) {
    std::string show = makeShow("mv88-02-20");
    auto none = PlanShowFolder(*db, show);
    ASSERT_TRUE(none);
    // With no concert that day the plan proposes a new one, joining the text's venue and city
    // lines into its details.
    EXPECT_EQ(none->concert, ConcertFound::New);
    EXPECT_EQ(none->newDetails, "Paradiso, Amsterdam");
    auto w = WriteShowPlan(*db, *none, true, "2026-12-13");
    ASSERT_TRUE(w) << w.status().message;
    EXPECT_TRUE(w->newConcert);
    auto d = db->query("SELECT DateID, Day, Month, Year, Details FROM Dates WHERE [ID date] = ?",
                       w->idDate);
    ASSERT_TRUE(d.step());
    EXPECT_EQ(d.getInt(0), 880220);
    EXPECT_EQ(d.getText(2), "Feb");
    EXPECT_EQ(d.getText(4), "Paradiso, Amsterdam");

    // A second concert with the same DateID makes the choice ambiguous, and even consent cannot
    // write it.
    addConcert(880220, "Paradiso, Amsterdam (late show)");
    auto several = PlanShowFolder(*db, show);
    ASSERT_TRUE(several);
    EXPECT_EQ(several->concert, ConcertFound::Several);
    EXPECT_EQ(several->candidates.size(), 2u);
    EXPECT_FALSE(several->writable(true));
    ShowPlanOptions pick;
    pick.dateId = 880220;
    // The DateID plus a lower-case start of the details is enough to pick the late show.
    pick.details = "paradiso, amsterdam (late";
    auto picked = PlanShowFolder(*db, show, pick);
    ASSERT_TRUE(picked);
    ASSERT_TRUE(picked->chosen);
    EXPECT_EQ(picked->chosen->details, "Paradiso, Amsterdam (late show)");
}

TEST_F(ShowPlanTest, BadInputGivesAClearLineAndNoCrash) {
    // A folder name holding a tab, quotes and non-ASCII bytes.
    std::string show = dir.path() + "odd \t\"name\" \xC3\xA9";
    fs::create_directories(show);
    // A folder without audio.
    auto empty = PlanShowFolder(*db, show);
    // A folder with no audio still gives a plan, with one problem and nothing writable.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->tracks.empty());
    ASSERT_EQ(empty->problems.size(), 1u);
    EXPECT_NE(empty->problems[0].reason.find("no audio files"), std::string::npos);
    EXPECT_FALSE(empty->writable(true));

    ASSERT_TRUE(makeFlac(show + "/01 good.flac", 1, 440));
    // Around one good FLAC: random bytes, a 30-byte cut of a real file, FLAC content under an .mp3
    // name, and an empty WAV.
    writeFile(show + "/02 garbage.flac", std::string(5000, '\x11'));
    std::string good = readFile(show + "/01 good.flac");
    writeFile(show + "/03 cut.flac", good.substr(0, 30));
    writeFile(show + "/04 really flac.mp3", good);
    writeFile(show + "/05 empty.wav", "");
    // A link out of the folder is not followed.
    writeFile(dir.path() + "outside.flac", good);
    fs::create_symlink(dir.path() + "outside.flac", show + "/06 link.flac");
    fs::create_directories(dir.path() + "elsewhere");
    fs::create_symlink(dir.path() + "elsewhere", show + "/CD9");
    // A text file of several megabytes, in Windows-1252.
    std::string big = "Venue: Caf\xE9 Oto\n8 May 1977\n01 good song\n";
    // Padding of 4 MiB after the useful lines, so the planner reads only the start and reports
    // that it did.
    big += std::string(4 * 1024 * 1024, 'x');
    writeFile(show + "/notes.txt", big);
    // Checksums naming a missing file and a path outside the folder.
    writeFile(show + "/list.md5", md5Of(good) + "  01 good.flac\n" + md5Of(good) +
                                      "  ../outside.flac\n" + md5Of(good) + "  /etc/passwd\n" +
                                      md5Of(good) + "  gone.flac\n");
    auto plan = PlanShowFolder(*db, show);
    ASSERT_TRUE(plan) << plan.status().message;
    ASSERT_EQ(plan->tracks.size(), 1u);
    // Only the good file becomes a track, titled from the text line numbered 01.
    EXPECT_EQ(plan->tracks[0].title, "good song");
    // The Windows-1252 venue comes back converted to UTF-8.
    EXPECT_EQ(plan->text.venue, "Caf\xC3\xA9 Oto");
    // Returns the problem reason recorded for a file, or "(none)" when it has none.
    auto reason = [&](const std::string& file) {
        for (const PlanProblem& p : plan->problems)
            if (p.file == file) return p.reason;
        return std::string("(none)");
    };
    EXPECT_NE(reason("02 garbage.flac").find("not an audio file"), std::string::npos);
    EXPECT_NE(reason("03 cut.flac").find("damaged"), std::string::npos);
    EXPECT_NE(reason("04 really flac.mp3").find("content is flac"), std::string::npos);
    EXPECT_NE(reason("05 empty.wav"), "(none)");
    EXPECT_EQ(reason("06 link.flac"), "a link (not followed)");
    EXPECT_EQ(reason("CD9"), "a link (not followed)");
    EXPECT_NE(reason("notes.txt").find("only the first"), std::string::npos);
    std::map<std::string, CheckOutcome> outcome;
    for (const FileCheck& c : plan->checks.checks)
        if (c.kind == "md5") outcome[c.file] = c.outcome;
    EXPECT_EQ(outcome["01 good.flac"], CheckOutcome::Ok);
    // Paths that leave the folder are refused, not read.
    EXPECT_EQ(outcome["../outside.flac"], CheckOutcome::Refused);
    EXPECT_EQ(outcome["/etc/passwd"], CheckOutcome::Refused);
    EXPECT_EQ(outcome["gone.flac"], CheckOutcome::Missing);
    // An audio file absent from the list is reported as NotListed.
    EXPECT_EQ(outcome["02 garbage.flac"], CheckOutcome::NotListed);
    EXPECT_FALSE(plan->checks.allOk());
}

TEST_F(ShowPlanTest, AFlippedByteIsCaughtByTheMd5AndTheDecodeCheck) {
    std::string show = makeShow("mv88-02-20");
    flipByte(show + "/CD2/mv88-02-20d2t01.flac");
    std::vector<PlanProblem> problems;
    // The same problems vector is passed to both calls and stays empty, since this folder has
    // nothing but a checksum fault.
    ChecksumReport quick = VerifyShowFolder(show, false, problems);
    ChecksumReport full = VerifyShowFolder(show, true, problems);
    EXPECT_TRUE(problems.empty());
    auto failing = [](const ChecksumReport& r) {
        std::vector<std::string> out;
        for (const FileCheck& c : r.checks)
            if (c.outcome != CheckOutcome::Ok) out.push_back(c.kind + " " + c.file);
        return out;
    };
    // The header's fingerprint is untouched, so the .ffp line still matches.
    EXPECT_EQ(failing(quick), (std::vector<std::string>{"md5 CD2/mv88-02-20d2t01.flac"}));
    EXPECT_EQ(failing(full), (std::vector<std::string>{"md5 CD2/mv88-02-20d2t01.flac",
                                                       "decode CD2/mv88-02-20d2t01.flac"}));
    // The summary counts the md5 and decode failures as two mismatches.
    EXPECT_NE(full.summary("2026-12-13").find("2 mismatch"), std::string::npos);

    // A wrong .ffp line is caught from the headers alone.
    std::string ffp = readFile(show + "/mv88-02-20.ffp");
    // Switches the first digit of the first .ffp value between 0 and 1, so it always changes.
    ffp[ffp.find(':') + 1] = ffp[ffp.find(':') + 1] == '0' ? '1' : '0';
    writeFile(show + "/mv88-02-20.ffp", ffp);
    // Without decoding, the edited .ffp line is still caught, since its value is compared with the
    // file's header.
    ChecksumReport again = VerifyShowFolder(show, false, problems);
    EXPECT_EQ(failing(again), (std::vector<std::string>{"ffp CD1/mv88-02-20d1t01.flac",
                                                        "md5 CD2/mv88-02-20d2t01.flac"}));
}

TEST_F(ShowPlanTest, NumbersFromFileNamesAndWavFiles) {
    std::string show = dir.path() + "music/1986-03-14 Leeds";
    // Discs in the file names (101, 1-02, 201) and a WAV file without tags.
    ASSERT_TRUE(makeFlac(show + "/201 Come Down Easy.flac", 1, 440));
    ASSERT_TRUE(makeFlac(show + "/1-02_Salt_and_Ember.flac", 1, 440));
    ASSERT_TRUE(makeFlac(show + "/101 - Lantern Road.flac", 1, 440));
    // A WAV file has no tags, so its 3-second length is read from its own data.
    writeFile(show + "/202 Glass Harbour.wav", toneWav(3, 300));
    auto plan = PlanShowFolder(*db, show);
    ASSERT_TRUE(plan);
    std::vector<std::string> got;
    for (const PlanTrack& t : plan->tracks)
        got.push_back(std::to_string(t.disc) + " " + t.title + " " + TrackTimeText(t.seconds));
    // Titles come from the file names, with the number, separator and underscores removed.
    EXPECT_EQ(got, (std::vector<std::string>{"1 Lantern Road 0:01", "1 Salt and Ember 0:01",
                                             "2 Come Down Easy 0:01", "2 Glass Harbour 0:03"}));
    // With no text file the date is read from the folder name.
    EXPECT_EQ(plan->dateFrom, "folder name");
    EXPECT_EQ(plan->dateId, 860314);
    EXPECT_EQ(plan->checks.summary("2026-12-13"), "Files checked 2026-12-13: no checksum files");
}

TEST_F(ShowPlanTest, FindsShowFoldersInATree) {
    makeShow("a/mv88-02-20");
    ASSERT_TRUE(makeFlac(dir.path() + "music/b/c/show/01.flac", 1, 440));
    fs::create_directories(dir.path() + "music/empty");
    auto shows = FindShowFolders(dir.path() + "music");
    // Only folders holding audio are returned. Disc sub-folders count as part of their show, and
    // empty folders and parents are left out.
    EXPECT_EQ(shows, (std::vector<std::string>{dir.path() + "music/a/mv88-02-20",
                                               dir.path() + "music/b/c/show"}));
}
