/*
 * Tests the helpers that manage library files. They name and check new library files and create a
 * library by copying the model database. They also cover the model's structure, compacting every
 * library in a LibraryTable, refusing unsafe output paths, and checking the model. Creation needs
 * the model in the program folder, which PrepareProgramDir supplies; CreateLibraryFile copies it
 * and refuses an existing file. Compaction goes through one work file, kCompactWorkFile, in the
 * program folder and can report progress through a callback.
 */
#include "store/Database.h"
#include "store/LibraryFiles.h"
#include "store/Schema.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace gv;

// As the cases show, names of five or more characters keep their last five, upper-casing only
// ASCII letters, so an accented letter stays lower case as in GV_R_RóS.MDB. Shorter names are kept
// whole in their own case, and spaces become underscores, so "  x" gives GV___x.MDB.
TEST(NewLibrary, FileNameRule) {
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"Pink Floyd", "GV_FLOYD.MDB"}, {"ABC", "GV_ABC.MDB"},         {"Lloyd", "GV_LLOYD.MDB"},
        {"The Who", "GV_E_WHO.MDB"},    {"a b", "GV_a_b.MDB"},         {"abcd", "GV_abcd.MDB"},
        {"Bob Dylan ", "GV_YLAN_.MDB"}, {"  x", "GV___x.MDB"},         {"Mötö", "GV_Mötö.MDB"},
        {"Björk", "GV_BJöRK.MDB"},      {"Sigur Rós", "GV_R_RóS.MDB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewLibraryFileName(c.name), c.file) << c.name;
}

// A bare name ending in .mdb in any case is kept as typed, a name without it gets .MDB appended,
// and any path part such as a slash, backslash or ".." is refused with a message.
TEST(NewLibrary, TypedFileNamesAreBareNamesEndingInMdb) {
    struct Case {
        const char* typed;
        bool ok;
        const char* file;
    } cases[] = {
        {"GV_FLOYD2.MDB", true, "GV_FLOYD2.MDB"},
        {"floyd.mdb", true, "floyd.mdb"},
        {"My Floyd", true, "My Floyd.MDB"},
        {"../outside.mdb", false, ""},
        {"sub/dir.mdb", false, ""},
        {"C:\\x.mdb", false, ""},
        {"..", false, ""},
    };
    for (const auto& c : cases) {
        TypedFileName t = CheckTypedFileName(c.typed);
        EXPECT_EQ(t.ok, c.ok) << c.typed;
        if (c.ok) {
            EXPECT_EQ(t.fileName, c.file);
        } else {
            EXPECT_FALSE(t.message.empty());
        }
    }
}

TEST(NewLibrary, CreatesFromTheModelAndNeverOverwrites) {
    test::TempDir dir;
    // PrepareProgramDir writes the model that CreateLibraryFile copies from.
    ASSERT_TRUE(PrepareProgramDir(dir.path()).ok);

    // The first name takes GV_FLOYD.MDB; a second name ending alike finds it
    // taken, and the collector's typed name is used instead.
    ASSERT_TRUE(CreateLibraryFile(dir.path(), NewLibraryFileName("Pink Floyd"), "Pink Floyd").ok);
    std::string file = NewLibraryFileName("Not Pink Floyd");
    ASSERT_TRUE(LibraryFileExists(dir.path(), file));
    // The prompt quotes the bare file name, not the full path.
    EXPECT_EQ(FileExistsPrompt(file),
              "'GV_FLOYD.MDB' already exists.  Please manually select a unique file name.");
    // A second create on the taken file fails and leaves its bytes as they were.
    std::string before = test::readFile(dir.file(file));
    Status again = CreateLibraryFile(dir.path(), file, "Not Pink Floyd");
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(test::readFile(dir.file(file)), before);

    TypedFileName typed = CheckTypedFileName("GV_FLOYD2");
    ASSERT_TRUE(typed.ok);
    ASSERT_FALSE(LibraryFileExists(dir.path(), typed.fileName));
    ASSERT_TRUE(CreateLibraryFile(dir.path(), typed.fileName, "Not Pink Floyd").ok);
    EXPECT_EQ(CreatedMessage("Not Pink Floyd"),
              "New library successfully created for 'Not Pink Floyd'!");

    // The first file sorts before the typed one ('.' before '2'), and each entry shows the display
    // name given at creation.
    ScanResult r = ScanLibraries(dir.path());
    ASSERT_EQ(r.libraries.size(), 2u);
    EXPECT_EQ(r.libraries[0].name, "Pink Floyd");
    EXPECT_EQ(r.libraries[1].name, "Not Pink Floyd");
    auto db = Database::open(r.libraries[1].file);
    // The new library carries the model's Db version.
    EXPECT_EQ(db->scalar("SELECT [Db version] FROM Variables").toText(), "2.4");
}

