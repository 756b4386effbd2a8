/*
 * Exercises the library scan, the library table and opening a library, using real database files
 * in a temporary folder. Each test builds libraries with test::makeLibrary or raw files, then runs
 * ScanLibraries or LibraryTable::rescan. It checks the listed entries, the errors flag, the
 * returned log lines and the GIGVAULT.LOG file written beside them. Other tests cover permissions
 * around opening, the default library file's text format, and settings read from a library's
 * Variables row. A LibraryTable needs programDir set before rescan, and OpenLibrary takes an index
 * into the rescanned list.
 */
#include "store/Database.h"
#include "store/Libraries.h"
#include "store/LibraryFiles.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace gv;

namespace {

// Splits text on '\n' without keeping the separators, so the log file can be compared with
// ScanResult::log. A trailing newline adds no empty last element because the loop ends when pos
// reaches the size: "a\nb\n" gives {"a","b"} and "" gives an empty vector. When no newline
// remains, nl is npos and substr takes the rest.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        out.push_back(text.substr(pos, nl - pos));
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

// Creates a real database at path in Create mode and runs sql in it, giving a file that is a
// database but not a library.
void makeDatabase(const std::string& path, const std::string& sql) {
    auto db = Database::open(path, Database::Mode::Create);
    db->execScript(sql);
}

} // namespace

TEST(Scan, ListsLibrariesAndLogsEveryCaseAsWritten) {
    test::TempDir dir;
    const std::string d = dir.path();
    std::string floyd = test::makeLibrary(d, "Pink Floyd"); // also writes GVMODEL.MDB (Artist Null)
    std::string abc = test::makeLibrary(d, "ABC");
    // A readable database without library tables gets no line in the expected log below, so such
    // files are passed over without a message.
    makeDatabase(d + "foreign.mdb", "CREATE TABLE Customers (Name TEXT)");
    makeDatabase(d + "notitle.mdb",
                 "CREATE TABLE Variables (Owner TEXT); INSERT INTO Variables VALUES ('x')");
    // Text and an empty file both yield the 3049 message; empty.MDB shows the upper-case extension
    // is picked up as well, while notes.txt is not.
    test::writeFile(d + "junk.mdb", "this is not a database at all");
    test::writeFile(d + "empty.MDB", "");
    test::writeFile(d + "notes.txt", "not a library");
    ::chmod(abc.c_str(), 0444);

    // abc was made 0444 just before, so the stat check below proves scanning opens without
    // changing permissions.
    ScanResult r = ScanLibraries(d);

    // Both file-name order and display-name order put ABC first here; the nineteen-library test
    // below shows the list follows file names.
    ASSERT_EQ(r.libraries.size(), 2u);
    EXPECT_EQ(r.libraries[0].name, "ABC");
    EXPECT_EQ(r.libraries[0].file, abc);
    EXPECT_EQ(r.libraries[1].name, "Pink Floyd");
    EXPECT_EQ(r.libraries[1].file, floyd);
    EXPECT_TRUE(r.errors); // the two files that are no databases
    struct stat st {};
    ::stat(abc.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0444u) << "a scan leaves permissions alone";

    // The log file on disk holds exactly the returned lines, one per line.
    std::string log = test::readFile(d + "GIGVAULT.LOG");
    EXPECT_EQ(lines(log), r.log);
    // The lines are in byte order of file names, where upper case sorts before lower case, so both
    // Opened lines precede the errors; foreign.mdb and the model add no line.
    std::vector<std::string> expected = {
        "Opened " + abc,
        "Opened " + floyd,
        "Error 3049 - Unrecognized database format '" + d +
            "empty.MDB'.  Note that 16-bit versions of Gigvault "
            "do not support Access 7.0 Jet 3.0 databases!",
        "Error 3049 - Unrecognized database format '" + d +
            "junk.mdb'.  Note that 16-bit versions of Gigvault "
            "do not support Access 7.0 Jet 3.0 databases!",
        "Title field not present!  " + upperPath(d + "notitle.mdb") + " not valid library!",
    };
    EXPECT_EQ(r.log, expected);
}

