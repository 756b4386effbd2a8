/*
 * Converts MP3 directories between the stored backslash form and '/' paths of this system by
 * string rules alone. splitParts breaks a path at either separator and drops empty parts;
 * cleanAbsolute and joinBelow build '/' paths from it, below strips a root prefix, and
 * StoredMp3Path and Mp3PathParts convert to and from the stored form. MapChosenMp3Directory turns
 * a chosen directory into stored fields through VolumeOf, while LocateMp3Directory and
 * Mp3ChooserStart join stored parts back onto a CD root or the base.
 */
#include "recordings/Mp3Paths.h"

#include "store/Database.h"

#include <cctype>

namespace gv {

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

bool hasDrivePrefix(const std::string& part) {
    return part.size() >= 2 && std::isalpha(static_cast<unsigned char>(part[0])) && part[1] == ':';
}

// "\Live\\1975\" and "/Live/1975" both give {"Live", "1975"}.
std::vector<std::string> splitParts(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (isSeparator(c)) {
            if (!part.empty()) parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

// An absolute path of this system in one spelling: '/' separators, no
// doubled or trailing separator.
std::string cleanAbsolute(const std::string& path) {
    // "/mnt//music/" gives "/mnt/music"; empty or separator-only input gives "/".
    std::string out;
    for (const std::string& p : splitParts(path))
        out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string joinBelow(const std::string& root, const std::vector<std::string>& parts) {
    // A root of "/" starts empty so joining {"Live"} gives "/Live", not "//Live"; no parts gives
    // the root back.
    std::string out = root == "/" ? std::string() : root;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

// The part of `path` below `root` when root contains it (case ignored).
std::optional<std::string> below(const std::string& root, const std::string& path) {
    // The rest starts with '/' or is empty: root "/mnt/music" and path "/mnt/music/Live" give
    // "/Live", and the boundary test below keeps "/mnt/music2" out.
    if (root == "/") return path;
    if (path.size() < root.size() || !equalsNoCase(path.substr(0, root.size()), root))
        return std::nullopt;
    if (path.size() > root.size() && path[root.size()] != '/') return std::nullopt;
    return path.substr(root.size());
}

} // namespace

std::string StoredMp3Path(const std::string& relative) {
    // "/Live/1975" gives "\Live\1975\"; an empty relative path gives "\".
    std::string out = "\\";
    for (const std::string& p : splitParts(relative))
        out += p + "\\";
    return out;
}

std::optional<std::vector<std::string>> Mp3PathParts(const std::string& stored) {
    std::vector<std::string> parts;
    for (std::string& p : splitParts(stored)) {
        // ".." anywhere refuses, a drive prefix only as the first kept part, and "." parts are
        // dropped, so "\.\Live\" gives {"Live"}.
        if (p == "..") return std::nullopt;
        if (parts.empty() && hasDrivePrefix(p)) return std::nullopt;
        if (p != ".") parts.push_back(std::move(p));
    }
    return parts;
}

std::string Mp3BaseDir(const std::string& mp3Base) {
    return cleanAbsolute(mp3Base);
}

std::optional<MountedVolume> VolumeOf(const std::string& path,
                                      const std::vector<MountedVolume>& volumes) {
    const std::string p = cleanAbsolute(path);
    const MountedVolume* best = nullptr;
    size_t bestLength = 0;
    for (const MountedVolume& v : volumes) {
        const std::string root = cleanAbsolute(v.root);
        // The prefix and boundary test of below, but with case kept; a root of "/" contains every
        // path.
        if (root != "/" && (p.size() < root.size() || p.compare(0, root.size(), root) != 0 ||
                            (p.size() > root.size() && p[root.size()] != '/')))
            continue;
        // Only a strictly longer root replaces the choice, so among equal roots the first listed
        // wins, and "/mnt/cd" beats "/" for "/mnt/cd/x".
        if (!best || root.size() > bestLength) {
            best = &v;
            bestLength = root.size();
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

std::optional<MountedVolume> FindCdVolume(const std::string& label,
                                          const std::vector<MountedVolume>& volumes) {
    for (const MountedVolume& v : volumes)
        if (v.cdrom && v.ready && equalsNoCase(v.label, label)) return v;
    return std::nullopt;
}

ChosenMp3Directory MapChosenMp3Directory(const std::string& mp3Base, const std::string& chosen,
                                         const std::vector<MountedVolume>& volumes) {
    ChosenMp3Directory r;
    const std::string dir = cleanAbsolute(chosen);
    auto volume = VolumeOf(dir, volumes);
    if (!volume || !volume->ready) return r;
    r.volumeReady = true;
    if (volume->cdrom) {
        // A CD is found again by its label: the directory is kept from its root.
        r.cdFlag = true;
        r.cdVol = volume->label;
        // VolumeOf matched this root as a prefix of dir, so below finds a rest here.
        r.path = StoredMp3Path(*below(cleanAbsolute(volume->root), dir));
        if (*r.path == "\\") r.warning = Status::failure(kMp3CdRoot, kMp3WarningTitle);
        return r;
    }
    // A directory outside the base gets a warning and no path, so nothing is stored; the base
    // itself is stored as "\" with a warning.
    auto rest = below(Mp3BaseDir(mp3Base), dir);
    if (!rest) {
        r.warning = Status::failure(kMp3OtherVolume, kMp3OtherVolumeTitle);
        return r;
    }
    r.path = StoredMp3Path(*rest);
    if (*r.path == "\\") r.warning = Status::failure(kMp3BaseItself, kMp3WarningTitle);
    return r;
}

Mp3Directory LocateMp3Directory(bool cdFlag, const std::string& cdVol, const std::string& path,
                                const std::string& mp3Base,
                                const std::vector<MountedVolume>& volumes) {
    auto parts = Mp3PathParts(path);
    // The stored path is checked first, so an unsafe path reports BadPath even when the CD is
    // missing or the base empty.
    if (!parts) return {Mp3Place::BadPath, {}};
    if (cdFlag) {
        auto volume = FindCdVolume(cdVol, volumes);
        if (!volume) return {Mp3Place::CdMissing, {}};
        return {Mp3Place::Found, joinBelow(cleanAbsolute(volume->root), *parts)};
    }
    if (mp3Base.empty()) return {Mp3Place::NoBase, {}};
    return {Mp3Place::Found, joinBelow(Mp3BaseDir(mp3Base), *parts)};
}

std::string Mp3ChooserStart(const std::string& mp3Base, const std::string& path) {
    const std::string base = Mp3BaseDir(mp3Base);
    auto parts = Mp3PathParts(path);
    // An unsafe stored path falls back to the base; an empty base starts the chooser at "/", which
    // cleanAbsolute returns.
    return parts ? joinBelow(base, *parts) : base;
}

} // namespace gv
