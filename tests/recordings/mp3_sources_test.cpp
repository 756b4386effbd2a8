/*
 * Tests for the MP3 sources of a recording. They cover turning a chosen directory into a stored
 * path relative to a base path or a CD root, and finding a stored path again on this system. They
 * also check the panel fields, add, save and delete a source, attach files to tracks, list the
 * files not yet attached, plan playback and fill track times from file lengths. Stored paths use
 * backslashes with a leading and a trailing one, and both directions are checked against the fixed
 * volume table kVolumes. Database cases share one recording and one song made in the fixture's
 * SetUp.
 */
#include "recordings/Mp3Sources.h"

#include "RecFixture.h"
#include "store/FileNames.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace gv;
using gv::test::RecFixture;

namespace {

// Each volume has a mount point, a volume label and two flags. As the cases read them, the third
// flag marks the CD mounts and the fourth whether a volume is ready, so /media/cdrom1 is a CD that
// is not loaded.
const std::vector<MountedVolume> kVolumes = {
    {"/", "", false, true},
    {"/data", "", false, true},
    {"/media/cdrom", "LIVE75", true, true},
    {"/media/cdrom1", "Empty", true, false},
};

// path is nullopt when nothing is stored; warning holds the expected warning title, or "" for
// none.
struct ChooseCase {
    const char* what;
    const char* base;
    const char* chosen;
    bool ready;
    std::optional<std::string> path;
    bool cdFlag;
    const char* cdVol;
    const char* warning; // title of the warning, "" for none
};

TEST(Mp3Paths, ChoosingADirectoryStoresItBelowTheBaseOrTheCdRoot) {
    // A path below the base keeps the part after it, with backslashes: /data/MP3/Live/1975 under
    // /data/MP3 gives \Live\1975\. The base matches ignoring case and a trailing separator, but
    // only up to a separator, so /data/MP3x is not below /data/MP3. On a CD the path is taken from
    // the mount root and cdVol is the label.
    const ChooseCase cases[] = {
        {"subdirectory", "/data/MP3", "/data/MP3/Live/1975", true, "\\Live\\1975\\", false, "", ""},
        {"base with separator, case ignored", "/data/MP3/", "/data/mp3/Live/", true, "\\Live\\",
         false, "", ""},
        {"base itself", "/data/MP3", "/data/MP3", true, "\\", false, "", "Warning!"},
        {"other volume", "/data/MP3", "/home/me/music", true, std::nullopt, false, "",
         "Not stored!"},
        {"next to the base", "/data/MP3", "/data/MP3x/a", true, std::nullopt, false, "",
         "Not stored!"},
        {"CD root", "/data/MP3", "/media/cdrom", true, "\\", true, "LIVE75", "Warning!"},
        {"CD folder", "/data/MP3", "/media/cdrom/Set 1", true, "\\Set 1\\", true, "LIVE75", ""},
        {"volume not ready", "/data/MP3", "/media/cdrom1/x", false, std::nullopt, false, "", ""},
    };
    for (const ChooseCase& c : cases) {
        SCOPED_TRACE(c.what);
        ChosenMp3Directory r = MapChosenMp3Directory(c.base, c.chosen, kVolumes);
        EXPECT_EQ(r.volumeReady, c.ready);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.cdFlag, c.cdFlag);
        EXPECT_EQ(r.cdVol, c.cdVol);
        EXPECT_EQ(r.warning ? r.warning->title : "", c.warning);
    }
    EXPECT_EQ(MapChosenMp3Directory("/data/MP3", "/data/MP3", kVolumes).warning->message,
              "Don't store files in base path on hard disk - use a subdirectory!");
    // /srv is not below the base, so it is not stored and gets this message.
    EXPECT_EQ(MapChosenMp3Directory("/data/MP3", "/srv", kVolumes).warning->message,
              "Base path does not match with selected drive.  Check View Options.");
}

