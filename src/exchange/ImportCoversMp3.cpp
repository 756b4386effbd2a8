/*
 * Writes the Covers and MP3 sections, whose records name a recording by Title, Vol and CD no. When
 * that recording is missing and deferToRecordings() holds, the record's number and start position
 * are put aside instead. retryDeferred reads those again with deferral still allowed, so records
 * still missing go back in their list. takeDeferred reads them one last time under their section
 * heading, with progress and stop steps, and dropDeferred logs and clears what is left. The record
 * functions return false only when they put the record aside. An MP3 record ends with a counted
 * list of track pairs that each path reads or steps over.
 */
#include "exchange/ImportCoversMp3.h"

namespace gv::importer {

// Only Covers can start past record 1.
int CoverAndMp3Sections::first(Section s, int count) {
    return s == Section::Covers ? firstCover(count) : 1;
}

void CoverAndMp3Sections::record(Section s, int n, SectionOutcome& out) {
    // Records met in their section may be put aside.
    if (s == Section::Covers)
        coverRecord(n, out, true);
    else
        mp3Record(n, out, true);
}

// ---------------------------------------------------------------- Covers

// Without recordings nothing can match; unless the recordings are still to
// come, the records are left unread.
int CoverAndMp3Sections::firstCover(int count) {
    // For example, with 30 records the result is 31.
    return !imp_.libraryHasRows("Recordings") && !deferToRecordings() ? count + 1 : 1;
}

bool CoverAndMp3Sections::coverRecord(int n, SectionOutcome& o, bool mayDefer) {
    // The start is kept so a put-aside record can be read again from here.
    UpdateReader::Position at = in_.position();
    Field title = in_.next(), volF = in_.next(), cdNo = in_.next(), picture = in_.next(),
          coverTitle = in_.next();
    // A refused record returns true: it was handled, not put aside.
    if (read_.refuseControl(n, {&title, &volF, &cdNo, &picture, &coverTitle})) return true;
    auto vol = RecordReader::number(volF, 0, 255, true);
    if (!vol) {
        read_.logBadNumber(n, "Vol", volF);
        return true;
    }
    if (!IsBareFileName(picture.text)) {
        imp_.log(RecordReader::refusedName(n, picture));
        return true;
    }
    if (read_.fileNameTooLong(n, picture, "Covers", "Picture")) return true;
    read_.fitKey(title, "Recordings", "Title");
    read_.fitKey(cdNo, "Recordings", "CD no");
    int64_t rec = match_.findRecording(title.text, *vol, cdNo.text);
    if (rec < 0) {
        // takeDeferred passes mayDefer false, so its last pass logs the missing recording instead.
        if (mayDefer && deferToRecordings()) {
            deferredCovers_.push_back({n, at});
            return false;
        }
        imp_.log(std::to_string(n) + "  " + title.text + " Vol " + volF.text + " #" + cdNo.text +
                 ": not found in Recordings table!");
        return true;
    }
    // Into an empty Covers table a found recording's cover is added without asking.
    if (!imp_.empty(Section::Covers)) {
        // The same picture for the same recording is skipped without a log line.
        if (imp_.exists("SELECT 1 FROM Covers WHERE [ID rec] = ? AND Picture = ? LIMIT 1", rec,
                        picture.text))
            return true;
        if (!imp_.askAdd(picture.text + " ... not found for " + title.text +
                         ".  Select Add or Skip.")) {
            imp_.log(std::to_string(n) + "  No Cover added:  " + picture.text);
            return true;
        }
    }
    read_.fit(n, coverTitle, "Covers", "Title");
    Importer::RecordWrite w(imp_);
    imp_.take(imp_.recordings.addCover(rec, picture.text, coverTitle.asStored()));
    w.commit();
    imp_.log(std::to_string(n) + "  Cover added:  " + picture.text, true);
    imp_.added(o);
    return true;
}

// ---------------------------------------------------------------- MP3

bool CoverAndMp3Sections::mp3Record(int n, SectionOutcome& o, bool mayDefer) {
    // The start is kept so a put-aside record, tracks included, can be read again.
    UpdateReader::Position at = in_.position();
    Field title = in_.next(), volF = in_.next(), cdNo = in_.next(), source = in_.next(),
          sample = in_.next();
    Field notes = in_.next(), cdVol = in_.next(), cdFlag = in_.next(), path = in_.next();
    in_.next(); // the "<t>" marker
    // The number of track pairs that follow the marker.
    int tracks = read_.readCount();
    // Reads and discards the track pairs; every path that leaves before the track loop calls it,
    // so the reader ends after this record.
    auto dropTracks = [&] {
        for (int k = 0; k < tracks; ++k) {
            in_.next();
            in_.next();
        }
    };
    if (read_.refuseControl(
            n, {&title, &volF, &cdNo, &source, &sample, &notes, &cdVol, &cdFlag, &path})) {
        dropTracks();
        return true;
    }
    auto vol = RecordReader::number(volF, 0, 255, true);
    if (!vol) {
        read_.logBadNumber(n, "Vol", volF);
        dropTracks();
        return true;
    }
    if (read_.fileNameTooLong(n, path, "MP3 src", "Path")) {
        dropTracks();
        return true;
    }
    read_.fitKey(title, "Recordings", "Title");
    read_.fitKey(cdNo, "Recordings", "CD no");
    std::string which = title.text + ", Vol " + volF.text + ", #" + cdNo.text;
    int64_t rec = match_.findRecording(title.text, *vol, cdNo.text);
    if (rec < 0) {
        if (mayDefer && deferToRecordings()) {
            deferredMP3_.push_back({n, at});
            // The tracks are still passed over here; the restore later re-reads them from the
            // start.
            dropTracks();
            return false;
        }
        imp_.log(std::to_string(n) + " cannot add MP3 info as recording not found: " + which);
        dropTracks();
        return true;
    }
    // A recording with an MP3 source that has a non-zero [ID mp3] is skipped silently; unlike
    // Covers there is no empty-table shortcut, and every other record is asked about.
    if (imp_.exists(
            "SELECT 1 FROM [MP3 src] WHERE [ID rec] = ? AND IFNULL([ID mp3], 0) <> 0 LIMIT 1",
            rec)) {
        dropTracks();
        return true;
    }
    if (!imp_.askAdd("Add MP3 data for " + which + "?  Select Add or Skip.")) {
        dropTracks();
        imp_.log(std::to_string(n) + "  No MP3 data added for:  " + which);
        return true;
    }
    // "True" in any case, "-1" or "1" set the flag; anything else, such as "0" or "yes", clears
    // it.
    bool flag = equalsNoCase(cdFlag.text, "True") || cdFlag.text == "-1" || cdFlag.text == "1";
    read_.fit(n, source, "MP3 src", "Source");
    read_.fit(n, sample, "MP3 src", "Sample");
    read_.fit(n, cdVol, "MP3 src", "CDVol");
    Importer::RecordWrite w(imp_);
    // The source is written, logged and counted before its tracks, so a record whose tracks all
    // fail still counts.
    int64_t mp3 = imp_.take(
        imp_.recordings.addMP3Source({rec, notes.asStored(), source.asStored(), sample.asStored(),
                                      cdVol.asStored(), path.asStored(), flag}));
    imp_.log(std::to_string(n) + "  MP3 data added to:  " + which, true);
    imp_.added(o);
    for (int k = 0; k < tracks; ++k) {
        Field song = in_.next(), name = in_.next();
        // A refused track pair is dropped alone; the later pairs are still read.
        if (song.control || name.control) {
            read_.refuseControl(n, {&song, &name});
            continue;
        }
        // The file name is joined to the source's folder when played.
        if (!name.null && !name.text.empty() && !IsBareFileName(name.text)) {
            imp_.log(std::to_string(n) + "  " + name.text +
                     ": not a plain file name - track skipped!");
            continue;
        }
        if (read_.fileNameTooLong(n, name, "Rec-Song", "MP3name", "track skipped!")) continue;
        read_.fitKey(song, "Songs", "Song Title");
        int64_t id = match_.findSong(song.text);
        if (id < 0) {
            imp_.log(song.text + ": not found in Song table!");
            continue;
        }
        // The unary + keeps SQLite from using an index on [ID song]; rows come in Track, then
        // Medley order.
        Statement& t =
            imp_.prep("SELECT [ID rs], IFNULL([ID mp3], 0) FROM [Rec-Song] WHERE [ID rec] = ? AND "
                      "+[ID song] = ? ORDER BY Track, Medley, [ID rs]",
                      rec, id);
        bool any = false;
        int64_t free = -1;
        // The first row with no MP3 link gets it; e.g. with the song on tracks 3 and 7 and track 3
        // linked, track 7's row is used.
        while (t.step()) {
            any = true;
            if (t.getInt(1) == 0) {
                free = t.getInt(0);
                break;
            }
        }
        // Resets the prepared statement so the next track can run it again.
        t.reset();
        if (!any)
            imp_.log(song.text + " is not on a track on this CD!");
        else if (free < 0)
            imp_.log("Could not enter MP3 details for " + song.text +
                     " as already MP3 data entered for this track!");
        else
            imp_.take(imp_.recordings.setTrackMP3(free, mp3, name.asStored()));
    }
    // One commit covers the source and all its track links.
    w.commit();
    return true;
}

// ---------------------------------------------------------------- put aside

void CoverAndMp3Sections::takeDeferred(SectionOutcome& covers, SectionOutcome& mp3) {
    // Covers are taken before MP3 data.
    takeWaiting(deferredCovers_, Section::Covers, &CoverAndMp3Sections::coverRecord, covers);
    takeWaiting(deferredMP3_, Section::MP3src, &CoverAndMp3Sections::mp3Record, mp3);
}

void CoverAndMp3Sections::takeWaiting(std::vector<Deferred>& list, Section s, RecordFn record,
                                      SectionOutcome& o) {
    if (list.empty()) return;
    // The section heading is logged only when records are waiting.
    imp_.logHeading(Importer::kRuns[static_cast<int>(s)].heading);
    size_t i = 0;
    for (; i < list.size(); ++i) {
        // A stop ends the pass; i then counts the records already read.
        if (imp_.step(static_cast<int>(i) + 1, static_cast<int>(list.size()))) break;
        in_.restore(list[i].at);
        (this->*record)(list[i].n, o, false);
    }
    // What a stop left is logged at the end.
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i));
}

