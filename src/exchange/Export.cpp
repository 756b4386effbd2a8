#include "exchange/Export.h"

#include <unordered_map>
#include <vector>

namespace gv {

namespace {

const char* const kStatusTexts[kSectionCount] = {
    "Exporting dates ...",         "Exporting Songs ...",    "Exporting Lyrics ...",
    "Exporting Live ...",          "Exporting Info ...",     "Exporting Stagetalks ...",
    "Exporting Sounds ...",        "Exporting Covers ...",   "Exporting Date Pictures ...",
    "Exporting Info Pictures ...", "Exporting MP3 data ...", "Exporting Recordings ..."};

// Rows are ordered as each section asks, then by key, so that rows with
// equal sort values always come out in the same order (and an import,
// which appends in file order, gives the same order back).
const char* const kSectionQuery[kSectionCount] = {
    "SELECT Day, Month, Year, Details, Notes, DateID, [ID date] FROM Dates ORDER BY DateID, [ID "
    "date]",
    "SELECT [Song Title], Writers, Notes, Lyrics FROM Songs ORDER BY [Song Title], [ID song]",
    "SELECT Songs.[Song Title], Dates.DateID, Dates.Details, Lyrics.Lyrics, Lyrics.Notes, "
    "Lyrics.[ID Date] "
    "FROM (Lyrics LEFT JOIN Dates ON Lyrics.[ID Date] = Dates.[ID date]) "
    "LEFT JOIN Songs ON Lyrics.[ID Song] = Songs.[ID song] "
    "ORDER BY Songs.[Song Title], Songs.[ID song], Dates.DateID, Dates.[ID date], Lyrics.[ID lds]",
    // One row per concert with at least one set-list row that can be written.
    "SELECT d.DateID, d.Details, d.[ID date] FROM Dates d WHERE EXISTS (SELECT 1 FROM Live l "
    "JOIN Songs s ON l.[ID song] = s.[ID song] WHERE l.[ID date] = d.[ID date]) ORDER BY d.DateID, "
    "d.[ID date]",
    "SELECT Title, Notes FROM Info ORDER BY Title, [ID info]",
    "SELECT Dates.DateID, Dates.Details, Stagetalk.Stagetalk FROM Stagetalk "
    "JOIN Dates ON Stagetalk.[ID Date] = Dates.[ID date] ORDER BY Dates.DateID, Dates.[ID date], "
    "Stagetalk.[ID tlk]",
    "SELECT Sounds.SoundFile, Songs.[Song Title] FROM Sounds JOIN Songs ON Sounds.[ID song] = "
    "Songs.[ID song] "
    "WHERE IFNULL(Sounds.SoundFile, '') <> '' ORDER BY Songs.[Song Title], Songs.[ID song], "
    "Sounds.ctr, "
    "Sounds.[ID sound]",
    "SELECT Recordings.Title, Recordings.[CD no], Recordings.Vol, Covers.Title, Covers.Picture "
    "FROM Covers "
    "JOIN Recordings ON Covers.[ID rec] = Recordings.[ID rec] WHERE IFNULL(Covers.Picture, '') <> "
    "'' "
    "ORDER BY Recordings.Title, Recordings.Vol, Recordings.[ID rec], Covers.ctr, Covers.[ID cover]",
    "SELECT Dates.DateID, Dates.Details, DatePic.Details, DatePic.Picture FROM DatePic "
    "JOIN Dates ON DatePic.[ID date] = Dates.[ID date] WHERE IFNULL(DatePic.Picture, '') <> '' "
    "ORDER BY Dates.DateID, Dates.[ID date], DatePic.ctr, DatePic.[ID datpic]",
    "SELECT Info.Title, InfoPic.Picture FROM InfoPic JOIN Info ON InfoPic.[ID info] = Info.[ID "
    "info] "
    "WHERE IFNULL(InfoPic.Picture, '') <> '' ORDER BY Info.Title, Info.[ID info], InfoPic.ctr, "
    "InfoPic.[ID infopic]",
    "SELECT Recordings.Title, Recordings.[CD no], Recordings.Vol, m.Source, m.Sample, m.CDVol, "
    "m.CDFlag, m.Path, "
    "m.Notes, Recordings.[ID rec], m.[ID mp3] FROM [MP3 src] m JOIN Recordings ON m.[ID rec] = "
    "Recordings.[ID rec] "
    "ORDER BY Recordings.Title, Recordings.Vol, Recordings.[ID rec], m.[ID mp3]",
    "SELECT Vol, [of vols], Title, [CD no], Maker, TDT, Type, Issue, Notes, Quality, [ID rec] FROM "
    "Recordings "
    "ORDER BY Title, Vol, [ID rec]",
};

std::string countSql(const char* query) {
    std::string q(query);
    return "SELECT COUNT(*) FROM (" + q.substr(0, q.rfind(" ORDER BY ")) + ")";
}

struct TrackRow {
    std::string title;
    Value track;
    std::string medley, tt, notes;
};

class Exporter {
public:
    Exporter(Database& db, UpdateWriter& w, const ExportHost& host) : db_(db), w_(w), host_(host) {}