TEST(NewLibrary, MissingModelIsReported) {
    test::TempDir dir;
    // Without a model nothing is created, and the status carries both a message and a title for
    // the user.
    Status s = CreateLibraryFile(dir.path(), "GV_X.MDB", "X");
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message, "Model database to copy from does not exist!");
    EXPECT_EQ(s.title, "Not created!");
    EXPECT_FALSE(LibraryFileExists(dir.path(), "GV_X.MDB"));
}

TEST(ModelDatabase, HoldsTheCurrentStructureWithOneUnnamedSettingsRow) {
    test::TempDir dir;
    // WriteModelDatabase refuses an existing path, so the second call fails.
    ASSERT_TRUE(WriteModelDatabase(dir.file("GVMODEL.MDB")).ok);
    EXPECT_FALSE(WriteModelDatabase(dir.file("GVMODEL.MDB")).ok) << "never overwrites";
    auto db = Database::open(dir.file("GVMODEL.MDB"));
    // The single Variables row has a null Artist, which is why scans never list the model as a
    // library.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Variables").toInt(), 1);
    EXPECT_TRUE(db->scalar("SELECT Artist FROM Variables").isNull());
    EXPECT_EQ(db->scalar("SELECT [Db version] FROM Variables").toText(), "2.4");
    for (const auto& t : libraryTables())
        EXPECT_TRUE(db->hasTable(t.name)) << t.name;
    EXPECT_EQ(db->columnSize("Dates", "Details"), 100);
    EXPECT_EQ(db->columnSize("Rec-Song", "MP3name"), 120);
    // Text compares without regard to case; counters are never reused.
    db->exec("INSERT INTO Songs ([Song Title]) VALUES ('Echoes')");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Songs WHERE [Song Title] = 'ECHOES'").toInt(), 1);
    // Deleting the only row and inserting again gives ID 2, so the counter does not restart from
    // 1.
    db->exec("DELETE FROM Songs");
    db->exec("INSERT INTO Songs ([Song Title]) VALUES ('Time')");
    EXPECT_EQ(db->scalar("SELECT [ID song] FROM Songs").toInt(), 2);
    auto idx = db->indexNames("Songs");
    EXPECT_NE(std::find(idx.begin(), idx.end(), "PrimaryKey"), idx.end());
    EXPECT_NE(std::find(idx.begin(), idx.end(), "ID Date"), idx.end());
}

namespace {

// Builds two libraries of 300 songs with 500-byte lyrics each, then deletes the even IDs, leaving
// rows 1, 3 … 299 (150 rows) and free space inside the file for compaction to reclaim. Inserts and
// delete share one Transaction committed at the end; rescan then lists Alpha before Bravo.
LibraryTable twoLibraries(const test::TempDir& dir) {
    LibraryTable t;
    t.programDir = dir.path();
    for (const char* name : {"Alpha", "Bravo"}) {
        std::string lib = test::makeLibrary(dir.path(), name);
        auto db = Database::open(lib);
        Transaction tx(*db);
        for (int i = 0; i < 300; ++i)
            db->exec("INSERT INTO Songs ([Song Title], Lyrics) VALUES (?, ?)",
                     "Song " + std::to_string(i), std::string(500, 'x'));
        db->exec("DELETE FROM Songs WHERE [ID song] % 2 = 0");
        tx.commit();
    }
    t.rescan();
    return t;
}

} // namespace

