// Export, import and export again: the library's exchangeable contents
// survive, and a library takes its own file back without adding anything.
#include "ExchangeTestUtil.h"
#include "SmallLibrary.h"
#include "exchange/Export.h"

#include <gtest/gtest.h>

using namespace gv;
using namespace gv::test;

namespace {

// Uses EXPECT rather than ASSERT, so a failed export is recorded and the path is still returned.
std::string exportOf(Lib& lib, const std::string& name) {
    std::string file = lib.dir.file(name);
    ExportResult r = ExportLibrary(lib.path, file);
    EXPECT_TRUE(r.status.ok) << r.status.message;
    return file;
}

} // namespace

// Whatever the first export writes must come back byte for byte after an import into an empty
// library and a second export.
TEST(RoundTrip, ExportImportExportGivesTheSameFile) {
    struct Case {
        const char* name;
        const char* extra; // more rows on top of the small library
        bool utf8;
    };
    const Case cases[] = {
        {"plain", "", false},
        {"fits Windows-1252",
         "INSERT INTO Songs ([Song Title], Lyrics) VALUES ('Señorita – “Lluvia”', 'añoranza € 5');",
         false},
        {"needs UTF-8",
         "INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (3, 'Jun', 2004, "
         "'Zürich – Ωmega 日本', 1040603);",
         true},
    };
    for (const auto& c : cases) {
        Lib source;
        {
            auto db = source.open();
            fillSmallLibrary(*db);
            // The plain case runs an empty script, which adds nothing.
            db->execScript(c.extra);
        }
        std::string first = exportOf(source, "first.txt");
        // rfind at position 0 checks whether the file begins with these three bytes; the test
        // requires that exactly when the case is marked utf8.
        EXPECT_EQ(readFile(first).rfind("\xEF\xBB\xBF", 0) == 0, c.utf8) << c.name;

        Lib target;
        ScriptedHost host;
        ImportResult r = target.import(first, host);
        // ASSERT stops the case before the second export is compared; the first host report, if
        // any, gives the reason.
        ASSERT_FALSE(r.sectionFailed)
            << c.name << ": " << (host.reports.empty() ? "" : host.reports[0].text);
        std::string second = exportOf(target, "second.txt");
        EXPECT_EQ(readFile(second), readFile(first)) << c.name;
    }
}

TEST(RoundTrip, ALibraryTakesItsOwnFileBackWithoutQuestions) {
    Lib lib;
    fillSmallLibrary(*lib.open());
    std::string file = exportOf(lib, "own.txt");
    ScriptedHost host;
    ImportResult r = lib.import(file, host);
    EXPECT_EQ(r.total, 0);
    // gtest evaluates the streamed message only when the check fails, so front() is called only on
    // a non-empty list.
    EXPECT_TRUE(host.questions.empty()) << host.questions.front();
    // texts that held double quotes were found again through the second look-up
    EXPECT_EQ(decisionLines(lib.log), std::vector<std::string>{});
    // The row counts are unchanged from before the import.
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Songs"), 2);
    EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates"), 2);
}