void CoverAndMp3Sections::retryDeferred(SectionOutcome& covers, SectionOutcome& mp3) {
    retry(deferredCovers_, &CoverAndMp3Sections::coverRecord, covers);
    retry(deferredMP3_, &CoverAndMp3Sections::mp3Record, mp3);
}

void CoverAndMp3Sections::retry(std::vector<Deferred>& list, RecordFn record, SectionOutcome& o) {
    // The list is emptied first, so records still missing can be put back into it while the copy
    // is walked.
    std::vector<Deferred> waiting;
    waiting.swap(list);
    size_t i = 0;
    try {
        for (; i < waiting.size(); ++i) {
            in_.restore(waiting[i].at);
            (this->*record)(waiting[i].n, o, true); // puts it back when still missing
        }
    } catch (...) {
        // On an exception the current record and those after it go back after any already put
        // back, then the exception passes on.
        list.insert(list.end(), waiting.begin() + static_cast<std::ptrdiff_t>(i), waiting.end());
        throw;
    }
}

void CoverAndMp3Sections::dropDeferred(const char* why) {
    // Each waiting record is logged with its number, its kind and the reason, then both lists are
    // cleared.
    for (auto [list, what] :
         {std::pair{&deferredCovers_, "Cover"}, std::pair{&deferredMP3_, "MP3 data"}}) {
        for (const Deferred& d : *list)
            imp_.log(std::to_string(d.n) + "  " + what + why);
        list->clear();
    }
}

} // namespace gv::importer
