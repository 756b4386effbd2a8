/*
 * Builds a plan for adding one show folder to the library, writes that plan, checks a folder's
 * checksums, and finds show folders below a root. PlanShowFolder lists the folder's files and
 * those of its sub-folders one level down, without following links. For each audio file it checks
 * the content, then takes disc, track, title and time from tags, folder names, file names and the
 * show's text file. It matches the titles against the Songs table, picks a concert by date id, a
 * source type, a title and MP3 paths, and finally calls NumberPlanTracks and CheckShowFolder.
 * WriteShowPlan takes such a plan, refuses it unless writable() passes, and adds all its rows in
 * one transaction.
 */
#include "showfolder/ShowPlan.h"

#include "concerts/ConcertAdd.h"
#include "concerts/ConcertDate.h"
#include "concerts/RecordingFlags.h"
#include "concerts/Tours.h"
#include "recordings/Mp3Paths.h"
#include "recordings/RecordingAdd.h"
#include "songs/SongAdd.h"
#include "store/Settings.h"
#include "store/Unguarded.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace gv {

namespace {

// Title of the failure that guarded() reports when writing a plan throws.
constexpr const char* kWriteTitle = "Add recording failed!";

// Lower-cased text after the last dot: "01.FLAC" gives "flac"; a name without a dot gives an empty
// text.
std::string extOf(const std::string& name) {
    auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : LowerAscii(name.substr(dot + 1));
}

// The last path part without its last extension: "cd1/01 Jack Straw.flac" gives "01 Jack Straw".
std::string stem(const std::string& name) {
    auto slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    auto dot = base.rfind('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// Trailing slashes are dropped first, so "/shows/gd77/" gives "gd77"; a lone "/" stays "/".
std::string baseName(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

bool isAudioExt(const std::string& e) {
    return e == "flac" || e == "mp3" || e == "ogg" || e == "m4a" || e == "wav";
}

// The disc number a sub-folder's name gives ("CD1", "Disc 2", "d2",
// "gd77-05-08 cd3"); 0 when it names none.
int discOfFolder(const std::string& name) {
    // The number must end the name and the keyword must start the name or follow a
    // non-alphanumeric character. So "Disc 2" and "gd77-05-08 cd3" match, while "gd77-05-08" does
    // not, since its "-08" has no keyword.
    static const std::regex re(R"((?:^|[^a-z0-9])(?:cd|disc|disk|d)\s*[-_ ]?(\d{1,2})$)",
                               std::regex::icase);
    std::smatch m;
    // Trimmed first, because a trailing space would keep the "$" anchor from matching.
    std::string t = TrimText(name);
    if (std::regex_search(t, m, re)) return std::stoi(m[1]);
    return 0;
}

// An entry of a folder, read without following links.
struct Entry {
    std::string name;
    bool dir = false, file = false, link = false;
};

// Each entry is typed by fstatat with AT_SYMLINK_NOFOLLOW, so a link reports itself rather than
// its target; entries that cannot be stat'ed are skipped. An unreadable folder gives an empty
// list. The byte-wise sort by name makes every later order (sub-folder order, tie-breaks)
// repeatable.
std::vector<Entry> listFolder(const std::string& path) {
    std::vector<Entry> out;
    DIR* d = ::opendir(path.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        Entry en{n, S_ISDIR(st.st_mode), S_ISREG(st.st_mode), S_ISLNK(st.st_mode)};
        out.push_back(en);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

// What the first bytes of a file say it is: "flac", "mp3", "ogg", "m4a",
// "wav" or empty.
std::string sniff(const std::string& path) {
    // O_NOFOLLOW makes the open fail on a link, so a link sniffs as nothing.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    uint8_t b[12] = {};
    ssize_t n = ::read(fd, b, sizeof b);
    // An ID3v2 tag starts with a 10-byte header whose bytes 6–9 give the tag size, 7 bits per
    // byte. The data after the tag therefore starts at 10 + size. Example: size bytes 00 00 02 01
    // give 2<<7 | 1 = 257, so the FLAC marker is looked for at offset 267. Any ID3-tagged file
    // without "fLaC" there counts as MP3.
    if (n >= 10 && std::memcmp(b, "ID3", 3) == 0) {
        // Skip the tag: FLAC and MP3 files both may carry one.
        off_t size = (b[6] & 0x7F) << 21 | (b[7] & 0x7F) << 14 | (b[8] & 0x7F) << 7 | (b[9] & 0x7F);
        uint8_t c[4] = {};
        if (::pread(fd, c, 4, 10 + size) == 4 && std::memcmp(c, "fLaC", 4) == 0) {
            ::close(fd);
            return "flac";
        }
        ::close(fd);
        return "mp3";
    }
    ::close(fd);
    // Fewer than 4 bytes, including a failed read (-1), cannot be identified.
    if (n < 4) return {};
    if (std::memcmp(b, "fLaC", 4) == 0) return "flac";
    if (std::memcmp(b, "OggS", 4) == 0) return "ogg";
    // A WAV file is a RIFF container whose form type "WAVE" sits at offset 8.
    if (n >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0)
        return "wav";
    // An MP4 container has "ftyp" at offset 4; every such file is reported as "m4a".
    if (n >= 8 && std::memcmp(b + 4, "ftyp", 4) == 0) return "m4a";
    // An MPEG audio frame begins with 11 set sync bits: 0xFF, then the top three bits of the next
    // byte.
    if (b[0] == 0xFF && (b[1] & 0xE0) == 0xE0) return "mp3";
    return {};
}

// Zero means the name gave no number.
struct NameNumbers {
    int disc = 0, track = 0;
    std::string title;
};

// The patterns are tried in order and the first that matches wins. "gd77d2t03 Scarlet" gives disc
// 2, track 3 (dt may match anywhere). "1-05 Jack Straw" gives disc 1, track 5. "205 Ship of Fools"
// gives disc 2, track 5. "t07 Loser" gives track 7 only. The lookaheads reject longer numbers:
// "1234 x" matches none of the patterns.
NameNumbers numbersFromName(const std::string& name) {
    NameNumbers r;
    std::string s = stem(name);
    static const std::regex dt(R"(d(\d{1,2})\s*t(\d{1,3}))", std::regex::icase);
    static const std::regex dash(R"(^(\d)-(\d{2,3})(?!\d))");
    static const std::regex three(R"(^([1-9])(\d{2})(?!\d))");
    static const std::regex plain(R"(^t?(\d{1,3})(?!\d))", std::regex::icase);
    std::smatch m;
    std::string rest = s;
    if (std::regex_search(s, m, dt)) {
        r.disc = std::stoi(m[1]);
        r.track = std::stoi(m[2]);
        rest = m.suffix();
    } else if (std::regex_search(s, m, dash)) {
        r.disc = std::stoi(m[1]);
        r.track = std::stoi(m[2]);
        rest = m.suffix();
    } else if (std::regex_search(s, m, three)) {
        r.disc = std::stoi(m[1]);
        r.track = std::stoi(m[2]);
        rest = m.suffix();
    } else if (std::regex_search(s, m, plain)) {
        r.track = std::stoi(m[1]);
        rest = m.suffix();
    }
    // "01_-_Jack_Straw" leaves "_-_Jack_Straw", which becomes " - Jack Straw"; skipping the
    // leading separators then gives "Jack Straw".
    std::replace(rest.begin(), rest.end(), '_', ' ');
    size_t b = 0;
    while (b < rest.size() && (rest[b] == ' ' || rest[b] == '-' || rest[b] == '.'))
        ++b;
    r.title = TrimText(rest.substr(b));
    // When the name was only a number, such as "01", the whole stem (underscores as spaces)
    // becomes the title, so it is never empty.
    if (r.title.empty()) {
        r.title = s;
        std::replace(r.title.begin(), r.title.end(), '_', ' ');
    }
    return r;
}

// Reads the digits at the start: "2/3" gives 2, and a text not starting with a digit gives 0. The
// loop stops once the value reaches 10000, so an int never overflows.
int leadingNumber(const std::string& s) {
    int v = 0;
    size_t i = 0;
    while (i < s.size() && std::isdigit(uint8_t(s[i])) && v < 10000)
        v = v * 10 + (s[i++] - '0');
    return i ? v : 0;
}

// Levenshtein distance kept in two rows, costing |a|·|b| steps; "dire wolfe" against "dire wolf"
// gives 1.
size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] != b[j - 1])});
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

// The size is in bytes, and zero or below means no limit. When the byte at the cut is a UTF-8
// continuation byte (10xxxxxx), the cut moves back to the character's lead byte. Example: "Café"
// (C a f C3 A9) cut to 4 finds A9 at index 4 and returns "Caf".
std::string cut(const std::string& s, int size) {
    if (size <= 0 || s.size() <= size_t(size)) return s;
    // Cut on a character boundary.
    size_t n = size_t(size);
    while (n > 0 && (uint8_t(s[n]) & 0xC0) == 0x80)
        --n;
    return s.substr(0, n);
}

// Resolves links and "..". On failure the path comes back as given, so the MP3 base prefix test
// below simply fails.
std::string realPath(const std::string& p) {
    char buf[PATH_MAX];
    if (::realpath(p.c_str(), buf)) return buf;
    return p;
}

// folderDisc is what the sub-folder's name gives; folderOrder is the sub-folder's 1-based place in
// name order, and 0 for the folder's own files.
struct AudioFile {
    std::string rel;
    int folderDisc = 0;
    int folderOrder = 0;
};

struct ShowFiles {
    std::vector<AudioFile> audio;
    std::vector<std::string> texts, sums;
};

// The files of a show: the folder's own and those of its sub-folders
// (discs); links are listed as problems and not followed.
ShowFiles listShowFiles(const std::string& folder, std::vector<PlanProblem>& problems) {
    ShowFiles f;
    auto take = [&](const std::string& dirRel, int folderDisc, int folderOrder) {
        for (const Entry& e : listFolder(dirRel.empty() ? folder : folder + "/" + dirRel)) {
            std::string rel = dirRel.empty() ? e.name : dirRel + "/" + e.name;
            std::string ext = extOf(e.name);
            if (e.link) {
                problems.push_back({rel, "a link (not followed)"});
                continue;
            }
            if (!e.file) continue;
            if (isAudioExt(ext))
                f.audio.push_back({rel, folderDisc, folderOrder});
            else if (ext == "txt" || ext == "nfo")
                f.texts.push_back(rel);
            else if (ext == "md5" || ext == "ffp")
                f.sums.push_back(rel);
        }
    };
    // The folder's own files come first. Every sub-folder, with or without audio, then takes the
    // next order number.
    take("", 0, 0);
    int order = 0;
    for (const Entry& e : listFolder(folder))
        if (e.dir) take(e.name, discOfFolder(e.name), ++order);
    return f;
}

} // namespace

// Folds a title to a key for comparing songs: letters and digits lower-cased, runs of spaces and -
// / _ turned into one space, '&' turned into "and", other punctuation dropped. "Help/Slip & Frank"
// gives "help slip and frank". A gap is only written before the next kept character, so trailing
// separators leave no space.
std::string SongMatchKey(std::string_view title) {
    bool segue = false;
    std::string t = StripSegue(title, segue);
    std::string out;
    bool space = false;
    for (char ch : t) {
        auto c = uint8_t(ch);
        if (std::isalnum(c) || c >= 0x80) {
            if (space && !out.empty()) out += ' ';
            out += char(std::tolower(c));
            space = false;
        } else if (std::isspace(c) || c == '-' || c == '/' || c == '_') {
            space = true;
        } else if (c == '&') {
            out += out.empty() ? "and" : " and";
            space = true;
        }
        // other punctuation is dropped without a gap: "Don't" = "dont"
    }
    // One leading "the " is dropped after folding: "The Music Never Stopped" gives "music never
    // stopped".
    if (out.rfind("the ", 0) == 0) out = out.substr(4);
    return out;
}

bool ShowPlan::hasNewSongs() const {
    return std::any_of(tracks.begin(), tracks.end(),
                       [](const PlanTrack& t) { return t.match == SongMatch::New; });
}

// The checks run in order: the plan needs tracks, then a decided concert (an existing chosen one,
// or New for one to be added), then a song for every title unless newSongs allows adding them. Any
// undecided concert state other than NoDate gets the several-concerts message.
Status ShowPlan::writable(bool newSongs) const {
    const char* title = "Not added!";
    if (tracks.empty()) return Status::failure(folder + ": no audio files to add", title);
    if (!chosen && concert != ConcertFound::New) {
        if (concert == ConcertFound::NoDate)
            return Status::failure(folder + ": no concert date found; give --concert DATEID",
                                   title);
        return Status::failure(folder +
                                   ": several concerts on that day; choose one with --concert " +
                                   std::to_string(dateId) + ":DETAILS",
                               title);
    }
    if (!newSongs && hasNewSongs())
        return Status::failure(folder + ": titles without a song in the library; add them with "
                                        "--new-songs or correct the titles",
                               title);
    return Status::success();
}

// Discs are taken in order of first appearance, so tracks are expected to be sorted by disc
// already. One recording per disc is made only with perDisc and two or more discs. Numbers restart
// in each recording. A track that follows a segue shares the previous number, and each such group
// gets medley letters. Example: A, B->, C, D give A 1, B 2a, C 2b, D 3.
void NumberPlanTracks(ShowPlan& plan, bool perDisc) {
    std::vector<int> discs;
    for (const PlanTrack& t : plan.tracks)
        if (std::find(discs.begin(), discs.end(), t.disc) == discs.end()) discs.push_back(t.disc);
    plan.discs = int(discs.size());
    plan.recordings = perDisc && discs.size() > 1 ? int(discs.size()) : 1;
    int number = 0, lastRec = -1;
    size_t groupStart = 0;
    auto closeGroup = [&](size_t end) {
        // A group of two or more tracks joined by segues is one medley.
        size_t n = end - groupStart;
        for (size_t k = groupStart; k < end; ++k)
            plan.tracks[k].medley =
                n > 1 ? std::string(1, char('a' + std::min<size_t>(k - groupStart, 25))) : "";
    };
    for (size_t i = 0; i < plan.tracks.size(); ++i) {
        PlanTrack& t = plan.tracks[i];
        int rec = plan.recordings > 1
                      ? int(std::find(discs.begin(), discs.end(), t.disc) - discs.begin())
                      : 0;
        bool joins = i > 0 && rec == lastRec && plan.tracks[i - 1].segue;
        // A new recording restarts the numbering; joins is then false, so the open group is closed
        // at the boundary.
        if (rec != lastRec) number = 0;
        if (!joins) {
            closeGroup(i);
            groupStart = i;
            ++number;
        }
        t.recording = rec;
        // Track numbers are capped at 255.
        t.track = std::min(number, 255);
        lastRec = rec;
    }
    closeGroup(plan.tracks.size());

    // The MP3 source of each recording: the show folder, or a disc's own
    // sub-folder when each disc is a recording.
    plan.mp3Paths.clear();
    // mp3Note starts as the base-folder note that PlanShowFolder left, which is empty when the
    // folder lies below the MP3 base.
    plan.mp3Note = plan.mp3Base;
    for (int r = 0; r < plan.recordings; ++r) {
        // Without a place below the MP3 base, each recording gets an empty path, and no MP3 source
        // is written for it.
        if (plan.mp3Below.empty()) {
            plan.mp3Paths.push_back({});
            continue;
        }
        std::string dir = plan.mp3Below;
        std::string sub;
        bool nested = false;
        // sub becomes the sub-folder shared by all of this recording's tracks. It is cleared when
        // a track lies in the folder itself or in another sub-folder. Example: "cd1/01.flac" and
        // "cd1/02.flac" give "cd1".
        for (const PlanTrack& t : plan.tracks) {
            if (t.recording != r) continue;
            auto slash = t.file.find('/');
            std::string s = slash == std::string::npos ? "" : t.file.substr(0, slash);
            nested = nested || !s.empty();
            if (sub.empty()) sub = s;
            if (s != sub || s.empty()) {
                sub.clear();
                break;
            }
        }
        // A disc's sub-folder is used only when there are several recordings. A single recording
        // spanning sub-folders keeps the show folder and gets the note.
        if (plan.recordings > 1 && !sub.empty())
            dir += "/" + sub;
        else if (nested)
            plan.mp3Note = "files in disc sub-folders: the MP3 tab plays them with one recording "
                           "per disc";
        std::string stored = StoredMp3Path(dir);
        // A stored path over 120 characters gives the recording no MP3 source.
        if (stored.size() > 120) {
            plan.mp3Paths.push_back({});
            plan.mp3Note = "the folder's path below the MP3 base is longer than 120 characters: "
                           "no MP3 source";
        } else {
            plan.mp3Paths.push_back(stored);
        }
    }
}

Result<ShowPlan> PlanShowFolder(Database& db, const std::string& folderIn,
                                const ShowPlanOptions& options) {
    // Folder problems go into plan.problems rather than failing the call; a refused folder returns
    // a plan holding only that problem.
    return guarded("Cannot read the library", [&]() -> Result<ShowPlan> {
        ShowPlan plan;
        plan.folder = folderIn;
        // Trailing slashes are dropped so that baseName and the "/"-joined paths work; "/" stays
        // as is.
        while (plan.folder.size() > 1 && plan.folder.back() == '/')
            plan.folder.pop_back();
        const std::string& folder = plan.folder;
        struct stat st {};
        // lstat refuses a folder that is itself a link. A failed lstat leaves st zeroed, so it
        // reads as "not a folder".
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            plan.problems.push_back(
                {folder, S_ISLNK(st.st_mode) ? "a link (not followed)" : "not a folder"});
            return plan;
        }

        ShowFiles files = listShowFiles(folder, plan.problems);
        auto& audio = files.audio;
        auto& texts = files.texts;
        auto& sums = files.sums;

        // The text file: a .txt before a .nfo, the folder's own first.
        std::stable_sort(
            texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
                // Rank 0 is the folder's own .txt, then its own .nfo, then a sub-folder's .txt,
                // then a sub-folder's .nfo. The stable sort keeps name order within a rank.
                auto rank = [](const std::string& s) {
                    return (s.find('/') != std::string::npos ? 2 : 0) + (extOf(s) == "nfo" ? 1 : 0);
                };
                return rank(a) < rank(b);
            });
        if (!texts.empty()) {
            plan.textFile = texts.front();
            std::string why;
            int fd = OpenInsideFolder(folder, plan.textFile, &why);
            if (fd < 0) {
                plan.problems.push_back({plan.textFile, why});
            } else {
                // At most kShowTextLimit bytes are read, looping over short reads until end of
                // file or an error.
                std::string bytes(kShowTextLimit, '\0');
                size_t got = 0;
                while (got < bytes.size()) {
                    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
                    if (n <= 0) break;
                    got += size_t(n);
                }
                // The size comes from fstat only to warn about the text left unread; a failed
                // fstat leaves it 0, so no warning is given.
                struct stat ts {};
                ::fstat(fd, &ts);
                ::close(fd);
                bytes.resize(got);
                if (size_t(ts.st_size) > kShowTextLimit)
                    plan.problems.push_back(
                        {plan.textFile, "large text file (" + std::to_string(ts.st_size / 1024) +
                                            " KB): only the first " +
                                            std::to_string(kShowTextLimit / 1024) + " KB read"});
                plan.text = ParseShowText(DecodeShowText(bytes));
            }
        }

        // The audio files, their numbers, titles and times.
        for (const AudioFile& a : audio) {
            std::string path = folder + "/" + a.rel;
            std::string ext = extOf(a.rel);
            std::string kind = sniff(path);
            if (kind.empty()) {
                plan.problems.push_back({a.rel, "not an audio file (unknown content)"});
                continue;
            }
            // The extension must agree with the sniffed content: a ".mp3" holding FLAC data is
            // refused, not guessed.
            if (kind != ext && !(ext == "m4a" && kind == "m4a")) {
                plan.problems.push_back({a.rel, "not what its name says: the content is " + kind});
                continue;
            }
            PlanTrack t;
            t.file = a.rel;
            NameNumbers nn = numbersFromName(baseName(a.rel));
            std::string tagTitle;
            int tagTrack = 0, tagDisc = 0;
            int seconds = -1;
            if (kind == "flac") {
                std::string why;
                auto info = ReadFlacInfo(path, &why);
                if (!info) {
                    plan.problems.push_back({a.rel, "damaged: " + why});
                    continue;
                }
                // The sample count is rounded to the nearest second: 61.6 s at 44100 Hz is
                // 2,716,560 samples, and (2,716,560 + 22,050) / 44,100 gives 62.
                if (info->samples > 0) seconds = int((info->samples + info->rate / 2) / info->rate);
            }
            {
                TagLib::FileRef ref(path.c_str(), true, TagLib::AudioProperties::Fast);
                if (ref.isNull() || !ref.audioProperties()) {
                    plan.problems.push_back({a.rel, "damaged: the audio cannot be read"});
                    continue;
                }
                // Files without a FLAC time use TagLib's length, rounded to the nearest second.
                if (seconds < 0)
                    seconds = (ref.audioProperties()->lengthInMilliseconds() + 500) / 1000;
                if (const TagLib::Tag* tag = ref.tag()) {
                    tagTitle = TrimText(tag->title().to8Bit(true));
                    tagTrack = int(tag->track());
                }
                TagLib::PropertyMap props = ref.file()->properties();
                auto disc = props.find("DISCNUMBER");
                // A DISCNUMBER such as "2/3" gives 2.
                if (disc != props.end() && !disc->second.isEmpty())
                    tagDisc = leadingNumber(disc->second.front().to8Bit(true));
            }
            t.seconds = seconds;
            // The disc comes from, in order, the tag, the sub-folder's own number, 100 plus the
            // place of an unnumbered sub-folder, the file name, and otherwise 1. Sub-folders "Set
            // A" and "Set B" thus give discs 101 and 102.
            t.disc = tagDisc > 0         ? tagDisc
                     : a.folderDisc > 0  ? a.folderDisc
                     : a.folderOrder > 0 ? 100 + a.folderOrder
                     : nn.disc > 0       ? nn.disc
                                         : 1;
            t.fileTrack = tagTrack > 0 ? tagTrack : nn.track;
            // StripSegue sets t.segue from the title; a tag title wins over the file name's.
            if (!tagTitle.empty()) {
                t.title = StripSegue(tagTitle, t.segue);
                t.titleFrom = "tag";
            } else {
                t.title = StripSegue(nn.title, t.segue);
                t.titleFrom = "file name";
            }
            plan.tracks.push_back(std::move(t));
        }
        // Sorted by disc, then track number with unnumbered tracks last, then path.
        std::stable_sort(plan.tracks.begin(), plan.tracks.end(),
                         [](const PlanTrack& a, const PlanTrack& b) {
                             int ta = a.fileTrack > 0 ? a.fileTrack : INT_MAX;
                             int tb = b.fileTrack > 0 ? b.fileTrack : INT_MAX;
                             if (a.disc != b.disc) return a.disc < b.disc;
                             if (ta != tb) return ta < tb;
                             return a.file < b.file;
                         });
        // Discs numbered by sub-folder order only become 1, 2, 3 ...
        {
            // Each distinct disc is mapped to its rank 1, 2, 3... The map keeps order, so the
            // sorted order holds. The renumbering is applied only when there are gaps and some
            // disc is above 100. Discs {1, 101} become {1, 2}, while {1, 3} are left alone.
            std::map<int, int> renumber;
            for (const PlanTrack& t : plan.tracks)
                renumber.emplace(t.disc, 0);
            int n = 0;
            bool gaps = false;
            for (auto& [d, v] : renumber) {
                v = ++n;
                gaps = gaps || d != n;
            }
            // Sub-folders without a number in their name count after the
            // numbered ones, in name order.
            if (gaps && renumber.rbegin()->first > 100)
                for (PlanTrack& t : plan.tracks)
                    t.disc = renumber[t.disc];
        }
        // Files that were refused have their own problems already; this one is added only when the
        // folder has no audio-named files at all.
        if (plan.tracks.empty() && audio.empty())
            plan.problems.push_back(
                {".", "no audio files (FLAC, MP3, Ogg, M4A, WAV) in the folder"});

        // The text's track list gives titles the tags lack, segues and times
        // the files lack: matched by disc and track number, else by position.
        const auto& tt = plan.text.tracks;
        // A text track matches by track number and disc, with disc 1 assumed when the text has no
        // discs. If not every file matched this way and the counts are equal, position is used
        // instead and replaces every key match.
        if (!tt.empty() && !plan.tracks.empty()) {
            bool textDiscs = std::any_of(tt.begin(), tt.end(), [](auto& x) { return x.disc > 0; });
            std::vector<const TextTrack*> match(plan.tracks.size(), nullptr);
            size_t byKey = 0;
            for (size_t i = 0; i < plan.tracks.size(); ++i) {
                const PlanTrack& p = plan.tracks[i];
                for (const TextTrack& x : tt)
                    if (x.track == p.fileTrack && (textDiscs ? x.disc : 1) == p.disc) {
                        match[i] = &x;
                        ++byKey;
                        break;
                    }
            }
            if (byKey < plan.tracks.size() && tt.size() == plan.tracks.size())
                for (size_t i = 0; i < tt.size(); ++i)
                    match[i] = &tt[i];
            for (size_t i = 0; i < plan.tracks.size(); ++i) {
                if (!match[i]) continue;
                PlanTrack& p = plan.tracks[i];
                // A tag title is kept; titles from file names give way to the text's.
                if (p.titleFrom != "tag") {
                    p.title = match[i]->title;
                    p.titleFrom = "text";
                }
                p.segue = p.segue || match[i]->segue;
                // A time from the text fills in only when the file's time is zero or unknown.
                if (p.seconds <= 0 && match[i]->seconds >= 0) p.seconds = match[i]->seconds;
            }
        }

        // Songs.
        struct Song {
            int64_t id;
            std::string title, key;
        };
        std::vector<Song> songs;
        std::map<std::string, size_t> byKey;
        {
            // Songs are read in id order, and emplace keeps the first one, so a duplicate key maps
            // to the lowest id.
            auto q = db.prepare("SELECT [ID song], [Song Title] FROM Songs ORDER BY [ID song]");
            while (q.step()) {
                Song s{q.getInt(0), q.getText(1), SongMatchKey(q.getText(1))};
                byKey.emplace(s.key, songs.size());
                songs.push_back(std::move(s));
            }
        }
        // An equal key is an exact match. Otherwise the nearest key is taken, within 2 edits for
        // keys of 10 bytes or more and 1 edit for 5–9 bytes; shorter keys must match exactly.
        // Example: "dire wolfe" (10 bytes) is 1 edit from "dire wolf" and gives Close.
        for (PlanTrack& p : plan.tracks) {
            std::string key = SongMatchKey(p.title);
            auto it = byKey.find(key);
            if (it != byKey.end()) {
                p.match = SongMatch::Exact;
                p.idSong = songs[it->second].id;
                p.songTitle = songs[it->second].title;
                continue;
            }
            size_t best = SIZE_MAX, bestAt = 0;
            size_t allowed = key.size() >= 10 ? 2 : key.size() >= 5 ? 1 : 0;
            for (size_t i = 0; i < songs.size() && allowed; ++i) {
                const std::string& k = songs[i].key;
                // The distance is at least the difference in length, so songs whose keys differ in
                // length by more than the allowance are skipped unscored.
                if (k.size() + allowed < key.size() || key.size() + allowed < k.size()) continue;
                size_t d = editDistance(key, k);
                // The strict comparison keeps the earlier (lower-id) song on a tie.
                if (d < best) {
                    best = d;
                    bestAt = i;
                }
            }
            if (best <= allowed) {
                p.match = SongMatch::Close;
                p.idSong = songs[bestAt].id;
                p.songTitle = songs[bestAt].title;
            } else {
                // A new song takes the track's own title; the song is added only when the plan is
                // written.
                p.match = SongMatch::New;
                p.songTitle = p.title;
            }
        }

        // The concert.
        std::string folderName = baseName(folder);
        // The date comes from, in order, the option, the text, and the folder name. A given id is
        // read as yymmdd, with ids from 1000000 on counted from 2000. So 770508 gives 1977-05-08
        // and 1020214 gives 2002-02-14.
        if (options.dateId) {
            plan.dateId = *options.dateId;
            plan.dateFrom = "given";
            int64_t id = *options.dateId;
            ShowDate d{id >= 1000000 ? 2000 + int((id - 1000000) / 10000) : 1900 + int(id / 10000),
                       int(id / 100 % 100), int(id % 100)};
            plan.date = d;
        } else if (plan.text.date) {
            plan.date = plan.text.date;
            plan.dateFrom = "text";
        } else if (auto d = FindShowDate(folderName)) {
            plan.date = d;
            plan.dateFrom = "folder name";
        }
        if (plan.date && !options.dateId) plan.dateId = plan.date->dateId();
        std::string venue = plan.text.venue;
        // The venue, cut to the Details column, is the details of a concert still to be added.
        int detailsSize = db.columnSize("Dates", "Details");
        plan.newDetails = cut(venue, detailsSize);
        if (plan.dateId) {
            auto q =
                db.query("SELECT [ID date], Details FROM Dates WHERE DateID = ? ORDER BY [ID date]",
                         plan.dateId);
            while (q.step())
                plan.candidates.push_back({q.getInt(0), q.getText(1)});
            // The details option keeps the concerts whose details start with it, ignoring ASCII
            // case.
            if (!options.details.empty()) {
                std::vector<ShowConcert> keep;
                for (const ShowConcert& c : plan.candidates)
                    if (LowerAscii(c.details).rfind(LowerAscii(options.details), 0) == 0)
                        keep.push_back(c);
                plan.candidates = keep;
            }
            if (plan.candidates.size() == 1) {
                plan.concert = ConcertFound::One;
                plan.chosen = plan.candidates.front();
            } else if (plan.candidates.size() > 1) {
                plan.concert = ConcertFound::Several;
            } else {
                plan.concert = ConcertFound::New;
            }
            // Only a concert still to be added needs a real date: month 1–12 and day 0–31. A given
            // id such as 770532 is therefore refused here.
            if (plan.concert == ConcertFound::New && plan.date &&
                (plan.date->month < 1 || plan.date->month > 12 || plan.date->day < 0 ||
                 plan.date->day > 31)) {
                plan.problems.push_back({".", "the concert date " + std::to_string(plan.dateId) +
                                                  " is no date a new concert can take"});
                plan.concert = ConcertFound::NoDate;
            }
        }

        // Source: a Type of the library that the text's source lines or
        // the folder name name as a word.
        {
            // Longest types are tried first, so when two types start at the same place, the longer
            // one wins.
            std::vector<std::string> types;
            auto q = db.prepare("SELECT Type FROM Type");
            while (q.step())
                types.push_back(q.getText(0));
            std::sort(types.begin(), types.end(),
                      [](auto& a, auto& b) { return a.size() > b.size(); });
            // The type named first in the text (the line's original source).
            auto names = [&](const std::string& text) -> std::string {
                std::string l = " " + LowerAscii(text) + " ";
                std::string found;
                size_t foundAt = std::string::npos;
                for (const std::string& t : types) {
                    std::string lt = LowerAscii(t);
                    if (lt.empty()) continue;
                    for (size_t at = l.find(lt); at != std::string::npos && at < foundAt;
                         at = l.find(lt, at + 1)) {
                        auto c0 = uint8_t(l[at - 1]), c1 = uint8_t(l[at + lt.size()]);
                        if (!std::isalnum(c0) && !std::isalnum(c1)) {
                            found = t;
                            foundAt = at;
                            break;
                        }
                    }
                }
                return found;
            };
            // The first source line that names a type decides; the folder name is the fallback.
            for (const std::string& line : plan.text.sourceLines)
                if (plan.sourceType.empty()) plan.sourceType = names(line);
            if (plan.sourceType.empty()) plan.sourceType = names(folderName);
        }

        // Title of the recording: the date and the venue, else the folder's name.
        std::string title = plan.date ? plan.date->text() : "";
        std::string place = plan.chosen ? plan.chosen->details : venue;
        if (!place.empty()) title += (title.empty() ? "" : " ") + place;
        if (title.empty()) title = folderName;
        plan.title = cut(title, db.columnSize("Recordings", "Title"));

        // The MP3 sources: the folder (or each disc's sub-folder) below the
        // library's MP3 base.
        auto vars = ReadLibraryVariables(db);
        std::string base =
            vars && !TrimText(vars->mp3Base).empty() ? Mp3BaseDir(vars->mp3Base) : "";
        std::string real = realPath(folder);
        std::string realBase = base.empty() ? "" : realPath(base);
        // Both paths are resolved first. The match must end at a '/' so that "/music/mp3x" does
        // not count as below "/music/mp3"; a base of "/" is the one case handled on its own.
        if (!realBase.empty() && real.size() > realBase.size() &&
            real.compare(0, realBase.size(), realBase) == 0 &&
            (realBase == "/" || real[realBase.size()] == '/'))
            plan.mp3Below = real.substr(realBase == "/" ? 1 : realBase.size() + 1);
        // mp3Base stays empty when an MP3 source is possible; otherwise it holds the reason there
        // is none.
        if (base.empty())
            plan.mp3Base = "no MP3 base folder set (Options): no MP3 source";
        else if (plan.mp3Below.empty())
            plan.mp3Base =
                "the folder is not below the MP3 base folder " + base + ": no MP3 source";

        // Runs only now, since it needs the sorted discs, the segues and mp3Below.
        NumberPlanTracks(plan, options.perDisc);

        // Checksums.
        std::vector<std::string> audioRel;
        for (const AudioFile& a : audio)
            audioRel.push_back(a.rel);
        // The checksum check covers every audio-named file, including those refused above.
        plan.checks = CheckShowFolder(folder, sums, audioRel, options.decode);
        return plan;
    });
}

