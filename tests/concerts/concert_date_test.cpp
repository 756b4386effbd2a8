/*
 * Unit tests for the date helpers: DateID sort keys built from day, month and year text, month
 * conversion, the field checks, calendar validation and the display texts. Most tests walk a table
 * of cases through one function and print the inputs when a case fails, so the failing row can be
 * found. They need no library; the last test feeds stored Values through dateParts.
 */
#include "concerts/ConcertDate.h"
#include "store/Database.h"

#include <gtest/gtest.h>

using namespace gv;

// The key is (year − 1900) × 10000 + month × 100 + day. For example, 15 Mar 1972 gives 72 × 10000
// + 300 + 15 = 720315, and 1 Jan 2001 gives 101 × 10000 + 101 = 1010101. A blank month counts as
// 0, and 31 Feb is not checked, so it gives 800231.
TEST(DateID, KeysFollowTheDigitsOfYearMonthAndDay) {
    struct Case {
        const char *day, *month, *year;
        int64_t key;
    } cases[] = {
        {"15", "Mar", "1972", 720315}, {"0", "Mar", "1972", 720300},  {"0", "", "1972", 720000},
        {"1", "Jan", "1900", 101},     {"1", "Jan", "2001", 1010101}, {"31", "Dec", "1999", 991231},
        {"1", "Jan", "2000", 1000101}, {"0", "", "2000", 1000000},    {"31", "Feb", "1980", 800231},
    };
    for (const auto& c : cases) {
        auto key = MakeDateID({c.day, c.month, c.year});
        ASSERT_TRUE(key) << c.day << " " << c.month << " " << c.year;
        EXPECT_EQ(*key, c.key) << c.day << " " << c.month << " " << c.year;
    }
}

// Because 2000 maps to 100 × 10000, keys keep rising across the century: 991231 < 1000000 (year
// 2000, day and month unknown) < 1000101.
TEST(DateID, CenturyBoundarySortsLastCenturyFirst) {
    auto dec99 = MakeDateID({"31", "Dec", "1999"});
    auto jan00 = MakeDateID({"1", "Jan", "2000"});
    auto unknown00 = MakeDateID({"0", "", "2000"});
    EXPECT_LT(*dec99, 1000000);
    EXPECT_GE(*jan00, 1000000);
    EXPECT_LT(*dec99, *unknown00);
    EXPECT_LT(*unknown00, *jan00);
}

// A blank month still gives a key, but a blank day or year gives none.
TEST(DateID, NoKeyWithoutDayOrYear) {
    EXPECT_FALSE(MakeDateID({"", "Mar", "1972"}));
    EXPECT_FALSE(MakeDateID({"15", "Mar", ""}));
}

// MakeDateID does not normalise case, so "MAR" counts as month 0: 72 × 10000 + 0 + 5 = 720005. The
// problem is reported only through DateIDMonthWarning.
TEST(DateID, UnconvertibleMonthCountsAsZeroWithMessage) {
    const DateParts parts{"5", "MAR", "1972"};
    auto key = MakeDateID(parts);
    EXPECT_EQ(*key, 720005);
    Status message = DateIDMonthWarning(parts);
    EXPECT_FALSE(message.ok);
    EXPECT_EQ(message.message, "Could not convert month MAR");
    EXPECT_EQ(message.title, "ConvtMonth");
    // No warning when the month converts, is blank, or no key is made.
    for (const DateParts& quiet : {DateParts{"5", "Mar", "1972"}, DateParts{"5", "", "1972"},
                                   DateParts{"", "MAR", "1972"}, DateParts{"5", "MAR", ""}})
        EXPECT_TRUE(DateIDMonthWarning(quiet).ok) << quiet.day << quiet.month << quiet.year;
}

// Only the twelve kMonthAbbrevs, spelled exactly, map to 1–12. Other case, full names, prefixes
// and the empty text all fail with a message that ends with the input.
TEST(ConvtMonth, ExactAbbreviationsOnly) {
    for (int i = 0; i < 12; ++i) {
        auto m = ConvtMonth(kMonthAbbrevs[i]);
        ASSERT_TRUE(m);
        EXPECT_EQ(*m, i + 1);
    }
    for (const char* bad : {"jan", "January", "Ja", ""}) {
        auto m = ConvtMonth(bad);
        EXPECT_FALSE(m) << bad;
        EXPECT_EQ(m.status().message, std::string("Could not convert month ") + bad);
    }
}

