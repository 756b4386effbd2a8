// Imports into empty tables build some indexes after the rows: whatever
// ends the import, the library keeps every index of its structure.
#include "ExchangeTestUtil.h"
#include "store/Schema.h"

#include <gtest/gtest.h>

namespace gv::test {
namespace {

// "Table.Index" for each index of the current structure the library lacks.
std::vector<std::string> missingIndexes(Database& db) {
    std::vector<std::string> out;
    for (const auto& t : libraryTables()) {
        auto have = db.indexNames(t.name);
        for (const auto& ix : t.indexes)
            if (std::find(have.begin(), have.end(), ix.name) == have.end())
                out.push_back(t.name + "." + ix.name);
    }
    return out;
}

TEST(BulkLoad, EveryIndexIsInPlaceWhereverTheImportEnds) {
    // Stops at each record in turn, a complete import, and a file that ends
    // in the middle of a recording.
    struct Case {
        const char* file;
        int stopAt;
    };
    std::vector<Case> cases = {{"every-section.txt", -1}, {"truncated-recording.txt", -1}};
    for (int k = 1; k <= 30; ++k)
        cases.push_back({"every-section.txt", k});
    for (const auto& c : cases) {
        Lib lib;
        ScriptedHost host;
        host.stopAtProgress = c.stopAt;
        ImportResult r = lib.import(fixture(c.file), host);
        ASSERT_TRUE(r.status.ok) << r.status.message;
        auto db = lib.open();
        EXPECT_EQ(missingIndexes(*db), std::vector<std::string>{})
            << c.file << " stopped at " << c.stopAt;
    }
    // The rows are all there and found through the rebuilt indexes.
    Lib lib;
    ScriptedHost host;
    lib.import(fixture("every-section.txt"), host);
    EXPECT_GT(
        lib.count("SELECT COUNT(*) FROM Live INDEXED BY \"Live.ID song\" WHERE [ID song] > 0"), 0);
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM [Rec-Song] INDEXED BY \"Rec-Song.ID song\" "
                        "WHERE [ID song] > 0"),
              lib.count("SELECT COUNT(*) FROM [Rec-Song]"));
}

TEST(BulkLoad, AnImportBuildsTheIndexesOneCutShortLeftOut) {
    Lib lib;
    {
        auto db = lib.open();
        dropLateIndexes(*db, lateIndexTables());
        EXPECT_EQ(missingIndexes(*db).size(), 4u);
    }
    writeFile(lib.dir.file("u.txt"), crlf({"[Dates]", "0"}));
    ScriptedHost host;
    ImportOptions opt;
    opt.sections.fill(false);
    opt.sections[static_cast<size_t>(Section::Dates)] = true;
    ImportResult r = lib.import(lib.dir.file("u.txt"), host, opt);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    auto db = lib.open();
    EXPECT_EQ(missingIndexes(*db), std::vector<std::string>{});
}

} // namespace
} // namespace gv::test
