// Undoing the last import: the copy taken before it, what undoing shows,
// and putting the copy back.
#include "ExchangeTestUtil.h"
#include "SmallLibrary.h"
#include "exchange/ImportSnapshot.h"
#include "store/Libraries.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace gv;
using namespace gv::test;

namespace {

// Every row of every table, and the schema, as tagged texts.
using Dump = std::map<std::string, std::vector<std::string>>;

// Tags each cell with its type. An integer 1 and a text "1" then dump differently, and a changed
// type counts as a changed row.
std::string cellText(const Value& v) {
    if (v.isNull()) return "N";
    if (v.isInt()) return "i" + v.toText();
    if (v.isReal()) return "r" + v.toText();
    return "t" + v.toText();
}

// Opened read-only, so taking a dump never changes the library being compared.
Dump dumpLibrary(const std::string& path) {
    auto db = Database::open(path, Database::Mode::ReadOnly);
    Dump d;
    // Each key maps to its rows, and each row is its tagged cells followed by "|". The fixed query
    // order makes two dumps equal only when contents and order match.
    auto rows = [&](const std::string& key, const std::string& sql) {
        auto s = db->prepare(sql);
        auto& out = d[key];
        while (s.step()) {
            std::string row;
            for (int c = 0; c < s.columnCount(); ++c)
                row += cellText(s.value(c)) + "|";
            out.push_back(row);
        }
    };
    // The schema is part of the dump, so an undo must put back tables and indexes as well as rows.
    rows("(schema)", "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
    // ORDER BY rowid gives every table a stable row order between dumps.
    for (const auto& t : db->tables())
        rows(t, "SELECT * FROM " + quoteIdent(t) + " ORDER BY rowid");
    // sqlite_sequence holds the AUTOINCREMENT counters. Comparing it checks that undoing also puts
    // back the next ids that would be given out.
    rows("(sequence)", "SELECT name, seq FROM sqlite_sequence ORDER BY name");
    return d;
}

// lstat does not follow links, so a link counts as present even when its target is gone.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Dates only: two new concerts.
const std::string kTwoDates = crlf({"[Dates]", "2", "800102,2,\"Jan\",1980", "\"Taken\"", "\"\"",
                                    "800103,3,\"Jan\",1980", "\"Left\"", "\"\""});

struct SmallLib : Lib {
    // Each SmallLib is a new library filled with the small library's rows.
    SmallLib() { fillSmallLibrary(*open()); }
    // Writes an update file into the library's folder and returns its full path for import.
    std::string update(const std::string& name, const std::string& content) {
        writeFile(dir.file(name), content);
        return dir.file(name);
    }
    // Each import gets its own fresh ScriptedHost.
    ImportResult importAll(const std::string& file) {
        ScriptedHost host;
        return import(file, host);
    }
    // A planning failure marks the test failed but does not stop it. It returns an empty plan so
    // the caller's later checks still run.
    UndoPlan plan() {
        auto p = PlanUndoImport(path);
        EXPECT_TRUE(p.ok()) << p.status().message;
        return p.ok() ? *p : UndoPlan{};
    }
};

} // namespace

TEST(UndoImport, ShowsWhatTheImportAddedAndPutsEveryRowBack) {
    SmallLib lib;
    const Dump before = dumpLibrary(lib.path);
    ImportResult r = lib.importAll(fixture("every-section.txt"));
    ASSERT_TRUE(r.status.ok) << r.status.message;
    ASSERT_GT(r.total, 0);
    const Dump imported = dumpLibrary(lib.path);
    ASSERT_NE(imported, before);
    // The copy taken before the import sits beside the library, with ".before-import" appended to
    // its name.
    EXPECT_TRUE(fileExists(lib.path + ".before-import"));

    UndoPlan plan = lib.plan();
    EXPECT_EQ(plan.updateFile, fixture("every-section.txt"));
    EXPECT_EQ(plan.time.size(), 19u) << plan.time; // YYYY-MM-DD HH:MM:SS
    EXPECT_TRUE(plan.importEnded);
    EXPECT_TRUE(plan.changedSince.empty());
    // Exactly the tables whose row count the import changed, with both counts.
    std::map<std::string, std::pair<int64_t, int64_t>> expected;
    // Keys starting with "(" are the schema and sequence entries, not tables, so they are skipped.
    // Only tables whose row count changed are expected in plan.added.
    for (const auto& [table, rows] : imported)
        if (table[0] != '(' && rows.size() != before.at(table).size())
            expected[table] = {int64_t(before.at(table).size()), int64_t(rows.size())};
    std::map<std::string, std::pair<int64_t, int64_t>> shown;
    for (const auto& t : plan.added)
        shown[t.table] = {t.before, t.after};
    EXPECT_EQ(shown, expected);
    ASSERT_TRUE(expected.count("Dates"));

    const std::string q = UndoQuestion(plan);
    EXPECT_NE(q.find("'" + fixture("every-section.txt") + "'"), std::string::npos) << q;
    EXPECT_NE(q.find(plan.time), std::string::npos) << q;
    const auto dates = expected["Dates"];
    // The number shown is after minus before. With 2 new rows that is "Dates: 2 rows added".
    EXPECT_NE(q.find("Dates: " + std::to_string(dates.second - dates.first) + " rows added"),
              std::string::npos)
        << q;
    // Nothing changed after the import, so the question carries no warning.
    EXPECT_EQ(q.find("undone too"), std::string::npos) << q;

    ASSERT_TRUE(UndoImport(plan).ok);
    EXPECT_EQ(dumpLibrary(lib.path), before);
    EXPECT_EQ(Database::open(lib.path)->quickCheck(), "");
    // Undone once: the copy is gone and nothing is left to undo.
    EXPECT_FALSE(fileExists(lib.path + ".before-import"));
    auto again = PlanUndoImport(lib.path);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.status().message, "There is no import to undo for this library.");
    EXPECT_EQ(again.status().title, "Undo last import");
}

