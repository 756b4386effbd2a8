/*
 * Tests the web and MP3 listing writers against the concert library fixture. Each test runs a
 * writer through WriterRun and reads back the written file, then compares it line for line or
 * searches it for fragments. Expected lines end in CRLF. Before some runs, library rows are
 * rewritten with SQL to check three things: which recordings are listed, how concerts without a
 * reported recording are marked wanted, and that stored values pass through HtmlEscape. The last
 * test covers a stopped run, failures opening the output or the library, and the report table
 * entries that point at both writers.
 */
#include "ConcertLibrary.h"
#include "HtmlCheck.h"
#include "reports/RecordingReports.h"
#include "reports/ReportTypes.h"
#include "reports/WebListing.h"

#include <gtest/gtest.h>

using namespace gv::reports;
using gv::test::ConcertLibrary;
using gv::test::crlf;
using gv::test::readFile;
using gv::test::StopAfter;
using gv::test::WriterRun;

namespace {

// The head element every page opens with, declaring the page as UTF-8; expected pages embed it
// verbatim.
const char* const kHead =
    "<HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\"></HEAD>";

} // namespace

TEST(WebListing, ToursWithOwnedRecordingsAndWantedConcerts) {
    WriterRun run;
    auto& lib = run.lib;
    // Leeds Tapes 1: tracks 3:30 + 4:45 + 2:10 at Leeds; volume 2 has no
    // track there and shows its TDT. Rock & Roll's only recording is marked
    // not to report, so the concert reads as wanted; Brussels has none.
    EXPECT_EQ(run.text(WriteWebListing),
              crlf({"<HTML>", kHead, "<BODY>", "<H2>Tester listing, last updated 05-Jan-2027</H2>",
                    "<P><FONT SIZE=-1>", "</FONT></P>", "<H3>Spring Tour</H3>", "<P><FONT SIZE=-1>",
                    "<B>05 Mar 1972\tCity Hall, Leeds</B><BR>",
                    ">>Leeds Tapes, #LT-1, Vol 1/2, 10:25, A, CDR<BR>",
                    ">>Leeds Tapes, Vol 2/2, 40:00, CDR<BR>",
                    "<B>**07 Mar 1972\tRock &amp; Roll &lt;Live&gt; - ! Wanted !</B><BR>",
                    "</FONT></P>", "<H3>Winter Tour</H3>", "<P><FONT SIZE=-1>",
                    "<B>**12 Nov 1972\tOlympia, Paris - ! Wanted !</B><BR>", "</FONT></P>",
                    "</BODY>", "</HTML>"}));

    // Included, the marked recording is listed, escaped like every text.
    lib.db->exec("UPDATE Recordings SET Title = 'Gem \"A\" & <B>' WHERE [ID rec] = ?", lib.hidden);
    // The second run writes to the same output, so it is emptied first and the text read back
    // holds only the new page.
    ASSERT_TRUE(ReportFile::truncate(run.out));
    // With includeExcluded the recording marked not to report is listed, so the concert loses its
    // "**" prefix and "- ! Wanted !" suffix.
    ReportJob job = lib.job(run.out);
    job.includeExcluded = true;
    std::string text = run.text(WriteWebListing, job);
    // Both lines are searched as one string, so the recording must follow its concert directly;
    // the title's quotes, ampersand and angle brackets all come out as entities.
    EXPECT_NE(text.find("<B>07 Mar 1972\tRock &amp; Roll &lt;Live&gt;</B><BR>\r\n"
                        ">>Gem &quot;A&quot; &amp; &lt;B&gt;, Vol 1/1, Tape<BR>\r\n"),
              std::string::npos)
        << text;
}

