/*
 * Tests the tour matrix writer, which writes one tab-separated CRLF text file per tour into a
 * checked folder. Each file has a title line, a row of concert dates and venues, one row per song
 * with cells per concert, and a last row of recording notes. Notes longer than a cell are split
 * and carried on in repeated columns for the same concert. The run checks the folder first and
 * asks one question about existing files. It advances progress and can stop after any tour, and it
 * reports database errors as a failed status.
 */
#include "ConcertLibrary.h"
#include "reports/ReportRun.h"
#include "reports/ReportTypes.h"
#include "reports/TourMatrix.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace gv::reports;
using gv::test::ConcertLibrary;
using gv::test::crlf;
using gv::test::readFile;
using gv::test::StopAfter;

TEST(TourMatrix, OneFilePerTourWithPositionsMarksAndNotes) {
    ConcertLibrary lib;
    StopAfter progress;
    auto before = std::filesystem::current_path();
    // An ok result means no error. The value is true only when the run went through to the end,
    // and false when it was stopped or declined.
    auto r = WriteTourMatrix(lib.job(lib.dir.path()), progress);
    ASSERT_TRUE(r.ok()) << r.status().message;
    EXPECT_TRUE(*r);
    // The writer must leave the process's working directory as it found it.
    EXPECT_EQ(std::filesystem::current_path(), before);
    // Alpha twice at Leeds; Delta only on an owned recording at Leeds; Beta
    // at the Rock & Roll concert on a recording of no status (not owned).
    EXPECT_EQ(readFile(lib.dir.file("04001.TXT")),
              crlf({"Spring Tour - Mar 1972",
                    "\t5-Mar-1972 City Hall, Leeds\t7-Mar-1972 Rock & Roll <Live>", "Alpha\t*1;3\t",
                    "Beta\t*2a\t!1", "Delta\t*\t2", "Gamma\t!2b\t",
                    "\tLeeds Tapes 1/2, Leeds Tapes 2/2 <=> Paris Bootleg\t <=> Hidden Gem"}));
    // Alpha was not played on the tour but is on a recording from Paris: a
    // row of its own at the end.
    EXPECT_EQ(readFile(lib.dir.file("04002.TXT")),
              crlf({"Winter Tour - Nov 1972", "\t12-Nov-1972 Olympia, Paris\t20-Nov-1972 Brussels",
                    "Delta\t\t1", "Gamma\t!1\t", "Alpha\t!\t", "\t <=> Paris Bootleg\t"}));
    // One advance per tour file here: two tours, two advances.
    EXPECT_EQ(progress.advanced, 2);
}

TEST(TourMatrix, LongNotesGoOnInAFurtherColumnForTheSameConcert) {
    ConcertLibrary lib;
    // With the spring tour gone, the winter tour is the only one and is written as 04001.
    lib.db->exec("DELETE FROM Tours WHERE [ID Tour] = ?", lib.spring);
    std::string full;
    // Thirty 16-character titles joined by ", " give 30*16 + 29*2 = 538 characters, plus " <=> "
    // makes 543. That is more than two 255-character cells, so the note needs three pieces.
    for (int i = 10; i < 40; ++i) { // 30 owned recordings of 16 characters
        std::string title = "Brussels Reel " + std::to_string(i);
        lib.link(lib.recording(title.c_str(), nullptr, 1, 1, "Own", "CD", nullptr, nullptr, 0),
                 lib.brussels);
        // This builds the expected note exactly as the writer joins it: titles separated by ", ",
        // then " <=> " with nothing after it.
        full += (full.empty() ? "" : ", ") + title;
    }
    full += " <=> ";
    StopAfter progress;
    ASSERT_TRUE(WriteTourMatrix(lib.job(lib.dir.path()), progress).ok());
    std::string text = readFile(lib.dir.file("04001.TXT"));
    // The Brussels concert heads three columns, one per piece of its note.
    EXPECT_NE(text.find("\t12-Nov-1972 Olympia, Paris\t20-Nov-1972 Brussels\t20-Nov-1972 "
                        "Brussels\t20-Nov-1972 Brussels\r\n"),
              std::string::npos)
        << text;
    // Song rows get empty cells under the added columns, so every row keeps the same width.
    EXPECT_NE(text.find("Delta\t\t1\t\t\r\n"), std::string::npos) << text; // empty added cells
    // Searching back from size-3 skips the final CRLF and finds the start of the last line. The
    // trailing CRLF is then cut off.
    std::string last = text.substr(text.rfind("\r\n", text.size() - 3) + 2);
    last.resize(last.size() - 2);
    std::vector<std::string> parts;
    size_t at = 0;
    // Splits on tabs by hand so empty cells are kept as empty strings.
    for (size_t tab = last.find('\t'); tab != std::string::npos; tab = last.find('\t', at)) {
        parts.push_back(last.substr(at, tab - at));
        at = tab + 1;
    }
    parts.push_back(last.substr(at));
    ASSERT_EQ(parts.size(), 5u); // the row title cell, Paris and three Brussels pieces
    EXPECT_EQ(parts[2] + parts[3] + parts[4], full);
    // The first two pieces end at a comma and fit the 255 limit; the titles are ASCII, so bytes
    // equal characters.
    for (int i : {2, 3}) {
        EXPECT_LE(parts[i].size(), 255u);
        EXPECT_EQ(parts[i].back(), ',');
    }
}