TEST(OpenForWork, ReadOnlyLibraryGetsItsWritePermissionBack) {
    test::TempDir dir;
    LibraryTable t;
    t.programDir = dir.path();
    std::string lib = test::makeLibrary(dir.path(), "Shelf");
    ::chmod(lib.c_str(), 0444);
    // rescan fills the table from programDir, which must be set before it.
    t.rescan();
    ASSERT_EQ(t.count(), 1);
    // Opening for work restores owner write permission: the stat check expects 0644 after the 0444
    // set above.
    OpenOutcome o = OpenLibrary(t, 0);
    EXPECT_TRUE(o.opened) << o.status.message;
    struct stat st {};
    ::stat(lib.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    // ResetReadOnly returns false when the file is already writable and also for a file that does
    // not exist.
    EXPECT_FALSE(ResetReadOnly(lib)); // nothing left to change
    EXPECT_FALSE(ResetReadOnly(dir.file("missing.mdb")));
}

TEST(Scan, ForeignAndUnnamedDatabasesAreSkippedSilently) {
    test::TempDir dir;
    ASSERT_TRUE(PrepareProgramDir(dir.path()).ok); // the model: Artist is Null
    // With only the model (null Artist) and a foreign database, nothing is listed, errors stays
    // false and the log file reads back empty.
    makeDatabase(dir.file("other.mdb"), "CREATE TABLE Orders (n INTEGER)");
    ScanResult r = ScanLibraries(dir.path());
    EXPECT_TRUE(r.libraries.empty());
    EXPECT_FALSE(r.errors);
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(test::readFile(dir.file("GIGVAULT.LOG")), "");
}

TEST(Scan, ListsAtMostNineteenLibrariesInFileOrder) {
    test::TempDir dir;
    std::string first = test::makeLibrary(dir.path(), "Lib00");
    // Twenty hard links share the first library's content, so all 21 files carry the name Lib00
    // and only the file names differ.
    for (int i = 1; i < 21; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "LIB%02d.mdb", i);
        ASSERT_EQ(::link(first.c_str(), dir.file(name).c_str()), 0);
    }
    // Names sort as GV_Lib0.., LIB01 ... LIB20: the first 19 are listed.
    ScanResult r = ScanLibraries(dir.path());
    // With 21 candidates the list stops at 19, so the last one listed is LIB18.mdb and LIB19 and
    // LIB20 are left out.
    ASSERT_EQ(r.libraries.size(), 19u);
    EXPECT_EQ(r.libraries.front().file, dir.file("GV_LIB00.MDB"));
    EXPECT_EQ(r.libraries.back().file, dir.file("LIB18.mdb"));
}

TEST(Scan, LibraryLockedByAnotherProgramIsLoggedAsInUse) {
    test::TempDir dir;
    std::string lib = test::makeLibrary(dir.path(), "Busy");
    // An exclusive transaction with a pending write keeps the file locked while the scan tries it;
    // the rollback afterwards releases it and discards the change.
    auto holder = Database::open(lib);
    holder->execScript("BEGIN EXCLUSIVE");
    holder->exec("UPDATE Variables SET Artist = 'Busy'");
    ScanResult r = ScanLibraries(dir.path());
    holder->execScript("ROLLBACK");
    EXPECT_TRUE(r.libraries.empty());
    EXPECT_TRUE(r.errors);
    ASSERT_EQ(r.log.size(), 1u);
    // rfind from position 0 tests only the prefix; the rest of the message is checked separately
    // against the upper-cased path.
    EXPECT_EQ(r.log[0].rfind("Error 3051 - ", 0), 0u) << r.log[0];
    EXPECT_NE(r.log[0].find(upperPath(lib) + " may be in use by another user.  Else check DLL's."),
              std::string::npos);
}

TEST(Scan, UnwritableFolderStillScansAndKeepsTheLogLines) {
    test::TempDir dir;
    std::string lib = test::makeLibrary(dir.path(), "Shelf");
    ::chmod(lib.c_str(), 0666);
    ::chmod(dir.file("GVMODEL.MDB").c_str(), 0666);
    ::chmod(dir.path().c_str(), 0555);
    // The folder is 0555 while the library and model files are 0666, so only the folder stands in
    // the way of writing.
    int rc = test::runUnprivileged([&] {
        LibraryTable table;
        table.programDir = dir.path();
        ScanResult r = table.rescan();
        // The library is still listed and its Opened line kept in memory, but logWritten must be
        // false because nothing could be written in the folder.
        if (r.libraries.size() != 1 || r.logWritten ||
            r.log != std::vector<std::string>{"Opened " + lib})
            return false;
        // Opening it is refused with a reason, since nothing could be saved.
        OpenOutcome o = OpenLibrary(table, 0);
        return !o.opened && o.status.code == 70 &&
               o.status.message ==
                   "70:  " + upperPath(lib) +
                       " cannot be written: the library file or its folder is read-only.";
    });
    EXPECT_EQ(rc, 0);
}

TEST(OpenLibrary, OutcomesAsTheWindowShowsThem) {
    test::TempDir dir;
    LibraryTable table;
    table.programDir = dir.path();
    test::makeLibrary(dir.path(), "Alpha");
    test::makeLibrary(dir.path(), "Bravo");
    table.rescan();
    ASSERT_EQ(table.count(), 2);

    // indexOfName supplies the index OpenLibrary needs; a successful open makes that entry
    // currentLibrary.
    OpenOutcome ok = OpenLibrary(table, table.indexOfName("Bravo"));
    EXPECT_TRUE(ok.opened);
    EXPECT_EQ(table.currentLibrary().name, "Bravo");

    std::string alpha = table.libraries[static_cast<size_t>(table.indexOfName("Alpha"))].file;
    ::unlink(alpha.c_str());
    // After Alpha's file is removed, opening it fails with a not-found message built from
    // upperPath and a window title, and Bravo stays current.
    OpenOutcome gone = OpenLibrary(table, table.indexOfName("Alpha"));
    EXPECT_FALSE(gone.opened);
    EXPECT_EQ(gone.status.message, "Could not find " + upperPath(alpha));
    EXPECT_EQ(gone.status.title, "Cannot open library!");
    EXPECT_EQ(table.currentLibrary().name, "Bravo") << "the current library stays current";
}

