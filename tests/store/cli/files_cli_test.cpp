// gigvault-cli and the files around a library: what it may overwrite, what
// it leaves alone, how it lists names and reports failures.
#include "store/Database.h"
#include "store/LibraryFiles.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace gv;
using test::runCli;

namespace {

// Permission bits of a file, masked to the low twelve. If stat fails, st stays zeroed and 0 is
// returned.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Overwrites the first page of a table with garbage: the file still opens,
// but reading that table fails.
void damageTable(const std::string& lib, const std::string& table) {
    // Reads the table's root page and the page size in a scope of their own, so the connection is
    // closed before the file is rewritten.
    int64_t page = 0, size = 0;
    {
        auto db = Database::open(lib);
        page = db->scalar("SELECT rootpage FROM sqlite_master WHERE name = ?", table).toInt();
        size = db->scalar("PRAGMA page_size").toInt();
    }
    // Page 1 holds the schema, so the table's root must lie past it for the file to stay openable.
    ASSERT_GT(page, 1);
    std::string bytes = test::readFile(lib);
    // Pages are numbered from 1, so page p starts at byte (p - 1) * size. For example, page 3 with
    // 4096-byte pages starts at 8192.
    bytes.replace(static_cast<size_t>((page - 1) * size), static_cast<size_t>(size),
                  std::string(size, '\xA5'));
    test::writeFile(lib, bytes);
}

} // namespace

TEST(FilesCli, ExportAndLogNeverOverwriteADatabaseOrItsJournal) {
    test::TempDir dir, elsewhere;
    const std::string d = dir.path();
    ASSERT_EQ(runCli({"--dir", d, "create", "Alpha"}).exitCode, 0);
    ASSERT_EQ(runCli({"--dir", d, "create", "Omega"}).exitCode, 0);
    // other is the second library's file, model the model database, and outside a copy of a
    // library in another folder.
    const std::string other = d + "GV_OMEGA.MDB", model = d + "GVMODEL.MDB";
    const std::string outside = elsewhere.file("copy.db");
    test::writeFile(outside, test::readFile(other));
    // A symlink to the library folder, so a path through it names the same GV_OMEGA.MDB.
    ASSERT_EQ(::symlink(d.c_str(), elsewhere.file("link").c_str()), 0);
    // A minimal update file with a Dates section, used by the import cases.
    test::writeFile(d + "update.txt", "[Dates]\r\n0\r\n");

    struct Case {
        std::vector<std::string> args;
        std::string target; // must stay as it was (or absent)
    } cases[] = {
        {{"export", "Alpha", other}, other},
        {{"export", "Alpha", model}, model},
        {{"export", "Alpha", outside}, outside},
        {{"export", "Alpha", elsewhere.file("link") + "/GV_OMEGA.MDB"}, other},
        {{"export", "Alpha", d + "GV_ALPHA.MDB-journal"}, d + "GV_ALPHA.MDB-journal"},
        {{"export", "Alpha", d + "GV_OMEGA.MDB-wal"}, d + "GV_OMEGA.MDB-wal"},
        {{"export", "Alpha", elsewhere.file("copy.db-journal")}, elsewhere.file("copy.db-journal")},
        {{"export", "Alpha", d + "NEW.MDB"}, d + "NEW.MDB"},
        {{"import", "Alpha", d + "update.txt", "--sections", "dates", "--log", model}, model},
        {{"import", "Alpha", d + "update.txt", "--sections", "dates", "--log", other}, other},
        {{"import", "Alpha", d + "update.txt", "--sections", "dates", "--log",
          d + "GV_ALPHA.MDB-journal"},
         d + "GV_ALPHA.MDB-journal"},
    };
    // Each case must exit 1 with a message and leave its target neither made nor changed. The
    // target is read first so its bytes can be compared.
    for (const auto& c : cases) {
        const bool existed = test::pathExists(c.target);
        const std::string before = existed ? test::readFile(c.target) : std::string();
        std::vector<std::string> args{"--dir", d};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = runCli(args);
        EXPECT_EQ(r.exitCode, 1) << c.args.back();
        EXPECT_FALSE(r.err.empty()) << c.args.back();
        EXPECT_EQ(test::pathExists(c.target), existed) << c.args.back();
        if (existed) {
            EXPECT_EQ(test::readFile(c.target), before) << c.args.back();
        }
    }
    // The model is still the model, and make-model says so truthfully.
    EXPECT_EQ(runCli({"--dir", d, "make-model"}).exitCode, 0);
    // Plain text files are written as before.
    EXPECT_EQ(runCli({"--dir", d, "export", "Alpha", d + "alpha.txt"}).exitCode, 0);
    // An .MDB name in another folder is written, unlike NEW.MDB inside the library folder above.
    EXPECT_EQ(runCli({"--dir", d, "export", "Alpha", elsewhere.file("ALPHA.MDB")}).exitCode, 0);
    EXPECT_EQ(runCli({"--dir", d, "import", "Alpha", d + "update.txt", "--sections", "dates",
                      "--log", d + "log.txt"})
                  .exitCode,
              0);
}

