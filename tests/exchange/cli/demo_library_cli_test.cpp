// The demo library as ./run.sh makes it on first start (scripts/demo-library.sh):
// its own recordings carry a My Source, so their concerts show the Own mark;
// its recorded concerts belong to a tour, so the web listing lists them; its
// studio and interview dates have those boxes ticked.
#include "store/Database.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace gv;

namespace {

const std::string kRepo = std::string(GV_TEST_DATA_DIR) + "/../..";

struct DemoLibrary {
    test::TempDir dir;
    std::string d = dir.path();
    test::CliRun made =
        test::runProgram("/bin/bash", {kRepo + "/scripts/demo-library.sh", d, GV_CLI_PATH});
    std::unique_ptr<Database> db;
    DemoLibrary() {
        for (const auto& e : std::filesystem::directory_iterator(d)) {
            const std::string name = e.path().filename().string();
            if (made.exitCode == 0 && name.ends_with(".MDB") && name != "GVMODEL.MDB")
                db = Database::open(e.path().string());
        }
    }
};

} // namespace

TEST(DemoLibrary, OwnRecordingsMarkTheirConcertsAndTheirTourIsListed) {
    DemoLibrary demo;
    ASSERT_EQ(demo.made.exitCode, 0) << demo.made.err;
    ASSERT_TRUE(demo.db);
    auto& db = *demo.db;

    // Every concert with a recording is on a tour, and the Own mark shows
    // where one of its recordings has a My Source.
    std::map<std::string, std::string> marks; // details -> Rec Own, tour
    auto q = db.query("SELECT d.Details, d.Rec || d.Own, t.[Tour name] FROM Dates d"
                      " LEFT JOIN Tours t ON d.[Tour id] = t.[ID Tour]"
                      " WHERE d.[ID date] IN (SELECT [ID date] FROM [Rec-Dates])");
    while (q.step())
        marks[q.getText(0)] = q.getText(1) + " " + q.getText(2);
    EXPECT_EQ(marks, (std::map<std::string, std::string>{
                         {"Paradiso, Amsterdam", "** First European Tour"},
                         {"Tivoli, Utrecht - early show", "** First European Tour"},
                         {"Tivoli, Utrecht - late show", "** First European Tour"}}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Recordings WHERE MyType <> ''").toInt(), 3);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Dates WHERE Own = '*'").toInt(), 3);

    // The session and interview dates have their boxes ticked.
    EXPECT_EQ(db.scalar("SELECT group_concat(Details, '; ') FROM Dates WHERE Studio = -1"
                        " ORDER BY DateID")
                  .toText(),
              "Studio session, Blackwater Barn; BBC radio session");
    EXPECT_EQ(
        db.scalar("SELECT group_concat(Details, '; ') FROM Dates WHERE Interview = -1").toText(),
        "Interview, BBC Radio Scotland");

    // The web listing lists the tour with the owned recordings of its concerts.
    const std::string page = demo.d + "listing.htm";
    auto listing = test::runCli(
        {"--dir", demo.d, "report", "Marigold Vance", "Recordings", "Web listing", page});
    ASSERT_EQ(listing.exitCode, 0) << listing.err << listing.out;
    const std::string html = test::readFile(page);
    EXPECT_NE(html.find("<H3>First European Tour</H3>"), std::string::npos) << html;
    EXPECT_NE(html.find(">>Live at the Paradiso, #MV-001, Vol 1/1"), std::string::npos) << html;
    EXPECT_NE(html.find(">>Tivoli Nights, Vol 2/2"), std::string::npos) << html;
}