Result<WrittenShow> WriteShowPlan(Database& db, const ShowPlan& plan, bool newSongs,
                                  const std::string& today) {
    // Nothing is written unless writable() passes. Every row goes into one transaction, committed
    // only after the last row is added.
    if (Status s = plan.writable(newSongs); !s) return s;
    auto written = guarded(kWriteTitle, [&]() -> Result<WrittenShow> {
        WrittenShow w;
        Transaction tx(db);
        if (plan.chosen) {
            w.idDate = plan.chosen->idDate;
        } else {
            // Month 0 gives an empty month text; months 1–12 index kMonthAbbrevs.
            const ShowDate& d = *plan.date;
            DateParts parts{std::to_string(d.day),
                            d.month ? kMonthAbbrevs[size_t(d.month - 1)] : "",
                            std::to_string(d.year)};
            TourChoice tour = TourForDate(db, parts);
            ConcertRows concerts(db);
            NewDateRow row{plan.dateId,     d.day, parts.month,       d.year,
                           plan.newDetails, "",    Value(tour.tourId)};
            w.idDate = unguarded(concerts.addDate(row));
            w.newConcert = true;
        }
        // New songs are kept by key, so a title that occurs in several tracks or recordings is
        // added only once.
        std::map<std::string, int64_t> added;
        SongRows songRows(db);
        RecordingRows recs(db);
        std::string notes = plan.checks.summary(today);
        for (const std::string& l : plan.text.sourceLines)
            notes += "\n" + l;
        // The notes are the checksum summary followed by the text's source lines, kept to 64000
        // bytes.
        notes = notes.substr(0, 64000);
        int ttSize = db.columnSize("Rec-Song", "TT");
        for (int r = 0; r < plan.recordings; ++r) {
            int64_t total = 0;
            // The recording's total time is written only when every track of it has a time.
            bool allTimes = true;
            for (const PlanTrack& t : plan.tracks)
                if (t.recording == r) {
                    if (t.seconds < 0)
                        allTimes = false;
                    else
                        total += t.seconds;
                }
            NewRecordingRow row;
            row.cdNo = "";
            row.title = plan.title;
            row.maker = "";
            row.vol = plan.recordings > 1 ? r + 1 : 1;
            row.ofVols = plan.recordings;
            row.tdt = allTimes ? TrackTimeText(int(total)) : "";
            row.notes = notes;
            row.quality = "";
            row.type = plan.sourceType;
            row.issue = "";
            row.joinLists = false;
            int64_t idRec = unguarded(recs.addRecording(row));
            w.idRecs.push_back(idRec);
            unguarded(recs.linkConcert(idRec, w.idDate));
            std::optional<int64_t> idMp3;
            // An MP3 source is added only for a recording whose stored path is not empty.
            if (size_t(r) < plan.mp3Paths.size() && !plan.mp3Paths[size_t(r)].empty()) {
                NewMP3Source src{idRec, "", "", "", "", plan.mp3Paths[size_t(r)], false};
                idMp3 = unguarded(recs.addMP3Source(src));
            }
            for (const PlanTrack& t : plan.tracks) {
                if (t.recording != r) continue;
                int64_t idSong = t.idSong;
                if (t.match == SongMatch::New) {
                    std::string key = SongMatchKey(t.title);
                    auto it = added.find(key);
                    if (it == added.end()) {
                        NewSongRow s{cut(t.title, db.columnSize("Songs", "Song Title")), "", "",
                                     ""};
                        it = added.emplace(key, unguarded(songRows.addSong(s))).first;
                        ++w.newSongs;
                    }
                    idSong = it->second;
                }
                NewTrackRow tr{
                    idRec, idSong, t.track, t.medley, cut(TrackTimeText(t.seconds), ttSize), ""};
                int64_t idRs = unguarded(recs.addTrack(tr, w.idDate));
                if (idMp3) {
                    std::string name = t.file;
                    // A disc's own sub-folder is the source: the name is the file's.
                    if (plan.recordings > 1 && plan.mp3Paths[size_t(r)].size() > 0) {
                        auto slash = name.find('/');
                        if (slash != std::string::npos &&
                            plan.mp3Paths[size_t(r)].find("\\" + name.substr(0, slash) + "\\") !=
                                std::string::npos)
                            name = name.substr(slash + 1);
                    }
                    // A file name over 120 characters is left without an MP3 link.
                    if (name.size() <= 120) unguarded(recs.setTrackMP3(idRs, *idMp3, name));
                }
            }
        }
        tx.commit();
        return w;
    });
    if (!written) return written;
    // The marks are rebuilt in their own transaction once the recording is in.
    auto marks = UpdateRecordingFlags(db, {written->idDate});
    if (!marks) return marks.status();
    return written;
}

