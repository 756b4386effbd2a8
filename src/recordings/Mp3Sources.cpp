/*
 * Reads and writes a recording's MP3 source row and the MP3 links of its tracks, and prepares
 * playing and timing the linked files. Field changes pass CheckMP3Panel before AddMP3Source or
 * SaveMP3Source write them, with empty text stored as NULL. File names are compared upper-cased:
 * LinkedMP3Names gathers the names of the rows FillMP3Tracks returns, so FillMP3Files offers only
 * unlinked files, which AttachMP3File then ties to a track. PlanMP3Play and
 * FillTrackTimesFromFiles take a directory already resolved and check each file before using it.
 */
#include "recordings/Mp3Sources.h"

#include "recordings/RecordingAdd.h"
#include "recordings/Tracks.h"
#include "store/FileNames.h"
#include "store/Utf8.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace gv {

namespace fs = std::filesystem;

namespace {

// Empty text is written as NULL rather than as an empty string.
Value textOrNull(const std::string& s) {
    return s.empty() ? Value() : Value(s);
}

// True when the name matches "*.mp*" with case ignored.
bool looksLikeMp3(const std::string& name) {
    // ".MP" anywhere in the upper-cased name counts, so "a.mp3" and "b.MP2" both qualify.
    const std::string upper = Mp3UpperName(name);
    return upper.find(".MP") != std::string::npos;
}

} // namespace