TEST(FilesCli, MakeModelReportsADamagedModel) {
    test::TempDir dir;
    const std::string d = dir.path();
    ASSERT_EQ(runCli({"--dir", d, "make-model"}).exitCode, 0);
    ASSERT_EQ(runCli({"--dir", d, "make-model"}).exitCode, 0); // a sound model is kept
    // Text in place of the model makes it damaged. make-model then refuses with exit 1 instead of
    // replacing it.
    test::writeFile(d + "GVMODEL.MDB", "Checking for new Dates ...\n");
    auto r = runCli({"--dir", d, "make-model"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("The model database " + d + "GVMODEL.MDB is damaged"), std::string::npos)
        << r.err;
    ::unlink((d + "GVMODEL.MDB").c_str());
    // With the file removed, make-model builds a new model that CheckModelDatabase accepts.
    EXPECT_EQ(runCli({"--dir", d, "make-model"}).exitCode, 0);
    EXPECT_TRUE(CheckModelDatabase(d + "GVMODEL.MDB").ok);
}

TEST(FilesCli, OnlyWorkOnALibraryResetsItsReadOnlyAttribute) {
    test::TempDir dir;
    const std::string d = dir.path();
    ASSERT_EQ(runCli({"--dir", d, "create", "Shelf"}).exitCode, 0);
    const std::string lib = d + "GV_SHELF.MDB";
    ::chmod(lib.c_str(), 0444);
    struct Case {
        std::vector<std::string> args;
        mode_t after;
    } cases[] = {
        {{"scan"}, 0444},
        {{"export", "Shelf", d + "out.txt"}, 0444},
        {{"export", lib, d + "out.txt"}, 0444},
        {{"rebuild-flags", "Shelf"}, 0644},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--dir", d};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << c.args[0] << ": " << r.err;
        EXPECT_EQ(modeOf(lib), c.after) << c.args[0];
    }
    // The library is still listed by scan afterwards.
    EXPECT_NE(runCli({"--dir", d, "scan"}).out.find("\tShelf\t"), std::string::npos);
}

TEST(FilesCli, UsageAndFailureCases) {
    test::TempDir dir;
    const std::string d = dir.path();
    ASSERT_EQ(runCli({"--dir", d, "create", "Sound"}).exitCode, 0);
    ASSERT_EQ(runCli({"--dir", d, "create", "Broken"}).exitCode, 0);
    ASSERT_EQ(runCli({"--dir", d, "create", "Torn"}).exitCode, 0);
    // Garbles the Dates table of GV_ROKEN.MDB; the file still opens.
    damageTable(d + "GV_ROKEN.MDB", "Dates");
    damageTable(d + "GV_Torn.MDB", "Songs"); // a table the marks are not made from
    test::TempDir logless;
    ASSERT_EQ(::mkdir(logless.file("GIGVAULT.LOG").c_str(), 0755), 0); // the log cannot be written

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err; // part of the message
    } cases[] = {
        {{"--dir", "", "scan"}, 2, "usage:"},
        {{"--dir", "", "create", "X"}, 2, "usage:"},
        {{"--dir", logless.path(), "scan"},
         1,
         "Could not write " + logless.path() + "GIGVAULT.LOG"},
        {{"--dir", d, "create", "a/b"}, 1, "cannot be a library's file name"},
        {{"--dir", d, "create", "x/../../y"}, 1, "cannot be a library's file name"},
        {{"--dir", d, "rebuild-flags", "Broken"}, 1, "is damaged; nothing was changed"},
        {{"--dir", d, "rebuild-flags", "Torn"}, 1, "is damaged; nothing was changed"},
        {{"--dir", d, "rebuild-flags", "Sound"}, 0, ""},
    };
    // An empty --dir is a usage error (2), and the other failures exit 1 with their message. The
    // last case expects exit 0 with an empty message, which find always matches.
    for (const auto& c : cases) {
        auto r = runCli(c.args);
        // Every case has at least three arguments, so args[2] is within range.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[2] << " " << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args.back() << ": " << r.err;
    }
    // A name with a slash is refused before anything is made on disk.
    EXPECT_FALSE(test::pathExists(d + "GV_a")) << "no folder made for a name with a slash";
}

TEST(FilesCli, ListingsEscapeTabsAndNewlinesInNames) {
    test::TempDir dir;
    const std::string d = dir.path();
    ASSERT_EQ(runCli({"--dir", d, "create", "Tab\tName"}).exitCode, 0);
    ASSERT_EQ(runCli({"--dir", d, "create", "Two\nLines"}).exitCode, 0);
    ASSERT_EQ(runCli({"--dir", d, "create", "Ba\\ck"}).exitCode, 1); // no backslash in a file name
    auto scan = runCli({"--dir", d, "scan"});
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    // Tabs and newlines in names print as \t and \n, so each library stays on one tab-separated
    // line. Numbering starts at 1.
    EXPECT_EQ(scan.out,
              "1\tTab\\tName\t" + d + "GV_\\tNAME.MDB\n2\tTwo\\nLines\t" + d + "GV_LINES.MDB\n");
}

TEST(FilesCli, CompactionWorkFilesAreNeverLibraries) {
    test::TempDir dir;
    const std::string d = dir.path();
    ASSERT_EQ(runCli({"--dir", d, "create", "Solo"}).exitCode, 0);
    // Left by compactions that were cut off: a complete copy under the old
    // name, an empty file under the current one.
    test::writeFile(d + kOldCompactWorkFile, test::readFile(d + "GV_Solo.MDB"));
    test::writeFile(d + kCompactWorkFile, "");
    // Scan lists only the real library and reports nothing about either work file.
    auto scan = runCli({"--dir", d, "scan"});
    EXPECT_EQ(scan.exitCode, 0);
    EXPECT_EQ(scan.out, "1\tSolo\t" + d + "GV_Solo.MDB\n");
    EXPECT_EQ(scan.err, "");
    // A compaction run over the leftovers succeeds and leaves neither file behind.
    auto compact = runCli({"--dir", d, "compact"});
    EXPECT_EQ(compact.exitCode, 0) << compact.err;
    EXPECT_FALSE(test::pathExists(d + kOldCompactWorkFile));
    EXPECT_FALSE(test::pathExists(d + kCompactWorkFile));
}
