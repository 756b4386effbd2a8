// Picture and sound files no library names, across the libraries of a
// folder, and linking a found file to a record.
#include "exchange/Unlinked.h"
#include "store/Database.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace gv;
using namespace gv::test;
namespace fs = std::filesystem;

namespace {

// Libraries in one folder, each with its own picture and sound folders.
struct Folder {
    // Root for every library file and folder of one test; the paths given to add and touch are
    // taken relative to it through dir.file.
    TempDir dir;
    // Entries in the order add was called, so open(i) and libs[i] refer to the i-th added library,
    // and the search receives the libraries in that order.
    std::vector<LibraryEntry> libs;

    // Creates a library file in the root and writes the two folder paths into its Variables row,
    // so "Shared" and "Shared/" reach the library as two spellings for the search to reconcile.
    // The returned reference points into libs and is only good until the next add, since push_back
    // may reallocate.
    LibraryEntry& add(const std::string& name, const std::string& pictures,
                      const std::string& sounds = "Sounds/") {
        std::string file = makeLibrary(dir.path(), name);
        auto db = Database::open(file);
        // With no WHERE clause, every Variables row gets the two paths.
        db->exec("UPDATE Variables SET PicturePath = ?, SoundPath = ?", dir.file(pictures),
                 dir.file(sounds));
        libs.push_back({file, name});
        return libs.back();
    }
    // Creates any missing parent folders first, so nested paths such as Own/loose2.png need no
    // separate mkdir.
    void touch(const std::string& path) {
        fs::create_directories(fs::path(dir.file(path)).parent_path());
        writeFile(dir.file(path), "x");
    }
    // Opens a new connection on each call; the tests use the pointer as a temporary, so each
    // connection closes at the end of its statement, before the search opens the same file. at()
    // throws on an index past the last add.
    std::unique_ptr<Database> open(int i) { return Database::open(libs.at(i).file); }
};

// Renders each found file as its name plus the last folder component, keeping the result's order.
// The folder ends in a separator, so parent_path() only drops that separator: ".../Shared/"
// becomes ".../Shared", whose filename is "Shared".
std::vector<std::string> names(const UnlinkedResult& r) {
    std::vector<std::string> out;
    for (const auto& f : r.files)
        out.push_back(f.name + " in " + fs::path(f.folder).parent_path().filename().string());
    return out;
}

} // namespace

TEST(Unlinked, PicturesAcrossLibrariesSharingAFolder) {
    Folder f;
    // Alpha and Beta name one folder spelled with and without a trailing separator; Delta names a
    // folder that is never created.
    f.add("Alpha", "Shared");
    f.add("Beta", "Shared/"); // the same folder, written another way
    f.add("Gamma", "Own");
    f.add("Delta", "Missing");
    // outside.jpg sits in the root, in no library's folder, and is reachable only through the
    // escape.jpg link.
    for (const char* p : {"Shared/cover.jpg", "Shared/DATE.JPG", "Shared/info.gif",
                          "Shared/loose.jpg", "Own/loose2.png", "Own/front.jpg", "outside.jpg"})
        f.touch(p);
    fs::create_directory(f.dir.file("Shared/subfolder"));
    // escape.jpg leads out of every library folder, alias.png leads into Own and dangling.jpg
    // leads nowhere; of the three, only alias.png is examined and listed.
    fs::create_symlink(f.dir.file("outside.jpg"), f.dir.file("Shared/escape.jpg"));
    fs::create_symlink(f.dir.file("Own/loose2.png"), f.dir.file("Shared/alias.png"));
    fs::create_symlink(f.dir.file("nowhere.jpg"), f.dir.file("Shared/dangling.jpg"));
    // A cover only Gamma names, a date picture of Alpha in other case, an
    // info picture of Beta; Gamma's front.jpg is named by Alpha's cover.
    f.open(2)->execScript("INSERT INTO Recordings ([ID rec], Title) VALUES (1, 'R');"
                          "INSERT INTO Covers ([ID rec], Picture, ctr) VALUES (1, 'cover.jpg', 1)");
    // date.jpg matches DATE.JPG ignoring case. A name counts whichever library holds it: cover.jpg
    // in Shared is named only by Gamma, whose folder is Own, and still is not listed.
    f.open(0)->execScript("INSERT INTO Dates ([ID date], DateID) VALUES (1, 720101);"
                          "INSERT INTO DatePic ([ID date], Picture, ctr) VALUES (1, 'date.jpg', 1);"
                          "INSERT INTO Recordings ([ID rec], Title) VALUES (1, 'R');"
                          "INSERT INTO Covers ([ID rec], Picture, ctr) VALUES (1, 'FRONT.jpg', 1)");
    f.open(1)->execScript(
        "INSERT INTO Info ([ID info], Title) VALUES (1, 'I');"
        "INSERT INTO InfoPic ([ID info], Picture, ctr) VALUES (1, 'info.gif', 1)");
    std::vector<std::pair<int, int>> progress;
    UnlinkedResult r = FindUnlinkedFiles(f.libs, UnlinkedKind::Pictures,
                                         {[&](int v, int m) {
                                              progress.push_back({v, m});
                                          },
                                          {}});
    ASSERT_TRUE(r.status.ok) << r.status.message;
    // alias.png is listed under Shared, where the link is, not under Own, where its target lies.
    EXPECT_EQ(names(r), (std::vector<std::string>{"alias.png in Shared", "loose.jpg in Shared",
                                                  "loose2.png in Own"}));
    // Shared is read once: its five files and Own's two; Missing is named.
    EXPECT_EQ(r.examined, 7);
    // Three folders: Shared counted once for both spellings, Own, and Missing, which counts
    // although it cannot be read.
    EXPECT_EQ(r.folders, 3);
    ASSERT_EQ(r.unreadable.size(), 1u);
    // The unreadable folder is reported with a trailing separator even though Delta stored it as
    // "Missing".
    EXPECT_EQ(r.unreadable[0].folder, f.dir.file("Missing/"));
    // There is one progress call per examined file, as (done, total), ending at (7, 7).
    ASSERT_EQ(progress.size(), 7u);
    EXPECT_EQ(progress.back(), std::make_pair(7, 7));
}