std::string Mp3UpperName(std::string name) {
    // Only ASCII a-z change; every other byte, UTF-8 letters included, is left as it is.
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

Result<std::optional<Mp3Source>> FillMP3Source(Database& db, int64_t idRec) {
    return guarded(kDatabaseErrorTitle, [&]() -> Result<std::optional<Mp3Source>> {
        Statement s = db.query("SELECT [ID mp3], [ID rec], Source, Sample, CDVol, CDFlag, Path, "
                               "Notes FROM [MP3 src] WHERE [ID rec] = ? ORDER BY [ID mp3]",
                               idRec);
        // No row gives an empty optional, not a failure; with several rows the lowest ID mp3 is
        // returned.
        if (!s.step()) return std::optional<Mp3Source>();
        Mp3Source m;
        m.idMp3 = s.getInt(0);
        m.idRec = s.getInt(1);
        m.fields.source = s.getText(2);
        m.fields.sample = s.getText(3);
        m.fields.cdVol = s.getText(4);
        m.fields.cdFlag = s.getBool(5);
        m.fields.path = s.getText(6);
        m.fields.notes = s.getText(7);
        return std::optional<Mp3Source>(std::move(m));
    });
}

Status CheckMP3Panel(const Mp3SourceFields& f) {
    struct Check {
        bool fails;
        const char* message;
    };
    // Every condition is evaluated, but only the first failing one is reported, so the array order
    // decides the message; an empty path is reported before its length, and notes may hold at most
    // 65000 as counted by utf8Length.
    const Check checks[] = {
        {utf8Length(f.source) > 20, "Source field length is too long - 20 characters max."},
        {utf8Length(f.sample) > 20, "Sample field length is too long - 20 characters max."},
        {utf8Length(f.cdVol) > 32, "CD volume name must not exceed 32 characters!"},
        {f.path.empty(), "Directory path must be entered!"},
        {utf8Length(f.path) > 120, "Directory path length is too long - 120 characters max."},
        {utf8Length(f.notes) >= 65001, "Notes field length is too long!"},
    };
    for (const Check& c : checks)
        if (c.fails) return Status::failure(c.message, kMp3CheckTitle);
    return Status::success();
}

Result<int64_t> AddMP3Source(Database& db, int64_t idRec, const Mp3SourceFields& f) {
    if (Status s = CheckMP3Panel(f); !s) return s;
    NewMP3Source row;
    row.idRec = idRec;
    row.notes = textOrNull(f.notes);
    row.source = textOrNull(f.source);
    row.sample = textOrNull(f.sample);
    row.cdVol = textOrNull(f.cdVol);
    row.path = f.path;
    row.cdFlag = f.cdFlag;
    RecordingRows rows(db);
    return rows.addMP3Source(row);
}

Status SaveMP3Source(Database& db, int64_t idMp3, const Mp3SourceFields& f) {
    if (Status s = CheckMP3Panel(f); !s) return s;
    return guarded(kDatabaseErrorTitle, [&] {
        // An idMp3 matching no row changes nothing, and since the count is not checked that still
        // returns success.
        db.exec("UPDATE [MP3 src] SET Source = ?, Sample = ?, CDVol = ?, CDFlag = ?, Path = ?, "
                "Notes = ? WHERE [ID mp3] = ?",
                textOrNull(f.source), textOrNull(f.sample), textOrNull(f.cdVol), Value(f.cdFlag),
                f.path, textOrNull(f.notes), idMp3);
        return Status::success();
    });
}

Status DeleteMP3Source(Database& db, int64_t idRec) {
    return guarded(kDatabaseErrorTitle, [&] {
        Transaction t(db);
        // Track links are cleared before the source rows are deleted, both in one transaction;
        // every source row of the recording goes.
        db.exec("UPDATE [Rec-Song] SET [ID mp3] = NULL, MP3name = NULL WHERE [ID rec] = ?", idRec);
        db.exec("DELETE FROM [MP3 src] WHERE [ID rec] = ?", idRec);
        t.commit();
        return Status::success();
    });
}

Result<int> SetAllCDFlags(Database& db, bool on) {
    // Every row is updated, so the count includes sources whose flag already had the value.
    return guarded(kDatabaseErrorTitle,
                   [&]() -> Result<int> { return db.exec("UPDATE [MP3 src] SET CDFlag = ?", on); });
}

Result<std::vector<Mp3TrackRow>> FillMP3Tracks(Database& db, int64_t idRec) {
    return guarded(kDatabaseErrorTitle, [&]() -> Result<std::vector<Mp3TrackRow>> {
        std::vector<Mp3TrackRow> rows;
        Statement s =
            db.query("SELECT rs.Track, rs.Medley, s.[Song Title], rs.MP3name, rs.TT, rs.[ID rec], "
                     "rs.[ID rs], rs.[ID mp3], rs.[ID song] FROM [Rec-Song] AS rs "
                     "INNER JOIN Songs AS s ON rs.[ID song] = s.[ID song] WHERE rs.[ID rec] = ? "
                     "ORDER BY rs.Track, rs.Medley, rs.[ID rs]",
                     idRec);
        while (s.step()) {
            Mp3TrackRow r;
            r.track = s.getInt(0);
            r.medley = s.getText(1);
            r.songTitle = s.getText(2);
            r.mp3Name = s.getText(3);
            r.tt = s.getText(4);
            r.idRec = s.getInt(5);
            r.idRs = s.getInt(6);
            // A NULL ID mp3 becomes an empty optional, marking a track without a file.
            r.idMp3 = s.value(7).toOptInt();
            r.idSong = s.getInt(8);
            rows.push_back(std::move(r));
        }
        return rows;
    });
}

std::set<std::string> LinkedMP3Names(const std::vector<Mp3TrackRow>& rows) {
    std::set<std::string> names;
    for (const Mp3TrackRow& r : rows)
        if (!r.mp3Name.empty()) names.insert(Mp3UpperName(r.mp3Name));
    return names;
}

Result<std::vector<std::string>> FillMP3Files(const std::string& dir,
                                              const std::set<std::string>& linked) {
    std::error_code ec;
    fs::directory_iterator it(fs::path(dir), ec);
    // A directory that cannot be opened fails with the message, no title and code 76.
    if (ec) return Status::failure(kMp3DirectoryNotFound, {}, 76);
    std::vector<std::string> files;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // An error while advancing ends the listing; the files found so far are still returned.
        if (ec) break;
        std::error_code typeError;
        // An entry whose type cannot be read counts as not regular and is skipped.
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (looksLikeMp3(name) && !linked.count(Mp3UpperName(name))) files.push_back(name);
    }
    // Plain string order, so upper-case names sort before lower-case ones.
    std::sort(files.begin(), files.end());
    return files;
}

Status AttachMP3File(Database& db, int64_t idRs, int64_t idMp3, const std::string& name) {
    if (!IsBareFileName(name))
        return Status::failure("'" + name + "' is not a file name.", "Not attached!");
    RecordingRows rows(db);
    return rows.setTrackMP3(idRs, idMp3, name);
}