TEST(UndoImport, NothingToUndoBeforeAnyImport) {
    SmallLib lib;
    auto p = PlanUndoImport(lib.path);
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.status().message, "There is no import to undo for this library.");
    // A hand-made plan pointing at a copy that does not exist must fail and leave every row as it
    // was.
    UndoPlan made;
    made.libraryPath = lib.path;
    made.snapshotPath = ImportSnapshotPath(lib.path);
    const Dump before = dumpLibrary(lib.path);
    EXPECT_FALSE(UndoImport(made).ok);
    EXPECT_EQ(dumpLibrary(lib.path), before);
}

TEST(UndoImport, ASecondImportReplacesTheCopy) {
    SmallLib lib;
    ASSERT_TRUE(lib.importAll(lib.update("first.txt", kTwoDates)).status.ok);
    const Dump afterFirst = dumpLibrary(lib.path);
    ImportResult second = lib.importAll(fixture("every-section.txt"));
    ASSERT_TRUE(second.status.ok);
    ASSERT_GT(second.total, 0);

    UndoPlan plan = lib.plan();
    EXPECT_EQ(plan.updateFile, fixture("every-section.txt"));
    ASSERT_TRUE(UndoImport(plan).ok);
    // The second import's copy replaced the first one, so undoing goes back only to after the
    // first import.
    EXPECT_EQ(dumpLibrary(lib.path), afterFirst); // back to after the first, not before it
    EXPECT_FALSE(PlanUndoImport(lib.path).ok());
}