TEST(Unlinked, SoundsLookAtTheSoundsTableOnly) {
    Folder f;
    // Pictures go to Pictures/ and sounds to Clips/, so Pictures/c.wav lies outside a sound
    // search.
    f.add("Alpha", "Pictures/", "Clips/");
    for (const char* p : {"Clips/a.wav", "Clips/b.mid", "Clips/pic.jpg", "Pictures/c.wav"})
        f.touch(p);
    // A.WAV names a.wav ignoring case; b.mid is named only in Covers, so for sounds it stays
    // unlinked, and pic.jpg is listed although its extension is not a sound's.
    f.open(0)->execScript("INSERT INTO Songs ([ID song], [Song Title]) VALUES (1, 'S');"
                          "INSERT INTO Sounds ([ID song], SoundFile, ctr) VALUES (1, 'A.WAV', 1);"
                          "INSERT INTO Recordings ([ID rec], Title) VALUES (1, 'R');"
                          "INSERT INTO Covers ([ID rec], Picture, ctr) VALUES (1, 'b.mid', 1)");
    UnlinkedResult r = FindUnlinkedFiles(f.libs, UnlinkedKind::Sounds);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    EXPECT_EQ(names(r), (std::vector<std::string>{"b.mid in Clips", "pic.jpg in Clips"}));
}

// A new library's folders are Null: the search uses the library folder's
// Pictures/ and Sounds/, as everything else does, and reads a folder another
// library names explicitly only once.
TEST(Unlinked, ANullFolderIsTheLibraryFoldersOwn) {
    Folder f;
    f.add("Named", "Pictures/", "Sounds/");
    f.add("Fresh", "Elsewhere/");
    // Fresh first gets an explicit Elsewhere/ from add, then both folder columns become NULL, so
    // Elsewhere/e.jpg must not be found.
    f.open(1)->exec("UPDATE Variables SET PicturePath = NULL, SoundPath = NULL");
    for (const char* p : {"Pictures/a.jpg", "Sounds/s.wav", "Elsewhere/e.jpg"})
        f.touch(p);
    // Fresh alone: its NULL folders resolve to the library folder's Pictures/ and Sounds/.
    std::vector<LibraryEntry> fresh = {f.libs[1]};
    UnlinkedResult pics = FindUnlinkedFiles(fresh, UnlinkedKind::Pictures);
    ASSERT_TRUE(pics.status.ok) << pics.status.message;
    EXPECT_EQ(names(pics), std::vector<std::string>{"a.jpg in Pictures"});
    UnlinkedResult sounds = FindUnlinkedFiles(fresh, UnlinkedKind::Sounds);
    ASSERT_TRUE(sounds.status.ok) << sounds.status.message;
    EXPECT_EQ(names(sounds), std::vector<std::string>{"s.wav in Sounds"});
    // Named's explicit Pictures/ and Fresh's NULL resolve to the same folder, so folders is 1 and
    // a.jpg appears once.
    UnlinkedResult both = FindUnlinkedFiles(f.libs, UnlinkedKind::Pictures);
    EXPECT_EQ(both.folders, 1);
    EXPECT_EQ(names(both), std::vector<std::string>{"a.jpg in Pictures"});
}