    bool run(std::array<int, kSectionCount>& counts) {
        loadSongTitles();
        for (int i = 0; i < kSectionCount; ++i) {
            Section s = sectionAt(i);
            if (host_.status) host_.status(kStatusTexts[i]);
            w_.header(s);
            int n = static_cast<int>(db_.scalar(countSql(kSectionQuery[i])).toInt());
            max_ = n > 0 ? n : 1;
            if (host_.progress) host_.progress(1, max_);
            w_.count(n);
            counts[static_cast<size_t>(i)] = n;
            Statement q = db_.prepare(kSectionQuery[i]);
            int row = 0;
            while (!cancelled() && q.step()) {
                writeRecord(s, q);
                ++row;
                if (host_.progress) host_.progress(row, max_);
                if (w_.failed()) return true;
            }
            if (cancelled_) return false;
        }
        return true;
    }

private:
    bool cancelled() {
        if (!cancelled_ && host_.cancelled && host_.cancelled()) cancelled_ = true;
        return cancelled_;
    }

    void writeRecord(Section s, Statement& q) {
        switch (s) {
        case Section::Dates:
            w_.dateLine(q.value(5), q.value(0), q.value(1), q.value(2));
            w_.text(q.getText(3));
            w_.text(q.getText(4));
            break;
        case Section::Songs:
            for (int c = 0; c < 4; ++c)
                w_.text(q.getText(c));
            break;
        case Section::Lyrics:
            w_.text(q.getText(0));
            if (!q.isNull(5) && q.getInt(5) == -2) {
                w_.count(-2);
                w_.text("Original Artist");
            } else {
                w_.stored(q.value(1));
                w_.text(q.getText(2));
            }
            w_.text(q.getText(4));
            w_.text(q.getText(3));
            break;
        case Section::Live:
            liveRecord(q);
            break;
        case Section::Info:
            w_.text(q.getText(0));
            w_.text(q.getText(1));
            break;
        case Section::Stagetalks:
            w_.stored(q.value(0));
            w_.text(q.getText(1));
            w_.text(q.getText(2));
            break;
        case Section::Sounds:
            w_.text(q.getText(1));
            w_.stored(q.value(0));
            break;
        case Section::Covers:
            w_.text(q.getText(0));
            w_.stored(q.value(2));
            w_.text(q.getText(1));
            w_.stored(q.value(4));
            w_.text(q.getText(3));
            break;
        case Section::DatePic:
            w_.stored(q.value(0));
            w_.text(q.getText(1));
            w_.stored(q.value(3));
            w_.text(q.getText(2));
            break;
        case Section::InfoPic:
            w_.text(q.getText(0));
            w_.stored(q.value(1));
            break;
        case Section::MP3src:
            mp3Record(q);
            break;
        case Section::Recordings:
            recordingRecord(q);
            break;
        }
    }