TEST(Mp3Paths, StoredDirectoriesAreFoundOnThisSystemOnlyWhenSafe) {
    struct Case {
        bool cd;
        const char* vol;
        const char* path;
        const char* base;
        Mp3Place place;
        const char* dir;
    } cases[] = {
        {false, "", "\\Live\\1975\\", "/data/MP3", Mp3Place::Found, "/data/MP3/Live/1975"},
        {false, "", "\\", "/data/MP3/", Mp3Place::Found, "/data/MP3"},
        {false, "", "\\Live\\", "", Mp3Place::NoBase, ""},
        {true, "live75", "\\Set 1\\", "", Mp3Place::Found, "/media/cdrom/Set 1"},
        {true, "Empty", "\\", "/data", Mp3Place::CdMissing, ""},
        {true, "OTHER", "\\", "/data", Mp3Place::CdMissing, ""},
        {false, "", "\\Live\\..\\..\\etc\\", "/data/MP3", Mp3Place::BadPath, ""},
        {false, "", "..", "/data/MP3", Mp3Place::BadPath, ""},
        {false, "", "C:\\MP3\\", "/data/MP3", Mp3Place::BadPath, ""},
        {true, "LIVE75", "\\d:\\x\\", "", Mp3Place::BadPath, ""},
    };
    // A non-CD path joins the base with no trailing separator, and an empty base gives NoBase. A
    // CD path is found by label ignoring case (live75 matches LIVE75) and ignores the base. A
    // known label whose volume is not ready counts as missing, like an unknown one. Parent steps,
    // a bare .. or a drive letter give BadPath.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Mp3Directory d = LocateMp3Directory(c.cd, c.vol, c.path, c.base, kVolumes);
        EXPECT_EQ(d.place, c.place);
        EXPECT_EQ(d.dir, c.dir);
    }
    // Bare names reject empty, . and .., a separator of either kind, and a drive colon.
    for (const char* bad : {"", ".", "..", "a/b.mp3", "..\\x.mp3", "C:x.mp3"})
        EXPECT_FALSE(IsBareFileName(bad)) << bad;
    // Quotes, semicolons, spaces and a double dot inside a name are all accepted.
    for (const char* good : {"a.mp3", "It's \"live\"; 1.mp3", "x..mp3"})
        EXPECT_TRUE(IsBareFileName(good)) << good;
}

// Each test starts with one recording and one song in the fixture's library.
class Mp3SourcesTest : public RecFixture {
protected:
    void SetUp() override {
        RecFixture::SetUp();
        rec = addRecording("Live");
        song = addSong("Song");
    }
    std::string mp3Dir(const std::vector<std::string>& names) {
        const std::string d = dir.file("mp3");
        std::filesystem::create_directories(d);
        for (const std::string& n : names)
            gv::test::writeFile(d + "/" + n, "x");
        return d;
    }
    int64_t rec = 0, song = 0;
};

TEST_F(Mp3SourcesTest, CheckRefusesFieldsPastTheirLimitsInOrder) {
    // Fields are source, sample, CD volume, CD flag, path and notes. Some cases also break a later
    // field, so the message shows which check wins: source before sample, sample before CD volume
    // and the empty path. The CD volume is checked even with the CD flag off.
    struct Case {
        Mp3SourceFields f;
        const char* message;
    } cases[] = {
        {{std::string(21, 's'), std::string(21, 'r'), "", false, "", ""},
         "Source field length is too long - 20 characters max."},
        {{"", std::string(21, 'r'), std::string(33, 'v'), false, "", ""},
         "Sample field length is too long - 20 characters max."},
        {{"", "", std::string(33, 'v'), false, "\\a\\", ""},
         "CD volume name must not exceed 32 characters!"},
        {{"", "", "", false, "", ""}, "Directory path must be entered!"},
        {{"", "", "", false, std::string(121, 'p'), ""},
         "Directory path length is too long - 120 characters max."},
        {{"", "", "", false, "\\a\\", std::string(65001, 'n')}, "Notes field length is too long!"},
    };
    for (const Case& c : cases) {
        Status s = CheckMP3Panel(c.f);
        EXPECT_EQ(s.message, c.message);
        EXPECT_EQ(s.title, "Operation cancelled!");
        // AddMP3Source refuses the same fields without writing.
        EXPECT_FALSE(AddMP3Source(*db, rec, c.f));
    }
    // The text checked next is 19 characters but 30 bytes, so it passes only because characters
    // are counted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM [MP3 src]"), 0);
    // Limits count characters, not bytes.
    EXPECT_TRUE(CheckMP3Panel({"Stéréo/FM ééééééééé", "", "", false, "\\a\\", ""}));
}

