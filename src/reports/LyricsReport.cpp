/*
 * Writes the lyrics report through RunWriter, either for every song of the library (when
 * job.lyrics.allTitles is set) or one section per chosen recording in the order
 * job.lyrics.recordings lists them. Each section prints its header, sets the progress maximum from
 * a COUNT query, then steps a main query while resetting and rebinding prepared helper statements
 * for each row. Progress advances once per track or song, and a stop request ends the writing with
 * false.
 */
#include "reports/RecordingReports.h"
#include "reports/WriterFrame.h"

namespace gv::reports {

namespace {

// "For recording on:  " + Day-Month-Year + " " + Details.
std::string recordedOn(const Statement& s, int day, int month, int year, int details) {
    // The columns are passed by index so the song's own date query and the lyric-set query, whose
    // first four columns are Day, Month, Year and Details, can share it; Day 5, Month Mar, Year 72
    // and Details X give "For recording on:  5-Mar-72 X".
    return "For recording on:  " + s.getText(day) + "-" + s.getText(month) + "-" + s.getText(year) +
           " " + s.getText(details);
}

// Only the recording title goes through this; each tab becomes two blanks, so "A\tB" prints as "A
// B".
std::string tabsAsBlanks(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\t')
            out += "  ";
        else
            out += c;
    }
    return out;
}

// The lyrics of one recording's songs: for a track linked to a concert that
// has its own lyric set, that set; else the song's own lyrics.
bool writeRecording(Database& db, ReportFile& file, const ReportJob& job, ReportProgress& progress,
                    int64_t idRec) {
    std::string title =
        tabsAsBlanks(db.scalar("SELECT Title FROM Recordings WHERE [ID rec] = ?", idRec).toText());
    progress.item(title);
    file.line("LYRICS FOR:  " + job.libraryName);
    file.blank();
    file.line("RECORDING TITLE:  " + Upper(title));

    // The count uses the same join as the main query, so the maximum matches the rows stepped; a
    // recording with no tracks still gets a maximum of 1.
    int64_t rows = db.scalar("SELECT COUNT(*) FROM [Rec-Song] rs JOIN Songs s "
                             "ON rs.[ID song] = s.[ID song] WHERE rs.[ID rec] = ?",
                             idRec)
                       .toInt();
    progress.setMaximum(rows > 0 ? rows : 1);

    // A track's link is looked up by binding its ID rs as the ID rds (column 7 below); only the
    // first link row counts.
    Statement link = db.prepare("SELECT [ID date] FROM [Rec-Date-Song] WHERE [ID rds] = ? "
                                "ORDER BY rowid LIMIT 1");
    Statement lyricSet = db.prepare("SELECT Lyrics FROM Lyrics WHERE [ID Song] = ? AND "
                                    "[ID Date] = ? ORDER BY [ID lds] LIMIT 1");
    Statement main = db.prepare(
        "SELECT rs.Track, rs.Medley, s.[Song Title], rs.TT, s.Writers, s.Lyrics, s.[ID Date], "
        "rs.[ID rs], rs.[ID song] FROM [Rec-Song] rs JOIN Songs s ON rs.[ID song] = s.[ID song] "
        "WHERE rs.[ID rec] = ? ORDER BY rs.Track, rs.Medley, rs.[ID rs]");
    main.bind(1, idRec);
    while (main.step()) {
        // Track left-aligned in 2 columns, then Medley or one blank, two blanks, and the title
        // left-aligned in 35 columns, with the time appended when present.
        std::string line = AlignLeft(main.getText(0), 2) +
                           (present(main.value(1)) ? main.getText(1) : " ") + "  " +
                           AlignLeft(main.getText(2), 35);
        if (present(main.value(3))) line += main.getText(3) + " mm:ss";
        file.line(line);
        if (!main.isNull(4)) file.line("Writers:  " + main.getText(4));

        // Starts from the song's own lyrics and replaces them only when the track is linked to a
        // concert other than the song's own ID Date and a set exists for that song and concert:
        // with own ID Date 7 and a link to date 9 the set for date 9 prints, while a link to date
        // 7 keeps the own lyrics.
        Value lyrics = main.value(5);
        // Both helpers were stepped for the previous track, so they are reset before being bound
        // again.
        link.reset();
        link.bind(1, main.getInt(7));
        if (link.step() && !link.isNull(0)) {
            int64_t linkedDate = link.getInt(0);
            if (main.isNull(6) || main.getInt(6) != linkedDate) {
                lyricSet.reset();
                lyricSet.bind(1, main.getInt(8)).bind(2, linkedDate);
                if (lyricSet.step()) lyrics = lyricSet.value(0);
            }
        }
        // Null lyrics print nothing, not even the leading blank.
        if (!lyrics.isNull()) {
            file.blank();
            file.line(lyrics.toText());
        }
        file.blank(2);
        progress.advance();
        // Checked after advance, so the track just written is counted before stopping.
        if (progress.stopRequested()) return false;
    }
    return true;
}

// Every song of the library with all its lyric sets, and the concerts it
// was performed at when asked.
bool writeAllSongs(Database& db, ReportFile& file, const ReportJob& job, ReportProgress& progress) {
    // This report is not per recording, so the progress item is empty.
    progress.item("");
    file.line("LYRICS FOR:  " + job.libraryName);
    file.blank();

    int64_t rows = db.scalar("SELECT COUNT(*) FROM Songs").toInt();
    progress.setMaximum(rows > 0 ? rows : 1);

    Statement ownDate = db.prepare(
        "SELECT Day, Month, Year, Details FROM Dates WHERE [ID date] = ? ORDER BY [ID date]");
    Statement sets =
        db.prepare("SELECT d.Day, d.Month, d.Year, d.Details, l.Notes, l.Lyrics FROM Lyrics l "
                   "JOIN Dates d ON l.[ID Date] = d.[ID date] WHERE l.[ID Song] = ? "
                   "ORDER BY d.DateID, d.[ID date], l.[ID lds]");
    Statement performed =
        db.prepare("SELECT d.Day, d.Month, d.Year, d.Details FROM Live l JOIN Dates d "
                   "ON l.[ID date] = d.[ID date] WHERE l.[ID song] = ? "
                   "ORDER BY d.DateID, d.Details, d.[ID date], l.[ID live]");
    Statement main = db.prepare("SELECT [Song Title], Writers, Notes, Lyrics, [ID Date], "
                                "[ID song] FROM Songs ORDER BY [Song Title], [ID song]");
    while (main.step()) {
        int64_t idSong = main.getInt(5);
        file.line(Upper(main.getText(0)));
        if (!main.isNull(1)) file.line("Writers:  " + main.getText(1));
        // Only a positive ID Date is looked up; a song without one prints no "For recording on"
        // line of its own.
        if (main.getInt(4) > 0) {
            ownDate.reset();
            ownDate.bind(1, main.getInt(4));
            if (ownDate.step()) {
                file.blank();
                file.line(recordedOn(ownDate, 0, 1, 2, 3));
            }
        }
        if (!main.isNull(2)) file.line(main.getText(2));
        if (!main.isNull(3)) {
            file.blank();
            file.line(main.getText(3));
        }
        sets.reset();
        sets.bind(1, idSong);
        // Every lyric set of the song, by the concert's DateID; the stop check inside the loop
        // lets a song with many sets be interrupted.
        while (sets.step()) {
            file.blank();
            file.line(recordedOn(sets, 0, 1, 2, 3));
            if (!sets.isNull(4)) file.line(sets.getText(4));
            if (!sets.isNull(5)) {
                file.blank();
                file.line(sets.getText(5));
            }
            if (progress.stopRequested()) return false;
        }
        if (job.lyrics.includeDateList) {
            performed.reset();
            performed.bind(1, idSong);
            // Set on the first performed date, so the heading prints once and not at all for a
            // song never performed.
            bool any = false;
            while (performed.step()) {
                if (!any) {
                    file.blank();
                    file.line("Dates on which this song was performed:");
                }
                any = true;
                // Day right-aligned in 2, month left-aligned in 3, year left-aligned in 4, then
                // Details.
                file.line(AlignRight(performed.getText(0), 2) + " " +
                          AlignLeft(performed.getText(1), 3) + " " +
                          AlignLeft(performed.getText(2), 4) + "  " + performed.getText(3));
            }
            if (progress.stopRequested()) return false;
        }
        file.blank(2);
        progress.advance();
        if (progress.stopRequested()) return false;
    }
    return true;
}

} // namespace

WriterResult WriteLyricsReport(const ReportJob& job, ReportProgress& progress) {
    return RunWriter(job, progress, PlainFailureTexts("Bad File name - ", ""),
                     [&](Database& db, ReportFile& file) -> WriterResult {
                         // allTitles takes precedence; the recording list is then not used.
                         if (job.lyrics.allTitles) return writeAllSongs(db, file, job, progress);
                         // A false from any recording ends the loop and is returned as the
                         // writer's result.
                         for (int64_t idRec : job.lyrics.recordings)
                             if (!writeRecording(db, file, job, progress, idRec)) return false;
                         return true;
                     });
}

} // namespace gv::reports