// An edit after the import is listed by table name, several names joined with ", " in name order.
// Rows in Defaults do not count as a change.
TEST(UndoImport, WarnsWhenTheLibraryChangedAfterTheImport) {
    struct Case {
        const char* edit;
        const char* changed; // the tables named, "" for no warning
    };
    const Case cases[] = {
        {"UPDATE Songs SET Writers = 'someone else' WHERE [ID song] = 1", "Songs"},
        {"INSERT INTO Info (Title) VALUES ('later')", "Info"},
        {"DELETE FROM Stagetalk; UPDATE Dates SET Notes = 'x' WHERE [ID date] = 2",
         "Dates, Stagetalk"},
        // window positions are not work
        {"INSERT INTO Defaults (TableName, Top) VALUES ('Dates', 10)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        SmallLib lib;
        const Dump before = dumpLibrary(lib.path);
        ASSERT_TRUE(lib.importAll(lib.update("u.txt", kTwoDates)).status.ok);
        // The edit is made directly on the library after the import has finished.
        lib.open()->execScript(c.edit);
        UndoPlan plan = lib.plan();
        std::string named;
        for (const auto& t : plan.changedSince)
            named += (named.empty() ? "" : ", ") + t;
        EXPECT_EQ(named, c.changed);
        const std::string q = UndoQuestion(plan);
        const bool warned = q.find(std::string("The library was changed after the import (") +
                                   c.changed + "): that work is undone too!") != std::string::npos;
        EXPECT_EQ(warned, *c.changed != '\0') << q;
        // What the import added is still told apart from the later work.
        ASSERT_EQ(plan.added.size(), 1u);
        EXPECT_EQ(plan.added[0].table, "Dates");
        EXPECT_EQ(plan.added[0].after - plan.added[0].before, 2);
        ASSERT_TRUE(UndoImport(plan).ok);
        // Undoing goes back to before the import, dropping the later edit as well.
        EXPECT_EQ(dumpLibrary(lib.path), before);
    }
}

TEST(UndoImport, AFailedCopyStopsTheImportWithNothingWritten) {
    // Two ways to make writing the new copy fail: a size limit, and a folder sitting at the
    // temporary name.
    enum class Block { FullDisk, FolderInTheWay };
    for (Block block : {Block::FullDisk, Block::FolderInTheWay}) {
        SCOPED_TRACE(static_cast<int>(block));
        SmallLib lib;
        const std::string first = lib.update("first.txt", kTwoDates);
        ASSERT_TRUE(lib.importAll(first).status.ok);
        const std::string snapshot = ImportSnapshotPath(lib.path);
        const std::string snapshotBytes = readFile(snapshot);
        const Dump before = dumpLibrary(lib.path);
        ImportResult r;
        if (block == Block::FullDisk) {
            // The limit holds only inside this block, so the dumps and reads that follow are not
            // affected.
            FileSizeLimit limit(4096);
            r = lib.importAll(fixture("every-section.txt"));
        } else {
            // A folder at the ".tmp" name blocks the temporary copy from being created.
            ASSERT_EQ(::mkdir((snapshot + ".tmp").c_str(), 0755), 0);
            r = lib.importAll(fixture("every-section.txt"));
        }
        EXPECT_FALSE(r.status.ok);
        EXPECT_EQ(r.status.title, "Import not started!");
        EXPECT_NE(r.status.message.find("Nothing was imported"), std::string::npos);
        EXPECT_EQ(r.total, 0);
        // Writing the copy happens before any row is imported, so a failed copy leaves the library
        // untouched.
        EXPECT_EQ(dumpLibrary(lib.path), before);
        // The copy of the earlier import stays, and still undoes that one.
        EXPECT_EQ(readFile(snapshot), snapshotBytes);
        EXPECT_EQ(lib.plan().updateFile, first);
        // Only the size-limit case expects no ".tmp" to be left, because in the other case the
        // test's own folder stays at that name.
        if (block == Block::FullDisk) {
            EXPECT_FALSE(fileExists(snapshot + ".tmp"));
        }
    }
}

TEST(UndoImport, TheScanNeverListsTheCopy) {
    SmallLib lib;
    ASSERT_TRUE(lib.importAll(lib.update("u.txt", kTwoDates)).status.ok);
    const std::string snapshot = ImportSnapshotPath(lib.path);
    // The copy is a whole library a scan could open...
    EXPECT_EQ(Database::open(snapshot, Database::Mode::ReadOnly)
                  ->scalar("SELECT Artist FROM Variables")
                  .toText(),
              "Test Artist");
    // ...but it is never listed.
    ScanResult scan = ScanLibraries(lib.dir.path());
    // The copy sits in the same folder and would open as a library, yet exactly one library is
    // listed.
    ASSERT_EQ(scan.libraries.size(), 1u);
    EXPECT_EQ(scan.libraries[0].file, lib.path);
    for (const auto& line : scan.log)
        EXPECT_EQ(line.find("before-import"), std::string::npos) << line;
}

TEST(UndoImport, ALibraryHeldByAnotherWriterIsLeftAlone) {
    SmallLib lib;
    ASSERT_TRUE(lib.importAll(lib.update("u.txt", kTwoDates)).status.ok);
    UndoPlan plan = lib.plan();
    const Dump imported = dumpLibrary(lib.path);
    auto other = Database::open(lib.path);
    // BEGIN IMMEDIATE takes the write lock on another connection, so the undo cannot write while
    // it is held.
    other->execScript("BEGIN IMMEDIATE");
    Status s = UndoImport(plan);
    // Rolled back only after UndoImport returns, which releases the lock for the dump.
    other->execScript("ROLLBACK");
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(dumpLibrary(lib.path), imported);
    EXPECT_TRUE(fileExists(plan.snapshotPath));
    // A failed undo leaves no ".undo-work" file behind, and the copy stays for a later try.
    EXPECT_FALSE(fileExists(lib.path + ".undo-work"));
}

TEST(UndoImport, AnImportThatNeverEndedWarnsThatEverythingSinceGoes) {
    SmallLib lib;
    const Dump before = dumpLibrary(lib.path);
    {
        // The copy is taken, then the import is cut off before its end.
        auto db = lib.open();
        // The snapshot is taken directly, and the end of the import is never recorded, so the plan
        // sees an import that did not end.
        ASSERT_TRUE(TakeImportSnapshot(*db, "cut.txt").ok);
        db->exec("INSERT INTO Songs ([Song Title]) VALUES ('Half imported')");
    }
    UndoPlan plan = lib.plan();
    // The added row still shows as Songs +1, and the question warns that everything since the copy
    // goes.
    EXPECT_FALSE(plan.importEnded);
    ASSERT_EQ(plan.added.size(), 1u);
    EXPECT_EQ(plan.added[0].table, "Songs");
    EXPECT_EQ(plan.added[0].after - plan.added[0].before, 1);
    EXPECT_NE(UndoQuestion(plan).find("The import did not end normally"), std::string::npos);
    ASSERT_TRUE(UndoImport(plan).ok);
    EXPECT_EQ(dumpLibrary(lib.path), before);
}

// An import that writes nothing leaves the copy of the import before it:
// undoing still goes back to before that one.
TEST(UndoImport, AnImportThatWritesNothingKeepsTheEarlierCopy) {
    // Each case is a second import that writes no row. After it, the copy and the plan must still
    // belong to the first import.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty file", ""},
        {"not an update file", "Dear diary,\r\nnothing to see here.\r\n"},
        {"every record refused",
         crlf({"[Dates]", "1", "800104,4,\"Jan\",1980", "\"Bad\x01text\"", "\"\""})},
        {"everything already there", kTwoDates},
        {"only sections that are empty", crlf({"[Dates]", "0", "", "[Songs]", "0"})},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        SmallLib lib;
        const Dump before = dumpLibrary(lib.path);
        const std::string first = lib.update("first.txt", kTwoDates);
        ASSERT_TRUE(lib.importAll(first).status.ok);
        const Dump afterFirst = dumpLibrary(lib.path);
        const std::string snapshot = ImportSnapshotPath(lib.path);
        const std::string snapshotBytes = readFile(snapshot);

        ImportResult second = lib.importAll(lib.update("second.txt", content));
        EXPECT_TRUE(second.status.ok) << second.status.message;
        EXPECT_EQ(second.total, 0);
        EXPECT_EQ(dumpLibrary(lib.path), afterFirst);
        // The copy's bytes are unchanged, so an import that writes nothing does not replace the
        // earlier copy.
        EXPECT_EQ(readFile(snapshot), snapshotBytes);
        UndoPlan plan = lib.plan();
        EXPECT_EQ(plan.updateFile, first);
        EXPECT_TRUE(plan.changedSince.empty());
        ASSERT_TRUE(UndoImport(plan).ok);
        EXPECT_EQ(dumpLibrary(lib.path), before);
    }
}