TEST_F(Mp3SourcesTest, AddLoadSaveAndDeleteASource) {
    // FillMP3Source gives a result holding an optional source, empty before any add.
    EXPECT_FALSE(FillMP3Source(*db, rec)->has_value());
    auto id = AddMP3Source(*db, rec, {"FM", "128", "LIVE75", true, "\\Live\\", "n"});
    ASSERT_TRUE(id);
    auto loaded = FillMP3Source(*db, rec);
    ASSERT_TRUE(loaded && loaded->has_value());
    EXPECT_EQ((*loaded)->idMp3, *id);
    EXPECT_EQ((*loaded)->fields.cdVol, "LIVE75");
    EXPECT_TRUE((*loaded)->fields.cdFlag);
    EXPECT_EQ((*loaded)->fields.path, "\\Live\\");

    // Saving replaces every field, which clears the CD flag; saving with an empty path is refused
    // as an add would be.
    ASSERT_TRUE(SaveMP3Source(*db, *id, {"AUD", "", "", false, "\\Other\\", ""}));
    loaded = FillMP3Source(*db, rec);
    EXPECT_EQ((*loaded)->fields.source, "AUD");
    EXPECT_FALSE((*loaded)->fields.cdFlag);
    EXPECT_FALSE(SaveMP3Source(*db, *id, {"", "", "", false, "", ""}));

    // other is a track of a second recording, attached under an id that is not rec's source.
    const int64_t a = addTrack(rec, song, 1), other = addTrack(addRecording("B"), song, 1);
    ASSERT_TRUE(AttachMP3File(*db, a, *id, "a.mp3"));
    ASSERT_TRUE(AttachMP3File(*db, other, *id + 100, "b.mp3"));
    // Deleting rec's source clears the file name and source id only on rec's tracks, so other's
    // attachment is the one match left.
    ASSERT_TRUE(DeleteMP3Source(*db, rec));
    EXPECT_FALSE(FillMP3Source(*db, rec)->has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM [Rec-Song] WHERE MP3name IS NOT NULL OR [ID mp3] IS "
                    "NOT NULL"),
              1);
}

TEST_F(Mp3SourcesTest, UnlinkedFilesBeforeAndAfterAttaching) {
    const int64_t idMp3 = *AddMP3Source(*db, rec, {"", "", "", false, "\\mp3\\", ""});
    const int64_t t1 = addTrack(rec, song, 1), t2 = addTrack(rec, song, 2);
    // a.MP3 and c.mpg test extension case and the mpg type, notes.txt is a file to skip, and the
    // sub.mp3 directory is an entry that is not a file.
    const std::string d = mp3Dir({"b.mp3", "a.MP3", "c.mpg", "notes.txt", "linked.mp3"});
    std::filesystem::create_directories(d + "/sub.mp3");
    // The file is attached as LINKED.mp3, so linked.mp3 on disk drops out only if names match
    // ignoring case.
    ASSERT_TRUE(AttachMP3File(*db, t2, idMp3, "LINKED.mp3"));

    auto tracks = FillMP3Tracks(*db, rec);
    ASSERT_TRUE(tracks);
    ASSERT_EQ(tracks->size(), 2u);
    EXPECT_EQ((*tracks)[1].mp3Name, "LINKED.mp3");
    EXPECT_EQ((*tracks)[1].idMp3, idMp3);
    auto files = FillMP3Files(d, LinkedMP3Names(*tracks));
    ASSERT_TRUE(files);
    // The free files in name order; notes.txt and sub.mp3 are left out.
    EXPECT_EQ(*files, (std::vector<std::string>{"a.MP3", "b.mp3", "c.mpg"}));

    // A track's earlier file is replaced.
    ASSERT_TRUE(AttachMP3File(*db, t1, idMp3, "a.MP3"));
    ASSERT_TRUE(AttachMP3File(*db, t1, idMp3, "b.mp3"));
    files = FillMP3Files(d, LinkedMP3Names(*FillMP3Tracks(*db, rec)));
    EXPECT_EQ(*files, (std::vector<std::string>{"a.MP3", "c.mpg"}));

    // A name with a directory part is refused.
    EXPECT_FALSE(AttachMP3File(*db, t1, idMp3, "../x.mp3"));
    EXPECT_EQ(FillMP3Files(d + "/missing", {}).status().message, "Directory not found!");
}

