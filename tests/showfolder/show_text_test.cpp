/*
 * Checks the show-text parsers against text written the way collectors label shows. FindShowDate
 * pulls a date out of free text, and ParseTrackLine splits one track line into disc, track, title,
 * length and segue. DecodeShowText turns raw bytes into UTF-8, and ParseShowText applies these
 * over a whole info file to find the date, venue, source lines and tracks. Each table-driven case
 * streams its input into the failure message, so a failing row names itself.
 */
#include "showfolder/ShowText.h"

#include <gtest/gtest.h>

using namespace gv;

TEST(ShowText, DatesInTheFormsCollectorsWrite) {
    struct Case {
        const char* text;
        int year, month, day;
    } cases[] = {
        {"1977-05-08", 1977, 5, 8},
        {"Barton Hall 1977.05.08", 1977, 5, 8},
        {"05/08/77", 1977, 5, 8},
        {"05/08/1977 Ithaca", 1977, 5, 8},
        {"8 May 1977", 1977, 5, 8},
        {"8th May, 1977", 1977, 5, 8},
        {"May 8, 1977", 1977, 5, 8},
        {"77-05-08", 1977, 5, 8},
        {"gd1977-05-08.sbd.flac16", 1977, 5, 8},
        {"mv88-02-20", 1988, 2, 20},
        {"mv2003-11-02.aud", 2003, 11, 2},
        {"ph03-11-02", 2003, 11, 2},
        {"Sunday, 20 February 1988 - Paradiso", 1988, 2, 20},
    };
    for (const Case& c : cases) {
        auto d = FindShowDate(c.text);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(*d, (ShowDate{c.year, c.month, c.day})) << c.text;
    }
    // The rejects include an impossible month and day and a 31st of February, so a match must also
    // be a real calendar date. Bare numbers such as sample rates must not pass for a date.
    for (const char* none :
         {"no date here", "1977-13-40", "flac16 24bit 44100", "31/02/77", "track 12"})
        EXPECT_FALSE(FindShowDate(none)) << none;
    // dateId packs yy*10000 + mm*100 + dd and adds 1000000 for the 2000s, so 2002-03-15 gives
    // 1000000 + 20000 + 300 + 15 = 1020315.
    EXPECT_EQ((ShowDate{1977, 5, 8}).dateId(), 770508);
    EXPECT_EQ((ShowDate{2002, 3, 15}).dateId(), 1020315);
}

TEST(ShowText, TrackLines) {
    struct Case {
        const char* line;
        int disc, track;
        const char* title;
        int seconds;
        bool segue;
    } cases[] = {
        {"d1t01 - Scarlet Begonias", 1, 1, "Scarlet Begonias", -1, false},
        {"d2t03. Morning Dew [12:41]", 2, 3, "Morning Dew", 761, false},
        {"01. Promised Land [7:12]", 0, 1, "Promised Land", 432, false},
        {"1-01 Help On The Way ->", 1, 1, "Help On The Way", -1, true},
        {"2-04 Slipknot! > 7:35", 2, 4, "Slipknot!", 455, true},
        {"03 Franklin's Tower (9:10) ->", 0, 3, "Franklin's Tower", 550, true},
        {"t07 Estimated Prophet", 0, 7, "Estimated Prophet", -1, false},
        {"12) Lantern Road 1:02:03", 0, 12, "Lantern Road", 3723, false},
        {"04 - Salt and Ember >", 0, 4, "Salt and Ember", -1, true},
    };
    // Disc 0 means the line names no disc, and seconds -1 means it carries no length. Times count
    // as minutes and seconds or as hours, minutes and seconds, so [12:41] is 761 and 1:02:03 is
    // 3723. A trailing -> or > sets segue.
    for (const Case& c : cases) {
        auto t = ParseTrackLine(c.line);
        ASSERT_TRUE(t) << c.line;
        EXPECT_EQ(t->disc, c.disc) << c.line;
        EXPECT_EQ(t->track, c.track) << c.line;
        EXPECT_EQ(t->title, c.title) << c.line;
        EXPECT_EQ(t->seconds, c.seconds) << c.line;
        EXPECT_EQ(t->segue, c.segue) << c.line;
    }
    // Lineage with > arrows, a bare number, a date line and a total time must not be read as
    // tracks, even though each holds pieces a track line can have.
    for (const char* none : {"Source: SBD > Reel > DAT", "16 bit 44.1 kHz", "8 May 1977",
                             "1977-05-08 Barton Hall", "Total time 74:05", "", "12"})
        EXPECT_FALSE(ParseTrackLine(none)) << none;
}