// Days 0–31 are accepted, with or without a leading zero, and blank is accepted too. Signs,
// decimals and trailing letters are refused.
TEST(PartChecks, Day) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"", true},    {"0", true},   {"1", true},  {"31", true},   {"07", true},
                 {"32", false}, {"-1", false}, {"x", false}, {"1.5", false}, {"3a", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckDay(c.text), c.ok) << '"' << c.text << '"';
}

// CheckMonth rewrites its argument to an upper-case first letter and lower case after it, even
// when it refuses: "xyz" becomes "Xyz". After that, only a three-letter abbreviation is accepted.
TEST(PartChecks, MonthIsNormalised) {
    struct Case {
        const char* text;
        bool ok;
        const char* after;
    } cases[] = {
        {"", true, ""},       {"Mar", true, "Mar"},    {"MAR", true, "Mar"},
        {"mAR", true, "Mar"}, {"mar", true, "Mar"},    {"March", false, "March"},
        {"Ma", false, "Ma"},  {"Marc", false, "Marc"}, {"xyz", false, "Xyz"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(CheckMonth(text), c.ok) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
}

// The year must be blank or exactly four digits from 1900 to 2099. A leading space or a two-digit
// year is refused.
TEST(PartChecks, Year) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"", true},       {"1900", true},  {"1972", true}, {"2099", true},
                 {"1899", false},  {"2100", false}, {"72", false},  {" 999", false},
                 {"19720", false}, {"19x2", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckYear(c.text), c.ok) << '"' << c.text << '"';
}

// All three parts must be present and form a real day. 29 Feb passes in 2000 but not in 1900, and
// day 0 and 31 Apr are refused.
TEST(CalendarDate, OnlyFullValidDates) {
    struct Case {
        const char *day, *month, *year;
        const char* iso; // nullptr: no calendar date
    } cases[] = {
        {"15", "Mar", "1972", "1972-03-15"}, {"29", "Feb", "2000", "2000-02-29"},
        {"29", "Feb", "1900", nullptr},      {"31", "Feb", "1980", nullptr},
        {"0", "Mar", "1972", nullptr},       {"15", "", "1972", nullptr},
        {"15", "Mar", "", nullptr},          {"31", "Apr", "1972", nullptr},
        {"1", "Jan", "1925", "1925-01-01"},
    };
    for (const auto& c : cases) {
        auto d = calendarDate({c.day, c.month, c.year});
        if (c.iso) {
            ASSERT_TRUE(d) << c.iso;
            EXPECT_EQ(d->iso(), c.iso);
        } else {
            EXPECT_FALSE(d) << c.day << " " << c.month << " " << c.year;
        }
    }
}

// In ColumnText the day is padded to two digits and a blank month to three spaces, so unknown 1972
// becomes "00" + " " + "   " + " " + "1972". The optional separator replaces only the space before
// the year.
TEST(DisplayTexts, FourForms) {
    DateParts hall{"15", "Mar", "1972"};
    EXPECT_EQ(ListText(hall, "City Hall"), "15 Mar 1972  City Hall");
    EXPECT_EQ(ShortText(hall), "15 Mar 1972");
    EXPECT_EQ(CopyText(hall, "City Hall"), "15-Mar-1972  City Hall");
    EXPECT_EQ(ColumnText(hall), "15 Mar 1972");
    EXPECT_EQ(ColumnText(hall, "\t"), "15 Mar\t1972");

    DateParts unknown{"0", "", "1972"};
    EXPECT_EQ(ListText(unknown, "Studio"), "0  1972  Studio");
    EXPECT_EQ(CopyText(unknown, "Studio"), "0--1972  Studio");
    EXPECT_EQ(ColumnText(unknown), "00     1972");
    EXPECT_EQ(ColumnText({"5", "Jan", "1972"}), "05 Jan 1972");
}

// A NULL month reads as empty text, which leaves two spaces between day and year.
TEST(DisplayTexts, StoredRowPartsReadNullAsEmpty) {
    DateParts p = dateParts(Value(5), Value(), Value(1972));
    EXPECT_EQ(ShortText(p), "5  1972");
}