TEST_F(Mp3SourcesTest, MoreThanAHundredLinkedFilesAllCount) {
    const int64_t idMp3 = *AddMP3Source(*db, rec, {"", "", "", false, "\\mp3\\", ""});
    std::vector<std::string> names;
    // One transaction around the 120 inserts and attachments, so they commit together; the attach
    // results are not checked.
    Transaction t(*db);
    for (int i = 0; i < 120; ++i) {
        names.push_back("t" + std::to_string(i) + ".mp3");
        AttachMP3File(*db, addTrack(rec, song, i + 1), idMp3, names.back());
    }
    t.commit();
    names.push_back("free.mp3");
    // All 120 attached names are excluded, leaving only free.mp3.
    auto files = FillMP3Files(mp3Dir(names), LinkedMP3Names(*FillMP3Tracks(*db, rec)));
    EXPECT_EQ(*files, std::vector<std::string>{"free.mp3"});
}

TEST_F(Mp3SourcesTest, RemoveClearsEverySelectedTrack) {
    const int64_t idMp3 = *AddMP3Source(*db, rec, {"", "", "", false, "\\mp3\\", ""});
    std::vector<int64_t> ids;
    for (int i = 1; i <= 4; ++i) {
        ids.push_back(addTrack(rec, song, i));
        AttachMP3File(*db, ids.back(), idMp3, "f" + std::to_string(i) + ".mp3");
    }
    // Selected upwards from track 3 to track 2.
    ASSERT_TRUE(RemoveMP3Files(*db, {ids[2], ids[1]}));
    // Tracks come back in track order, so [1] and [2] are tracks 2 and 3, the selected ones.
    auto tracks = *FillMP3Tracks(*db, rec);
    EXPECT_EQ(tracks[0].mp3Name, "f1.mp3");
    EXPECT_TRUE(tracks[1].mp3Name.empty() && !tracks[1].idMp3);
    EXPECT_TRUE(tracks[2].mp3Name.empty() && !tracks[2].idMp3);
    EXPECT_EQ(tracks[3].mp3Name, "f4.mp3");
}