    // A concert's set list through the Live index by concert: its rows lie
    // together, and the few of them sort in memory (one query over all set
    // lists would sort the whole table).
    void liveRecord(Statement& q) {
        if (!live_)
            live_.emplace(db_.prepare(
                "SELECT [Concert no], [Medley no], Notes, [ID song] FROM Live WHERE [ID date] = ? "
                "ORDER BY [Concert no], [Medley no], [ID live]"));
        w_.text(kMarkDate);
        w_.stored(q.value(0));
        w_.text(q.getText(1));
        Statement& r = *live_;
        r.reset();
        r.bind(1, q.value(2));
        rows_.clear();
        while (r.step()) {
            const std::string* title = songTitle(r.value(3));
            if (title) rows_.push_back({*title, r.value(0), r.getText(1), {}, r.getText(2)});
        }
        w_.count(static_cast<int64_t>(rows_.size()));
        for (const auto& row : rows_) {
            w_.stored(row.track);
            w_.text(row.medley);
            w_.text(row.notes);
            w_.text(row.title);
        }
    }

    const std::string* songTitle(const Value& id) {
        if (id.isNull()) return nullptr;
        auto it = titles_.find(id.toInt());
        return it == titles_.end() ? nullptr : &it->second;
    }

    void loadSongTitles() {
        Statement s = db_.prepare("SELECT [ID song], [Song Title] FROM Songs");
        while (s.step())
            titles_[s.getInt(0)] = s.getText(1);
    }

    void mp3Record(Statement& q) {
        if (!mp3_)
            mp3_.emplace(db_.prepare(
                "SELECT Songs.[Song Title], [Rec-Song].MP3name FROM [Rec-Song] JOIN Songs "
                "ON [Rec-Song].[ID song] = Songs.[ID song] WHERE [Rec-Song].[ID rec] = ? AND "
                "[Rec-Song].[ID mp3] = ? "
                "ORDER BY [Rec-Song].MP3name, [Rec-Song].[ID rs]"));
        w_.text(q.getText(0));
        w_.stored(q.value(2));
        w_.text(q.getText(1));
        w_.text(q.getText(3)); // Source
        w_.text(q.getText(4)); // Sample
        w_.text(q.getText(8)); // Notes
        w_.text(q.getText(5)); // CDVol
        w_.text(q.getBool(6) ? "True" : "False");
        w_.text(q.getText(7)); // Path
        w_.text(kMarkTrack);
        Statement& r = *mp3_;
        r.reset();
        r.bind(1, q.value(9));
        r.bind(2, q.value(10));
        rows_.clear();
        while (r.step())
            rows_.push_back({r.getText(0), {}, r.getText(1), {}, {}});
        w_.count(static_cast<int64_t>(rows_.size()));
        for (const auto& row : rows_) {
            w_.text(row.title);
            w_.text(row.medley);
        }
    }

    void trackBlock() {
        if (rows_.empty()) return;
        w_.bare(kMarkTrack);
        w_.count(static_cast<int64_t>(rows_.size()));
        for (const auto& t : rows_) {
            w_.bare(kMarkTrack);
            w_.text(t.title);
            w_.stored(t.track);
            w_.text(t.medley);
            w_.text(t.tt);
            w_.text(t.notes);
        }
    }

    struct LinkedTrack {
        TrackRow row;
        Value idDate;
    };

