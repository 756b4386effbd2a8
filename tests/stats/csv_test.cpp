/*
 * Checks how fields are quoted for CSV, how CsvText and TabText turn a Table into text, and how a
 * library's song table comes out as CSV.
 */
#include "stats/Csv.h"
#include "stats/SongStats.h"
#include "stats/StatsLibrary.h"

#include <gtest/gtest.h>

namespace gv::stats {
namespace {

TEST(Csv, QuotesFieldsWithCommaQuoteOrLineBreak) {
    // A field is quoted only when it holds a comma, a quote, CR or LF, and its quotes are doubled.
    // Semicolons, tabs and UTF-8 bytes pass unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"Plain", "Plain"},
        {"", ""},
        {"Red, White", "\"Red, White\""},
        {"Say \"Hi\"", "\"Say \"\"Hi\"\"\""},
        {"Two\nlines", "\"Two\nlines\""},
        {"Return\r", "\"Return\r\""},
        {"Caf\xc3\xa9 ; tab\t", "Caf\xc3\xa9 ; tab\t"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(csvField(in), out) << in;
}

TEST(Csv, WritesHeaderAndRowsWithCrLf) {
    Table t;
    t.columns = {{"Song", ColumnKind::Text}, {"Played", ColumnKind::Number}};
    t.rows = {{"A, B", "2"}, {"\"Q\"", ""}};
    EXPECT_EQ(CsvText(t), "Song,Played\r\n\"A, B\",2\r\n\"\"\"Q\"\"\",\r\n");
    t.rows.push_back({"Tab\there", "1"});
    // Tab text never quotes a field, turns a tab inside a field into a space and ends each line
    // with LF alone.
    EXPECT_EQ(TabText(t), "Song\tPlayed\nA, B\t2\n\"Q\"\t\nTab here\t1\n");
}

TEST(Csv, SongTableOfALibraryKeepsAwkwardTitlesInOneField) {
    test::StatsLibrary lib;
    const int64_t id = lib.song("Say \"Hi\", Joe");
    lib.live(lib.c8, id, 3);
    auto songs = SongStatistics(*lib.db);
    ASSERT_TRUE(songs.ok());
    const std::string csv = CsvText(SongTable(*songs));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "Song,Played,First,Last,Since last,Longest gap,Gap days,Gap from,Gap to,Opened,"
              "Closed,In medley,Own recordings");
    // The new song's only play is the last position at c8, so it closed once, has no gap figures
    // and has 0 concerts since.
    EXPECT_NE(csv.find("\r\n\"Say \"\"Hi\"\", Joe\",1,1993-03-03,1993-03-03,0,,,,,0,1,0,0\r\n"),
              std::string::npos);
}

} // namespace
} // namespace gv::stats