TEST_F(Mp3SourcesTest, CdFlagsChangeForEverySourceOfTheLibrary) {
    AddMP3Source(*db, rec, {"", "", "", false, "\\a\\", ""});
    AddMP3Source(*db, addRecording("Other"), {"", "", "V", true, "\\b\\", ""});
    // Both sources count each time although one already had the flag: the result counts every
    // source of the library, not only those that changed.
    EXPECT_EQ(*SetAllCDFlags(*db, true), 2);
    // True is stored as -1 and false as 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM [MP3 src] WHERE CDFlag = -1"), 2);
    EXPECT_EQ(*SetAllCDFlags(*db, false), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM [MP3 src] WHERE CDFlag = 0"), 2);
}

TEST_F(Mp3SourcesTest, PlayHandsAbsolutePathsAndRefusesWhatIsMissing) {
    const std::string d = mp3Dir({"a b.mp3", "it's \"live\"; ok.mp3"});
    const Mp3Directory here{Mp3Place::Found, d};
    // The empty name is skipped; each other name becomes one absolute path, with spaces, quotes
    // and semicolons kept as they are.
    Mp3PlayPlan p =
        PlanMP3Play(here, "", "/usr/bin/player", {"a b.mp3", "", "it's \"live\"; ok.mp3"});
    EXPECT_FALSE(p.refusal);
    EXPECT_FALSE(p.warning);
    EXPECT_EQ(p.program, "/usr/bin/player");
    EXPECT_EQ(p.files, (std::vector<std::string>{d + "/a b.mp3", d + "/it's \"live\"; ok.mp3"}));

    // gone.mp3 does not exist and ../a b.mp3 has a directory part; both are dropped with a warning
    // while a b.mp3 still plays.
    p = PlanMP3Play(here, "", "/usr/bin/player", {"gone.mp3", "../a b.mp3", "a b.mp3"});
    EXPECT_EQ(p.files, std::vector<std::string>{d + "/a b.mp3"});
    ASSERT_TRUE(p.warning);
    EXPECT_EQ(p.warning->message, "One or more MP3 files were not found!");

    struct Refused {
        Mp3Directory where;
        const char* program;
        std::vector<std::string> names;
        const char* title;
    } refused[] = {
        {{Mp3Place::CdMissing, ""}, "p", {"a b.mp3"}, "CD volume not loaded!"},
        {{Mp3Place::Found, d}, "", {"a b.mp3"}, "Cannot play audio file!"},
        {{Mp3Place::BadPath, ""}, "p", {"a b.mp3"}, "Path not found!"},
        {{Mp3Place::Found, d + "/none"}, "p", {"a b.mp3"}, "Path not found!"},
        {{Mp3Place::Found, d}, "p", {"", "../../x.mp3"}, "Cannot play MP3 file!"},
    };
    // Each refusal leaves no files: a missing CD, no player program, a bad or nonexistent
    // directory, and no usable name among those given.
    for (const Refused& r : refused) {
        Mp3PlayPlan q = PlanMP3Play(r.where, "LIVE75", r.program, r.names);
        ASSERT_TRUE(q.refusal) << r.title;
        EXPECT_EQ(q.refusal->title, r.title);
        EXPECT_TRUE(q.files.empty());
    }
    // The CD volume passed in is named in the mount request.
    EXPECT_EQ(PlanMP3Play({Mp3Place::CdMissing, ""}, "LIVE75", "p", {"x"}).refusal->message,
              "Please mount CD-ROM volume LIVE75 and try again!");
    // NoBase refuses with nothing to show.
    EXPECT_TRUE(PlanMP3Play({Mp3Place::NoBase, ""}, "", "p", {"x"}).silent);
}

TEST_F(Mp3SourcesTest, TrackTimesFillFromFilesAndTheTotalFollows) {
    const int64_t idMp3 = *AddMP3Source(*db, rec, {"", "", "", false, "\\mp3\\", ""});
    // t2 already has the time 1:00, track 3 has no file, and t4's file gives no length.
    const int64_t t1 = addTrack(rec, song, 1), t2 = addTrack(rec, song, 2, "", "1:00");
    addTrack(rec, song, 3); // no file: stays empty
    const int64_t t4 = addTrack(rec, song, 4);
    AttachMP3File(*db, t1, idMp3, "one.mp3");
    AttachMP3File(*db, t2, idMp3, "two.mp3");
    AttachMP3File(*db, t4, idMp3, "unknown.mp3");
    std::vector<std::string> asked;
    // Records each path asked for; one.mp3 lasts 125 seconds and every other file gives no length.
    auto reader = [&](const std::string& path) -> std::optional<int> {
        asked.push_back(path);
        if (path.ends_with("one.mp3")) return 125;
        return std::nullopt;
    };
    auto filled = FillTrackTimesFromFiles(*db, rec, "/x", reader);
    ASSERT_TRUE(filled);
    // Only one.mp3 gave a length; t2 was not asked because it already had a time.
    EXPECT_EQ(*filled, 1);
    EXPECT_EQ(asked, (std::vector<std::string>{"/x/one.mp3", "/x/unknown.mp3"}));
    auto tracks = *FillMP3Tracks(*db, rec);
    // 125 seconds shows as 2:05.
    EXPECT_EQ(tracks[0].tt, "2:05");
    EXPECT_EQ(tracks[1].tt, "1:00");
    EXPECT_EQ(tracks[2].tt, "");
    // The total is 2:05 plus 1:00; the empty track adds nothing.
    EXPECT_EQ(db->scalar("SELECT TDT FROM Recordings WHERE [ID rec] = ?", rec).toText(), "3:05");
    // Minutes are not carried into hours, so 3599 seconds is 59:59.
    EXPECT_EQ(Mp3TrackTime(3599), "59:59");
}

} // namespace
