/*
 * Verifies a show folder's audio against its .md5 and .ffp lists and, when asked, by fully
 * decoding each FLAC file. CheckShowFolder opens every list and every listed file through
 * OpenInsideFolder, one path component at a time without following links. .md5 entries are
 * compared with an MD5 of the whole file, .ffp entries with the audio MD5 that flacInfoFromFd
 * reads from the STREAMINFO header. Afterwards it flags audio files that no list names, and with
 * decode runs decodeFd on each FLAC file. Every result becomes a FileCheck in one ChecksumReport,
 * which summary() condenses to a single line.
 */
#include "showfolder/Checksums.h"

#include "showfolder/Md5.h"
#include "showfolder/ShowText.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace gv {

namespace {

// Checksum files are small; more than this is not read.
constexpr size_t kListFileLimit = 1024 * 1024;

// Owns one descriptor and closes it on destruction; -1 means nothing to close, which is how failed
// opens are carried. Copying is deleted so two owners never close the same descriptor.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// Loops because read may return fewer bytes than asked, and retries after EINTR; end of file
// before n bytes or any other error gives false.
bool readFull(int fd, void* buf, size_t n) {
    auto p = static_cast<char*>(buf);
    while (n > 0) {
        ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= size_t(r);
    }
    return true;
}

// Reads from the descriptor's current offset and leaves it just past STREAMINFO; why is written
// only on failure.
std::optional<FlacInfo> flacInfoFromFd(int fd, std::string* why) {
    auto fail = [&](const char* text) -> std::optional<FlacInfo> {
        if (why) *why = text;
        return std::nullopt;
    };
    uint8_t head[10];
    if (!readFull(fd, head, 4)) return fail("too short to be a FLAC file");
    if (std::memcmp(head, "ID3", 3) == 0) {
        // An ID3v2 tag in front of the stream: skip it.
        if (!readFull(fd, head + 4, 6)) return fail("damaged ID3 tag");
        // The ID3v2 size is syncsafe, 7 bits per byte: bytes 00 00 02 01 give 2<<7|1 = 257, and
        // the stream starts after the 10-byte header at 267. The seek counts from the file start,
        // so the tag is taken to begin at offset 0.
        off_t size = (head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 |
                     (head[9] & 0x7F);
        if (::lseek(fd, 10 + size, SEEK_SET) < 0 || !readFull(fd, head, 4))
            return fail("damaged ID3 tag");
    }
    if (std::memcmp(head, "fLaC", 4) != 0) return fail("not a FLAC file (no fLaC marker)");
    uint8_t block[4 + 34];
    if (!readFull(fd, block, sizeof block)) return fail("damaged FLAC header");
    // The low 7 bits of the block header's first byte are the block type, 0 meaning STREAMINFO;
    // the top bit, the last-block flag, is masked off. The next three bytes are the big-endian
    // length, which must be 34.
    if ((block[0] & 0x7F) != 0) return fail("damaged FLAC header (no STREAMINFO block first)");
    size_t len = size_t(block[1]) << 16 | size_t(block[2]) << 8 | block[3];
    if (len != 34) return fail("damaged FLAC header (STREAMINFO of a wrong size)");
    const uint8_t* s = block + 4;
    FlacInfo info;
    // Packed big-endian bit fields, e.g. s[10..13] = 0A C4 42 F0: rate 0xAC44 = 44100, channels
    // ((0x42>>1)&7)+1 = 2, bits (0<<4 | 0xF)+1 = 16, followed by a 36-bit sample count.
    info.rate = int(uint32_t(s[10]) << 12 | uint32_t(s[11]) << 4 | s[12] >> 4);
    info.channels = ((s[12] >> 1) & 7) + 1;
    info.bits = ((s[12] & 1) << 4 | s[13] >> 4) + 1;
    info.samples = int64_t(s[13] & 0x0F) << 32 | int64_t(s[14]) << 24 | int64_t(s[15]) << 16 |
                   int64_t(s[16]) << 8 | s[17];
    // An all-zero signature means no audio MD5 was stored; md5 then stays empty, which callers
    // read as "no fingerprint".
    bool zero = std::all_of(s + 18, s + 34, [](uint8_t b) { return b == 0; });
    if (!zero) info.md5 = hexOf(s + 18, 16);
    if (info.rate == 0) return fail("damaged FLAC header (sample rate 0)");
    return info;
}

// Hashes from the current offset to end of file in 256 KiB heap chunks; a read error gives
// nullopt, and an empty file gives the MD5 of no bytes.
std::optional<std::string> md5FromFd(int fd) {
    Md5 md5;
    constexpr size_t kChunk = 256 * 1024;
    std::unique_ptr<char[]> buf(new char[kChunk]);
    for (;;) {
        ssize_t r = ::read(fd, buf.get(), kChunk);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return std::nullopt;
        if (r == 0) break;
        md5.add(buf.get(), size_t(r));
    }
    return md5.hex();
}

struct DecodeState {
    std::string error;
};

// Decoded samples are dropped; only a clean decode and the decoder's own MD5 comparison matter
// here.
FLAC__StreamDecoderWriteStatus onWrite(const FLAC__StreamDecoder*, const FLAC__Frame*,
                                       const FLAC__int32* const[], void*) {
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data) {
    auto* st = static_cast<DecodeState*>(data);
    // Only the first error is kept.
    if (st->error.empty())
        st->error = std::string("decoding error: ") + FLAC__StreamDecoderErrorStatusString[status];
}

// Returns an empty string on success, otherwise the reason. It works on a dup so that fclose,
// whether by finish() or on a failure path, closes only the duplicate while the caller's Fd keeps
// the original. A file without a stored MD5 is rejected before decoding, since MD5 checking would
// have nothing to compare.
std::string decodeFd(int fd) {
    std::string why;
    int dupFd = ::dup(fd);
    if (dupFd < 0) return "cannot read the file";
    auto info = flacInfoFromFd(dupFd, &why);
    if (!info) {
        ::close(dupFd);
        return why;
    }
    if (info->md5.empty()) {
        ::close(dupFd);
        return "no audio MD5 stored in the file";
    }
    ::lseek(dupFd, 0, SEEK_SET);
    FILE* f = ::fdopen(dupFd, "rb");
    if (!f) {
        ::close(dupFd);
        return "cannot read the file";
    }
    FLAC__StreamDecoder* dec = FLAC__stream_decoder_new();
    if (!dec) {
        std::fclose(f);
        return "out of memory";
    }
    DecodeState st;
    FLAC__stream_decoder_set_md5_checking(dec, true);
    if (FLAC__stream_decoder_init_FILE(dec, f, onWrite, nullptr, onError, &st) !=
        FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        FLAC__stream_decoder_delete(dec);
        std::fclose(f);
        return "the decoder could not start";
    }
    bool ran = FLAC__stream_decoder_process_until_end_of_stream(dec);
    // finish() closes the file and is false when the audio's MD5 differs
    // from the stored one.
    bool md5ok = FLAC__stream_decoder_finish(dec);
    FLAC__stream_decoder_delete(dec);
    // A callback error wins over an early stop, and both win over an MD5 mismatch.
    if (!st.error.empty()) return st.error;
    if (!ran) return "decoding stopped early";
    if (!md5ok) return "decoded audio does not match the stored MD5";
    return {};
}

// Byte-wise, with an unsigned cast so tolower never receives a negative char.
std::string lowerText(std::string s) {
    for (char& c : s)
        c = char(std::tolower(uint8_t(c)));
    return s;
}

// Keeps the trailing slash: "CD1/list.md5" gives "CD1/", "list.md5" gives "".
std::string dirOf(const std::string& rel) {
    auto slash = rel.rfind('/');
    return slash == std::string::npos ? std::string() : rel.substr(0, slash + 1);
}

// Only the tail of s is lowered, so ext must be given in lower case.
bool endsWithNoCase(const std::string& s, const char* ext) {
    size_t n = std::strlen(ext);
    return s.size() >= n && lowerText(s.substr(s.size() - n)) == ext;
}

} // namespace

const char* CheckOutcomeText(CheckOutcome o) {
    switch (o) {
    case CheckOutcome::Ok:
        return "ok";
    case CheckOutcome::Mismatch:
        return "mismatch";
    case CheckOutcome::Missing:
        return "missing";
    case CheckOutcome::NotListed:
        return "not listed";
    case CheckOutcome::Refused:
        return "refused";
    case CheckOutcome::Unreadable:
        return "unreadable";
    }
    // Reached only for values outside the cases above.
    return "";
}

bool ChecksumReport::allOk() const {
    return std::all_of(checks.begin(), checks.end(),
                       [](const FileCheck& c) { return c.outcome == CheckOutcome::Ok; });
}

// Files are counted by distinct name across all checks, so a file checked by md5 and by decode
// counts once. With 4 files, 2 of them FLAC, one mismatch and one missing: "Files checked D: 4
// files (2 FLAC): 1 mismatch, 1 missing"; problem counts follow the enum's order.
std::string ChecksumReport::summary(const std::string& isoDay) const {
    std::string s = "Files checked " + isoDay + ": ";
    if (listFiles.empty() && !decoded) return s + "no checksum files";
    std::map<CheckOutcome, int> counts;
    std::set<std::string> files;
    for (const FileCheck& c : checks) {
        files.insert(c.file);
        ++counts[c.outcome];
    }
    if (flacFiles > 0 && size_t(flacFiles) == files.size())
        s += std::to_string(flacFiles) + " FLAC";
    else if (flacFiles > 0)
        s += std::to_string(files.size()) + " files (" + std::to_string(flacFiles) + " FLAC)";
    else
        s += std::to_string(files.size()) + " files";
    if (decoded) s += ", decoded";
    if (allOk()) return s + ", all match";
    std::string parts;
    for (auto [o, n] : counts) {
        if (o == CheckOutcome::Ok) continue;
        parts += (parts.empty() ? "" : ", ") + std::to_string(n) + " " + CheckOutcomeText(o);
    }
    return s + ": " + parts;
}

std::optional<FlacInfo> ReadFlacInfo(const std::string& path, std::string* why) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0) {
        // why receives the open error's text; a header problem is described by flacInfoFromFd.
        if (why) *why = std::strerror(errno);
        return std::nullopt;
    }
    return flacInfoFromFd(fd.fd, why);
}

