/*
 * Turns setlist.fm JSON into setlists and merges them into the library as concerts, songs, set
 * lists and tours. ParseSetlistFm checks the size and nesting, then reads either one setlist or a
 * page of them, and lists each setlist or song it refuses with the reason. ImportSetlistFmFiles
 * reads every file first, builds one Concert per distinct setlist and one date span per tour, and
 * writes the lines about refused and shortened texts to the log. It then hands the concerts to
 * SetlistMerge, which the importer runs for the Dates, Songs and Live sections in turn. Live rows
 * can only link to concerts and songs that the two earlier sections have found or added.
 */
#include "exchange/SetlistFm.h"

#include "concerts/ConcertDate.h"
#include "concerts/Tours.h"
#include "exchange/ImportContext.h"
#include "exchange/ImportSnapshot.h"
#include "store/Utf8.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sys/stat.h>
#include <tuple>

namespace gv {

namespace {

using nlohmann::json;

// Live.[Concert no] is a byte.
constexpr std::size_t kMaxSongs = 255;

// Thrown from the parser callback to stop json::parse as soon as the nesting passes
// kMaxSetlistDepth, so ParseSetlistFm can report depth apart from other JSON errors.
struct TooDeep {};

// Null both when `o` is not an object and when the key is absent, so callers can chain look-ups on
// optional members without checking the type first.
const json* member(const json& o, const char* key) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

// A member's text; empty when missing or not a string.
std::string text(const json& o, const char* key) {
    const json* m = member(o, key);
    return m && m->is_string() ? m->get_ref<const std::string&>() : std::string();
}

// Tests raw bytes for C0 controls and DEL; bytes of multibyte UTF-8 are 0x80 or above, so they
// never match.
bool hasControl(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// "dd-MM-yyyy" to day, month and year of a date that exists in 1900..2099.
bool readDate(const std::string& s, Setlist& out) {
    // Positions 2 and 5 must be dashes and the other eight must be digits, so stoi below always
    // gets plain digits; "15-03-1972" gives day 15, month 3, year 1972.
    if (s.size() != 10 || s[2] != '-' || s[5] != '-') return false;
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
        if (s[i] < '0' || s[i] > '9') return false;
    int d = std::stoi(s.substr(0, 2)), m = std::stoi(s.substr(3, 2)), y = std::stoi(s.substr(6));
    // Checking the day against daysInMonth refuses dates such as "29-02-1973" and "31-04-2000",
    // which have the right shape but do not exist.
    if (y < 1900 || y > 2099 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return false;
    out.day = d, out.month = m, out.year = y;
    return true;
}

// One setlist; the reason it is refused, or empty.
std::string readSetlist(const json& j, Setlist& s, SetlistDocument& doc, const std::string& label) {
    // Song refusals go straight into the document, while a setlist refusal is returned to the
    // caller, which decides how to log and count it.
    std::vector<std::string>& refused = doc.refused;
    if (!j.is_object()) return "not a setlist";
    s.id = text(j, "id");
    s.label = label;
    std::string date = text(j, "eventDate");
    if (date.empty()) return "no date";
    if (!readDate(date, s)) return "the date '" + date.substr(0, 20) + "' does not exist";
    const json* venue = member(j, "venue");
    std::string venueName = venue ? text(*venue, "name") : std::string();
    const json* city = venue ? member(*venue, "city") : nullptr;
    std::string cityName = city ? text(*city, "name") : std::string();
    if (venueName.empty()) return "no venue";
    s.venue = venueName;
    s.city = cityName;
    // With no city, details is the venue alone: "Venue, City" becomes "Venue".
    s.details = cityName.empty() ? venueName : venueName + ", " + cityName;
    if (hasControl(s.details)) return "the venue holds a control character";
    if (const json* tour = member(j, "tour")) s.tour = text(*tour, "name");
    if (hasControl(s.tour)) return "the tour name holds a control character";
    const json* sets = member(j, "sets");
    const json* list = sets ? member(*sets, "set") : nullptr;
    int place = 0;
    // Songs from every set, encores included, are numbered in one run, so `place` keeps counting
    // across sets.
    if (list && list->is_array()) {
        for (const json& set : *list) {
            const json* songs = member(set, "song");
            if (!songs || !songs->is_array()) continue;
            for (const json& song : *songs) {
                const json* tape = member(song, "tape");
                // Entries marked as tape are dropped before `place` is incremented, so they take
                // no number; a song refused below still uses up its number.
                if (tape && tape->is_boolean() && tape->get<bool>()) continue;
                SetlistSong out{text(song, "name"), {}, ++place};
                std::string why = out.name.empty()       ? "has no name"
                                  : hasControl(out.name) ? "holds a control character"
                                                         : "";
                if (!why.empty()) {
                    refused.push_back(label + ": song " + std::to_string(place) + " " + why +
                                      " - song left out!");
                    ++doc.songsRefused;
                    continue;
                }
                std::string info = text(song, "info");
                const json* cover = member(song, "cover");
                std::string coverOf = cover ? text(*cover, "name") : std::string();
                out.notes = info;
                // Example: info "acoustic" and cover "Artist" give "acoustic; cover of Artist"; a
                // cover with no info gives just "cover of Artist".
                if (!coverOf.empty())
                    out.notes +=
                        (out.notes.empty() ? "" : "; ") + std::string("cover of ") + coverOf;
                s.songs.push_back(std::move(out));
            }
        }
    }
    // The song limit is checked after all songs are read, so a setlist with too many songs is
    // refused as a whole rather than cut short.
    if (s.songs.empty()) return "no songs";
    if (s.songs.size() > kMaxSongs) return "more than " + std::to_string(kMaxSongs) + " songs";
    return {};
}

// Labels are 1-based positions in the file; the id is added only when it is present and holds no
// control character, and at most its first 20 bytes are used, e.g. "Setlist 3 (abc123)".
std::string refusalLabel(std::size_t n, const json& j) {
    std::string id = text(j, "id");
    std::string l = "Setlist " + std::to_string(n);
    if (!id.empty() && !hasControl(id)) l += " (" + id.substr(0, 20) + ")";
    return l;
}

} // namespace

Result<SetlistDocument> ParseSetlistFm(std::string_view input) {
    const Status notOurs = Status::failure(
        "The file is not a setlist.fm setlist or page of setlists.", kNotSetlistFmTitle);
    // The length check runs before parsing, so an oversized text is never parsed.
    if (input.size() > kMaxSetlistFileBytes)
        return Status::failure("The file is larger than any setlist.fm page.", kNotSetlistFmTitle);
    json doc;
    try {
        // The callback is called for each parse event with the current depth; returning true keeps
        // every value, and throwing is how parsing is cut off.
        doc = json::parse(input.begin(), input.end(), [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxSetlistDepth) throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        return Status::failure("The file is nested deeper than any setlist.fm page.",
                               kNotSetlistFmTitle);
    } catch (const json::exception& e) {
        return Status::failure("The file is not valid JSON: " + std::string(e.what()),
                               kNotSetlistFmTitle);
    }
    // Both accepted shapes are JSON objects, so any other top-level value is refused up front.
    if (!doc.is_object()) return notOurs;
    SetlistDocument out;
    // Each setlist is read into a fresh Setlist; only one that is read without a refusal reason is
    // added to the document.
    auto take = [&](const json& j, std::size_t n) {
        std::string label = refusalLabel(n, j);
        Setlist s;
        const int songsBefore = out.songsRefused;
        std::string why = readSetlist(j, s, out, label);
        if (why.empty()) {
            out.setlists.push_back(std::move(s));
        } else {
            // The songs of a setlist skipped are not counted on their own.
            out.songsRefused = songsBefore;
            out.refused.push_back(label + ": " + why + " - setlist skipped!");
            ++out.setlistsRefused;
        }
    };
    // A "setlist" member marks a page of search results; any other shape under that key means the
    // file is not one of ours.
    if (const json* page = member(doc, "setlist")) {
        if (!page->is_array()) return notOurs;
        std::size_t n = 0;
        for (const json& j : *page)
            take(j, ++n);
    } else if (member(doc, "eventDate") || member(doc, "sets")) {
        take(doc, 1);
    } else {
        return notOurs;
    }
    return out;
}

Result<SetlistDocument> ReadSetlistFmFile(const std::string& path) {
    struct stat st {};
    // Refuses paths that are missing or are not regular files, such as directories, with the same
    // no-file failure the importer uses.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return Status::failure(kImportNoFileMessage, kImportNoFileTitle, 53);
    // The size from stat is checked before the buffer is allocated, so an oversized file is never
    // read into memory.
    if (static_cast<std::size_t>(st.st_size) > kMaxSetlistFileBytes)
        return Status::failure("The file is larger than any setlist.fm page.", kNotSetlistFmTitle);
    std::ifstream in(path, std::ios::binary);
    std::string data(static_cast<std::size_t>(st.st_size), '\0');
    if (!in.read(data.data(), static_cast<std::streamsize>(data.size())))
        return Status::failure("Cannot read " + path + ": " + std::strerror(errno),
                               kNotSetlistFmTitle);
    return ParseSetlistFm(data);
}

namespace {

// A concert to bring in: its setlist and the key it is found by.
struct Concert {
    // Points into a Setlist held by the docs vector in ImportSetlistFmFiles; that vector is not
    // changed after the concerts are built, so the pointer stays valid for the whole merge.
    const Setlist* s;
    // The date id from MakeDateID; findConcert uses it together with details to look up the
    // concert.
    Value dateId;
    std::string details;
    std::string label; // "15 Mar 1972  City Hall"
};

// One entry per tour, keyed by the case-folded tour name; first and last are the earliest and
// latest concert days across all files.
struct TourSpan {
    CalendarDate first, last;
    // Longer than the tour name column: stored shortened, found again by
    // the full name kept in its notes.
    bool shortened = false;
};

// The note of a tour whose name was shortened.
std::string fullTourNote(const std::string& full) {
    return "Tour name on setlist.fm: " + full;
}

// A concert's details, "Venue, City" and a suffix (" (show 2)"), fitted to
// `size` characters (0: no limit): the venue is shortened first, so the
// city and the suffix stay whole where they can.
std::string fitDetails(const Setlist& s, const std::string& suffix, std::size_t size) {
    // Example with size 20: venue "Royal Albert Hall" (17) plus tail ", London" (8) is 25, so the
    // venue is cut to 12 characters and the city stays whole.
    const std::string tail = (s.city.empty() ? "" : ", " + s.city) + suffix;
    const std::size_t tailLength = utf8Length(tail);
    if (size == 0 || utf8Length(s.venue) + tailLength <= size) return s.venue + tail;
    if (tailLength < size) return importer::shortenTo(s.venue, size - tailLength) + tail;
    const std::size_t suffixLength = utf8Length(suffix);
    // When even the suffix alone does not fit, the text is cut to size from "Venue, City" and the
    // suffix is left out.
    if (suffixLength >= size) return importer::shortenTo(s.details, size);
    // When the tail does not fit but the suffix does, the city may be cut and only the suffix is
    // kept whole.
    return importer::shortenTo(s.details, size - suffixLength) + suffix;
}

// Each shortened text gets one log line that gives it in full, so nothing the files hold is lost
// from view.
std::string shortenedLine(const std::string& label, const std::string& what, std::size_t size,
                          const std::string& full) {
    return label + ": " + what + " is longer than " + std::to_string(size) +
           " characters - shortened; in full: " + full;
}

// Folds ASCII letters, as the library compares texts.
std::string foldKey(std::string s) {
    // Only A–Z are folded; other bytes, including those of multibyte UTF-8 letters, are left as
    // they are.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

class SetlistMerge {
public:
    SetlistMerge(importer::Importer& imp, std::vector<Concert> concerts,
                 std::map<std::string, TourSpan> tours, std::size_t tourSize)
        : imp_(imp), concerts_(std::move(concerts)), tours_(std::move(tours)), tourSize_(tourSize) {
    }

    // The importer calls this once per section; each call writes only its own section's work into
    // `out`.
    void operator()(Section s, SectionOutcome& out) {
        if (s == Section::Dates) dates(out);
        if (s == Section::Songs) songs(out);
        if (s == Section::Live) live(out);
    }

private:
    static std::string num(std::size_t n) { return std::to_string(n); }
    int count() const { return static_cast<int>(concerts_.size()); }
    // kRuns is indexed by the Section value, so the headings match those of the update-file
    // import.
    const char* heading(Section s) const {
        return importer::Importer::kRuns[static_cast<int>(s)].heading;
    }

    bool tourNamed(const std::string& name) {
        return imp_.exists("SELECT 1 FROM Tours WHERE [Tour name] = ? LIMIT 1", name);
    }

    // The tour a new concert is given: found by name, else made with the
    // first and last date of its concerts in the files. A name longer than
    // its column is found by the full name in the tour's notes, and is
    // stored shortened, numbered " (2)" and on while the shortened name
    // belongs to another tour: two names that only differ past the cut
    // stay two tours.
    Value tourOf(const std::string& name) {
        if (name.empty()) return {};
        // Every non-empty tour name on a concert was entered into tours_ under its folded key
        // while the concerts were built, so at() finds it; spellings that differ only in ASCII
        // case share one span.
        const TourSpan& span = tours_.at(foldKey(name));
        std::string stored = name, notes;
        if (!span.shortened) {
            // An exact name match wins, and the lowest ID is taken when several tours have the
            // same name.
            Value id = imp_.scalar(
                "SELECT [ID Tour] FROM Tours WHERE [Tour name] = ? ORDER BY [ID Tour] LIMIT 1",
                name);
            if (!id.isNull()) return id;
        } else {
            notes = fullTourNote(name);
            // Matches notes that start with the full-name note and either end there or go on to a
            // new line, so "...: Big Tour" is found while "...: Big Tour 2" is not.
            Value id = imp_.scalar(
                "SELECT [ID Tour] FROM Tours WHERE substr(Notes, 1, length(?1)) = ?1 AND "
                "(length(Notes) = length(?1) OR substr(Notes, length(?1) + 1, 1) IN (char(13), "
                "char(10))) ORDER BY [ID Tour] LIMIT 1",
                notes);
            if (!id.isNull()) return id;
            stored = importer::shortenTo(name, tourSize_);
            // Example with tourSize 50: if the 50-character cut is taken, it tries 46 characters
            // plus " (2)", then " (3)" and so on, until the name is free; min() keeps at least one
            // character of the name.
            for (int k = 2; tourNamed(stored); ++k) {
                const std::string suffix = " (" + std::to_string(k) + ")";
                stored = importer::shortenTo(
                             name, tourSize_ - std::min(tourSize_ - 1, utf8Length(suffix))) +
                         suffix;
            }
        }
        // A new tour spans the first to the last concert of that tour across all the files read,
        // not just this one concert.
        TourPanel panel{stored, TourDateBox::of(span.first), TourDateBox::of(span.last), notes};
        int64_t added = imp_.take(AddTour(imp_.db, panel));
        imp_.log("Tour added: " + stored + "  " + formatLongDate(span.first) + " - " +
                     formatLongDate(span.last),
                 true);
        return Value(static_cast<long long>(added));
    }

    void dates(SectionOutcome& out) {
        imp_.logHeading(heading(Section::Dates), false);
        // n is 1-based, so the log numbers match the progress count; a true from step stops the
        // section early.
        for (int n = 1; n <= count(); ++n) {
            if (imp_.step(n, count())) break;
            const Concert& c = concerts_[static_cast<std::size_t>(n - 1)];
            // When the importer reports the section empty, the look-up and the Add/Skip question
            // are skipped and every concert is added.
            if (!imp_.empty(Section::Dates)) {
                if (imp_.findConcert(c.dateId, c.details) >= 0) continue;
                if (!imp_.askAdd(c.label + " ... not found.  Select Add or Skip.")) {
                    imp_.log(num(n) + "  No Date added: " + c.label);
                    continue;
                }
            }
            // The tour, when one is made, and the date are written under one RecordWrite, which is
            // committed only after both calls return.
            importer::Importer::RecordWrite w(imp_);
            Value tour = tourOf(c.s->tour);
            imp_.take(imp_.concerts.addDate({c.dateId, Value(c.s->day),
                                             Value(kMonthAbbrevs[c.s->month - 1]), Value(c.s->year),
                                             Value(c.details), Value(), tour}));
            w.commit();
            imp_.log(num(n) + "  Date added: " + c.label, true);
            imp_.added(out);
        }
    }

    void songs(SectionOutcome& out) {
        imp_.logHeading(heading(Section::Songs));
        // One title per case-folded name, in the order first met across the concerts; the pointers
        // refer to names already shortened to the title column.
        std::vector<const std::string*> titles;
        std::set<std::string> seen;
        for (const Concert& c : concerts_)
            for (const SetlistSong& song : c.s->songs)
                if (seen.insert(foldKey(song.name)).second) titles.push_back(&song.name);
        int total = static_cast<int>(titles.size());
        for (int n = 1; n <= total; ++n) {
            if (imp_.step(n, total)) break;
            const std::string& title = *titles[static_cast<std::size_t>(n - 1)];
            if (!imp_.empty(Section::Songs)) {
                if (imp_.findSong(title) >= 0) continue;
                if (!imp_.askAdd(title + " ... not found.  Select Add or Skip.")) {
                    imp_.log(num(n) + "  No Song added:  " + title);
                    continue;
                }
            }
            importer::Importer::RecordWrite w(imp_);
            imp_.take(imp_.songs.addSong({Value(title), Value(), Value(), Value()}));
            w.commit();
            imp_.log(num(n) + "  Song added:  " + title, true);
            imp_.added(out);
        }
    }

    void live(SectionOutcome& out) {
        imp_.logHeading(heading(Section::Live));
        for (int n = 1; n <= count(); ++n) {
            if (imp_.step(n, count())) break;
            const Concert& c = concerts_[static_cast<std::size_t>(n - 1)];
            std::string where = c.dateId.toText() + "  " + c.details;
            // The look-up uses the same date id and details (show suffix included) that the Dates
            // section added.
            int64_t date = imp_.findConcert(c.dateId, c.details);
            if (date < 0) {
                imp_.log(num(n) + "  " + c.dateId.toText() + " " + c.details +
                         ": not found in Date table!");
                continue;
            }
            // A set list already there is left as it is.
            if (imp_.exists("SELECT 1 FROM Live WHERE [ID date] = ? LIMIT 1", date)) continue;
            if (!imp_.empty(Section::Live) &&
                !imp_.askAdd("Add songs performed at " + where + "?")) {
                imp_.log(num(n) + "  No live performances added:  " + where);
                continue;
            }
            importer::Importer::RecordWrite w(imp_);
            int taken = 0;
            // The Live position is the song's index in the setlist plus one, so a song not found
            // leaves a gap rather than moving the songs after it up.
            for (std::size_t i = 0; i < c.s->songs.size(); ++i) {
                const SetlistSong& song = c.s->songs[i];
                int64_t id = imp_.findSong(song.name);
                if (id < 0) {
                    imp_.log(num(n) + "  " + song.name + ": not found in Song table!");
                    continue;
                }
                imp_.take(imp_.concerts.addLive(
                    {date, Value(static_cast<long long>(id)), Value(static_cast<long long>(i + 1)),
                     Value(), song.notes.empty() ? Value() : Value(song.notes)}));
                ++taken;
            }
            w.commit();
            // A concert none of whose songs were found is logged but not counted as added.
            if (taken == 0) {
                imp_.log(num(n) + "  No live performances added (no song found):  " + where);
                continue;
            }
            imp_.log(num(n) + "  Added live performances for:  " + where, true);
            imp_.added(out);
        }
    }

    importer::Importer& imp_;
    std::vector<Concert> concerts_;
    std::map<std::string, TourSpan> tours_;
    std::size_t tourSize_;
};

} // namespace

ImportResult ImportSetlistFmFiles(const std::string& libraryPath,
                                  const std::vector<std::string>& files,
                                  const ImportOptions& options, ImportHost& host,
                                  ImportSession& session) {
    ImportResult r;
    for (const std::string& f : files) {
        // This check runs for each input file before anything is read, so a clash stops the import
        // before the library is touched.
        if (options.logPath.empty() || sameFile(options.logPath, f)) {
            r.status = Status::failure(
                "The log file must not be an imported file - please choose another log file "
                "name!",
                "Invalid log file!");
            return r;
        }
    }
    if (Status s = importer::checkLogIsNotLibrary(options, libraryPath); !s) {
        r.status = s;
        return r;
    }
    // Every file is read first: the tours take their dates from all of them.
    std::vector<std::string> lines;
    std::vector<SetlistDocument> docs;
    Status firstRefusal;
    int filesRefused = 0, setlistsRefused = 0, songsRefused = 0;
    // A file that fails is logged and reported to the host, then the remaining files are still
    // read.
    for (const std::string& f : files) {
        Result<SetlistDocument> d = ReadSetlistFmFile(f);
        if (!d) {
            Status s = d.status();
            s.message = f + ": " + s.message;
            // Keeps the first file failure, which becomes the import's status when no file can be
            // read.
            if (firstRefusal) firstRefusal = s;
            lines.push_back(s.message + " - file skipped!");
            ++filesRefused;
            host.report({s.message, s.title, MessageIcon::Exclamation});
            continue;
        }
        lines.push_back("setlist.fm file " + f + ": " + std::to_string(d->setlists.size()) +
                        " setlists read.");
        // The per-file refusal lines are moved into the log lines and then cleared, while their
        // counts are added to the totals.
        for (auto& l : d->refused)
            lines.push_back(std::move(l));
        d->refused.clear();
        setlistsRefused += d->setlistsRefused;
        songsRefused += d->songsRefused;
        docs.push_back(std::move(*d));
    }
    if (docs.empty()) {
        r.status = firstRefusal ? Status::failure(kImportNoFileMessage, kImportNoFileTitle, 53)
                                : firstRefusal;
        return r;
    }
    std::unique_ptr<Database> db;
    std::FILE* log = nullptr;
    std::string source;
    // All file names, joined by ", ", are passed on as the snapshot source.
    for (const std::string& f : files)
        source += (source.empty() ? "" : ", ") + f;
    if (Status open = importer::openForImport(libraryPath, options, db, log); !open) {
        r.status = open;
        return r;
    }
    // Texts longer than their columns are shortened, each with a log line
    // giving it in full; the sizes are the library's own.
    std::size_t detailsSize = 0, titleSize = 0, tourSize = 0;
    // When the sizes cannot be read they stay 0, which here means no limit: fitDetails returns
    // full text, titles are kept and tours are never shortened.
    tryOptional([&] {
        detailsSize = static_cast<std::size_t>(db->columnSize("Dates", "Details"));
        titleSize = static_cast<std::size_t>(db->columnSize("Songs", "Song Title"));
        tourSize = static_cast<std::size_t>(db->columnSize("Tours", "Tour name"));
    });
    // A concert per setlist (a setlist met twice, by its id, once); a second
    // show of a day at one venue is told apart by " (show 2)".
    std::vector<Concert> concerts;
    std::map<std::string, TourSpan> tours;
    std::set<std::string> ids;
    std::map<std::pair<int64_t, std::string>, int> shows;
    for (SetlistDocument& d : docs) {
        for (Setlist& s : d.setlists) {
            // A setlist whose id was already seen, in any file, is skipped; setlists without an id
            // are never treated as repeats.
            if (!s.id.empty() && !ids.insert(s.id).second) continue;
            DateParts parts{std::to_string(s.day), kMonthAbbrevs[s.month - 1],
                            std::to_string(s.year)};
            int64_t dateId = MakeDateID(parts).value_or(0);
            const std::string base = fitDetails(s, "", detailsSize);
            // Shows are counted per date and folded base details: a second setlist on 15 Mar 1972
            // at "City Hall, Leeds" becomes "City Hall, Leeds (show 2)".
            int show = ++shows[{dateId, foldKey(base)}];
            const std::string suffix = show == 1 ? "" : " (show " + std::to_string(show) + ")";
            const std::string details = show == 1 ? base : fitDetails(s, suffix, detailsSize);
            // A log line is added only when fitting changed the text, comparing against the full
            // details with the same suffix.
            if (details != s.details + suffix)
                lines.push_back(shortenedLine(s.label, "Details", detailsSize, s.details + suffix));
            for (SetlistSong& song : s.songs) {
                if (titleSize == 0 || utf8Length(song.name) <= titleSize) continue;
                lines.push_back(shortenedLine(s.label, "song " + std::to_string(song.place),
                                              titleSize, song.name));
                song.name = importer::shortenTo(song.name, titleSize);
            }
            concerts.push_back({&s, Value(static_cast<long long>(dateId)), details,
                                ShortText(parts) + "  " + details});
            if (!s.tour.empty()) {
                CalendarDate day{s.year, s.month, s.day};
                // The span widens with each concert of the tour; whether the name is shortened is
                // decided only the first time the tour is met.
                auto [it, fresh] = tours.try_emplace(foldKey(s.tour), TourSpan{day, day});
                it->second.first = std::min(it->second.first, day);
                it->second.last = std::max(it->second.last, day);
                if (fresh && tourSize > 0 && utf8Length(s.tour) > tourSize) {
                    it->second.shortened = true;
                    lines.push_back(shortenedLine(s.label, "Tour name", tourSize, s.tour));
                }
            }
        }
    }
    bool logFailed = false;
    // All reading and shortening lines go into the log before the merge runs; a failed write is
    // remembered and reported through logFailed.
    for (const std::string& l : lines)
        if (std::fputs((l + "\n").c_str(), log) == EOF) logFailed = true;
    ImportOptions opt = options;
    // Only the three sections the merge fills are turned on, whatever the caller's options ask
    // for.
    opt.sections.fill(false);
    for (Section s : {Section::Dates, Section::Songs, Section::Live})
        opt.sections[static_cast<std::size_t>(s)] = true;
    UpdateReader unused;
    importer::Importer imp(*db, unused, log, opt, host, session);
    // The importer reads its sections through this functor instead of an update file, so the
    // concerts, tours and column size are moved into it.
    imp.readSection = SetlistMerge(imp, std::move(concerts), std::move(tours), tourSize);
    imp.snapshotSource = source;
    r = imp.run();
    importer::recordEnd(imp, *db);
    r.filesRefused = filesRefused;
    r.setlistsRefused = setlistsRefused;
    r.songsRefused = songsRefused;
    // Example: one unreadable file and three refused songs add "  Left out: 1 file, 3 songs - see
    // the log for why." to the closing text.
    if (r.status && (filesRefused || setlistsRefused || songsRefused)) {
        std::string left;
        for (auto [k, one, many] : {std::tuple{filesRefused, "file", "files"},
                                    std::tuple{setlistsRefused, "setlist", "setlists"},
                                    std::tuple{songsRefused, "song", "songs"}})
            if (k > 0)
                left +=
                    (left.empty() ? "" : ", ") + std::to_string(k) + " " + (k == 1 ? one : many);
        r.closing.text += "  Left out: " + left + " - see the log for why.";
    }
    // The log is closed on every path that reaches here; a failed close or an earlier failed write
    // sets logFailed.
    if (std::fclose(log) != 0 || logFailed) r.logFailed = true;
    return r;
}

} // namespace gv