// The library's name in the folder may be a link to the file elsewhere:
// undoing puts the copy back into that file and keeps the link.
TEST(UndoImport, ThroughALinkTheRealLibraryIsPutBack) {
    SmallLib lib;
    TempDir elsewhere;
    const std::string real = elsewhere.file("real.mdb");
    // The library is moved elsewhere and its old name becomes a link to the moved file.
    ASSERT_EQ(::rename(lib.path.c_str(), real.c_str()), 0);
    ASSERT_EQ(::symlink(real.c_str(), lib.path.c_str()), 0);
    const Dump before = dumpLibrary(real);
    ASSERT_TRUE(lib.importAll(lib.update("u.txt", kTwoDates)).status.ok);
    ASSERT_NE(dumpLibrary(real), before);

    ASSERT_TRUE(UndoImport(lib.plan()).ok);
    struct stat st {};
    ASSERT_EQ(::lstat(lib.path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)); // the link stays a link
    EXPECT_EQ(dumpLibrary(real), before);
    // No working file is left beside either the link or the real file.
    EXPECT_FALSE(fileExists(real + ".undo-work"));
    EXPECT_FALSE(fileExists(lib.path + ".undo-work"));
    EXPECT_FALSE(PlanUndoImport(lib.path).ok());
}

// A link that leads nowhere is refused: nothing is reported undone.
TEST(UndoImport, ADanglingLinkIsRefused) {
    SmallLib lib;
    ASSERT_TRUE(lib.importAll(lib.update("u.txt", kTwoDates)).status.ok);
    UndoPlan plan = lib.plan();
    ASSERT_EQ(::unlink(lib.path.c_str()), 0);
    // The link now points at a file that does not exist.
    ASSERT_EQ(::symlink(lib.dir.file("gone.mdb").c_str(), lib.path.c_str()), 0);
    Status s = UndoImport(plan);
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.message.find("could not be undone"), std::string::npos) << s.message;
    // Undoing must not create the missing target; the copy is kept for a later try.
    EXPECT_FALSE(fileExists(lib.dir.file("gone.mdb")));
    EXPECT_TRUE(fileExists(plan.snapshotPath));
}
