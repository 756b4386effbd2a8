/*
 * Tests the builders of clipboard text for dates, tours and the recordings linked to a date. Lines
 * end in CRLF and fields are separated by tabs. The date list builder also takes a progress
 * callback, a cancel callback and a size limit, and the tests check the text it keeps in each
 * case.
 */
#include "concerts/DateClipboard.h"

#include <gtest/gtest.h>

using namespace gv;

namespace {

DateListRow row(const char* d, const char* m, const char* y, const char* details) {
    DateListRow r;
    r.parts = {d, m, y};
    r.details = details;
    return r;
}

} // namespace

// The details copy is the copy text, then an "On Tour:" line, then "\r\n\n" and the notes. An
// empty tour end date still leaves " - " in the text.
TEST(DateClipboard, DetailsTexts) {
    EXPECT_EQ(DateDetailsCopy({"15", "Mar", "1972"}, "City Hall", "01-Mar-72 - 31-Mar-72  Spring",
                              "Great show"),
              "15-Mar-1972  City Hall\r\nOn Tour:  01-Mar-72 - 31-Mar-72  Spring\r\n\nGreat show");
    EXPECT_EQ(TourDetailsCopy("Spring", "01-Mar-72", "", "n"), "Spring  01-Mar-72 - \r\nn");
}

// The first of 20 rows has an unknown month, so its column text is "00" plus four spaces. The 46
// characters checked are the 24-character header, that 20-character row and the "02" of the next
// row. Progress goes from 0% to 100% in tens, and then an empty status clears it.
TEST(DateClipboard, DateListWithProgressAndTotal) {
    std::vector<DateListRow> rows;
    for (int i = 1; i <= 20; ++i)
        rows.push_back(row(std::to_string(i).c_str(), "Mar", "1972", "Hall"));
    rows[0] = row("0", "", "1972", "Studio");
    std::vector<std::string> statuses;
    ListCopy c = DateListCopy(rows, [&](const std::string& s) { statuses.push_back(s); });
    EXPECT_FALSE(c.cancelled);
    EXPECT_EQ(c.text.substr(0, 46), "Concert Date Listing\r\n\r\n00    \t1972\tStudio\r\n02");
    EXPECT_NE(c.text.find("\r\n20 Mar\t1972\tHall\r\n\r\nTotal number of records:  20"),
              std::string::npos);
    // No line break follows the total line.
    EXPECT_TRUE(c.text.ends_with("Total number of records:  20"));
    const std::string p = "Copying date list to clipboard (ESC to cancel) ";
    std::vector<std::string> expected{p + "0% ..."};
    for (int t = 1; t <= 10; ++t)
        expected.push_back(p + std::to_string(t) + "0% ...");
    expected.push_back("");
    EXPECT_EQ(statuses, expected);
}

// The cancel callback returns true twice and then false. The text keeps the three rows written by
// then and gets no total line.
TEST(DateClipboard, CancelledListHasNoTotal) {
    std::vector<DateListRow> rows(5, row("1", "Jan", "2001", "X"));
    int asked = 0;
    ListCopy c = DateListCopy(rows, {}, [&] { return ++asked < 3; });
    EXPECT_TRUE(c.cancelled);
    EXPECT_EQ(c.text,
              "Concert Date Listing\r\n\r\n01 Jan\t2001\tX\r\n01 Jan\t2001\tX\r\n01 Jan\t2001\tX");
}

// With a limit of 50, the text stops after the first row (24 + 13 = 37 characters). That row's
// line break and the next row would bring it to 52.
TEST(DateClipboard, LimitKeepsWhatWasBuilt) {
    std::vector<DateListRow> rows(5, row("1", "Jan", "2001", "X"));
    ListCopy c = DateListCopy(rows, {}, {}, 50);
    EXPECT_TRUE(c.truncated);
    EXPECT_EQ(c.text, "Concert Date Listing\r\n\r\n01 Jan\t2001\tX");
    EXPECT_EQ(clipboardLimitMessage().title, "Limit reached!");
}

// A tour with no dates ends in a single tab, and a tour with only a start date has no trailing
// tab. In the related list, Vol is shown as vol/ofVols, and My Source (myType) comes before Source
// (type).
TEST(DateClipboard, TourAndRelatedLists) {
    std::vector<TourRecord> tours{
        {1, "Radio", std::nullopt, std::nullopt, ""},
        {2, "Open", parseIsoDate("1925-03-01"), std::nullopt, ""},
        {3, "Europe", parseIsoDate("2005-05-01"), parseIsoDate("2005-06-30"), ""},
    };
    EXPECT_EQ(TourListCopy(tours).text,
              "Tour\tStart date\tEnd date\r\n\r\nRadio\t\r\nOpen\t01-Mar-1925"
              "\r\nEurope\t01-May-2005\t30-Jun-2005");

    RelatedRecording r;
    r.vol = "1";
    r.ofVols = "2";
    r.title = "Live";
    r.cdNo = "CD 7";
    r.maker = "Label";
    r.type = "Aud";
    r.myType = "CDR";
    r.issue = "Boot";
    r.status = "Have";
    EXPECT_EQ(RelatedListCopy({"15", "Mar", "1972"}, "Hall", {r}).text,
              "Recordings for date: 15-Mar-1972  Hall\r\n\n"
              "Vol\tTitle\tCD #\tLabel\tMy Source\tSource\tIssue\tStatus\r\n"
              "1/2\tLive\tCD 7\tLabel\tCDR\tAud\tBoot\tHave\r\n");
}
