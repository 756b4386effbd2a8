/*
 * Tests the library upgrade: it builds libraries with old structures, or current ones marked with
 * old versions, runs UpgradeLibrary, and checks the reported version, the changed flag, the
 * progress texts, the resulting structure and whether data survives. A parameterised test starts
 * from every version on the ladder and must reach "2.4". Other tests cover a current library left
 * byte-for-byte unchanged, columns that already exist, a failed step that is resumed later, and an
 * unknown version left alone. makeOldLibrary itself uses UpgradeLibrary, with a target version as
 * the last argument, to reach the intermediate versions.
 */
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Upgrade.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

using namespace gv;

namespace {

// A library of the structure it had before versions were kept, holding a
// little data, then taken up the ladder to `version` (empty: left without
// a version).
std::string makeOldLibrary(const test::TempDir& dir, const std::string& version) {
    // The file is created fresh with only baseTables. The three inserted rows let later checks see
    // that data survives every step.
    std::string path = dir.file("OLD.MDB");
    {
        // The database object is destroyed at the closing brace, before UpgradeLibrary opens the
        // same file by path.
        auto db = Database::open(path, Database::Mode::Create);
        createTables(*db, baseTables());
        db->exec("INSERT INTO Variables (Artist) VALUES ('Old Artist')");
        db->exec("INSERT INTO Songs ([Song Title]) VALUES ('Old Song')");
        db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (5, 'Jan', 1972, "
                 "'Town Hall', 720105)");
    }
    // An empty version means the ladder is not run at all. Otherwise it runs with no progress
    // callback, and the EXPECTs check that it stopped exactly at `version`.
    if (!version.empty()) {
        UpgradeResult r = UpgradeLibrary(path, dir.path(), {}, version);
        EXPECT_TRUE(r.status.ok) << r.status.message;
        EXPECT_EQ(r.version, version);
    }
    return path;
}

// Only the first row of Variables is read. Null becomes "<null>" so that a Null can be told apart
// from an empty string.
std::map<std::string, std::string> variablesRow(Database& db) {
    std::map<std::string, std::string> row;
    auto s = db.query("SELECT * FROM Variables");
    EXPECT_TRUE(s.step());
    for (int i = 0; i < s.columnCount(); ++i)
        row[s.columnName(i)] = s.isNull(i) ? "<null>" : s.getText(i);
    return row;
}

// Every table, column (with its declared type) and index of the current
// structure is present.
void expectCurrentStructure(Database& db) {
    // Column names are matched without regard to case, and each column must also have the same
    // size as the model. Indexes are matched by their exact name.
    for (const auto& t : libraryTables()) {
        ASSERT_TRUE(db.hasTable(t.name)) << t.name;
        auto cols = db.columns(t.name);
        for (const auto& c : t.columns) {
            auto it = std::find_if(cols.begin(), cols.end(), [&](const ColumnInfo& i) {
                return equalsNoCase(i.name, c.name);
            });
            ASSERT_NE(it, cols.end()) << t.name << "." << c.name;
            // columnSql starts with the quoted name and one separator, so skipping the name's
            // length plus one leaves only the declaration. For example, a quoted name of 8
            // characters skips 9.
            std::string decl = columnSql(c).substr(quoteIdent(c.name).size() + 1);
            // rfind at position 0 is a prefix test: the type the database reports must start the
            // generated declaration, and anything after it is not compared.
            EXPECT_EQ(decl.rfind(it->declaredType, 0), 0u)
                << t.name << "." << c.name << ": " << it->declaredType;
            EXPECT_EQ(it->size, c.size) << t.name << "." << c.name;
        }
        auto idx = db.indexNames(t.name);
        for (const auto& ix : t.indexes)
            EXPECT_NE(std::find(idx.begin(), idx.end(), ix.name), idx.end())
                << t.name << " index " << ix.name;
    }
}

} // namespace

// The parameter is the starting version string; the empty string means a library with no version
// at all.
class UpgradeFromEveryVersion : public ::testing::TestWithParam<std::string> {};

