// A small hand-made library for the concert report tests: two tours, six
// dates (two without a tour), set lists, owned and other recordings with
// tracks linked to the concerts, MP3 sources, information items and stage
// announcements.
#pragma once

#include "reports/ReportWriter.h"
#include "store/Database.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gv::test {

// Lines joined as a report writes them, each ending in CR LF.
inline std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

// A progress that asks to stop at its n-th test (0: never).
struct StopAfter : reports::ReportProgress {
    explicit StopAfter(int n = 0) : n(n) {}
    // Only counts a check while n is above 0, because && skips the increment otherwise. It answers
    // true from the n-th check on: with n = 2 the first check sets seen to 1 and returns false,
    // and the second sets it to 2 and returns true. With n = 0, seen stays 0 and no stop is ever
    // asked.
    bool stopRequested() override { return n > 0 && ++seen >= n; }
    // Counts the steps a writer reports. The date listing test expects 6 here, as many as the
    // library has dates.
    void advance() override { ++advanced; }
    int n;
    int seen = 0;
    int advanced = 0;
};

// The members are initialized in declaration order, so dir must come before path (which is built
// from dir.path()) and path before db (which opens it). The int64_t fields keep the values
// lastInsertId gave for each row, so tests can name tours, dates, songs and recordings without
// knowing their numbers.
struct ConcertLibrary {
    TempDir dir;
    std::string path;
    std::unique_ptr<Database> db;
    int64_t spring = 0, winter = 0;
    int64_t studio = 0, leeds = 0, rockRoll = 0, paris = 0, brussels = 0, empty = 0;
    int64_t alpha = 0, beta = 0, gamma = 0, delta = 0;
    int64_t tapes1 = 0, tapes2 = 0, bootleg = 0, hidden = 0;

    // The rows go in through the helpers below, each on the one open db. A tour argument of 0
    // means "no tour" to date(), so studio and empty stay outside both tours.
    ConcertLibrary() : path(makeLibrary(dir.path(), "Tester")), db(Database::open(path)) {
        spring = tour("Spring Tour", "1972-03-01", "1972-04-30");
        winter = tour("Winter Tour", "1972-11-01", nullptr);
        // Day 0, an empty month and DateID 710000 make a date whose day and month are unknown. The
        // listings print it as "00     1971".
        studio = date(0, "", 1971, "Studio Session", 710000, 0);
        leeds = date(5, "Mar", 1972, "City Hall, Leeds", 720305, spring);
        // This is the one date with Wanted set, and its details hold &, < and >. The web listing
        // test expects them escaped as &amp;, &lt; and &gt;.
        rockRoll = date(7, "Mar", 1972, "Rock & Roll <Live>", 720307, spring, "*");
        paris = date(12, "Nov", 1972, "Olympia, Paris", 721112, winter);
        brussels = date(20, "Nov", 1972, "Brussels", 721120, winter);
        empty = date(1, "Jan", 1973, "Empty Night", 730101, 0);
        alpha = song("Alpha");
        beta = song("Beta");
        gamma = song("Gamma");
        delta = song("Delta");
        // Alpha twice at Leeds; Beta and Gamma a medley.
        live(leeds, alpha, 1, nullptr);
        // Two songs under the same concert number with medley letters a and b print as "2a" and
        // "2b" in the set listings.
        live(leeds, beta, 2, "a");
        live(leeds, gamma, 2, "b");
        live(leeds, alpha, 3, nullptr);
        live(rockRoll, beta, 1, nullptr);
        live(rockRoll, delta, 2, nullptr);
        live(paris, gamma, 1, nullptr);
        live(brussels, delta, 1, nullptr);

        // The arguments are title, CD no, Vol, of vols, Status, MyType, Quality, TDT and NoRept.
        // tapes1 and tapes2 are volumes 1 and 2 of the same title, both Owned.
        tapes1 = recording("Leeds Tapes", "LT-1", 1, 2, "Owned", "CDR", "A", "45:00", 0);
        tapes2 = recording("Leeds Tapes", nullptr, 2, 2, "Owned", "CDR", nullptr, "40:00", 0);
        bootleg = recording("Paris Bootleg", nullptr, 1, 1, "Wanted", nullptr, nullptr, nullptr, 0);
        // NoRept -1 marks the recording the inquiry tests leave out unless includeExcluded is set.
        // It has no Status, and it is the only recording linked to rockRoll.
        hidden = recording("Hidden Gem", nullptr, 1, 1, nullptr, "Tape", nullptr, nullptr, -1);
        link(tapes1, leeds);
        link(tapes2, leeds);
        link(bootleg, leeds);
        link(bootleg, paris);
        link(hidden, rockRoll);
        track(tapes1, alpha, 1, "3:30", leeds);
        track(tapes1, beta, 2, "4:45", leeds);
        // Delta is recorded at Leeds but not in Leeds' Live rows, which gives the cross-reference
        // line "CD, not in Live.  Song:  Delta".
        track(tapes1, delta, 3, "2:10", leeds);
        // This track is tied to the studio date even though tapes2 is linked to leeds. That is how
        // the studio date gets "These songs performed: Gamma" without any Live rows.
        track(tapes2, gamma, 1, nullptr, studio);
        track(bootleg, gamma, 1, nullptr, leeds);
        track(bootleg, gamma, 2, nullptr, paris);
        track(bootleg, alpha, 3, nullptr, paris);
        track(hidden, beta, 1, nullptr, rockRoll);
        // Sample 128, CDVol "MP3-07" and the flag set are expected in the MP3 listing as ", on CD
        // #MP3-07, 128 kbps".
        mp3(tapes1, "128", "MP3-07", true);
        mp3(bootleg, nullptr, "X9", false);

        // The C++ \n puts a real line break into Notes, and the information report prints it as
        // two lines.
        db->exec("INSERT INTO Info (Title, Notes) VALUES ('Zebra facts', 'Line one\nLine two')");
        db->exec("INSERT INTO Info (Title, Notes) VALUES ('About', 'Short')");
        talk(leeds, "Good evening");
        talk(paris, "Bonsoir Paris");
        talk(studio, "Testing");
    }

