/*
 * Tests the plain-text helpers that reports are built from. These helpers lay out items in
 * 14-character zones, format dates and stamps, and pad, cut or upper-case by character rather than
 * byte. The tests also cover the report file's CRLF lines, appending and write failures, and the
 * lookup of report types by the text the window shows.
 */
#include "reports/ReportText.h"
#include "reports/ReportTypes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace gv::reports;

namespace {

// Binary mode keeps every "\r\n" exactly as written, so the CRLF checks compare raw bytes.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(ReportText, PrintZones) {
    // Each item starts at the next multiple of 14 after the previous item ends. For example, a
    // 15-character item ends at 15, so the next item starts at 28 after 13 spaces.
    struct Case {
        std::vector<std::string> items;
        std::string line;
    } cases[] = {
        {{"a", "b"}, "a             b"},
        {{"abcdefghijklmn", "x"}, "abcdefghijklmnx"},                // 14 wide: fits its zone
        {{"abcdefghijklmno", "x"}, "abcdefghijklmno             x"}, // reaches into zone 2: pushed
        {{"", "x"}, "              x"}, // an empty item still takes its zone
        {{"a", "", "c"}, "a                           c"},
        {{"Zürich", "x"}, "Zürich        x"}, // characters, not bytes
        {{"only"}, "only"},
    };
    // Streaming the first item labels a failing case; every case has at least one item.
    for (const auto& c : cases)
        EXPECT_EQ(ZoneLine(c.items), c.line) << c.items.front();
}

TEST(ReportText, DateTextAndStamp) {
    // The day is padded to two digits, the month text to three characters and the year to four,
    // right-aligned, so 812 becomes " 812".
    EXPECT_EQ(DateText(5, "Jan", 1972), "05 Jan 1972");
    EXPECT_EQ(DateText(0, "", 1972), "00     1972");
    EXPECT_EQ(DateText(21, "May", 812), "21 May  812");
    // StampText takes year, month number and day and writes the month as its abbreviation.
    EXPECT_EQ(StampText({1972, 1, 5}), "05-Jan-1972");
    EXPECT_EQ(StampText({2026, 12, 13}), "13-Dec-2026");
}

TEST(ReportText, Masks) {
    EXPECT_EQ(AlignRight("7", 3), "  7");
    // AlignRight pads but never cuts a longer text.
    EXPECT_EQ(AlignRight("12345", 3), "12345"); // written whole
    EXPECT_EQ(AlignLeft("ab", 4), "ab  ");
    EXPECT_EQ(AlignLeft("Zü", 3), "Zü ");
    EXPECT_EQ(FirstChars("Zürich Hall", 3), "Zür");
    EXPECT_EQ(FirstChars("ab", 5), "ab");
    EXPECT_EQ(Upper("live at zürich"), "LIVE AT ZÜRICH");
}

// truncate empties the file first. Then two separate append handles show that a second open adds
// after the first one's lines.
TEST(ReportText, FileLinesEndInCrLfAndAppend) {
    gv::test::TempDir dir;
    std::string path = dir.file("r.txt");
    ASSERT_TRUE(ReportFile::truncate(path));
    {
        auto f = ReportFile::append(path);
        ASSERT_TRUE(f.ok());
        f->line("one");
        f->blank();
        f->zones({"a", "b"});
        // The handle is closed inside this scope so its lines are in the file before the second
        // open.
        EXPECT_TRUE(f->close());
    }
    auto g = ReportFile::append(path);
    ASSERT_TRUE(g.ok());
    g->line("two");
    EXPECT_TRUE(g->close());
    EXPECT_EQ(slurp(path), "one\r\n\r\na             b\r\ntwo\r\n");
}

TEST(ReportText, WriteFailureIsReported) {
    // Opening /dev/full succeeds but writes to it fail. A 64 KiB line makes the failure show up by
    // close, which must then return false.
    auto f = ReportFile::append("/dev/full");
    ASSERT_TRUE(f.ok());
    f->line(std::string(1 << 16, 'x'));
    EXPECT_FALSE(f->close());
    EXPECT_FALSE(ReportFile::append("/no/such/folder/r.txt").ok());
}

// The lookup ignores case and access-key ampersands. A kind with a sub-type that does not belong
// to it yields null.
TEST(ReportTypes, NamesAsTheWindowShowsThem) {
    const ReportType* t = FindReportType("recordings", "summary, ONE line");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->subType, 4);
    EXPECT_EQ(FindReportType("&Dates", "")->kind, ReportKind::Dates);
    EXPECT_EQ(FindReportType("cross reference", "XLS Xref")->output, Output::Folder);
    EXPECT_EQ(FindReportType("dates", "Text Xref"), nullptr);
    EXPECT_EQ(FindReportType("inquiry", ""), nullptr);
    auto subs = SubTypesOf(ReportKind::Recordings);
    ASSERT_EQ(subs.size(), 7u);
    EXPECT_STREQ(subs.front()->subTypeText, "Booklet listing"); // sorted by text
    // "&&" stands for one literal ampersand, and every single "&" is dropped, including a trailing
    // one.
    EXPECT_EQ(WithoutAccessKey("Rock && &Roll&"), "Rock & Roll");
}