// An empty string means the file has no stored MD5, while nullopt means it could not be read or
// parsed.
std::optional<std::string> FlacStoredMd5(const std::string& path, std::string* why) {
    auto info = ReadFlacInfo(path, why);
    if (!info) return std::nullopt;
    return info->md5;
}

// Empty on success, otherwise the open error or decodeFd's reason.
std::string DecodeFlacCheck(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0) return std::strerror(errno);
    return decodeFd(fd.fd);
}

std::optional<std::string> FileMd5(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0) return std::nullopt;
    return md5FromFd(fd.fd);
}

// Backslashes become slashes, and "." and empty segments are dropped: "CD1\\.\\01.flac" gives
// "CD1/01.flac". Absolute paths, drive-letter forms such as "C:x", any ".." segment and a result
// with nothing left are refused.
std::optional<std::string> SafeRelativePath(const std::string& listed) {
    std::string p = listed;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty() || p[0] == '/' || (p.size() > 1 && p[1] == ':')) return std::nullopt;
    std::string out;
    size_t start = 0;
    // The <= bound lets a trailing slash produce one last empty segment before the npos break.
    while (start <= p.size()) {
        size_t slash = p.find('/', start);
        std::string part = p.substr(start, slash == std::string::npos ? p.npos : slash - start);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") out += (out.empty() ? "" : "/") + part;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// Opens one component at a time with openat and O_NOFOLLOW, so no component may be a link and each
// intermediate one must be a directory. Each directory descriptor is closed once the next one is
// open. relative is expected in SafeRelativePath's form.
int OpenInsideFolder(const std::string& root, const std::string& relative, std::string* why) {
    int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        if (why) *why = std::strerror(errno);
        return -1;
    }
    size_t start = 0;
    for (;;) {
        size_t slash = relative.find('/', start);
        std::string part =
            relative.substr(start, slash == std::string::npos ? relative.npos : slash - start);
        bool last = slash == std::string::npos;
        // O_NONBLOCK keeps the final open from hanging on a FIFO or device; after the regular-file
        // check it is cleared so reads behave normally.
        int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY);
        int next = ::openat(dir, part.c_str(), flags);
        // Saved before close, which may change errno.
        int err = errno;
        ::close(dir);
        if (next < 0) {
            if (why)
                *why =
                    err == ELOOP || err == ENOTDIR ? "a link (not followed)" : std::strerror(err);
            return -1;
        }
        if (last) {
            struct stat st {};
            if (::fstat(next, &st) != 0 || !S_ISREG(st.st_mode)) {
                ::close(next);
                if (why) *why = "not a regular file";
                return -1;
            }
            ::fcntl(next, F_SETFL, ::fcntl(next, F_GETFL) & ~O_NONBLOCK);
            return next;
        }
        dir = next;
        start = slash + 1;
    }
}