// A folder that is missing, not a folder or (for a user the permissions
// bind) unreadable is named with the reason; the others are still read.
TEST(Unlinked, FoldersThatCannotBeReadAreNamed) {
    Folder f;
    f.add("Open", "Open");
    f.add("Missing", "Missing");
    // The picture path points at a regular file, not a folder.
    f.add("File", "file.jpg");
    f.add("Locked", "Locked");
    for (const char* p : {"Open/a.jpg", "file.jpg", "Locked/b.jpg"})
        f.touch(p);
    // All permission bits are removed only for the search and given back right after, so the
    // temporary folder can be removed at the end.
    fs::permissions(f.dir.file("Locked"), fs::perms::none);
    const bool bound = ::access(f.dir.file("Locked").c_str(), R_OK) != 0; // not for root
    UnlinkedResult r = FindUnlinkedFiles(f.libs, UnlinkedKind::Pictures);
    fs::permissions(f.dir.file("Locked"), fs::perms::owner_all);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    // All four folders count, readable or not.
    EXPECT_EQ(r.folders, 4);
    std::vector<std::string> unreadable;
    // Each entry becomes "Folder: reason", with the folder's last component taken as in names().
    for (const auto& u : r.unreadable)
        unreadable.push_back(fs::path(u.folder).parent_path().filename().string() + ": " +
                             u.reason);
    // The reasons are the system's error texts, in library order; Locked appears only when the
    // permissions actually kept this process out.
    std::vector<std::string> expected = {"Missing: No such file or directory",
                                         "file.jpg: Not a directory"};
    if (bound) expected.push_back("Locked: Permission denied");
    EXPECT_EQ(unreadable, expected);
    // Only the first name is checked, since Locked's b.jpg is also listed when the process can
    // read Locked anyway.
    EXPECT_EQ(names(r).front(), "a.jpg in Open");
}

TEST(Unlinked, AFailingLibraryAbortsTheSearchAndIsNamed) {
    struct Case {
        const char* name;
        const char* breakIt; // run on the second library
        const char* code;
    };
    // Each case breaks the second library in its own way and gives the code the failure message
    // must start with.
    const Case cases[] = {
        {"no folder column", "ALTER TABLE Variables DROP COLUMN PicturePath", "3018 "},
        {"no Covers table", "DROP TABLE Covers", "3011 "},
    };
    // Each case builds a fresh folder, so no broken library carries over from the previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        f.add("Good", "Pictures");
        // The name contains a space; the message must carry it unchanged.
        f.add("Broken One", "Pictures");
        f.touch("Pictures/a.jpg");
        // Only the second library is broken and the first is valid, yet the result holds no files
        // at all.
        f.open(1)->exec(c.breakIt);
        UnlinkedResult r = FindUnlinkedFiles(f.libs, UnlinkedKind::Pictures);
        EXPECT_FALSE(r.status.ok);
        EXPECT_EQ(r.status.title, "Operation aborted!");
        // rfind with position 0 only matches at the start, so this checks a prefix.
        EXPECT_EQ(r.status.message.rfind(c.code, 0), 0u) << r.status.message;
        EXPECT_NE(r.status.message.find("Broken One"), std::string::npos) << r.status.message;
        const std::string suffix = " please make sure ALL databases have been updated!";
        EXPECT_EQ(r.status.message.substr(r.status.message.size() - suffix.size()), suffix);
        EXPECT_TRUE(r.files.empty());
    }
}

TEST(Unlinked, ListsTheRecordsAFileCanBeLinkedTo) {
    Folder f;
    f.add("Alpha", "Pictures");
    f.open(0)->execScript(
        "INSERT INTO Recordings ([ID rec], Title, Vol, [of vols], [CD no]) VALUES "
        "(4, 'Zeta', 1, 1, NULL), (5, 'Eta', 2, 3, 'X9');"
        "INSERT INTO Dates ([ID date], Day, Month, Year, Details, DateID) VALUES "
        "(7, 3, 'Feb', 1980, 'Hall', 800203), (8, 1, 'Jan', 1975, 'Barn', 750101);"
        "INSERT INTO Info ([ID info], Title) VALUES (2, 'b'), (3, 'A');"
        "INSERT INTO Songs ([ID song], [Song Title]) VALUES (6, 'Song')");
    // Formats each target as text|id|base; on a failed query it records the failure and returns an
    // empty list.
    auto texts = [&](LinkKind k) {
        std::vector<std::string> out;
        auto t = ListLinkTargets(f.libs[0].file, k);
        EXPECT_TRUE(t.ok()) << t.status().message;
        if (t)
            for (const auto& x : *t)
                out.push_back(x.text + "|" + std::to_string(x.id) + "|" + x.base);
        return out;
    };
    // Recordings read as Vol/of vols, title, then CD no in parentheses, where NULL gives empty
    // parentheses; the base is the title.
    EXPECT_EQ(texts(LinkKind::Cover),
              (std::vector<std::string>{"2/3 Eta (X9)|5|Eta", "1/1 Zeta ()|4|Zeta"}));
    // Dates read as day, month, year, two spaces and the details; the base is the details.
    EXPECT_EQ(texts(LinkKind::DatePicture),
              (std::vector<std::string>{"1 Jan 1975  Barn|8|Barn", "3 Feb 1980  Hall|7|Hall"}));
    // Info and songs give the title alone with an empty base.
    EXPECT_EQ(texts(LinkKind::InfoPicture), (std::vector<std::string>{"A|3|", "b|2|"}));
    EXPECT_EQ(texts(LinkKind::Sound), (std::vector<std::string>{"Song|6|"}));
}