TEST(TourMatrix, SplitNoteAtLastCommaOrAtTheLimit) {
    // Each case covers one rule. No comma means a hard cut at 255. Otherwise the cut falls after
    // the last comma within the limit, and the rest keeps its leading space. Exactly 255
    // characters stay whole with an empty rest. The limit counts characters, so 250 "a" plus five
    // "é" (260 bytes) is kept.
    const std::string noComma(300, 'x');
    const std::string withComma = std::string(200, 'a') + ", " + std::string(100, 'b');
    const std::string commaLate = std::string(254, 'a') + "," + std::string(50, 'b');
    const std::string fits(255, 'z');
    const std::string accents = std::string(250, 'a') + "éééééé"; // 256 characters
    struct Case {
        std::string note, keep, rest;
    } cases[] = {
        {noComma, noComma.substr(0, 255), noComma.substr(255)},
        {withComma, std::string(200, 'a') + ",", " " + std::string(100, 'b')},
        {commaLate, std::string(254, 'a') + ",", std::string(50, 'b')},
        {fits, fits, ""},
        {accents, std::string(250, 'a') + "ééééé", "é"},
    };
    for (const auto& c : cases) {
        auto [keep, rest] = SplitMatrixNote(c.note);
        EXPECT_EQ(keep, c.keep);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(TourMatrix, FolderIsCheckedWithoutChangingTheWorkingDirectory) {
    gv::test::TempDir dir;
    std::string folder = dir.path(); // ends in '/'
    // A name without the trailing slash is accepted, and the checked folder comes back with the
    // slash added.
    std::string bare = folder.substr(0, folder.size() - 1);
    struct Case {
        std::string name;
        std::string folder; // empty: refused
    } cases[] = {
        {folder, folder},
        {bare, folder},
        // OUT is the folder itself, never the one above a file or missing folder.
        {folder + "report.txt", ""},
        {folder + "file.txt", ""},
        {folder + "missing/", ""},
        {folder + "no/such/report.txt", ""},
        {"x", ""},
        {"", ""},
    };
    // This makes the "file.txt" case name an existing file rather than a missing one.
    gv::test::writeFile(folder + "file.txt", "a file");
    auto before = std::filesystem::current_path();
    ConcertLibrary lib;
    // For every refused name, the writer itself fails with the same message and title before
    // writing anything.
    for (const auto& c : cases) {
        EXPECT_EQ(CheckReportFolder(c.name), c.folder) << c.name;
        if (!c.folder.empty()) continue;
        StopAfter progress;
        auto r = WriteTourMatrix(lib.job(c.name), progress);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.status().message, "Bad file/directory name");
        EXPECT_EQ(r.status().title, "Select directory");
    }
    EXPECT_EQ(std::filesystem::current_path(), before);
    // The first number is padded to two digits and the second to three, after the folder and
    // before ".TXT".
    EXPECT_EQ(TourMatrixFileName("/f/", 3, 12), "/f/03012.TXT");
}

TEST(TourMatrix, StopsAfterATourAndReportsOnlyItsDatabaseFailure) {
    ConcertLibrary lib;
    StopAfter progress(7); // six tests while building the first tour, one after writing it
    // A stop is not an error: the result is ok with a false value. The first tour's file is
    // complete, and the second is never started.
    auto r = WriteTourMatrix(lib.job(lib.dir.path()), progress);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(*r);
    EXPECT_TRUE(std::filesystem::exists(lib.dir.file("04001.TXT")));
    EXPECT_FALSE(std::filesystem::exists(lib.dir.file("04002.TXT")));

    ReportJob job = lib.job(lib.dir.path());
    // An unreachable library file is an error status titled for the database, unlike the stop
    // above.
    job.libraryPath = lib.dir.file("missing.mdb");
    r = WriteTourMatrix(job, progress);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status().title, "Database not available");
    // The "Cross reference" / "XLS Xref" type in the registry runs this writer.
    EXPECT_EQ(FindReportType("Cross reference", "XLS Xref")->writer, WriteTourMatrix);
}

TEST(TourMatrix, ExistingFilesAreReplacedOnlyAfterOneQuestion) {
    // Records each list of existing files passed to the question and answers with the set value.
    struct Asking : StopAfter {
        bool answer = false;
        std::vector<std::vector<std::string>> asked;
        bool confirmReplace(const std::vector<std::string>& existing) override {
            asked.push_back(existing);
            return answer;
        }
    };
    ConcertLibrary lib;
    const std::string second = lib.dir.file("04002.TXT");
    gv::test::writeFile(second, "mine");
    Asking no;
    auto r = WriteTourMatrix(lib.job(lib.dir.path()), no);
    ASSERT_TRUE(r.ok()) << r.status().message;
    EXPECT_FALSE(*r); // No ends the run before any file is written
    // Only files that already exist are listed, in a single question. Here that is just 04002,
    // since 04001 was absent.
    EXPECT_EQ(no.asked, std::vector<std::vector<std::string>>{{second}});
    EXPECT_EQ(readFile(second), "mine");
    // Declining writes nothing at all, not even files that had no earlier version.
    EXPECT_FALSE(std::filesystem::exists(lib.dir.file("04001.TXT")));

    Asking yes;
    yes.answer = true;
    r = WriteTourMatrix(lib.job(lib.dir.path()), yes);
    ASSERT_TRUE(r.ok() && *r) << r.status().message;
    // Even when the answer is yes, there is one question per run, not one per file.
    EXPECT_EQ(yes.asked.size(), 1u);
    // rfind at position 0 checks the prefix: the old "mine" file was replaced by the tour's
    // matrix.
    EXPECT_EQ(readFile(second).rfind("Winter Tour - Nov 1972\r\n", 0), 0u);

    // Nothing but the two files is left in the folder (no work files).
    size_t txt = 0;
    // Counts names containing ".TXT"; exactly two means no work files were left behind.
    for (const auto& e : std::filesystem::directory_iterator(lib.dir.path()))
        if (e.path().filename().string().find(".TXT") != std::string::npos) ++txt;
    EXPECT_EQ(txt, 2u);
}