TEST_P(UpgradeFromEveryVersion, ReachesCurrentStructureAndValues) {
    test::TempDir dir;
    const std::string start = GetParam();
    // "2.3" is never written by the ladder; it only ever came from elsewhere.
    std::string path = makeOldLibrary(dir, start == "2.3" ? "2.2" : start);
    // Both starts get MP3Base set to 'D:' and the version stamped directly, so the final check
    // that MP3base is empty shows the last step cleared it.
    if (start == "2.2" || start == "2.3") {
        auto db = Database::open(path);
        db->exec("UPDATE Variables SET MP3Base = 'D:', [Db version] = ?", start);
    }

    // Collects each progress text in order. The first must be the version check and the second the
    // structure update.
    std::vector<std::string> texts;
    UpgradeResult r =
        UpgradeLibrary(path, dir.path(), [&](const std::string& t) { texts.push_back(t); });
    ASSERT_TRUE(r.status.ok) << r.status.message;
    EXPECT_EQ(r.version, "2.4");
    EXPECT_TRUE(r.changed);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Checking database version ...");
    EXPECT_EQ(texts[1], "Updating database structure ...");

    auto db = Database::open(path);
    expectCurrentStructure(*db);
    auto row = variablesRow(*db);
    EXPECT_EQ(row["Artist"], "Old Artist");
    EXPECT_EQ(row["Db version"], "2.4");
    EXPECT_EQ(row["Db updates"], "1.00");
    EXPECT_EQ(row["MP3base"], "");
    // This is a string comparison. "", "1.14" and "2.0" all sort before "2.1", while "2.1", "2.2"
    // and "2.3" do not, so only starts below 2.1 run the "2.0" step.
    if (start.empty() || start < "2.1") {
        // Values only the "2.0" step writes.
        std::string base = dir.path().substr(0, dir.path().size() - 1);
        EXPECT_EQ(row["PicturePath"], base + "/Pictures/");
        EXPECT_EQ(row["SoundPath"], base + "/Sounds/");
        EXPECT_EQ(row["RAProgramEXE"], "");
        EXPECT_EQ(row["MP3ProgramEXE"], "");
        for (const char* col : {"CDPlayerEXE", "CDext", "DumpFile", "AboutDB", "DatesUser1",
                                "DatesUser2", "SongsUser1", "SongsUser2"})
            EXPECT_EQ(row[col], "<null>") << col;
    }
    // Rows that existed keep their data; columns added later are Null.
    auto s = db->query("SELECT [Song Title], [ID Date], Medley FROM Songs");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.getText(0), "Old Song");
    EXPECT_TRUE(s.isNull(1));
    EXPECT_TRUE(s.isNull(2));
    EXPECT_EQ(db->scalar("SELECT Details FROM Dates").toText(), "Town Hall");
}

// Creates one test per start version. The name lambda maps "" to "NoVersion" and "1.00" to
// "V1_00", because gtest names cannot contain '.'.
INSTANTIATE_TEST_SUITE_P(Ladder, UpgradeFromEveryVersion,
                         ::testing::Values("", "1.00", "1.01", "1.02", "1.1", "1.11", "1.12",
                                           "1.13", "1.14", "2.0", "2.1", "2.2", "2.3"),
                         [](const auto& info) {
                             std::string n = info.param.empty() ? "NoVersion" : "V" + info.param;
                             for (auto& c : n)
                                 if (c == '.') c = '_';
                             return n;
                         });

// The library is made at the current version. Comparing the raw bytes before and after shows the
// upgrade did not even rewrite the file.
TEST(Upgrade, CurrentLibraryIsLeftUntouched) {
    test::TempDir dir;
    std::string path = test::makeLibrary(dir.path(), "Current");
    std::string before = test::readFile(path);
    UpgradeResult r = UpgradeLibrary(path, dir.path());
    ASSERT_TRUE(r.status.ok);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.version, "2.4");
    EXPECT_EQ(test::readFile(path), before);
}