TEST(Unlinked, LinkingNumbersTheRowsAndStaysInTheLibrarysFolder) {
    Folder f;
    f.add("Alpha", "Pictures", "Sounds");
    f.add("Beta", "Other");
    for (const char* p : {"Pictures/a.jpg", "Pictures/b.jpg", "Other/c.jpg", "Sounds/s.wav"})
        f.touch(p);
    f.open(0)->execScript(
        "INSERT INTO Recordings ([ID rec], Title) VALUES (4, 'Zeta');"
        "INSERT INTO Dates ([ID date], Details, DateID) VALUES (7, 'Hall', 800203);"
        "INSERT INTO Songs ([ID song], [Song Title]) VALUES (6, 'Song');"
        "INSERT INTO Sounds ([ID song], SoundFile, ctr) VALUES (6, 'old.wav', 1)");
    // file is Alpha's library and dir the root passed as the library's folder.
    const std::string file = f.libs[0].file, dir = f.dir.path();
    const UnlinkedFile a{"a.jpg", dir + "Pictures/"}, b{"b.jpg", dir + "Pictures/"};
    // Linking two files to recording 4 numbers them ctr 1 and 2 and titles each from the target's
    // base: Zeta #1, Zeta #2.
    for (const UnlinkedFile& u : {a, b})
        ASSERT_TRUE(LinkUnlinkedFile(file, dir, LinkKind::Cover, {"", 4, "Zeta"}, u).ok);
    // DatePic counts on its own: a.jpg gets ctr 1 there although it is already a cover.
    ASSERT_TRUE(LinkUnlinkedFile(file, dir, LinkKind::DatePicture, {"", 7, "Hall"}, a).ok);
    // Song 6 already has old.wav at ctr 1, so s.wav takes ctr 2.
    ASSERT_TRUE(
        LinkUnlinkedFile(file, dir, LinkKind::Sound, {"", 6, ""}, {"s.wav", dir + "Sounds/"}).ok);
    // Reads the first three columns of each row joined by |.
    auto rows = [&](const std::string& sql) {
        std::vector<std::string> out;
        auto q = f.open(0)->query(sql);
        while (q.step())
            out.push_back(q.getText(0) + "|" + q.getText(1) + "|" + q.getText(2));
        return out;
    };
    EXPECT_EQ(rows("SELECT Picture, ctr, Title FROM Covers WHERE [ID rec] = 4 ORDER BY ctr"),
              (std::vector<std::string>{"a.jpg|1|Zeta #1", "b.jpg|2|Zeta #2"}));
    EXPECT_EQ(rows("SELECT Picture, ctr, Details FROM DatePic WHERE [ID date] = 7"),
              (std::vector<std::string>{"a.jpg|1|Hall #1"}));
    EXPECT_EQ(rows("SELECT SoundFile, ctr, [ID song] FROM Sounds ORDER BY ctr"),
              (std::vector<std::string>{"old.wav|1|6", "s.wav|2|6"}));

    // Refused: another library's folder, a name with a directory part, a
    // file that is not there, a record that is gone.
    struct Refusal {
        UnlinkedFile file;
        int64_t id;
    };
    const Refusal refusals[] = {{{"c.jpg", dir + "Other/"}, 4},
                                {{"../Other/c.jpg", dir + "Pictures/"}, 4},
                                {{"gone.jpg", dir + "Pictures/"}, 4},
                                {{"a.jpg", dir + "Pictures/"}, 99}};
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.file.name);
        // Each refusal uses a cover target; id 99 is not in Recordings.
        Status s = LinkUnlinkedFile(file, dir, LinkKind::Cover, {"", r.id, "Zeta"}, r.file);
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.title, "Cannot link!");
    }
    // Still the two covers linked above, so none of the refusals wrote a row.
    EXPECT_EQ(f.open(0)->scalar("SELECT COUNT(*) FROM Covers").toInt(), 2);
}