TEST(Compaction, KeepsEveryRowAndShrinksTheFile) {
    test::TempDir dir;
    LibraryTable t = twoLibraries(dir);
    // A stale work file is left in place first; compaction must still succeed, and removing it
    // shows up as a progress step.
    test::writeFile(dir.file(kCompactWorkFile), "left over from an earlier failure");
    struct stat before {};
    ::stat(t.libraries[0].file.c_str(), &before);

    // The callback collects every progress text in order.
    std::vector<std::string> texts;
    Status s = CompactAllLibraries(t, [&](const std::string& x) { texts.push_back(x); });
    ASSERT_TRUE(s.ok) << s.message;

    for (const auto& lib : t.libraries) {
        auto db = Database::open(lib.file);
        // Row count 150, the lowest ID 1 and the Artist name must all survive compaction.
        EXPECT_EQ(db->scalar("SELECT count(*) FROM Songs").toInt(), 150);
        EXPECT_EQ(db->scalar("SELECT min([ID song]) FROM Songs").toInt(), 1);
        EXPECT_EQ(db->scalar("SELECT Artist FROM Variables").toText(), lib.name);
    }
    struct stat after {};
    ::stat(t.libraries[0].file.c_str(), &after);
    EXPECT_LT(after.st_size, before.st_size);
    EXPECT_FALSE(LibraryFileExists(dir.path(), kCompactWorkFile));
    // The first four texts are Alpha's sequence: repair, remove the work file, compact, rename.
    std::vector<std::string> first(texts.begin(), texts.begin() + 4);
    EXPECT_EQ(first, (std::vector<std::string>{
                         "... repairing Alpha", "... removing temporary database",
                         "... compacting Alpha", "... renaming temporary database"}));
}

TEST(Compaction, FailureLeavesTheOriginalIntactAndNamesTheWorkFile) {
    test::TempDir dir;
    LibraryTable t = twoLibraries(dir);
    // A folder in the work file's place cannot be removed or written.
    ASSERT_EQ(::mkdir(dir.file(kCompactWorkFile).c_str(), 0755), 0);
    // A file inside keeps the folder from being removed as an empty directory.
    test::writeFile(dir.file(std::string(kCompactWorkFile) + "/keep"), "x");
    std::string original = test::readFile(t.libraries[0].file);

    Status s = CompactAllLibraries(t);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.title, "Compact failed!");
    // The message names the work file's full path so the user can find it.
    EXPECT_NE(s.message.find("\r\n occurred whilst compacting databases.  Please check files.  "
                             "Temporary filename is " +
                             dir.file(kCompactWorkFile)),
              std::string::npos)
        << s.message;
    EXPECT_EQ(test::readFile(t.libraries[0].file), original);
}

