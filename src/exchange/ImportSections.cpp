// The section importers of the update file, but for the recordings: one
// loop over a table of sections, one record function per section. Every
// row goes into the library through the subsystems' own writers.
#include "exchange/ImportContext.h"

#include <algorithm>

namespace gv::importer {

namespace {

// Record numbers go into log lines in plain decimal, e.g. 12 gives "12".
std::string num(int n) {
    return std::to_string(n);
}

// The largest value a 32-bit signed int holds (2^31 - 1): a Live set-list row count above it is
// refused by number(), so a count that passes fits where it is used as an int.
constexpr int64_t kMaxRows = 2147483647;

// A Null field is never a marker, even when its text matches.
bool isMark(const Field& f, const char* mark) {
    return !f.null && f.text == mark;
}

// The line for a file name that is not a bare name.
std::string refusedName(int n, const Field& f) {
    // The line is the record number, two spaces and the name exactly as read, so the log shows
    // what was refused.
    return num(n) + "  " + f.text + ": not a plain file name - record skipped!";
}

} // namespace

// runSection indexes this table by static_cast<int>(s), so every section but the recordings needs
// its enumerator value to equal its row here. The columns are the heading, the table whose
// emptiness lets records in without asking (null for Lyrics and MP3, which have none), the
// function choosing the first record, the record function, and whether a stop reports the last
// record. Only Live reports one.
const SectionRun Importer::kRuns[kSectionCount - 1] = {
    {"Checking for new Dates ...", "Dates", &Importer::firstRecord, &Importer::dateRecord, false},
    {"Checking for new Songs ...", "Songs", &Importer::firstRecord, &Importer::songRecord, false},
    {"Checking for new Lyrics ...", nullptr, &Importer::firstRecord, &Importer::lyricsRecord,
     false},
    {"Checking for new Live Performances ...", "Live", &Importer::firstLive, &Importer::liveRecord,
     true},
    {"Checking for new Info ...", "Info", &Importer::firstRecord, &Importer::infoRecord, false},
    {"Checking for new Stagetalk ...", "Stagetalk", &Importer::firstRecord,
     &Importer::stagetalkRecord, false},
    {"Checking for new Sounds ...", "Sounds", &Importer::firstRecord, &Importer::soundRecord,
     false},
    {"Checking for new Covers ...", "Covers", &Importer::firstCover, &Importer::coverRecordAt,
     false},
    {"Checking for new Date Pictures ...", "DatePic", &Importer::firstRecord,
     &Importer::datePicRecord, false},
    {"Checking for new Info Pictures ...", "InfoPic", &Importer::firstInfoPic,
     &Importer::infoPicRecord, false},
    {"Checking for new MP3 file data ...", nullptr, &Importer::firstRecord, &Importer::mp3RecordAt,
     false},
};

// The order of steps matters. The outcome is set first, then an outside reader or the recordings
// path takes over. Otherwise the reader seeks the section header, reads the count, lets the
// section choose where to start, and runs one step() and one record per number. For example, count
// 0 runs no record, and a first() that returns count + 1 leaves every record unread.
void Importer::runSection(Section s, SectionOutcome& o) {
    // The record functions take only n, so they count into this section's outcome through this
    // pointer; it is set before readSection so outside records count there too.
    outcome = &o;
    if (readSection) return readSection(s, o);
    if (s == Section::Recordings) return importRecordings(o);
    const SectionRun& run = kRuns[static_cast<int>(s)];
    in.seek(sectionHeader(s));
    // Dates is the first section, so only it gets no empty line above its heading.
    logHeading(run.heading, s != Section::Dates);
    int count = readCount();
    // first() may consume records itself (firstLive steps over the concerts before the start), so
    // n is not always 1 here.
    int n = (this->*run.first)(count);
    if (n <= count) {
        for (; n <= count; ++n) {
            // step() comes before each record, so a stop leaves n at the record that was not read.
            if (step(n, count)) break;
            (this->*run.record)(n);
        }
        // n <= count tells a loop ended by a stop from one that ran to the end, where n is count +
        // 1.
        if (run.reportsStop && stopped() && n <= count)
            tell({"Last record number processed was " + num(n), "Import terminated!",
                  MessageIcon::Information});
    }
    // The lyrics that follow need to know whether there were songs.
    if (s == Section::Songs) empty(Section::Songs);
}

// Every record is read, from the first; the count plays no part.
int Importer::firstRecord(int) {
    return 1;
}

// At most the first 40 bytes are shown. Bytes below 0x20, other than tab, CR and LF, and the byte
// 0x7F become '?', so the log line holds no control characters itself; e.g. "A\x01B" is shown as
// 'A?B'.
std::string Importer::controlLine(int64_t n, const Field& f) {
    std::string shown;
    for (char c : f.text.substr(0, 40)) {
        auto u = static_cast<unsigned char>(c);
        shown += (u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F ? '?' : c;
    }
    return std::to_string(n) + "  A text holds a control character: '" + shown +
           "' - record skipped!";
}

// The fields are tested in the order given, and only the first one flagged is logged. Callers read
// every field of the record before this test, so a refused record leaves the reader at the start
// of the next one.
bool Importer::refuseControl(int n, std::initializer_list<const Field*> fields) {
    for (const Field* f : fields)
        if (f->control) {
            log(controlLine(n, *f));
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- Dates

void Importer::dateRecord(int n) {
    // All six fields are read before any test, so each early return below still leaves the reader
    // in step.
    Field idF = in.next(), dayF = in.next(), monthF = in.next(), yearF = in.next();
    Field details = in.next(), notes = in.next();
    if (refuseControl(n, {&idF, &dayF, &monthF, &yearF, &details, &notes})) return;
    fit(n, monthF, "Dates", "Month");
    fit(n, details, "Dates", "Details");
    auto dateId = number(idF, 0, kMaxStoredDateID, false);
    // A blank or Null day is a day not known, stored as 0.
    bool blankDay = dayF.null || dayF.text.find_first_not_of(' ') == std::string::npos;
    auto day = blankDay ? std::optional<Value>(Value(0))
                        : number(dayF, kMinStoredDay, kMaxStoredDay, false);
    auto year = number(yearF, kMinStoredYear, kMaxStoredYear, false);
    // The numbers are parsed first and reported in this order, so only the first bad one of
    // DateID, Day and Year is logged.
    if (!dateId) return logBadNumber(n, "DateID", idF);
    if (!day) return logBadNumber(n, "Day", dayF);
    if (!year) return logBadNumber(n, "Year", yearF);
    // The label uses the texts as read, e.g. day "5", month "June", year "1999" gives "5 June 1999
    // " and then the details.
    std::string label = dayF.text + " " + monthF.text + " " + yearF.text + "  " + details.text;
    // When the Dates table was empty, nothing is looked up and nothing is asked. Otherwise a
    // concert with the same DateID and details is already there, and the record is passed over
    // without a log line.
    if (!empty(Section::Dates)) {
        if (findConcert(*dateId, details.text) >= 0) return;
        if (!askAdd(label + " ... not found.  Select Add or Skip.")) {
            log(num(n) + "  No Date added: " + label);
            return;
        }
    }
    // The write opens only after any question has been answered, so nothing is held locked while
    // the user decides.
    RecordWrite w(*this);
    Value tour = tourFor(dayF.text, monthF.text, yearF.text);
    take(concerts.addDate(
        {*dateId, *day, monthF.asStored(), *year, details.asStored(), notes.asStored(), tour}));
    // The commit comes before the log line and the count, so both describe a write that was kept.
    w.commit();
    // This is a claim: if its batch is later rolled back, the log says so instead of this line.
    log(num(n) + "  Date added: " + label, true);
    added(*outcome);
}

// ---------------------------------------------------------------- Songs

void Importer::songRecord(int n) {
    // A song is a duplicate by title alone: the writers, notes and lyrics of an existing song are
    // not compared.
    Field title = in.next(), writers = in.next(), notes = in.next(), lyrics = in.next();
    if (refuseControl(n, {&title, &writers, &notes, &lyrics})) return;
    fit(n, title, "Songs", "Song Title");
    fit(n, writers, "Songs", "Writers");
    if (!empty(Section::Songs)) {
        if (findSong(title.text) >= 0) return;
        if (!askAdd(title.text + " ... not found.  Select Add or Skip.")) {
            log(num(n) + "  No Song added:  " + title.text);
            return;
        }
    }
    RecordWrite w(*this);
    take(
        songs.addSong({title.asStored(), writers.asStored(), notes.asStored(), lyrics.asStored()}));
    w.commit();
    log(num(n) + "  Song added:  " + title.text, true);
    added(*outcome);
}

// ---------------------------------------------------------------- Lyrics

void Importer::lyricsRecord(int n) {
    // The second field selects whose lyrics these are: -2 means the original artist's, and any
    // number from 0 up is a concert's DateID.
    Field title = in.next(), numF = in.next(), details = in.next(), notes = in.next(),
          lyrics = in.next();
    if (refuseControl(n, {&title, &numF, &details, &notes, &lyrics})) return;
    fitKey(title, "Songs", "Song Title");
    fitKey(details, "Dates", "Details");
    // -1 passes the range check but is refused as a DateID; -2 leaves date at -2, the ID Date
    // under which the original artist's lyrics are stored.
    auto which = number(numF, -2, kMaxStoredDateID, false);
    if (!which || which->toInt() == -1) return logBadNumber(n, "DateID", numF);
    int64_t song = -1, date = -2;
    std::string addedLine, refused, question;
    // For the original artist only the song must exist; for a concert both must, and each one
    // missing gets a line of its own before the return.
    if (which->toInt() == -2) {
        song = findSong(title.text);
        if (song < 0) {
            log(num(n) + "  " + title.text + ": not found in Song table!");
            return;
        }
        question =
            "Additional Original Artist lyrics for Song " + title.text + ".  Select Add or Skip.";
        addedLine = num(n) + "  Lyrics added: Original Artist for " + title.text;
        refused = num(n) + "  No Lyrics added: Original Artist for " + title.text;
    } else {
        date = findConcert(*which, details.text);
        song = findSong(title.text);
        std::string where = numF.text + " " + details.text;
        if (date < 0) log(num(n) + "  " + where + ": not found in Date table!");
        if (song < 0) log(num(n) + "  " + title.text + ": not found in Song table!");
        if (date < 0 || song < 0) return;
        question = "Additional lyrics for Song " + title.text + ", on date " + where +
                   ".  Select Add or Skip.";
        addedLine = num(n) + "  Lyrics added: " + title.text + " for " + where;
        refused = num(n) + "  No Lyrics added: " + title.text + " for " + where;
    }
    // By the song's index: the original artist's sets all share one ID Date.
    if (exists("SELECT 1 FROM Lyrics WHERE +[ID Date] = ? AND [ID Song] = ? LIMIT 1", date, song))
        return;
    // Lyrics have no table of their own in kRuns, so the question is dropped on whether the
    // library had no songs before this import.
    if (!session.libraryHadNoSongs && !askAdd(question)) {
        log(refused);
        return;
    }
    RecordWrite w(*this);
    // date is -2 for the original artist's lyrics or the concert's row ID; song is the song's row
    // ID.
    take(songs.addLyrics(date, song, notes.asStored(), lyrics.asStored()));
    w.commit();
    log(addedLine, true);
    added(*outcome);
}

// ---------------------------------------------------------------- Live
//
// Per concert: "<d>", DateID, Details, the number of rows, and four values
// per row. A concert that is not taken is stepped over by its row count,
// so a song titled "<d>" does not end it early; only a malformed record
// sends the reader searching for the next "<d>".

int Importer::firstLive(int count) {
    // The start is clamped to 1..10000, e.g. liveStart 0 starts at 1 and 20000 at 10000. The count
    // is kept because liveRecord gets only n, and the marker flag starts cleared for this run.
    int s = std::clamp(opt.liveStart, 1, 10000);
    liveCount_ = count;
    liveMarkRead_ = false;
    // A start past the count skips nothing here, and the loop in runSection does not run.
    if (s > count) return s;
    // Concerts 1 to s-1 are read and thrown away, e.g. s = 3 steps over concerts 1 and 2: marker,
    // DateID, Details, row count and then the rows, or a search for the next marker when the count
    // is not a number.
    for (int k = 1; k < s; ++k) {
        liveMarker();
        in.next(); // DateID
        in.next(); // Details
        auto rows = number(in.next(), 0, kMaxRows, false);
        if (rows)
            skipLiveRows(k, rows->toInt(), count);
        else
            resyncLive(k, count);
    }
    if (s > 1) log("Skipped forward to Live no. " + num(s));
    return s;
}

// The flag means this concert's "<d>" was already consumed by a search or by a short row list.
// Otherwise one field is read, and if it is not the marker the reader seeks to the next "<d>".
void Importer::liveMarker() {
    if (liveMarkRead_) {
        liveMarkRead_ = false;
        return;
    }
    Field m = in.next();
    if (!isMark(m, kMarkDate)) in.seek(kMarkDate);
}

// No search when the marker is already read, or when n is the last concert, since no "<d>" follows
// it; the flag tells the next liveMarker() not to read a marker again.
void Importer::resyncLive(int n, int count) {
    if (liveMarkRead_ || n >= count) return;
    in.seek(kMarkDate);
    liveMarkRead_ = true;
}

// Each row is four fields, and its first must be a concert number from 0 to 255. When it is the
// "<d>" of the next concert instead, the concert had fewer rows than it stated, and the flag keeps
// that marker from being searched past.
bool Importer::skipLiveRows(int n, int64_t rows, int count) {
    for (int64_t r = 0; r < rows; ++r) {
        Field noF = in.next();
        // A row starts with its concert number; a marker there means the
        // concert had fewer rows than it said.
        if (!number(noF, 0, 255, true)) {
            if (isMark(noF, kMarkDate))
                liveMarkRead_ = true;
            else
                resyncLive(n, count);
            return false;
        }
        in.next();
        in.next();
        in.next();
    }
    return true;
}

// A concert is read as marker, DateID, Details and row count. It is then either stepped over,
// written whole in one batch, or abandoned with a search for the next "<d>".
void Importer::liveRecord(int n) {
    int count = liveCount_;
    liveMarker();
    Field dateF = in.next(), details = in.next();
    fitKey(details, "Dates", "Details");
    auto dateId = number(dateF, 0, kMaxStoredDateID, false);
    std::string where = dateF.text + "  " + details.text;
    // The row count has not been read yet, so the rows cannot be stepped over; the reader searches
    // for the next marker.
    if (!dateId) {
        logBadNumber(n, "DateID", dateF);
        return resyncLive(n, count);
    }
    Field rowsF = in.next();
    auto rows = number(rowsF, 0, kMaxRows, false);
    // Steps over the rows of a concert not taken.
    auto pass = [&] {
        if (rows)
            skipLiveRows(n, rows->toInt(), count);
        else
            resyncLive(n, count);
    };
    // The control test comes after the row count is read, so a refused concert can still be
    // stepped over by its rows.
    if (refuseControl(n, {&dateF, &details})) return pass();
    int64_t date = findConcert(*dateId, details.text);
    if (date < 0) {
        log(num(n) + "  " + dateF.text + " " + details.text + ": not found in Date table!");
        return pass();
    }
    // An empty Live table takes every concert. Otherwise a concert that already has any Live row
    // is left out without a question, and only one with none is asked about.
    bool wanted = empty(Section::Live);
    if (!wanted && !exists("SELECT 1 FROM Live WHERE [ID date] = ? LIMIT 1", date)) {
        wanted = askAdd("Add songs performed at " + where + "?");
        if (!wanted) log(num(n) + "  No live performances added:  " + where);
    }
    // A bad count leaves no way to step over the rows, so the reader searches for the next
    // concert; the count is reported only when the concert was wanted.
    if (!rows) {
        if (wanted) logBadNumber(n, "Set-list count", rowsF);
        return resyncLive(n, count);
    }
    if (!wanted) return pass();
    // One batch covers every row of the set list, so the concert's rows are written together.
    RecordWrite w(*this);
    int taken = 0;
    for (int64_t r = 0; r < rows->toInt(); ++r) {
        Field noF = in.next(), medley = in.next(), notes = in.next(), title = in.next();
        auto concertNo = number(noF, 0, 255, true);
        // A bad concert number means the rows are out of step; the rest of the set list is
        // abandoned and the reader searches for the next "<d>", unless this field was that marker.
        if (!concertNo) {
            logBadNumber(n, "Concert no", noF);
            if (isMark(noF, kMarkDate)) liveMarkRead_ = true;
            return resyncLive(n, count);
        }
        // A control character ends the concert, and the rows not yet read are stepped over: e.g. 5
        // rows refused at r = 1 step over 3.
        if (refuseControl(n, {&medley, &notes, &title})) {
            skipLiveRows(n, rows->toInt() - r - 1, count);
            return;
        }
        fit(n, medley, "Live", "Medley no");
        fitKey(title, "Songs", "Song Title");
        int64_t song = findSong(title.text);
        // A row whose song is unknown is left out; the concert's other rows are still added.
        if (song < 0) {
            log(num(n) + "  " + title.text + ": not found in Song table!");
            continue;
        }
        take(concerts.addLive({date, song, *concertNo, medley.asStored(), notes.asStored()}));
        ++taken;
    }
    // The batch is committed even when no row was taken; then nothing was written in it.
    w.commit();
    // A set list none of whose songs the library knows adds nothing.
    if (taken == 0) {
        log(num(n) + "  No live performances added (no song found):  " + where);
        return;
    }
    log(num(n) + "  Added live performances for:  " + where, true);
    added(*outcome);
}

// ---------------------------------------------------------------- Info

void Importer::infoRecord(int n) {
    Field title = in.next(), notes = in.next();
    if (refuseControl(n, {&title, &notes})) return;
    fit(n, title, "Info", "Title");
    if (!empty(Section::Info)) {
        int64_t id = findInfo(title.text);
        // The second look-up, with apostrophes escaped, is made only when the title holds an
        // apostrophe and the first look-up failed.
        if (id < 0 && title.text.find('\'') != std::string::npos)
            id = findInfo(EscapeApostrophes(title.text));
        if (id >= 0) return;
        if (!askAdd(title.text + " ... not found.  Select Add or Skip.")) {
            log(num(n) + "  No Info added:  " + title.text);
            return;
        }
    }
    RecordWrite w(*this);
    take(concerts.addInfo(title.asStored(), notes.asStored()));
    w.commit();
    log(num(n) + "  Info added:  " + title.text, true);
    added(*outcome);
}

// ---------------------------------------------------------------- Stagetalks

void Importer::stagetalkRecord(int n) {
    // A stagetalk is tied to a concert found by DateID and Details.
    Field dateF = in.next(), details = in.next(), talk = in.next();
    if (refuseControl(n, {&dateF, &details, &talk})) return;
    fitKey(details, "Dates", "Details");
    auto dateId = number(dateF, 0, kMaxStoredDateID, false);
    if (!dateId) return logBadNumber(n, "DateID", dateF);
    std::string where = dateF.text + " " + details.text;
    int64_t date = findConcert(*dateId, details.text);
    if (date < 0) {
        log(num(n) + "  " + where + ": not found in Date table!");
        return;
    }
    if (!empty(Section::Stagetalks)) {
        // Only a concert without any announcement takes one.
        if (exists("SELECT 1 FROM Stagetalk WHERE [ID Date] = ? LIMIT 1", date)) return;
        if (!askAdd("Add Stagetalk for date " + where + ".  Select Add or Skip.")) {
            log(num(n) + "  No Stagetalk added for:  " + where);
            return;
        }
    }
    RecordWrite w(*this);
    take(concerts.addStagetalk(date, talk.asStored()));
    w.commit();
    log(num(n) + "  Stagetalk added for:  " + where, true);
    added(*outcome);
}

// ---------------------------------------------------------------- Sounds

void Importer::soundRecord(int n) {
    Field title = in.next(), file = in.next();
    if (refuseControl(n, {&title, &file})) return;
    // A sound is refused by its file name before its song is looked up, so a bad name never leads
    // to a song look-up.
    if (!IsBareFileName(file.text)) return log(refusedName(n, file));
    if (fileNameTooLong(n, file, "Sounds", "SoundFile")) return;
    fitKey(title, "Songs", "Song Title");
    int64_t song = findSong(title.text);
    if (song < 0) {
        log(num(n) + "  " + title.text + ": not found in Song table!");
        return;
    }
    // An existing row with the same song and file is a duplicate; the same file under another song
    // is not.
    if (!empty(Section::Sounds)) {
        if (exists("SELECT 1 FROM Sounds WHERE [ID song] = ? AND SoundFile = ? LIMIT 1", song,
                   file.text))
            return;
        if (!askAdd(file.text + " ... sound not found.  Select Add or Skip.")) {
            log(num(n) + "  No Sound added:  " + file.text);
            return;
        }
    }
    RecordWrite w(*this);
    take(songs.addSound(song, file.text));
    w.commit();
    log(num(n) + "  Sound added:  " + file.text, true);
    added(*outcome);
}

// ---------------------------------------------------------------- Covers

// Without recordings nothing can match; unless the recordings are still to
// come, the records are left unread.
int Importer::firstCover(int count) {
    // Covers attach to recordings. With no recordings in the library and none to wait for, count +
    // 1 leaves every record unread, e.g. count 12 returns 13.
    return !libraryHasRows("Recordings") && !deferToRecordings() ? count + 1 : 1;
}

// This gives the table's one-argument record function, with the section's outcome, and allows a
// cover to wait for the recordings.
void Importer::coverRecordAt(int n) {
    coverRecord(n, *outcome, true);
}

// The position is saved before the first field so a deferred cover can be read again in full. It
// returns false only when the cover was deferred; every other path, written or skipped, returns
// true.
bool Importer::coverRecord(int n, SectionOutcome& o, bool mayDefer) {
    UpdateReader::Position at = in.position();
    Field title = in.next(), volF = in.next(), cdNo = in.next(), picture = in.next(),
          coverTitle = in.next();
    if (refuseControl(n, {&title, &volF, &cdNo, &picture, &coverTitle})) return true;
    auto vol = number(volF, 0, 255, true);
    if (!vol) {
        logBadNumber(n, "Vol", volF);
        return true;
    }
    if (!IsBareFileName(picture.text)) {
        log(refusedName(n, picture));
        return true;
    }
    if (fileNameTooLong(n, picture, "Covers", "Picture")) return true;
    fitKey(title, "Recordings", "Title");
    fitKey(cdNo, "Recordings", "CD no");
    int64_t rec = findRecording(title.text, *vol, cdNo.text);
    if (rec < 0) {
        // The cover is put aside with its record number and position, without a log line; its
        // recording may still come.
        if (mayDefer && deferToRecordings()) {
            deferredCovers.push_back({n, at});
            return false;
        }
        log(num(n) + "  " + title.text + " Vol " + volF.text + " #" + cdNo.text +
            ": not found in Recordings table!");
        return true;
    }
    if (!empty(Section::Covers)) {
        if (exists("SELECT 1 FROM Covers WHERE [ID rec] = ? AND Picture = ? LIMIT 1", rec,
                   picture.text))
            return true;
        if (!askAdd(picture.text + " ... not found for " + title.text + ".  Select Add or Skip.")) {
            log(num(n) + "  No Cover added:  " + picture.text);
            return true;
        }
    }
    // The cover title is fitted only once the cover is to be added.
    fit(n, coverTitle, "Covers", "Title");
    RecordWrite w(*this);
    take(recordings.addCover(rec, picture.text, coverTitle.asStored()));
    w.commit();
    log(num(n) + "  Cover added:  " + picture.text, true);
    added(o);
    return true;
}

// The deferred covers are read again from their saved positions, with deferral off, so a recording
// still missing is now logged as not found. Progress runs from 1 to the list's size, and only the
// entries handled are erased, so a stop leaves the rest in the list.
void Importer::importDeferredCovers(SectionOutcome& o) {
    if (deferredCovers.empty()) return;
    logHeading("Checking for new Covers ...");
    size_t i = 0;
    for (; i < deferredCovers.size(); ++i) {
        if (step(static_cast<int>(i) + 1, static_cast<int>(deferredCovers.size()))) break;
        in.restore(deferredCovers[i].at);
        coverRecord(deferredCovers[i].n, o, false);
    }
    // What a stop left is logged at the end.
    deferredCovers.erase(deferredCovers.begin(),
                         deferredCovers.begin() + static_cast<std::ptrdiff_t>(i));
}

// ---------------------------------------------------------------- DatePic

void Importer::datePicRecord(int n) {
    Field dateF = in.next(), details = in.next(), picture = in.next(), picDetails = in.next();
    if (refuseControl(n, {&dateF, &details, &picture, &picDetails})) return;
    // The DateID is checked before the picture name, so a record with both wrong logs only the
    // DateID.
    auto dateId = number(dateF, 0, kMaxStoredDateID, false);
    if (!dateId) return logBadNumber(n, "DateID", dateF);
    if (!IsBareFileName(picture.text)) return log(refusedName(n, picture));
    if (fileNameTooLong(n, picture, "DatePic", "Picture")) return;
    fitKey(details, "Dates", "Details");
    std::string where = dateF.text + " " + details.text;
    int64_t date = findConcert(*dateId, details.text);
    if (date < 0) {
        log(num(n) + "  " + where + ": not found in Date table!");
        return;
    }
    // A duplicate is the same picture on the same concert; a different picture on that concert is
    // asked about.
    if (!empty(Section::DatePic)) {
        if (exists("SELECT 1 FROM DatePic WHERE [ID date] = ? AND Picture = ? LIMIT 1", date,
                   picture.text))
            return;
        if (!askAdd("Add Picture for date " + where + ".  Select Add or Skip.")) {
            log(num(n) + "  No Date Picture " + picture.text + " added for:  " + where);
            return;
        }
    }
    fit(n, picDetails, "DatePic", "Details");
    RecordWrite w(*this);
    take(concerts.addDatePicture(date, picture.text, picDetails.asStored()));
    w.commit();
    log(num(n) + "  " + picture.text + "  Date Picture added for:  " + where, true);
    added(*outcome);
}

// ---------------------------------------------------------------- InfoPic

int Importer::firstInfoPic(int count) {
    // An Info picture needs an Info row; when the library has none, count + 1 leaves every record
    // unread.
    return libraryHasRows("Info") ? 1 : count + 1;
}

void Importer::infoPicRecord(int n) {
    Field title = in.next(), picture = in.next();
    if (refuseControl(n, {&title, &picture})) return;
    // The picture name is refused before the Info title is looked up.
    if (!IsBareFileName(picture.text)) return log(refusedName(n, picture));
    if (fileNameTooLong(n, picture, "InfoPic", "Picture")) return;
    fitKey(title, "Info", "Title");
    int64_t info = findInfo(title.text);
    if (info < 0) {
        log(num(n) + "  " + title.text + ": not found in Info table!");
        return;
    }
    if (!empty(Section::InfoPic)) {
        if (exists("SELECT 1 FROM InfoPic WHERE [ID info] = ? AND Picture = ? LIMIT 1", info,
                   picture.text))
            return;
        if (!askAdd("Add Info Picture for " + title.text + ".  Select Add or Skip.")) {
            log(num(n) + "  No Info Picture added for:  " + title.text);
            return;
        }
    }
    RecordWrite w(*this);
    take(concerts.addInfoPicture(info, picture.text));
    w.commit();
    log(num(n) + "  Info Picture added for:  " + title.text, true);
    added(*outcome);
}

// ---------------------------------------------------------------- MP3

void Importer::mp3RecordAt(int n) {
    mp3Record(n, *outcome, true);
}

// An MP3 record is nine fields, a "<t>" marker and a track count, then two fields per track. The
// track count is read before any test, so every early return can drop its tracks and leave the
// reader at the next record. It returns false only when the record was deferred.
bool Importer::mp3Record(int n, SectionOutcome& o, bool mayDefer) {
    UpdateReader::Position at = in.position();
    Field title = in.next(), volF = in.next(), cdNo = in.next(), source = in.next(),
          sample = in.next();
    Field notes = in.next(), cdVol = in.next(), cdFlag = in.next(), path = in.next();
    in.next(); // the "<t>" marker
    int tracks = readCount();
    auto dropTracks = [&] {
        for (int k = 0; k < tracks; ++k) {
            in.next();
            in.next();
        }
    };
    if (refuseControl(n,
                      {&title, &volF, &cdNo, &source, &sample, &notes, &cdVol, &cdFlag, &path})) {
        dropTracks();
        return true;
    }
    auto vol = number(volF, 0, 255, true);
    if (!vol) {
        logBadNumber(n, "Vol", volF);
        dropTracks();
        return true;
    }
    if (fileNameTooLong(n, path, "MP3 src", "Path")) {
        dropTracks();
        return true;
    }
    fitKey(title, "Recordings", "Title");
    fitKey(cdNo, "Recordings", "CD no");
    std::string which = title.text + ", Vol " + volF.text + ", #" + cdNo.text;
    int64_t rec = findRecording(title.text, *vol, cdNo.text);
    if (rec < 0) {
        if (mayDefer && deferToRecordings()) {
            deferredMP3.push_back({n, at});
            dropTracks();
            return false;
        }
        log(num(n) + " cannot add MP3 info as recording not found: " + which);
        dropTracks();
        return true;
    }
    // A recording that already has an MP3 source with a non-zero [ID mp3] takes no second one.
    if (exists("SELECT 1 FROM [MP3 src] WHERE [ID rec] = ? AND IFNULL([ID mp3], 0) <> 0 LIMIT 1",
               rec)) {
        dropTracks();
        return true;
    }
    // MP3 data has no table in kRuns, so it is asked about even when the library held none.
    if (!askAdd("Add MP3 data for " + which + "?  Select Add or Skip.")) {
        dropTracks();
        log(num(n) + "  No MP3 data added for:  " + which);
        return true;
    }
    // "True" in any case, "-1" or "1" set the flag, e.g. "TRUE" gives true; any other text, "0"
    // included, gives false.
    bool flag = equalsNoCase(cdFlag.text, "True") || cdFlag.text == "-1" || cdFlag.text == "1";
    fit(n, source, "MP3 src", "Source");
    fit(n, sample, "MP3 src", "Sample");
    fit(n, cdVol, "MP3 src", "CDVol");
    RecordWrite w(*this);
    // The value take() returns is what each track row below is linked to.
    int64_t mp3 =
        take(recordings.addMP3Source({rec, notes.asStored(), source.asStored(), sample.asStored(),
                                      cdVol.asStored(), path.asStored(), flag}));
    // The source is logged and counted before its tracks are read; a track that is refused does
    // not take the source back.
    log(num(n) + "  MP3 data added to:  " + which, true);
    added(o);
    for (int k = 0; k < tracks; ++k) {
        Field song = in.next(), name = in.next();
        if (song.control || name.control) {
            refuseControl(n, {&song, &name});
            continue;
        }
        // The file name is joined to the source's folder when played.
        if (!name.null && !name.text.empty() && !IsBareFileName(name.text)) {
            log(num(n) + "  " + name.text + ": not a plain file name - track skipped!");
            continue;
        }
        if (fileNameTooLong(n, name, "Rec-Song", "MP3name", "track skipped!")) continue;
        fitKey(song, "Songs", "Song Title");
        int64_t id = findSong(song.text);
        if (id < 0) {
            log(song.text + ": not found in Song table!");
            continue;
        }
        // This finds this song's rows on this recording in track order and takes the first one
        // with no MP3 data. E.g. with the song on tracks 3 and 7 and track 3 already linked, track
        // 7's row is used.
        Statement& t =
            prep("SELECT [ID rs], IFNULL([ID mp3], 0) FROM [Rec-Song] WHERE [ID rec] = ? AND "
                 "+[ID song] = ? ORDER BY Track, Medley, [ID rs]",
                 rec, id);
        bool any = false;
        int64_t free = -1;
        while (t.step()) {
            any = true;
            if (t.getInt(1) == 0) {
                free = t.getInt(0);
                break;
            }
        }
        // The loop can break with rows left, so the statement is reset before the next track uses
        // the same query.
        t.reset();
        if (!any)
            log(song.text + " is not on a track on this CD!");
        else if (free < 0)
            log("Could not enter MP3 details for " + song.text +
                " as already MP3 data entered for this track!");
        else
            take(recordings.setTrackMP3(free, mp3, name.asStored()));
    }
    w.commit();
    return true;
}

// The list is swapped out first, so a record still missing its recording, given mayDefer true,
// puts itself back into the empty list. On an exception the entries not yet finished, from index i
// on, are appended after those already put back, and the exception goes on.
void Importer::retryDeferred(std::vector<Deferred>& list,
                             bool (Importer::*record)(int, SectionOutcome&, bool),
                             SectionOutcome& o) {
    std::vector<Deferred> waiting;
    waiting.swap(list);
    size_t i = 0;
    try {
        for (; i < waiting.size(); ++i) {
            in.restore(waiting[i].at);
            (this->*record)(waiting[i].n, o, true); // puts it back when still missing
        }
    } catch (...) {
        list.insert(list.end(), waiting.begin() + static_cast<std::ptrdiff_t>(i), waiting.end());
        throw;
    }
}

// This works as the cover replay does: read again from the saved positions with deferral off,
// numbered from 1 for progress, and erased only up to where a stop broke off.
void Importer::importDeferredMP3(SectionOutcome& o) {
    if (deferredMP3.empty()) return;
    logHeading("Checking for new MP3 file data ...");
    size_t i = 0;
    for (; i < deferredMP3.size(); ++i) {
        if (step(static_cast<int>(i) + 1, static_cast<int>(deferredMP3.size()))) break;
        in.restore(deferredMP3[i].at);
        mp3Record(deferredMP3[i].n, o, false);
    }
    // What a stop left is logged at the end.
    deferredMP3.erase(deferredMP3.begin(), deferredMP3.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace gv::importer