TEST(Upgrade, ColumnAlreadyPresentIsKeptAndOnlyTheVersionMoves) {
    // A library made from the current model but marked with older versions:
    // every column a step adds is already there, with data in it.
    struct Case {
        const char* version;
        const char* table;
        const char* column;
        const char* value;
    } cases[] = {
        {"1.00", "Variables", "DumpFile", "report.txt"},
        {"1.12", "Recordings", "NoRept", "-1"},
        {"2.0", "Variables", "PicturePath", "/my/pictures/"},
        {"1.11", "Variables", "PicturePath", "/keep/"},
        {"2.0", "Variables", "SoundPath", "/my/sounds/"},
        {"1.14", "Variables", "RAProgramEXE", "ra.exe"},
        {"2.1", "Variables", "MP3Base", "/music"}, // exists as MP3Base; the step names it MP3base
    };
    // Each case gets its own folder and library, so no case sees another's data or version.
    for (const auto& c : cases) {
        test::TempDir dir;
        std::string path = test::makeLibrary(dir.path(), "Marked");
        {
            auto db = Database::open(path);
            // An UPDATE only changes existing rows, so a Recordings row is inserted first to give
            // the column somewhere to hold its value.
            if (std::string(c.table) == "Recordings")
                db->exec("INSERT INTO Recordings (Title) VALUES ('R')");
            db->exec("UPDATE " + quoteIdent(c.table) + " SET " + quoteIdent(c.column) + " = ?",
                     c.value);
            // Stamping an older version makes UpgradeLibrary run the later steps over columns that
            // are already present.
            db->exec("UPDATE Variables SET [Db version] = ?", c.version);
        }
        UpgradeResult r = UpgradeLibrary(path, dir.path());
        ASSERT_TRUE(r.status.ok) << c.version << ": " << r.status.message;
        EXPECT_EQ(r.version, "2.4");
        auto db = Database::open(path);
        expectCurrentStructure(*db);
        std::string now =
            db->scalar("SELECT " + quoteIdent(c.column) + " FROM " + quoteIdent(c.table)).toText();
        // A step fills only the columns it adds; the last step empties
        // MP3Base whatever it held. Every other value stays.
        if (std::string(c.version) == "2.1")
            EXPECT_EQ(now, "");
        else
            EXPECT_EQ(now, c.value) << c.version << " " << c.column;
        // The count ignores case, so MP3Base and MP3base count together. Exactly 1 shows no step
        // added a second copy of the column.
        auto cols = db->columns(c.table);
        EXPECT_EQ(
            std::count_if(cols.begin(), cols.end(),
                          [&](const ColumnInfo& i) { return equalsNoCase(i.name, c.column); }),
            1);
    }
}

TEST(Upgrade, FailedStepLeavesTheVersionReachedAndResumesLater) {
    test::TempDir dir;
    std::string path = makeOldLibrary(dir, "1.13");
    {
        // Something named like a table the "1.14" step creates blocks it.
        auto db = Database::open(path);
        // A view takes the name Info, so the step's table cannot be created under it.
        db->execScript("CREATE VIEW Info AS SELECT 1 AS x");
    }
    UpgradeResult r = UpgradeLibrary(path, dir.path());
    EXPECT_FALSE(r.status.ok);
    EXPECT_EQ(r.status.title, "Upgrade failed!");
    EXPECT_NE(r.status.message.find("version 1.14"), std::string::npos) << r.status.message;
    {
        auto db = Database::open(path);
        // After the failure the stored version reads "1.14", and Stagetalk, a table of the failing
        // step, is absent. Dropping the view and running the upgrade again must then reach "2.4".
        EXPECT_EQ(db->scalar("SELECT [Db version] FROM Variables").toText(), "1.14");
        // The failed step is undone whole: none of its tables stayed.
        EXPECT_FALSE(db->hasTable("Stagetalk"));
        db->execScript("DROP VIEW Info");
    }
    r = UpgradeLibrary(path, dir.path());
    ASSERT_TRUE(r.status.ok) << r.status.message;
    EXPECT_EQ(r.version, "2.4");
}

TEST(Upgrade, UnknownVersionIsLeftAlone) {
    test::TempDir dir;
    std::string path = test::makeLibrary(dir.path(), "Future");
    {
        auto db = Database::open(path);
        // "3.0" is past the ladder. The upgrade must report it unchanged, with ok status and no
        // change made.
        db->exec("UPDATE Variables SET [Db version] = '3.0'");
    }
    UpgradeResult r = UpgradeLibrary(path, dir.path());
    EXPECT_TRUE(r.status.ok);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.version, "3.0");
}