// Applies the same folder checks and listing as PlanShowFolder, then checks only the checksums; a
// refused folder gives an empty report.
ChecksumReport VerifyShowFolder(const std::string& folderIn, bool decode,
                                std::vector<PlanProblem>& problems) {
    std::string folder = folderIn;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        problems.push_back(
            {folder, S_ISLNK(st.st_mode) ? "a link (not followed)" : "not a folder"});
        return {};
    }
    ShowFiles files = listShowFiles(folder, problems);
    std::vector<std::string> audio;
    for (const AudioFile& a : files.audio)
        audio.push_back(a.rel);
    return CheckShowFolder(folder, files.sums, audio, decode);
}

// Walks the tree up to 16 levels deep, never through links. A folder holding audio files is a
// show; a disc-named folder below the root counts as its parent's show instead, so
// "root/gd77-05-08/cd1" gives "root/gd77-05-08". Folders that are shows are still walked into, so
// shows nested in them are found too.
std::vector<std::string> FindShowFolders(const std::string& root) {
    std::vector<std::string> shows;
    std::set<std::string> seen;
    std::function<void(const std::string&, int)> walk = [&](const std::string& dir, int depth) {
        if (depth > 16) return;
        auto entries = listFolder(dir);
        bool hasAudio = false;
        for (const Entry& e : entries)
            if (e.file && isAudioExt(extOf(e.name))) hasAudio = true;
        if (hasAudio) {
            // A disc's sub-folder belongs to its parent's show.
            std::string show = dir;
            if (discOfFolder(baseName(dir)) > 0 && dir != root)
                show = dir.substr(0, dir.rfind('/'));
            if (seen.insert(show).second) shows.push_back(show);
        }
        for (const Entry& e : entries)
            if (e.dir && !e.link) walk(dir + "/" + e.name, depth + 1);
    };
    std::string r = root;
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    walk(r, 0);
    std::sort(shows.begin(), shows.end());
    // seen already skips repeats; sorting and unique leave each show once, in path order.
    shows.erase(std::unique(shows.begin(), shows.end()), shows.end());
    return shows;
}

} // namespace gv