TEST(ShowText, EncodingsBecomeUtf8) {
    // UTF-16 LE and BE with a byte-order mark, Windows-1252, UTF-8 with a mark.
    std::string le("\xFF\xFE"
                   "C\0a\0f\0\xE9\0",
                   10);
    // As with le, the explicit length of 10 keeps the embedded zero bytes; without it the string
    // would end at the first one.
    std::string be("\xFE\xFF"
                   "\0C\0a\0f\0\xE9",
                   10);
    EXPECT_EQ(DecodeShowText(le), "Caf\xC3\xA9");
    EXPECT_EQ(DecodeShowText(be), "Caf\xC3\xA9");
    // Text with no mark is read as Windows-1252, so each high byte grows into a multi-byte UTF-8
    // sequence.
    EXPECT_EQ(DecodeShowText("Caf\xE9 \x93quoted\x94"),
              "Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D");
    EXPECT_EQ(DecodeShowText("\xEF\xBB\xBF"
                             "Caf\xC3\xA9"),
              "Caf\xC3\xA9");
    // An odd byte count and a lone surrogate do not break the reading.
    std::string odd("\xFF\xFE"
                    "A\0\x00\xD8"
                    "B",
                    7);
    // Only the first character is checked. The 7-byte input ends in half a unit after a lone
    // surrogate, and the decoder must still return what it read before that.
    EXPECT_EQ(DecodeShowText(odd).substr(0, 1), "A");
}

TEST(ShowText, HeaderVenueSourceAndDiscs) {
    // The expected venue is the two lines after the date line joined with a comma. Both the Source
    // and Lineage lines are kept, and the tracks under the CD 1 and Disc 2: headings take those
    // disc numbers because their own lines name none.
    auto st = ParseShowText("Marigold Vance\r\n"
                            "February 20, 1988\r\n"
                            "Paradiso\r\n"
                            "Amsterdam, NL\r\n"
                            "\r\n"
                            "Source: FM > Cassette > CD\r\n"
                            "Lineage: CD > EAC > FLAC\r\n"
                            "\r\n"
                            "CD 1\r\n"
                            "01. Lantern Road [3:58]\r\n"
                            "02. Salt and Ember ->\r\n"
                            "Disc 2:\r\n"
                            "01. Blackwater Side\r\n");
    ASSERT_TRUE(st.date);
    EXPECT_EQ(st.date->dateId(), 880220);
    EXPECT_EQ(st.venue, "Paradiso, Amsterdam, NL");
    ASSERT_EQ(st.sourceLines.size(), 2u);
    EXPECT_EQ(st.sourceLines[0], "Source: FM > Cassette > CD");
    ASSERT_EQ(st.tracks.size(), 3u);
    EXPECT_EQ(st.tracks[1].disc, 1);
    EXPECT_TRUE(st.tracks[1].segue);
    EXPECT_EQ(st.tracks[2].disc, 2);
    EXPECT_EQ(st.tracks[2].title, "Blackwater Side");

    // A Venue: line wins over text after the date on the header line. Without one, the text after
    // the date and its dash or colon becomes the venue.
    auto one = ParseShowText("1986-03-14 The Crown, Leeds\nVenue: The Crown Hotel\n");
    EXPECT_EQ(one.venue, "The Crown Hotel");
    auto rest = ParseShowText("Marigold Vance 1986-03-14 - The Crown, Leeds\n");
    EXPECT_EQ(rest.venue, "The Crown, Leeds");
    auto weekday = ParseShowText("Sunday, 20 February 1988: Paradiso, Amsterdam\n");
    EXPECT_EQ(weekday.venue, "Paradiso, Amsterdam");
}
