/*
 * Writes the Dates, Live, Stagetalks and DatePic sections of an update file into the library, one
 * record per record() call, which dispatches by section. Each record handler reads its fields from
 * the shared UpdateReader. It drops records that RecordReader refuses or whose numbers are bad,
 * and matches the concert through LibraryMatch. It asks Add or Skip only when the section's table
 * already has rows, and writes inside an Importer::RecordWrite, logging and counting only after
 * commit(). Live records vary in length, so first() must run before the Live records: it sets
 * liveCount_, clears liveMarkRead_ and may step over records up to the option liveStart.
 */
#include "exchange/ImportConcerts.h"

#include "concerts/Tours.h"

#include <algorithm>

namespace gv::importer {

namespace {

// Upper bound of a Live row count, the largest value a 32-bit signed int holds.
constexpr int64_t kMaxRows = 2147483647;

} // namespace

// Only Live can start past record 1.
int ConcertSections::first(Section s, int count) {
    return s == Section::Live ? firstLive(count) : 1;
}

// Every section other than Dates, Live and Stagetalks reaches datePicRecord.
void ConcertSections::record(Section s, int n, SectionOutcome& out) {
    switch (s) {
    case Section::Dates:
        return dateRecord(n, out);
    case Section::Live:
        return liveRecord(n, out);
    case Section::Stagetalks:
        return stagetalkRecord(n, out);
    default:
        return datePicRecord(n, out);
    }
}

// ---------------------------------------------------------------- Dates

void ConcertSections::dateRecord(int n, SectionOutcome& out) {
    // All six fields are read before any check, so a refused record still leaves the reader at the
    // next one.
    Field idF = in_.next(), dayF = in_.next(), monthF = in_.next(), yearF = in_.next();
    Field details = in_.next(), notes = in_.next();
    if (read_.refuseControl(n, {&idF, &dayF, &monthF, &yearF, &details, &notes})) return;
    read_.fit(n, monthF, "Dates", "Month");
    read_.fit(n, details, "Dates", "Details");
    auto dateId = RecordReader::number(idF, 0, kMaxStoredDateID, false);
    // A blank or Null day is a day not known, stored as 0.
    bool blankDay = dayF.null || dayF.text.find_first_not_of(' ') == std::string::npos;
    // For example, "" or "   " gives 0, while "32" fails the day range and is logged below.
    auto day = blankDay ? std::optional<Value>(Value(0))
                        : RecordReader::number(dayF, kMinStoredDay, kMaxStoredDay, false);
    auto year = RecordReader::number(yearF, kMinStoredYear, kMaxStoredYear, false);
    // All three numbers are parsed first, but only the first bad one is logged; a bad DateID and a
    // bad Day log DateID alone.
    if (!dateId) return read_.logBadNumber(n, "DateID", idF);
    if (!day) return read_.logBadNumber(n, "Day", dayF);
    if (!year) return read_.logBadNumber(n, "Year", yearF);
    std::string label = dayF.text + " " + monthF.text + " " + yearF.text + "  " + details.text;
    // Into an empty Dates table every record is added without matching or asking.
    if (!imp_.empty(Section::Dates)) {
        // A concert already in the library, by DateID and Details, is skipped without a log line.
        if (match_.findConcert(*dateId, details.text) >= 0) return;
        if (!imp_.askAdd(label + " ... not found.  Select Add or Skip.")) {
            imp_.log(std::to_string(n) + "  No Date added: " + label);
            return;
        }
    }
    Importer::RecordWrite w(imp_);
    // The tour is looked up from the raw field texts, not from the parsed numbers.
    Value tour = tourFor(dayF.text, monthF.text, yearF.text);
    imp_.take(imp_.concerts.addDate(
        {*dateId, *day, monthF.asStored(), *year, details.asStored(), notes.asStored(), tour}));
    w.commit();
    imp_.log(std::to_string(n) + "  Date added: " + label, true);
    imp_.added(out);
}

Value ConcertSections::tourFor(const std::string& day, const std::string& month,
                               const std::string& year) {
    // The choice's status goes to take(); a date in no tour gives an empty Value.
    TourChoice t = TourForDate(imp_.db, DateParts{day, month, year});
    imp_.take(t.status);
    return t.tourId ? Value(static_cast<long long>(*t.tourId)) : Value();
}

// ---------------------------------------------------------------- Live

// A concert that is not taken is stepped over by its row count, so a song
// titled "<d>" does not end it early; only a malformed record sends the
// reader searching for the next "<d>".

int ConcertSections::firstLive(int count) {
    // The option is clamped, so 0 starts at 1 and 20000 at 10000.
    int s = std::clamp(imp_.opt.liveStart, 1, 10000);
    liveCount_ = count;
    liveMarkRead_ = false;
    // A start past the last record leaves every record unread.
    if (s > count) return s;
    // For example, liveStart 3 steps over records 1 and 2, each by its marker, DateID, Details,
    // row count and rows; an unreadable count sends the reader to the next "<d>".
    for (int k = 1; k < s; ++k) {
        liveMarker();
        in_.next(); // DateID
        in_.next(); // Details
        auto rows = RecordReader::number(in_.next(), 0, kMaxRows, false);
        if (rows)
            skipLiveRows(k, rows->toInt(), count);
        else
            resyncLive(k, count);
    }
    if (s > 1) imp_.log("Skipped forward to Live no. " + std::to_string(s));
    return s;
}

void ConcertSections::liveMarker() {
    // The previous step already consumed this record's "<d>" while looking for it, so nothing is
    // read.
    if (liveMarkRead_) {
        liveMarkRead_ = false;
        return;
    }
    Field m = in_.next();
    if (!RecordReader::isMark(m, kMarkDate)) in_.seek(kMarkDate);
}

void ConcertSections::resyncLive(int n, int count) {
    // After the last record there is no next "<d>" to seek, so the reader is left where it is.
    if (liveMarkRead_ || n >= count) return;
    in_.seek(kMarkDate);
    // The seek consumed "<d>"; the flag tells liveMarker not to read it again.
    liveMarkRead_ = true;
}

bool ConcertSections::skipLiveRows(int n, int64_t rows, int count) {
    for (int64_t r = 0; r < rows; ++r) {
        Field noF = in_.next();
        // A row starts with its concert number; a marker there means the
        // concert had fewer rows than it said.
        if (!RecordReader::number(noF, 0, 255, true)) {
            // The marker is already consumed here, so only the flag is set instead of seeking.
            if (RecordReader::isMark(noF, kMarkDate))
                liveMarkRead_ = true;
            else
                resyncLive(n, count);
            return false;
        }
        // Medley, notes and title of the stepped-over row.
        in_.next();
        in_.next();
        in_.next();
    }
    return true;
}

void ConcertSections::liveRecord(int n, SectionOutcome& out) {
    // The count set by firstLive, used so resyncLive never seeks past the last record.
    int count = liveCount_;
    liveMarker();
    Field dateF = in_.next(), details = in_.next();
    read_.fitKey(details, "Dates", "Details");
    auto dateId = RecordReader::number(dateF, 0, kMaxStoredDateID, false);
    std::string where = dateF.text + "  " + details.text;
    // The row count is not read; the seek to "<d>" passes it along with the rows.
    if (!dateId) {
        read_.logBadNumber(n, "DateID", dateF);
        return resyncLive(n, count);
    }
    Field rowsF = in_.next();
    // The count is parsed before any decision, so pass() can step over the rows of a concert not
    // taken.
    auto rows = RecordReader::number(rowsF, 0, kMaxRows, false);
    // Steps over the rows of a concert not taken.
    auto pass = [&] {
        if (rows)
            skipLiveRows(n, rows->toInt(), count);
        else
            resyncLive(n, count);
    };
    if (read_.refuseControl(n, {&dateF, &details})) return pass();
    int64_t date = match_.findConcert(*dateId, details.text);
    if (date < 0) {
        imp_.log(std::to_string(n) + "  " + dateF.text + " " + details.text +
                 ": not found in Date table!");
        return pass();
    }
    // Into an empty Live table every found concert is taken; otherwise only a concert with no Live
    // rows is offered, and one that has some is stepped over without a log line.
    bool wanted = imp_.empty(Section::Live);
    if (!wanted && !imp_.exists("SELECT 1 FROM Live WHERE [ID date] = ? LIMIT 1", date)) {
        wanted = imp_.askAdd("Add songs performed at " + where + "?");
        if (!wanted) imp_.log(std::to_string(n) + "  No live performances added:  " + where);
    }
    if (!rows) {
        // A bad count is logged only for a wanted concert; either way the rows are found by
        // seeking.
        if (wanted) read_.logBadNumber(n, "Set-list count", rowsF);
        return resyncLive(n, count);
    }
    if (!wanted) return pass();
    Importer::RecordWrite w(imp_);
    int taken = 0;
    for (int64_t r = 0; r < rows->toInt(); ++r) {
        Field noF = in_.next(), medley = in_.next(), notes = in_.next(), title = in_.next();
        auto concertNo = RecordReader::number(noF, 0, 255, true);
        // The record ends here without commit(), log line or count.
        if (!concertNo) {
            read_.logBadNumber(n, "Concert no", noF);
            if (RecordReader::isMark(noF, kMarkDate)) liveMarkRead_ = true;
            return resyncLive(n, count);
        }
        if (read_.refuseControl(n, {&medley, &notes, &title})) {
            // A refused row ends the whole record; the rest are stepped over, e.g. 5 rows refused
            // at r = 1 step over 3.
            skipLiveRows(n, rows->toInt() - r - 1, count);
            return;
        }
        read_.fit(n, medley, "Live", "Medley no");
        read_.fitKey(title, "Songs", "Song Title");
        int64_t song = match_.findSong(title.text);
        if (song < 0) {
            imp_.log(std::to_string(n) + "  " + title.text + ": not found in Song table!");
            // An unknown song drops only its row; later rows are still added.
            continue;
        }
        imp_.take(
            imp_.concerts.addLive({date, song, *concertNo, medley.asStored(), notes.asStored()}));
        ++taken;
    }
    // Committed even when no row was taken.
    w.commit();
    // A set list none of whose songs the library knows adds nothing.
    if (taken == 0) {
        imp_.log(std::to_string(n) + "  No live performances added (no song found):  " + where);
        return;
    }
    imp_.log(std::to_string(n) + "  Added live performances for:  " + where, true);
    imp_.added(out);
}

// ---------------------------------------------------------------- Stagetalks

void ConcertSections::stagetalkRecord(int n, SectionOutcome& out) {
    // The three fields are read before any check, so the reader moves on whatever happens.
    Field dateF = in_.next(), details = in_.next(), talk = in_.next();
    if (read_.refuseControl(n, {&dateF, &details, &talk})) return;
    read_.fitKey(details, "Dates", "Details");
    auto dateId = RecordReader::number(dateF, 0, kMaxStoredDateID, false);
    // The concert must exist: the announcement is only linked to it.
    if (!dateId) return read_.logBadNumber(n, "DateID", dateF);
    std::string where = dateF.text + " " + details.text;
    int64_t date = match_.findConcert(*dateId, details.text);
    if (date < 0) {
        imp_.log(std::to_string(n) + "  " + where + ": not found in Date table!");
        return;
    }
    if (!imp_.empty(Section::Stagetalks)) {
        // Only a concert without any announcement takes one.
        if (imp_.exists("SELECT 1 FROM Stagetalk WHERE [ID Date] = ? LIMIT 1", date)) return;
        if (!imp_.askAdd("Add Stagetalk for date " + where + ".  Select Add or Skip.")) {
            imp_.log(std::to_string(n) + "  No Stagetalk added for:  " + where);
            return;
        }
    }
    // Reached with no question when the Stagetalk table is empty.
    Importer::RecordWrite w(imp_);
    imp_.take(imp_.concerts.addStagetalk(date, talk.asStored()));
    w.commit();
    imp_.log(std::to_string(n) + "  Stagetalk added for:  " + where, true);
    imp_.added(out);
}

// ---------------------------------------------------------------- DatePic

void ConcertSections::datePicRecord(int n, SectionOutcome& out) {
    Field dateF = in_.next(), details = in_.next(), picture = in_.next(), picDetails = in_.next();
    if (read_.refuseControl(n, {&dateF, &details, &picture, &picDetails})) return;
    auto dateId = RecordReader::number(dateF, 0, kMaxStoredDateID, false);
    if (!dateId) return read_.logBadNumber(n, "DateID", dateF);
    // A picture name that IsBareFileName rejects is refused with a log line.
    if (!IsBareFileName(picture.text)) return imp_.log(RecordReader::refusedName(n, picture));
    if (read_.fileNameTooLong(n, picture, "DatePic", "Picture")) return;
    read_.fitKey(details, "Dates", "Details");
    std::string where = dateF.text + " " + details.text;
    int64_t date = match_.findConcert(*dateId, details.text);
    if (date < 0) {
        imp_.log(std::to_string(n) + "  " + where + ": not found in Date table!");
        return;
    }
    if (!imp_.empty(Section::DatePic)) {
        // Only the same picture for the same concert counts as present; another picture of that
        // concert is still offered.
        if (imp_.exists("SELECT 1 FROM DatePic WHERE [ID date] = ? AND Picture = ? LIMIT 1", date,
                        picture.text))
            return;
        if (!imp_.askAdd("Add Picture for date " + where + ".  Select Add or Skip.")) {
            imp_.log(std::to_string(n) + "  No Date Picture " + picture.text +
                     " added for:  " + where);
            return;
        }
    }
    // Details are fitted only once the picture is taken.
    read_.fit(n, picDetails, "DatePic", "Details");
    Importer::RecordWrite w(imp_);
    imp_.take(imp_.concerts.addDatePicture(date, picture.text, picDetails.asStored()));
    w.commit();
    imp_.log(std::to_string(n) + "  " + picture.text + "  Date Picture added for:  " + where, true);
    imp_.added(out);
}

} // namespace gv::importer