Status RemoveMP3Files(Database& db, const std::vector<int64_t>& idRs) {
    return guarded(kDatabaseErrorTitle, [&] {
        Transaction t(db);
        Statement s = db.prepare("UPDATE [Rec-Song] SET [ID mp3] = NULL, MP3name = NULL "
                                 "WHERE [ID rs] = ?");
        // One prepared statement is reset and rebound per ID; an empty list commits a transaction
        // that changes nothing.
        for (int64_t id : idRs) {
            s.reset();
            s.bind(1, id);
            s.run();
        }
        t.commit();
        return Status::success();
    });
}

Mp3PlayPlan PlanMP3Play(const Mp3Directory& where, const std::string& cdVol,
                        const std::string& program, const std::vector<std::string>& names) {
    Mp3PlayPlan plan;
    // Returns a copy of the plan with only the refusal fields set, program and files left empty.
    auto refuse = [&](std::string message, const char* title, bool error = false) {
        plan.refusal = Status::failure(std::move(message), title);
        plan.refusalIsError = error;
        return plan;
    };
    // Refusals are tried in order: missing CD, no base (silent, empty message and title), no
    // player program (error icon), then an unsafe or absent directory.
    if (where.place == Mp3Place::CdMissing)
        return refuse("Please mount CD-ROM volume " + cdVol + " and try again!",
                      "CD volume not loaded!");
    if (where.place == Mp3Place::NoBase) {
        plan.silent = true;
        return refuse({}, "");
    }
    if (program.empty())
        return refuse("No MP3 audio player selected.  Please install an MP3 player such as WinAmp "
                      "and enter external program filename in View Options!",
                      "Cannot play audio file!", true);
    std::error_code ec;
    if (where.place == Mp3Place::BadPath || !fs::is_directory(fs::path(where.dir), ec))
        return refuse("Directory not found.  Check hard disk, CD-ROM or directory name!",
                      "Path not found!");
    bool missing = false;
    // Empty names are skipped silently; names that are not bare file names or not regular files
    // only set missing, so three names with one absent give two files and a warning.
    for (const std::string& name : names) {
        if (name.empty()) continue;
        const fs::path file = fs::path(where.dir) / name;
        if (!IsBareFileName(name) || !fs::is_regular_file(file, ec)) {
            missing = true;
            continue;
        }
        plan.files.push_back(file.string());
    }
    if (plan.files.empty()) return refuse("No file to play!", "Cannot play MP3 file!");
    if (missing)
        plan.warning = Status::failure("One or more MP3 files were not found!", "Warning only!");
    plan.program = program;
    return plan;
}

std::string Mp3TrackTime(int seconds) {
    // Minutes are not wrapped into hours: 125 gives "2:05" and 3725 gives "62:05".
    const int s = seconds % 60;
    return std::to_string(seconds / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

Result<int> FillTrackTimesFromFiles(Database& db, int64_t idRec, const std::string& dir,
                                    const Mp3DurationReader& duration) {
    auto tracks = FillMP3Tracks(db, idRec);
    if (!tracks) return tracks.status();
    // The files are read first; the times and the total are written as one.
    std::vector<size_t> filled;
    std::vector<std::string> times;
    for (Mp3TrackRow& t : *tracks) {
        // Only tracks with no time, a file link and a bare file name are read; a reader returning
        // nothing leaves the time empty.
        if (t.tt.empty() && t.idMp3 && IsBareFileName(t.mp3Name)) {
            if (auto seconds = duration((fs::path(dir) / t.mp3Name).string())) {
                t.tt = Mp3TrackTime(*seconds);
                // Positions in times match positions in tracks because one time is pushed per
                // track; times {"3:10", "2:05", ""} with filled {1} writes one track.
                filled.push_back(times.size());
            }
        }
        // Old and new times both go into times, so the total covers every track of the recording.
        times.push_back(t.tt);
    }
    // Nothing filled returns 0 without opening a transaction, leaving TDT as it was.
    if (filled.empty()) return 0;
    return guarded(kDatabaseErrorTitle, [&]() -> Result<int> {
        Transaction transaction(db);
        RecordingRows rows(db);
        for (size_t i : filled)
            if (Status s = rows.setTrackText((*tracks)[i].idRs, TrackText::TT, times[i]); !s)
                return s;
        if (Status s = rows.setRecordingText(idRec, RecordingText::TDT, SumTrackTimes(times).total);
            !s)
            return s;
        transaction.commit();
        return int(filled.size());
    });
}

} // namespace gv