    // today is fixed so every "Printed on 05-Jan-2027" heading can be compared exactly.
    reports::ReportJob job(const std::string& out) const {
        reports::ReportJob j;
        j.libraryPath = path;
        j.libraryName = "Tester";
        j.libraryIndex = 3;
        j.outPath = out;
        j.today = {2027, 1, 5};
        return j;
    }

    // A null start or end becomes an empty Value, which is stored as NULL. The Winter Tour's
    // missing end date is made this way.
    int64_t tour(const char* name, const char* start, const char* end) {
        db->exec("INSERT INTO Tours ([Tour name], [Start date], [End date]) VALUES (?, ?, ?)", name,
                 start ? Value(start) : Value(), end ? Value(end) : Value());
        return db->lastInsertId();
    }
    // dateId fills the DateID column, which is separate from the row id this function returns. An
    // idTour of 0 is stored as NULL rather than as 0.
    int64_t date(int day, const char* month, int year, const char* details, int64_t dateId,
                 int64_t idTour, const char* wanted = nullptr) {
        db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID, [Tour id], Wanted) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 day, month, year, details, dateId, idTour ? Value(idTour) : Value(),
                 wanted ? Value(wanted) : Value());
        return db->lastInsertId();
    }
    int64_t song(const char* title) {
        db->exec("INSERT INTO Songs ([Song Title]) VALUES (?)", title);
        return db->lastInsertId();
    }
    void live(int64_t idDate, int64_t idSong, int no, const char* medley) {
        db->exec("INSERT INTO Live ([ID date], [ID song], [Concert no], [Medley no]) "
                 "VALUES (?, ?, ?, ?)",
                 idDate, idSong, no, medley ? Value(medley) : Value());
    }
    int64_t recording(const char* title, const char* cdNo, int vol, int ofVols, const char* status,
                      const char* myType, const char* quality, const char* tdt, int noRept) {
        auto v = [](const char* s) { return s ? Value(s) : Value(); };
        db->exec("INSERT INTO Recordings (Title, [CD no], Vol, [of vols], Status, MyType, "
                 "Quality, TDT, NoRept) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 title, v(cdNo), vol, ofVols, v(status), v(myType), v(quality), v(tdt), noRept);
        return db->lastInsertId();
    }
    void link(int64_t idRec, int64_t idDate) {
        db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", idRec, idDate);
    }
    // The Rec-Date-Song row takes the Rec-Song row's id as [ID rds], so lastInsertId must be read
    // right after the first insert and before any other insert.
    void track(int64_t idRec, int64_t idSong, int no, const char* tt, int64_t idDate) {
        db->exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], Track, TT) VALUES (?, ?, ?, ?)",
                 idRec, idSong, no, tt ? Value(tt) : Value());
        db->exec("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (?, ?)",
                 db->lastInsertId(), idDate);
    }
    void mp3(int64_t idRec, const char* sample, const char* cdVol, bool onCd) {
        db->exec("INSERT INTO [MP3 src] ([ID rec], Sample, CDVol, CDFlag) VALUES (?, ?, ?, ?)",
                 idRec, sample ? Value(sample) : Value(), cdVol, onCd);
    }
    void talk(int64_t idDate, const char* text) {
        db->exec("INSERT INTO Stagetalk ([ID Date], Stagetalk) VALUES (?, ?)", idDate, text);
    }
};

// One writer run on the library into report.txt; the finished report's text.
struct WriterRun {
    ConcertLibrary lib;
    // This initializer reads lib.dir, so lib must stay declared above out.
    std::string out = lib.dir.file("report.txt");
    StopAfter progress;

    // Expects success and a true value, meaning the writer finished and was not stopped. The file
    // is read and returned even when these expectations fail, so the caller's comparison still
    // shows what was written.
    std::string text(reports::ReportWriterFn writer, const reports::ReportJob& job) {
        auto r = writer(job, progress);
        EXPECT_TRUE(r.ok()) << r.status().message;
        EXPECT_TRUE(r.ok() && *r);
        return readFile(out);
    }
    std::string text(reports::ReportWriterFn writer) { return text(writer, lib.job(out)); }
};

} // namespace gv::test
