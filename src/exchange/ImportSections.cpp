// The section importers of the update file, but for the recordings.
#include "exchange/ImportContext.h"

#include <algorithm>

namespace gv::importer {

namespace {

std::string num(int n) {
    return std::to_string(n);
}

constexpr int64_t kMaxDateID = 1991231; // 31 Dec 2099
constexpr int64_t kMaxRows = 2147483647;

} // namespace

// ---------------------------------------------------------------- Dates

void Importer::importDates(SectionOutcome& out) {
    in.seek(sectionHeader(Section::Dates));
    logHeading("Checking for new Dates ...", false);
    int count = readCount();
    bool empty = !libraryHasRows("Dates");
    for (int n = 1; n <= count; ++n) {
        if (step(n, count)) break;
        Field idF = in.next(), dayF = in.next(), monthF = in.next(), yearF = in.next();
        Field details = in.next(), notes = in.next();
        auto dateId = number(idF, 0, kMaxDateID, false);
        // A blank or Null day is a day not known, stored as 0.
        bool blankDay = dayF.null || dayF.text.find_first_not_of(' ') == std::string::npos;
        auto day = blankDay ? std::optional<Value>(Value(0)) : number(dayF, 0, 31, false);
        auto year = number(yearF, 1900, 2099, false);
        if (!dateId) {
            logBadNumber(n, "DateID", idF);
            continue;
        }
        if (!day) {
            logBadNumber(n, "Day", dayF);
            continue;
        }
        if (!year) {
            logBadNumber(n, "Year", yearF);
            continue;
        }
        std::string label = dayF.text + " " + monthF.text + " " + yearF.text + "  " + details.text;
        if (!empty) {
            if (findConcert(*dateId, details.text) >= 0) continue;
            if (!askAdd(label + " ... not found.  Select Add or Skip.")) {
                log(num(n) + "  No Date added: " + label);
                continue;
            }
        }
        RecordWrite w(*this);
        Value tour = tourFor(dayF.text, monthF.text, yearF.text);
        exec("INSERT INTO Dates (DateID, Year, Month, Day, Details, Notes, [Tour id]) VALUES "
             "(?,?,?,?,?,?,?)",
             *dateId, *year, monthF.asStored(), *day, details.asStored(), notes.asStored(), tour);
        w.commit();
        log(num(n) + "  Date added: " + label);
        ++out.items;
    }
}

// ---------------------------------------------------------------- Songs

void Importer::importSongs(SectionOutcome& out) {
    in.seek(sectionHeader(Section::Songs));
    logHeading("Checking for new Songs ...");
    int count = readCount();
    bool empty = !libraryHasRows("Songs");
    session.libraryHadNoSongs = empty;
    for (int n = 1; n <= count; ++n) {
        if (step(n, count)) break;
        Field title = in.next(), writers = in.next(), notes = in.next(), lyrics = in.next();
        if (!empty) {
            if (findSong(title.text) >= 0) continue;
            if (!askAdd(title.text + " ... not found.  Select Add or Skip.")) {
                log(num(n) + "  No Song added:  " + title.text);
                continue;
            }
        }
        RecordWrite w(*this);
        exec("INSERT INTO Songs ([Song Title], Writers, Notes, Lyrics) VALUES (?,?,?,?)",
             title.asStored(), writers.asStored(), notes.asStored(), lyrics.asStored());
        w.commit();
        log(num(n) + "  Song added:  " + title.text);
        ++out.items;
    }
}

// ---------------------------------------------------------------- Lyrics

void Importer::importLyrics(SectionOutcome& out) {
    in.seek(sectionHeader(Section::Lyrics));
    logHeading("Checking for new Lyrics ...");
    int count = readCount();
    for (int n = 1; n <= count; ++n) {
        if (step(n, count)) break;
        Field title = in.next(), numF = in.next(), details = in.next(), notes = in.next(),
              lyrics = in.next();
        auto which = number(numF, -2, kMaxDateID, false);
        if (!which || which->toInt() == -1) {
            logBadNumber(n, "DateID", numF);
            continue;
        }
        int64_t song = -1, date = -2;
        std::string added, refused, question;
        if (which->toInt() == -2) {
            song = findSong(title.text);
            if (song < 0) {
                log(num(n) + "  " + title.text + ": not found in Song table!");
                continue;
            }
            question = "Additional Original Artist lyrics for Song " + title.text +
                       ".  Select Add or Skip.";
            added = num(n) + "  Lyrics added: Original Artist for " + title.text;
            refused = num(n) + "  No Lyrics added: Original Artist for " + title.text;
        } else {
            date = findConcert(*which, details.text);
            song = findSong(title.text);
            std::string where = numF.text + " " + details.text;
            if (date < 0) log(num(n) + "  " + where + ": not found in Date table!");
            if (song < 0) log(num(n) + "  " + title.text + ": not found in Song table!");
            if (date < 0 || song < 0) continue;
            question = "Additional lyrics for Song " + title.text + ", on date " + where +
                       ".  Select Add or Skip.";
            added = num(n) + "  Lyrics added: " + title.text + " for " + where;
            refused = num(n) + "  No Lyrics added: " + title.text + " for " + where;
        }
        if (exists("SELECT 1 FROM Lyrics WHERE [ID Date] = ? AND [ID Song] = ? LIMIT 1", date,
                   song))
            continue;
        if (!session.libraryHadNoSongs && !askAdd(question)) {
            log(refused);
            continue;
        }
        RecordWrite w(*this);
        exec("INSERT INTO Lyrics ([ID Date], [ID Song], Notes, Lyrics) VALUES (?,?,?,?)", date,
             song, notes.asStored(), lyrics.asStored());
        w.commit();
        log(added);
        ++out.items;
    }
}

// ---------------------------------------------------------------- Live

void Importer::importLive(SectionOutcome& out) {
    in.seek(sectionHeader(Section::Live));
    logHeading("Checking for new Live Performances ...");
    int count = readCount();
    bool empty = !libraryHasRows("Live");
    int s = std::clamp(opt.liveStart, 1, 10000);
    if (s > count) return;
    for (int k = 0; k < s; ++k)
        in.seek(kMarkDate);
    if (s > 1) log("Skipped forward to Live no. " + num(s));

    int n = s;
    for (; n <= count; ++n) {
        if (step(n, count)) break;
        Field dateF = in.next(), details = in.next();
        auto dateId = number(dateF, 0, kMaxDateID, false);
        std::string where = dateF.text + "  " + details.text;
        int64_t date = -1;
        if (!dateId) {
            logBadNumber(n, "DateID", dateF);
        } else if ((date = findConcert(*dateId, details.text)) < 0) {
            log(num(n) + "  " + dateF.text + " " + details.text + ": not found in Date table!");
        } else {
            bool take = empty;
            if (!empty && !exists("SELECT 1 FROM Live WHERE [ID date] = ? LIMIT 1", date)) {
                take = askAdd("Add songs performed at " + where + "?");
                if (!take) log(num(n) + "  No live performances added:  " + where);
            }
            if (take) {
                Field rowsF = in.next();
                auto rows = number(rowsF, 0, kMaxRows, false);
                if (!rows) {
                    logBadNumber(n, "Set-list count", rowsF);
                } else {
                    RecordWrite w(*this);
                    bool bad = false;
                    for (int64_t r = 0; r < rows->toInt(); ++r) {
                        Field noF = in.next(), medley = in.next(), notes = in.next(),
                              title = in.next();
                        auto concertNo = number(noF, 0, 255, true);
                        if (!concertNo) {
                            logBadNumber(n, "Concert no", noF);
                            bad = true;
                            break;
                        }
                        int64_t song = findSong(title.text);
                        if (song < 0) {
                            log(num(n) + "  " + title.text + ": not found in Song table!");
                            continue;
                        }
                        exec("INSERT INTO Live ([Concert no], [Medley no], [ID date], [ID song], "
                             "Notes) "
                             "VALUES (?,?,?,?,?)",
                             *concertNo, medley.asStored(), date, song, notes.asStored());
                    }
                    if (!bad) {
                        w.commit();
                        log(num(n) + "  Added live performances for:  " + where);
                        ++out.items;
                    }
                }
            }
        }
        if (n < count) in.seek(kMarkDate); // steps over rows that were not read
    }
    if (stopped() && n <= count)
        host.report({"Last record number processed was " + num(n), "Import terminated!",
                     MessageIcon::Information});
}

// ---------------------------------------------------------------- Info

void Importer::importInfo(SectionOutcome& out) {
    in.seek(sectionHeader(Section::Info));
    logHeading("Checking for new Info ...");
    int count = readCount();
    bool empty = !libraryHasRows("Info");
    for (int n = 1; n <= count; ++n) {
        if (step(n, count)) break;
        Field title = in.next(), notes = in.next();
        if (!empty) {
            int64_t id = findInfo(title.text);
            if (id < 0 && title.text.find('\'') != std::string::npos)
                id = findInfo(EscapeApostrophes(title.text));
            if (id >= 0) continue;
            if (!askAdd(title.text + " ... not found.  Select Add or Skip.")) {
                log(num(n) + "  No Info added:  " + title.text);
                continue;
            }
        }
        RecordWrite w(*this);
        exec("INSERT INTO Info (Title, Notes) VALUES (?,?)", title.asStored(), notes.asStored());
        w.commit();
        log(num(n) + "  Info added:  " + title.text);
        ++out.items;
    }
}

// ---------------------------------------------------------------- Stagetalks

void Importer::importStagetalks(SectionOutcome& out) {
    in.seek(sectionHeader(Section::Stagetalks));
    logHeading("Checking for new Stagetalk ...");
    int count = readCount();
    bool empty = !libraryHasRows("Stagetalk");
    for (int n = 1; n <= count; ++n) {
        if (step(n, count)) break;
        Field dateF = in.next(), details = in.next(), talk = in.next();
        auto dateId = number(dateF, 0, kMaxDateID, false);
        if (!dateId) {
            logBadNumber(n, "DateID", dateF);
            continue;
        }
        std::string where = dateF.text + " " + details.text;
        int64_t date = findConcert(*dateId, details.text);
        if (date < 0) {
            log(num(n) + "  " + where + ": not found in Date table!");
            continue;
        }
        if (!empty) {
            // Only a concert without any announcement takes one.
            if (exists("SELECT 1 FROM Stagetalk WHERE [ID Date] = ? LIMIT 1", date)) continue;
            if (!askAdd("Add Stagetalk for date " + where + ".  Select Add or Skip.")) {
                log(num(n) + "  No Stagetalk added for:  " + where);
                continue;
            }
        }
        RecordWrite w(*this);
        exec("INSERT INTO Stagetalk ([ID Date], Stagetalk) VALUES (?,?)", date, talk.asStored());
        w.commit();
        log(num(n) + "  Stagetalk added for:  " + where);
        ++out.items;
    }
}

// ---------------------------------------------------------------- Sounds

namespace {
// The line for a file name that is not a bare name.
std::string refusedName(int n, const Field& f) {
    return num(n) + "  " + f.text + ": not a plain file name - record skipped!";
}
} // namespace

void Importer::importSounds(SectionOutcome& out) {
    in.seek(sectionHeader(Section::Sounds));
    logHeading("Checking for new Sounds ...");
    int count = readCount();
    bool empty = !libraryHasRows("Sounds");
    for (int n = 1; n <= count; ++n) {
        if (step(n, count)) break;
        Field title = in.next(), file = in.next();
        if (!isBareFileName(file.text)) {
            log(refusedName(n, file));
            continue;
        }
        int64_t song = findSong(title.text);
        if (song < 0) {
            log(num(n) + "  " + title.text + ": not found in Song table!");
            continue;
        }
        if (!empty) {
            if (exists("SELECT 1 FROM Sounds WHERE [ID song] = ? AND SoundFile = ? LIMIT 1", song,
                       file.text))
                continue;
            if (!askAdd(file.text + " ... sound not found.  Select Add or Skip.")) {
                log(num(n) + "  No Sound added:  " + file.text);
                continue;
            }
        }
        RecordWrite w(*this);
        int64_t ctr = scalar("SELECT MAX(ctr) FROM Sounds WHERE [ID song] = ?", song).toInt(0) + 1;
        exec("INSERT INTO Sounds ([ID song], SoundFile, ctr) VALUES (?,?,?)", song, file.text, ctr);
        w.commit();
        log(num(n) + "  Sound added:  " + file.text);
        ++out.items;
    }
}

// ---------------------------------------------------------------- Covers

void Importer::importCovers(SectionOutcome& out) {
    in.seek(sectionHeader(Section::Covers));
    logHeading("Checking for new Covers ...");
    int count = readCount();
    coversEmpty = !libraryHasRows("Covers");
    // Without recordings nothing can match; unless the recordings are
    // still to come, the records are left unread.
    if (!libraryHasRows("Recordings") && !deferToRecordings()) return;
    for (int n = 1; n <= count; ++n) {
        if (step(n, count)) break;
        coverRecord(n, out, true);
    }
}

bool Importer::coverRecord(int n, SectionOutcome& out, bool mayDefer) {
    UpdateReader::Position at = in.position();
    Field title = in.next(), volF = in.next(), cdNo = in.next(), picture = in.next(),
          coverTitle = in.next();
    auto vol = number(volF, 0, 255, true);
    if (!vol) {
        logBadNumber(n, "Vol", volF);
        return true;
    }
    if (!isBareFileName(picture.text)) {
        log(refusedName(n, picture));
        return true;
    }
    int64_t rec = findRecording(title.text, *vol, cdNo.text);
    if (rec < 0) {
        if (mayDefer && deferToRecordings()) {
            deferredCovers.push_back({n, at});
            return false;
        }
        log(num(n) + "  " + title.text + " Vol " + volF.text + " #" + cdNo.text +
            ": not found in Recordings table!");
        return true;
    }
    if (!coversEmpty) {
        if (exists("SELECT 1 FROM Covers WHERE [ID rec] = ? AND Picture = ? LIMIT 1", rec,
                   picture.text))
            return true;
        if (!askAdd(picture.text + " ... not found for " + title.text + ".  Select Add or Skip.")) {
            log(num(n) + "  No Cover added:  " + picture.text);
            return true;
        }
    }
    RecordWrite w(*this);
    int64_t ctr = scalar("SELECT COUNT(*) FROM Covers WHERE [ID rec] = ?", rec).toInt() + 1;
    exec("INSERT INTO Covers ([ID rec], Picture, ctr, Title) VALUES (?,?,?,?)", rec, picture.text,
         ctr, coverTitle.asStored());
    w.commit();
    log(num(n) + "  Cover added:  " + picture.text);
    ++out.items;
    return true;
}

void Importer::importDeferredCovers(SectionOutcome& out) {
    if (deferredCovers.empty()) return;
    logHeading("Checking for new Covers ...");
    int i = 0;
    for (const Deferred& d : deferredCovers) {
        if (step(++i, static_cast<int>(deferredCovers.size()))) break;
        in.restore(d.at);
        coverRecord(d.n, out, false);
    }
    deferredCovers.clear();
}

// ---------------------------------------------------------------- DatePic

void Importer::importDatePics(SectionOutcome& out) {
    in.seek(sectionHeader(Section::DatePic));
    logHeading("Checking for new Date Pictures ...");
    int count = readCount();
    bool empty = !libraryHasRows("DatePic");
    for (int n = 1; n <= count; ++n) {
        if (step(n, count)) break;
        Field dateF = in.next(), details = in.next(), picture = in.next(), picDetails = in.next();
        auto dateId = number(dateF, 0, kMaxDateID, false);
        if (!dateId) {
            logBadNumber(n, "DateID", dateF);
            continue;
        }
        if (!isBareFileName(picture.text)) {
            log(refusedName(n, picture));
            continue;
        }
        std::string where = dateF.text + " " + details.text;
        int64_t date = findConcert(*dateId, details.text);
        if (date < 0) {
            log(num(n) + "  " + where + ": not found in Date table!");
            continue;
        }
        if (!empty) {
            if (exists("SELECT 1 FROM DatePic WHERE [ID date] = ? AND Picture = ? LIMIT 1", date,
                       picture.text))
                continue;
            if (!askAdd("Add Picture for date " + where + ".  Select Add or Skip.")) {
                log(num(n) + "  No Date Picture " + picture.text + " added for:  " + where);
                continue;
            }
        }
        RecordWrite w(*this);
        int64_t ctr = scalar("SELECT COUNT(*) FROM DatePic WHERE [ID date] = ?", date).toInt() + 1;
        exec("INSERT INTO DatePic ([ID date], Picture, ctr, Details) VALUES (?,?,?,?)", date,
             picture.text, ctr, picDetails.asStored());
        w.commit();
        log(num(n) + "  " + picture.text + "  Date Picture added for:  " + where);
        ++out.items;
    }
}

// ---------------------------------------------------------------- InfoPic

void Importer::importInfoPics(SectionOutcome& out) {
    in.seek(sectionHeader(Section::InfoPic));
    logHeading("Checking for new Info Pictures ...");
    int count = readCount();
    bool empty = !libraryHasRows("InfoPic");
    if (!libraryHasRows("Info")) return;
    for (int n = 1; n <= count; ++n) {
        if (step(n, count)) break;
        Field title = in.next(), picture = in.next();
        if (!isBareFileName(picture.text)) {
            log(refusedName(n, picture));
            continue;
        }
        int64_t info = findInfo(title.text);
        if (info < 0) {
            log(num(n) + "  " + title.text + ": not found in Info table!");
            continue;
        }
        if (!empty) {
            if (exists("SELECT 1 FROM InfoPic WHERE [ID info] = ? AND Picture = ? LIMIT 1", info,
                       picture.text))
                continue;
            if (!askAdd("Add Info Picture for " + title.text + ".  Select Add or Skip.")) {
                log(num(n) + "  No Info Picture added for:  " + title.text);
                continue;
            }
        }
        RecordWrite w(*this);
        int64_t ctr = scalar("SELECT COUNT(*) FROM InfoPic WHERE [ID info] = ?", info).toInt() + 1;
        exec("INSERT INTO InfoPic ([ID info], Picture, ctr) VALUES (?,?,?)", info, picture.text,
             ctr);
        w.commit();
        log(num(n) + "  Info Picture added for:  " + title.text);
        ++out.items;
    }
}

// ---------------------------------------------------------------- MP3

void Importer::importMP3(SectionOutcome& out) {
    in.seek(sectionHeader(Section::MP3src));
    logHeading("Checking for new MP3 file data ...");
    int count = readCount();
    for (int n = 1; n <= count; ++n) {
        if (step(n, count)) break;
        mp3Record(n, out, true);
    }
}

bool Importer::mp3Record(int n, SectionOutcome& out, bool mayDefer) {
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
    auto vol = number(volF, 0, 255, true);
    if (!vol) {
        logBadNumber(n, "Vol", volF);
        dropTracks();
        return true;
    }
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
    if (exists("SELECT 1 FROM [MP3 src] WHERE [ID rec] = ? AND IFNULL([ID mp3], 0) <> 0 LIMIT 1",
               rec)) {
        dropTracks();
        return true;
    }
    if (!askAdd("Add MP3 data for " + which + "?  Select Add or Skip.")) {
        dropTracks();
        log(num(n) + "  No MP3 data added for:  " + which);
        return true;
    }
    bool flag = equalsNoCase(cdFlag.text, "True") || cdFlag.text == "-1" || cdFlag.text == "1";
    RecordWrite w(*this);
    exec("INSERT INTO [MP3 src] ([ID rec], Notes, Source, Sample, CDVol, CDFlag, Path) VALUES "
         "(?,?,?,?,?,?,?)",
         rec, notes.asStored(), source.asStored(), sample.asStored(), cdVol.asStored(), Value(flag),
         path.asStored());
    int64_t mp3 = db.lastInsertId();
    log(num(n) + "  MP3 data added to:  " + which);
    ++out.items;
    for (int k = 0; k < tracks; ++k) {
        Field song = in.next(), name = in.next();
        // The file name is joined to the source's folder when played.
        if (!name.null && !name.text.empty() && !isBareFileName(name.text)) {
            log(num(n) + "  " + name.text + ": not a plain file name - track skipped!");
            continue;
        }
        int64_t id = findSong(song.text);
        if (id < 0) {
            log(song.text + ": not found in Song table!");
            continue;
        }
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
        t.reset();
        if (!any)
            log(song.text + " is not on a track on this CD!");
        else if (free < 0)
            log("Could not enter MP3 details for " + song.text +
                " as already MP3 data entered for this track!");
        else
            exec("UPDATE [Rec-Song] SET [ID mp3] = ?, MP3name = ? WHERE [ID rs] = ?", mp3,
                 name.asStored(), free);
    }
    w.commit();
    return true;
}

void Importer::importDeferredMP3(SectionOutcome& out) {
    if (deferredMP3.empty()) return;
    logHeading("Checking for new MP3 file data ...");
    int i = 0;
    for (const Deferred& d : deferredMP3) {
        if (step(++i, static_cast<int>(deferredMP3.size()))) break;
        in.restore(d.at);
        mp3Record(d.n, out, false);
    }
    deferredMP3.clear();
}

} // namespace gv::importer