    void recordingRecord(Statement& q) {
        if (!concerts_) {
            concerts_.emplace(
                db_.prepare("SELECT Dates.DateID, Dates.Details, Dates.[ID date] FROM [Rec-Dates] "
                            "JOIN Dates ON [Rec-Dates].[ID date] = Dates.[ID date] WHERE "
                            "[Rec-Dates].[ID rec] = ? "
                            "ORDER BY Dates.DateID, Dates.[ID date]"));
            // the recording's tracks with the concert each is linked to, in
            // track order; each concert takes its own from them
            linked_.emplace(db_.prepare(
                "SELECT rs.[ID song], rs.Track, rs.Medley, rs.TT, rs.Notes, rds.[ID date] FROM "
                "[Rec-Song] rs "
                "JOIN [Rec-Date-Song] rds ON rds.[ID rds] = rs.[ID rs] WHERE rs.[ID rec] = ? "
                "ORDER BY rs.Track, rs.Medley, rs.[ID rs]"));
            tracks_.emplace(
                db_.prepare("SELECT [ID song], Track, Medley, TT, Notes FROM [Rec-Song] "
                            "WHERE [ID rec] = ? ORDER BY Track, Medley, [ID rs]"));
        }
        Value idRec = q.value(10);
        w_.bare(kMarkRecording);
        w_.text(q.getText(2));
        w_.storedLine({q.value(0), q.value(1)});
        w_.text(q.getText(3)); // CD no
        w_.text(q.getText(4)); // Maker
        w_.text(q.getText(5)); // TDT
        w_.text(q.getText(6)); // Type
        w_.text(q.getText(7)); // Issue
        w_.text(q.getText(9)); // Quality
        w_.text(q.getText(8)); // Notes

        Statement& c = *concerts_;
        c.reset();
        c.bind(1, idRec);
        struct Concert {
            Value dateId;
            std::string details;
            Value idDate;
        };
        std::vector<Concert> concerts;
        while (c.step())
            concerts.push_back({c.value(0), c.getText(1), c.value(2)});
        if (!concerts.empty()) {
            Statement& l = *linked_;
            l.reset();
            l.bind(1, idRec);
            std::vector<LinkedTrack> linked;
            while (l.step())
                if (const std::string* title = songTitle(l.value(0)))
                    linked.push_back(
                        {{*title, l.value(1), l.getText(2), l.getText(3), l.getText(4)},
                         l.value(5)});
            w_.bare(kMarkConcert);
            w_.count(static_cast<int64_t>(concerts.size()));
            for (const auto& con : concerts) {
                w_.bare(kMarkConcert);
                w_.stored(con.dateId);
                w_.text(con.details);
                rows_.clear();
                for (const auto& t : linked)
                    if (t.idDate == con.idDate) rows_.push_back(t.row);
                trackBlock();
            }
            return;
        }
        Statement& t = *tracks_;
        t.reset();
        t.bind(1, idRec);
        rows_.clear();
        while (t.step())
            if (const std::string* title = songTitle(t.value(0)))
                rows_.push_back({*title, t.value(1), t.getText(2), t.getText(3), t.getText(4)});
        trackBlock();
    }

    Database& db_;
    UpdateWriter& w_;
    const ExportHost& host_;
    int max_ = 1;
    bool cancelled_ = false;
    std::optional<Statement> live_, mp3_, concerts_, linked_, tracks_;
    std::vector<TrackRow> rows_;
    std::unordered_map<int64_t, std::string> titles_;
};

} // namespace

const char* exportStatusText(Section s) {
    return kStatusTexts[static_cast<int>(s)];
}

ExportResult ExportLibrary(const std::string& libraryPath, const std::string& filePath,
                           const ExportHost& host) {
    ExportResult result;
    if (sameFile(filePath, libraryPath)) {
        result.status = Status::failure(
            "The update file must not be the library itself - please choose another "
            "file name!",
            "Export failed!");
        return result;
    }
    std::unique_ptr<Database> db;
    try {
        db = Database::open(libraryPath, Database::Mode::ReadOnly);
    } catch (const DbError& e) {
        result.status = Status::failure("Cannot open " + libraryPath + ": " + e.what(),
                                        "Export failed!", e.code());
        return result;
    }
    try {
        db->execScript("PRAGMA cache_size = -16384");
    } catch (const DbError&) {
    }
    UpdateWriter w;
    Status s = w.open(filePath);
    if (!s) {
        result.status = s;
        return result;
    }
    bool complete = false;
    try {
        Transaction snapshot(*db, false); // one consistent view of the library
        Exporter ex(*db, w, host);
        complete = ex.run(result.counts);
    } catch (const DbError& e) {
        w.abandon();
        if (host.status) host.status("");
        result.status = Status::failure("Database error while exporting: " + std::string(e.what()),
                                        "Export failed!", e.code());
        return result;
    }
    if (host.status) host.status("");
    s = w.finish();
    if (!s) {
        result.status = s;
        return result;
    }
    result.cancelled = !complete;
    result.status = complete ? Status{true, 0, kExportDoneMessage, kExportDoneTitle}
                             : Status{true, 0, kExportCancelledMessage, kExportCancelledTitle};
    return result;
}

} // namespace gv