TEST(LibraryTable, NamesResolveToTheFirstEqualEntry) {
    test::TempDir dir;
    std::string a = test::makeLibrary(dir.path(), "Same");
    std::string b = dir.file("ZZ.mdb");
    // The hard link is a second file whose Variables row also says Same, so two entries share one
    // display name.
    ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
    LibraryTable table;
    table.programDir = dir.path();
    table.rescan();
    ASSERT_EQ(table.count(), 2);
    // indexOfName returns the first match and compares case-sensitively, while resolve looks an
    // entry up by file path, so the link resolves to 1 and sortedNames keeps both duplicates.
    EXPECT_EQ(table.indexOfName("Same"), 0);
    EXPECT_EQ(table.indexOfName("same"), -1) << "display names compare exactly";
    EXPECT_EQ(table.resolve(b), 1);
    EXPECT_EQ(table.sortedNames(), (std::vector<std::string>{"Same", "Same"}));
}

TEST(DefaultLibraryFile, WritesAndReadsItsExactFormat) {
    test::TempDir dir;
    // No gvDefLib.txt yet, so there is no value to read.
    EXPECT_FALSE(ReadDefaultLibrary(dir.path()).has_value());

    // The written form is two quoted fields ending in CRLF; a false flag or an empty name both
    // write "0" with an empty name, so the name is dropped whenever the flag is off.
    ASSERT_TRUE(WriteDefaultLibrary(dir.path(), {true, "Pink Floyd"}));
    EXPECT_EQ(test::readFile(dir.file("gvDefLib.txt")), "\"1\",\"Pink Floyd\"\r\n");
    ASSERT_TRUE(WriteDefaultLibrary(dir.path(), {false, "ignored"}));
    EXPECT_EQ(test::readFile(dir.file("gvDefLib.txt")), "\"0\",\"\"\r\n");
    ASSERT_TRUE(WriteDefaultLibrary(dir.path(), {true, ""}));
    EXPECT_EQ(test::readFile(dir.file("gvDefLib.txt")), "\"0\",\"\"\r\n");

    // readable says whether a value comes back; flag and name are checked only then. The cases
    // show a missing line end, a bare LF, unquoted fields and inner quotes are all accepted, while
    // empty or unparsable text is not.
    struct Case {
        const char* content;
        bool readable;
        bool flag;
        const char* name;
    } cases[] = {
        {"\"1\",\"The Who\"\r\n", true, true, "The Who"},
        {"\"1\",\"The Who\"", true, true, "The Who"},
        {"\"0\",\"\"\n", true, false, ""},
        {"1,Bob Dylan\r\n", true, true, "Bob Dylan"},
        {"\"1\",\"Guns \"N\" Roses\"\r\n", true, true, "Guns \"N\" Roses"},
        {"", false, false, ""},
        {"garbage", false, false, ""},
    };
    for (const auto& c : cases) {
        test::writeFile(dir.file("gvDefLib.txt"), c.content);
        auto def = ReadDefaultLibrary(dir.path());
        ASSERT_EQ(def.has_value(), c.readable) << c.content;
        if (!def) continue;
        EXPECT_EQ(def->flag, c.flag) << c.content;
        EXPECT_EQ(def->name, c.name) << c.content;
    }
}

TEST(Settings, DirectoriesFallBackWhenNullAndNormaliseSeparators) {
    test::TempDir dir;
    std::string lib = test::makeLibrary(dir.path(), "Settings");
    // A fresh library leaves both paths null, so they fall back to Pictures/ and Sounds/ under the
    // program folder.
    LibrarySettings s = LoadLibrarySettings(lib, dir.path());
    EXPECT_EQ(s.pictureDir, dir.path() + "Pictures/");
    EXPECT_EQ(s.soundDir, dir.path() + "Sounds/");
    {
        auto db = Database::open(lib);
        // Backslashes become forward slashes, and an empty SoundPath stays empty instead of
        // falling back, so only null brings the default.
        db->exec("UPDATE Variables SET PicturePath = ?, SoundPath = ''", "D:\\Gig\\Pics\\");
    }
    s = LoadLibrarySettings(lib, dir.path());
    EXPECT_EQ(s.pictureDir, "D:/Gig/Pics/");
    EXPECT_EQ(s.soundDir, "");
    // ReadLibraryVariables returns the row's fields; Artist is the name makeLibrary was given.
    auto v = ReadLibraryVariables(lib);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->artist, "Settings");
    EXPECT_FALSE(v->cdExt);
    EXPECT_EQ(v->raProgram, "");
}