TEST(Compaction, UnwritableFolderFailsWithoutTouchingLibraries) {
    test::TempDir dir;
    LibraryTable t = twoLibraries(dir);
    std::string original = test::readFile(t.libraries[0].file);
    ::chmod(dir.path().c_str(), 0555);
    for (const auto& lib : t.libraries)
        ::chmod(lib.file.c_str(), 0666);
    int rc = test::runUnprivileged([&] {
        Status s = CompactAllLibraries(t);
        return !s.ok && s.title == "Compact failed!";
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(test::readFile(t.libraries[0].file), original);
}

TEST(Compaction, NoLibrariesIsStillSuccess) {
    test::TempDir dir;
    LibraryTable t;
    t.programDir = dir.path();
    // No rescan ran, so the table is empty and compaction has nothing to do.
    EXPECT_TRUE(CompactAllLibraries(t).ok);
}

TEST(Compaction, FailureRemovesItsWorkFileAndLaterScansStayClean) {
    test::TempDir dir;
    LibraryTable t = twoLibraries(dir);
    {
        // A damaged table: the library opens, but its copy cannot be made.
        int64_t page = 0, size = 0;
        {
            auto db = Database::open(t.libraries[1].file);
            page = db->scalar("SELECT rootpage FROM sqlite_master WHERE name = 'Songs'").toInt();
            size = db->scalar("PRAGMA page_size").toInt();
        }
        std::string bytes = test::readFile(t.libraries[1].file);
        bytes.replace(static_cast<size_t>((page - 1) * size), static_cast<size_t>(size),
                      std::string(size, '\xA5'));
        test::writeFile(t.libraries[1].file, bytes);
    }
    const std::string damaged = test::readFile(t.libraries[1].file);
    Status s = CompactAllLibraries(t);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.title, "Compact failed!");
    // The failed copy's work file is removed and the damaged library left byte for byte, so a
    // later scan logs no errors and still finds both libraries.
    EXPECT_FALSE(LibraryFileExists(dir.path(), kCompactWorkFile));
    EXPECT_EQ(test::readFile(t.libraries[1].file), damaged);
    ScanResult r = ScanLibraries(dir.path());
    EXPECT_FALSE(r.errors);
    EXPECT_EQ(r.libraries.size(), 2u);
}

TEST(Compaction, LibraryHeldByAnotherWriterIsNotReplaced) {
    test::TempDir dir;
    LibraryTable t = twoLibraries(dir);
    auto other = Database::open(t.libraries[0].file);
    // An open IMMEDIATE transaction holds the write lock with an uncommitted insert.
    other->execScript("BEGIN IMMEDIATE");
    other->exec("INSERT INTO Songs ([Song Title]) VALUES ('Pending')");
    Status s = CompactAllLibraries(t);
    EXPECT_FALSE(s.ok);
    EXPECT_NE(
        s.message.find("The library " + t.libraries[0].file + " is locked by another program."),
        std::string::npos)
        << s.message;
    EXPECT_FALSE(LibraryFileExists(dir.path(), kCompactWorkFile));
    // The pending row is present after committing, which shows the library was not replaced
    // underneath its writer.
    other->execScript("COMMIT");
    auto db = Database::open(t.libraries[0].file);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Songs WHERE [Song Title] = 'Pending'").toInt(), 1);
}

TEST(OutputFiles, NeverADatabaseItsJournalALinkOrALibraryName) {
    test::TempDir dir, other;
    const std::string d = dir.path();
    const std::string lib = test::makeLibrary(d, "Alpha");
    const std::string foreign = other.file("data.sqlite");
    {
        auto db = Database::open(foreign, Database::Mode::Create);
        db->execScript("CREATE TABLE t (x)");
    }
    test::writeFile(other.file("notes.txt"), "text");
    ASSERT_EQ(::symlink(other.file("notes.txt").c_str(), other.file("link.txt").c_str()), 0);
    // Refused: a library, the model, another database even outside the program folder, journal,
    // WAL or SHM names beside a database (upper-case -WAL too), a new .mdb in the program folder,
    // a symlink, an empty path and the folder itself. Allowed: plain files, a .MDB elsewhere, and
    // a -journal name beside a text file.
    struct Case {
        std::string path;
        bool ok;
    } cases[] = {
        {lib, false},
        {d + kModelFileName, false},
        {foreign, false},
        {lib + "-journal", false},
        {lib + "-WAL", false},
        {lib + "-shm", false},
        {foreign + "-journal", false},
        {d + "NEW.mdb", false},
        {other.file("link.txt"), false},
        {"", false},
        {d, false},
        {d + "export.txt", true},
        {other.file("notes.txt"), true},
        {other.file("NEW.MDB"), true},
        {other.file("notes.txt-journal"), true},
    };
    for (const auto& c : cases) {
        Status s = CheckOutputFile(c.path, d);
        EXPECT_EQ(s.ok, c.ok) << c.path << ": " << s.message;
        // The message is empty exactly when the path is accepted.
        EXPECT_EQ(s.message.empty(), c.ok) << c.path;
    }
}

TEST(ModelDatabase, SoundDamagedOrMissing) {
    test::TempDir dir;
    ASSERT_TRUE(PrepareProgramDir(dir.path()).ok);
    const std::string model = dir.file(kModelFileName);
    // A freshly prepared model passes; a dropped table, text content and a missing file each fail
    // the check.
    EXPECT_TRUE(CheckModelDatabase(model).ok);
    {
        auto db = Database::open(model);
        db->execScript("DROP TABLE Songs");
    }
    EXPECT_FALSE(CheckModelDatabase(model).ok);
    test::writeFile(model, "text");
    EXPECT_FALSE(CheckModelDatabase(model).ok);
    ::unlink(model.c_str());
    EXPECT_FALSE(CheckModelDatabase(model).ok);
}