// checksumFiles and audioFiles are relative to folder; audio names must match the cleaned listed
// form exactly for the not-listed pass below.
ChecksumReport CheckShowFolder(const std::string& folder,
                               const std::vector<std::string>& checksumFiles,
                               const std::vector<std::string>& audioFiles, bool decode) {
    ChecksumReport report;
    report.decoded = decode;
    // Compiled once. md5Line matches a hash, spaces, an optional '*' and a trimmed name; bsdLine
    // matches "MD5 (name) = hash" ignoring case; ffpLine's greedy name splits at the last colon
    // before the hash.
    static const std::regex md5Line(R"(^([0-9A-Fa-f]{32})\s+\*?(.+?)\s*$)");
    static const std::regex bsdLine(R"(^MD5\s*\((.+)\)\s*=\s*([0-9A-Fa-f]{32})\s*$)",
                                    std::regex::icase);
    static const std::regex ffpLine(R"(^(.+):([0-9A-Fa-f]{32})\s*$)");
    std::set<std::string> listedMd5, listedFfp;
    bool haveMd5 = false, haveFfp = false;
    std::set<std::string> audioSet(audioFiles.begin(), audioFiles.end());
    for (const std::string& a : audioFiles)
        if (endsWithNoCase(a, ".flac")) ++report.flacFiles;

    for (const std::string& list : checksumFiles) {
        bool isFfp = endsWithNoCase(list, ".ffp");
        std::string kind = isFfp ? "ffp" : "md5";
        std::string why;
        Fd fd(OpenInsideFolder(folder, list, &why));
        if (fd.fd < 0) {
            // A list that cannot be opened is recorded under its own path and does not set haveMd5
            // or haveFfp, so it triggers no not-listed entries.
            report.checks.push_back({kind, list, CheckOutcome::Unreadable, why});
            continue;
        }
        report.listFiles.push_back(list);
        (isFfp ? haveFfp : haveMd5) = true;
        // One read of at most 1 MiB; a read error leaves the text empty.
        std::string bytes(kListFileLimit, '\0');
        ssize_t n = ::read(fd.fd, bytes.data(), bytes.size());
        bytes.resize(n > 0 ? size_t(n) : 0);
        std::string text = DecodeShowText(bytes);
        // Listed names are relative to the list's own folder: a line "01.flac" in "CD1/x.md5"
        // names "CD1/01.flac".
        std::string base = dirOf(list);
        size_t start = 0;
        while (start < text.size()) {
            size_t nl = text.find('\n', start);
            std::string line = text.substr(start, nl == std::string::npos ? text.npos : nl - start);
            start = nl == std::string::npos ? text.size() : nl + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Blank lines and ';' or '#' comments are skipped, as are lines matching no pattern.
            if (line.empty() || line[0] == ';' || line[0] == '#') continue;
            std::smatch m;
            std::string name, sum;
            if (isFfp && std::regex_match(line, m, ffpLine)) {
                name = m[1];
                sum = m[2];
            } else if (!isFfp && std::regex_match(line, m, md5Line)) {
                sum = m[1];
                name = m[2];
            } else if (!isFfp && std::regex_match(line, m, bsdLine)) {
                name = m[1];
                sum = m[2];
            } else {
                continue;
            }
            // Listed sums are lower-cased before the exact string comparisons below.
            sum = lowerText(sum);
            auto safe = SafeRelativePath(name);
            if (!safe) {
                report.checks.push_back(
                    {kind, name, CheckOutcome::Refused, "path outside the folder (not opened)"});
                continue;
            }
            // This cleaned, folder-relative form is what listedMd5 and listedFfp hold and what the
            // not-listed pass compares against audioFiles.
            std::string rel = *SafeRelativePath(base + *safe);
            (isFfp ? listedFfp : listedMd5).insert(rel);
            Fd file(OpenInsideFolder(folder, rel, &why));
            if (file.fd < 0) {
                // Missing is told apart from unreadable by comparing why with the text
                // OpenInsideFolder stores for ENOENT.
                bool missing = why == std::strerror(ENOENT);
                report.checks.push_back({kind, rel,
                                         missing ? CheckOutcome::Missing : CheckOutcome::Unreadable,
                                         missing ? "listed in " + list + " but not there" : why});
                continue;
            }
            // An .ffp sum is compared with the audio MD5 stored in STREAMINFO, not with a hash of
            // the file's bytes.
            if (isFfp) {
                auto info = flacInfoFromFd(file.fd, &why);
                if (!info) {
                    report.checks.push_back({kind, rel, CheckOutcome::Unreadable, why});
                } else if (info->md5 != sum) {
                    report.checks.push_back({kind, rel, CheckOutcome::Mismatch,
                                             info->md5.empty() ? "no fingerprint stored in the file"
                                                               : "stored fingerprint " + info->md5 +
                                                                     ", listed " + sum});
                } else {
                    report.checks.push_back({kind, rel, CheckOutcome::Ok, {}});
                }
            } else {
                auto got = md5FromFd(file.fd);
                if (!got)
                    report.checks.push_back({kind, rel, CheckOutcome::Unreadable, "read error"});
                else if (*got != sum)
                    report.checks.push_back(
                        {kind, rel, CheckOutcome::Mismatch, "MD5 " + *got + ", listed " + sum});
                else
                    report.checks.push_back({kind, rel, CheckOutcome::Ok, {}});
            }
        }
    }
    // Runs only for kinds with at least one opened list, and .ffp applies only to .flac files:
    // with just an .md5 list, each audio file it does not name gets one md5 NotListed entry.
    for (const std::string& a : audioFiles) {
        if (haveMd5 && !listedMd5.count(a))
            report.checks.push_back({"md5", a, CheckOutcome::NotListed, "in no .md5 file"});
        if (haveFfp && endsWithNoCase(a, ".flac") && !listedFfp.count(a))
            report.checks.push_back({"ffp", a, CheckOutcome::NotListed, "in no .ffp file"});
    }
    // Independent of the lists, each FLAC file gets one "decode" entry, Ok or Mismatch with
    // decodeFd's reason, whichever way it failed.
    if (decode) {
        for (const std::string& a : audioFiles) {
            if (!endsWithNoCase(a, ".flac")) continue;
            std::string why;
            Fd file(OpenInsideFolder(folder, a, &why));
            if (file.fd < 0) {
                report.checks.push_back({"decode", a, CheckOutcome::Unreadable, why});
                continue;
            }
            std::string problem = decodeFd(file.fd);
            report.checks.push_back({"decode", a,
                                     problem.empty() ? CheckOutcome::Ok : CheckOutcome::Mismatch,
                                     problem});
        }
    }
    return report;
}

} // namespace gv