TEST(WebListing, EveryValueIsEscapedAndThePageIsWellFormed) {
    WriterRun run;
    auto& lib = run.lib;
    // Values as a converted or imported library may hold them.
    lib.db->exec("UPDATE Dates SET Month = '<script>alert(9)</script>' WHERE [ID date] = ?",
                 lib.leeds);
    lib.db->exec("UPDATE Recordings SET Vol = '<b>2', [of vols] = '2&3' WHERE [ID rec] = ?",
                 lib.tapes2);
    lib.db->exec("UPDATE Tours SET [Tour name] = '</H3><script>x</script>' WHERE [ID Tour] = ?",
                 lib.winter);
    // An empty My Source counts as none: the bootleg is not the collector's.
    lib.db->exec("UPDATE Recordings SET MyType = '' WHERE [ID rec] = ?", lib.bootleg);
    std::string page = run.text(WriteWebListing);

    // CheckHtml parses the written file. An empty error string means it is well formed, and tags
    // lists the tag names found, so a raw <script> or <b> from the data would add to that list.
    gv::test::HtmlCheck html = gv::test::CheckHtml(run.out);
    EXPECT_EQ(html.errors, "") << page;
    EXPECT_EQ(html.tags, "b body br font h2 h3 head html meta p") << page;
    // html.text is the decoded page text, so an escaped value reads back exactly as stored.
    EXPECT_NE(html.text.find("05 <script>alert(9)</script> 1972\tCity Hall, Leeds"),
              std::string::npos)
        << html.text;
    EXPECT_NE(html.text.find(">>Leeds Tapes, Vol <b>2/2&3, 40:00, CDR"), std::string::npos)
        << html.text;
    EXPECT_NE(html.text.find("</H3><script>x</script>"), std::string::npos) << html.text;
    // With an empty MyType the bootleg is not listed, and the Paris concert it covered still reads
    // as wanted.
    EXPECT_EQ(page.find("Paris Bootleg"), std::string::npos) << page;
    EXPECT_NE(page.find("<B>**12 Nov 1972\tOlympia, Paris - ! Wanted !</B><BR>"), std::string::npos)
        << page;
    // No listed line ends with a comma separator just before <BR>.
    EXPECT_EQ(page.find(", <BR>"), std::string::npos) << page;
}

TEST(WebListing, EscapeAndTimeSum) {
    // Single quotes become &#39; as well as double quotes becoming &quot;.
    EXPECT_EQ(HtmlEscape("Rock & Roll <Live> \"x\" 'y'"),
              "Rock &amp; Roll &lt;Live&gt; &quot;x&quot; &#39;y&#39;");
    struct Case {
        const char* total;
        const char* time;
        const char* sum;
    } cases[] = {
        {"00:00", "3:30", "03:30"},  {"03:30", "4:45", "08:15"}, {"08:15", "live", "08:15"},
        {"99:30", "1:40", "101:10"}, {"00:00", ":", "00:00"},
    };
    // AddTrackTime adds an m:ss time to an mm:ss total, e.g. 03:30 + 4:45 = 8:15, written "08:15".
    // Minutes may pass two digits: 99:30 + 1:40 = 101:10. A time that does not parse ("live", ":")
    // leaves the total unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(AddTrackTime(c.total, c.time), c.sum) << c.total << " + " << c.time;
}

TEST(Mp3Listing, OneLinePerConcertAndSource) {
    WriterRun run;
    // The bootleg's source is on hard disk: no CD number though CDVol holds one.
    EXPECT_EQ(run.text(WriteMp3Listing),
              crlf({"Tester MP3 file listing, last updated 05-Jan-2027", "",
                    "05 Mar 1972\tCity Hall, Leeds - 1/1 Paris Bootleg",
                    "05 Mar 1972\tCity Hall, Leeds, on CD #MP3-07, 128 kbps - 1/2 Leeds Tapes",
                    "12 Nov 1972\tOlympia, Paris - 1/1 Paris Bootleg", "", ""}));
}

TEST(WebListing, StopFailuresAndTable) {
    ConcertLibrary lib;
    for (ReportWriterFn writer : {WriteWebListing, WriteMp3Listing}) {
        // A run the progress stops is not an error: the result is ok but holds false, and the page
        // has no closing </HTML>.
        StopAfter progress(1);
        std::string out = lib.dir.file("x.txt");
        auto r = writer(lib.job(out), progress);
        ASSERT_TRUE(r.ok());
        EXPECT_FALSE(*r);
        EXPECT_EQ(readFile(out).find("</HTML>"), std::string::npos);
    }
    struct Case {
        ReportWriterFn writer;
        const char* title;
        const char* sub;
    } cases[] = {{WriteWebListing, "Web List Report error", "Web listing"},
                 {WriteMp3Listing, "MP3 List Report error", "MP3 listing"}};
    for (const auto& c : cases) {
        StopAfter progress;
        // An output path in a directory that does not exist fails with "Bad File Name", the path
        // and the system's error text, under a title specific to each report.
        std::string bad = lib.dir.file("none/x.txt");
        auto r = c.writer(lib.job(bad), progress);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.status().message, "Bad File Name - " + bad + " (No such file or directory)");
        EXPECT_EQ(r.status().title, c.title);
        ReportJob job = lib.job(lib.dir.file("x.txt"));
        // A library path that cannot be opened fails under the shared "Database error" title
        // instead.
        job.libraryPath = lib.dir.file("missing.mdb");
        r = c.writer(job, progress);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.status().message,
                  "Cannot open database " + job.libraryPath + " (File not found)");
        EXPECT_EQ(r.status().title, "Database error");
        // The report table's entry under Recordings points at the same writer function that was
        // run.
        EXPECT_EQ(FindReportType("Recordings", c.sub)->writer, c.writer);
    }
}
