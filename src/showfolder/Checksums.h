// Checking a show folder's files against its checksum files: .md5 (the MD5
// of each whole file) and .ffp (each FLAC file's fingerprint, the MD5 of its
// decoded audio that the file also stores in its STREAMINFO block), and,
// when asked, decoding each FLAC file to compare its audio with that MD5.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gv {

enum class CheckOutcome { Ok, Mismatch, Missing, NotListed, Refused, Unreadable };
const char* CheckOutcomeText(CheckOutcome o); // "ok", "mismatch", ...

struct FileCheck {
    std::string kind; // "md5", "ffp" or "decode"
    std::string file; // relative to the show folder ('/' separated)
    CheckOutcome outcome = CheckOutcome::Ok;
    std::string detail; // why, for anything but ok
};

struct ChecksumReport {
    std::vector<std::string> listFiles; // the .md5 and .ffp files read
    std::vector<FileCheck> checks;
    int flacFiles = 0;
    bool decoded = false;
    bool allOk() const;
    // "Files checked 2026-12-13: 24 FLAC, all match" and the like.
    std::string summary(const std::string& isoDay) const;
};

// The STREAMINFO MD5 of a FLAC file (32 hex digits), read from its
// metadata headers only; nothing when the file is no FLAC file. An
// all-zero MD5 (none stored) reads as an empty text.
std::optional<std::string> FlacStoredMd5(const std::string& path, std::string* why = nullptr);

// Playing time and the STREAMINFO facts of a FLAC file, from the headers.
struct FlacInfo {
    int64_t samples = 0;
    int rate = 0, channels = 0, bits = 0;
    std::string md5;
};
std::optional<FlacInfo> ReadFlacInfo(const std::string& path, std::string* why = nullptr);

// Decodes a FLAC file and compares its audio's MD5 with the stored one;
// empty when they match, else what went wrong.
std::string DecodeFlacCheck(const std::string& path);

// The MD5 of a whole file; nothing when it cannot be read.
std::optional<std::string> FileMd5(const std::string& path);

// A path from a checksum file made safe: '\' read as '/', "./" dropped;
// nothing when it is absolute or climbs out with "..".
std::optional<std::string> SafeRelativePath(const std::string& listed);

// Opens a file below `root` for reading without following any link on the
// way; -1 when it is missing, a link, or not a regular file (errno-like
// reason in why).
int OpenInsideFolder(const std::string& root, const std::string& relative, std::string* why);

// Checks every .md5 and .ffp file of the folder and of its sub-folders
// (one level). flacFiles and audioFiles are the show's files relative to the
// folder; with decode, every FLAC file is decoded as well.
ChecksumReport CheckShowFolder(const std::string& folder,
                               const std::vector<std::string>& checksumFiles,
                               const std::vector<std::string>& audioFiles, bool decode);

} // namespace gv
