/*
 * Builds and keeps the list of libraries in the program folder and turns failures into the
 * messages the user sees. ScanLibraries reads the title of each *.mdb file, through the old-format
 * reader or a read-only Database, keeps those that pass the library rule and writes the log.
 * LibraryTable holds that list and the current index, which rescan and OpenLibrary change.
 * OpenLibrary restores write permission first and then chooses its message from CheckFile's code.
 * The default-library file is read and written on its own, as one line of two fields.
 */
#include "store/Libraries.h"

#include "store/Database.h"
#include "store/LibraryFiles.h"
#include "store/OldFormat.h"
#include "store/WorkFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace gv {

std::string upperPath(const std::string& path) {
    std::string s = path;
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

namespace {

bool endsWithMdb(const std::string& name) {
    return name.size() > 4 && equalsNoCase(std::string_view(name).substr(name.size() - 4), ".mdb");
}

std::vector<std::string> listMdbFiles(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (!endsWithMdb(n)) continue;
            struct stat st {};
            // stat follows links, so a link to a regular file is listed; dir must end in '/', as
            // the name is joined straight onto it.
            if (::stat((dir + n).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(n);
        }
        ::closedir(d);
    }
    // Sorting gives byte order of the names, whatever order readdir returns them in.
    std::sort(names.begin(), names.end());
    return names;
}

std::string unknownErrorLine(int code, const std::string& text, const std::string& path) {
    // Example: code 5, text "x" and path "/a/b.mdb" give "Unknown error: 5 - x.  /A/B.MDB".
    return "Unknown error: " + std::to_string(code) + " - " + text + ".  " + upperPath(path);
}

std::string errorLine(int code, const std::string& text, const std::string& path) {
    switch (code) {
    case dberr::PermissionDenied:
    case dberr::LockedElsewhere:
        return "Error " + std::to_string(code) + " - " + text + ".  " + upperPath(path) +
               " may be in use by another user.  Else check DLL's.";
    case dberr::FileNotFound:
        return "Could not find " + upperPath(path);
    case dberr::UnrecognisedFormat:
        return "Error " + std::to_string(code) + " - " + text +
               ".  Note that 16-bit versions of Gigvault do not support Access 7.0 Jet 3.0 "
               "databases!";
    default:
        return unknownErrorLine(code, text, path);
    }
}

// Lists a file that passed the library rule, or logs why not, as the scan
// does for every file it could open.
void takeTitle(ScanResult& r, const std::string& path, const LibraryTitle& title, bool oldFormat) {
    Result<std::string> name = LibraryNameOf(title, path);
    if (name) {
        r.libraries.push_back({path, *name, oldFormat});
        r.log.push_back("Opened " + path);
        return;
    }
    // Only a foreign database and an untitled file are passed over in silence; every other refusal
    // is logged, without setting errors.
    switch (name.status().code) {
    case dberr::NoSuchTable: // a foreign database
    case kNullTitle:         // the model database and unnamed libraries
        return;
    case dberr::NoCurrentRecord:
        r.log.push_back(unknownErrorLine(dberr::NoCurrentRecord, "No current record", path));
        return;
    default:
        r.log.push_back(name.status().message);
    }
}

} // namespace

ScanResult ScanLibraries(const std::string& programDir) {
    ScanResult r;
    for (const std::string& name : listMdbFiles(programDir)) {
        // Work files are skipped before the count check, so they never take one of the
        // kMaxLibraries places.
        if (IsCompactionWorkFile(name)) continue;
        // Once kMaxLibraries are listed, later files are neither opened nor logged.
        if (static_cast<int>(r.libraries.size()) >= kMaxLibraries) break;
        const std::string path = programDir + name;

        // A library in the old format is read by the Jet reader when one is
        // installed; otherwise it is an unrecognised file like any other.
        if (oldFormatTitleReader() && HasJetHeader(path)) {
            Result<LibraryTitle> title = oldFormatTitleReader()(path, r.log);
            if (!title) {
                r.log.push_back(errorLine(title.status().code, title.status().message, path));
                r.errors = true;
                continue;
            }
            takeTitle(r, path, *title, true);
            continue;
        }

        std::unique_ptr<Database> db;
        try {
            db = Database::open(path, Database::Mode::ReadOnly, 500);
        } catch (const DbError& e) {
            r.log.push_back(errorLine(e.code(), e.what(), path));
            r.errors = true;
            continue;
        }

        try {
            takeTitle(r, path, ReadLibraryTitle(*db), false);
        } catch (const DbError& e) {
            r.log.push_back(unknownErrorLine(e.code(), e.what(), path));
        }
    }

    // The log takes its name only when complete, and a link standing in
    // its place is replaced, never written through.
    std::string text;
    for (const auto& line : r.log)
        text += line + "\n";
    r.logWritten = ReplaceFileWith(programDir + kScanLogName, text);
    return r;
}

static std::string folderOf(const std::string& path) {
    // "dir/lib.mdb" gives "dir/"; for a bare "lib.mdb" find_last_of gives npos, npos + 1 is 0, and
    // the empty result becomes ".".
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    return dir.empty() ? "." : dir;
}

// Whether the library and the folder that takes its journal can be written.
static bool writable(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0 && ::access(folderOf(path).c_str(), W_OK | X_OK) == 0;
}

bool ResetReadOnly(const std::string& path) {
    struct stat st {};
    // lstat leaves links alone; only a regular file lacking owner write is changed, so a file that
    // is already writable gives false.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR))
        return false;
    return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

int CheckFile(const std::string& path) {
    struct stat st {};
    // A failed stat gives 70 only when permission is denied on the way; any other failure counts
    // as a missing file.
    if (::stat(path.c_str(), &st) != 0) return errno == EACCES ? 70 : 53;
    if (S_ISDIR(st.st_mode)) return 70;
    int fd = ::open(path.c_str(), O_RDWR);
    // The file can also vanish between stat and open; ENOENT still gives 53, and any other refusal
    // gives 70.
    if (fd < 0) return errno == ENOENT ? 53 : 70;
    ::close(fd);
    // Every write goes through a journal beside the library.
    if (::access(folderOf(path).c_str(), W_OK | X_OK) != 0) return 70;
    return 0;
}

int LibraryTable::indexOfName(const std::string& name) const {
    for (int i = 0; i < count(); ++i)
        if (libraries[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

int LibraryTable::resolve(const std::string& nameOrPath) const {
    // An exact display name wins over a path; paths are compared after realpath on both sides, so
    // "./x.mdb", a link and the full path find the same entry, and a path realpath cannot resolve
    // is compared as written.
    int i = indexOfName(nameOrPath);
    if (i >= 0) return i;
    char buf[PATH_MAX];
    std::string wanted = ::realpath(nameOrPath.c_str(), buf) ? std::string(buf) : nameOrPath;
    for (int k = 0; k < count(); ++k) {
        const auto& f = libraries[static_cast<size_t>(k)].file;
        std::string real = ::realpath(f.c_str(), buf) ? std::string(buf) : f;
        if (real == wanted) return k;
    }
    return -1;
}

std::vector<std::string> LibraryTable::sortedNames() const {
    std::vector<std::string> names;
    for (const auto& l : libraries)
        names.push_back(l.name);
    // stable_sort keeps names that differ only in case, such as "abc" and "ABC", in table order.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) {
                                                return std::tolower(static_cast<unsigned char>(x)) <
                                                       std::tolower(static_cast<unsigned char>(y));
                                            });
    });
    return names;
}

ScanResult LibraryTable::rescan() {
    // The file is kept rather than the index, as the new list may put the library elsewhere or
    // drop it, in which case current stays -1.
    std::string currentFile = hasCurrent() ? currentLibrary().file : std::string();
    ScanResult r = ScanLibraries(programDir);
    libraries = r.libraries;
    current = -1;
    for (int i = 0; i < count(); ++i)
        if (!currentFile.empty() && libraries[static_cast<size_t>(i)].file == currentFile)
            current = i;
    return r;
}

OpenOutcome OpenLibrary(LibraryTable& table, int i) {
    OpenOutcome out;
    if (i < 0 || i >= table.count()) {
        out.status = Status::failure("No such library.", kCannotOpenTitle);
        return out;
    }
    const std::string& path = table.libraries[static_cast<size_t>(i)].file;
    // Permission is restored before CheckFile so that its read-write open succeeds on a file that
    // was only marked read-only; whether anything changed does not matter here.
    ResetReadOnly(path);
    int code = CheckFile(path);
    switch (code) {
    case 0:
    case 32:
        table.current = i;
        out.opened = true;
        return out;
    case 70:
        // Code 70 covers both a read-only file or folder and a file held elsewhere; writable()
        // tells them apart by permissions alone.
        if (!writable(path))
            out.status = Status::failure(
                std::to_string(code) + ":  " + upperPath(path) +
                    " cannot be written: the library file or its folder is read-only.",
                kCannotOpenTitle, code);
        else
            out.status = Status::failure(std::to_string(code) + ":  " + upperPath(path) +
                                             " already in use by another user.",
                                         kCannotOpenTitle, code);
        return out;
    case 53:
        out.status = Status::failure("Could not find " + upperPath(path), kCannotOpenTitle, code);
        return out;
    default:
        out.status = Status::failure("Unexpected error code=" + std::to_string(code) +
                                         ", opening " + upperPath(path),
                                     kCannotOpenTitle, code);
        return out;
    }
}

// A field of the default-library file: quoted ("1") or bare (1).
static bool readField(const std::string& line, size_t& pos, std::string& out, bool last) {
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    if (pos < line.size() && line[pos] == '"') {
        // The name may itself hold a double quote; the last field runs to
        // the last quote of the line.
        size_t end = last ? line.rfind('"') : line.find('"', pos + 1);
        // A lone quote in the last field makes rfind return the opening quote itself, and end <=
        // pos rejects it.
        if (end == std::string::npos || end <= pos) return false;
        out = line.substr(pos + 1, end - pos - 1);
        pos = end + 1;
    } else {
        // Bare fields: "1, Name" gives "1" and "Name", with spaces before each field skipped and
        // spaces after it trimmed.
        size_t end = last ? line.size() : line.find(',', pos);
        if (end == std::string::npos) return false;
        out = line.substr(pos, end - pos);
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        pos = end;
    }
    if (!last) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        if (pos >= line.size() || line[pos] != ',') return false;
        ++pos;
    }
    return true;
}

std::optional<DefaultLibrary> ReadDefaultLibrary(const std::string& programDir) {
    std::ifstream in(programDir + kDefaultLibraryFile, std::ios::binary);
    if (!in) return std::nullopt;
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // Only the first line is read; the CR of a CRLF ending is removed here.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    size_t pos = 0;
    std::string flag, name;
    if (!readField(line, pos, flag, false) || !readField(line, pos, name, true))
        return std::nullopt;
    // Only the exact text "1" sets the flag; "0", "yes" or "true" all give false.
    return DefaultLibrary{flag == "1", name};
}

bool WriteDefaultLibrary(const std::string& programDir, const DefaultLibrary& def) {
    // Written to a work file and renamed, so a failed write keeps the old file.
    const std::string path = programDir + kDefaultLibraryFile;
    const std::string work = path + ".new";
    {
        std::ofstream out(work, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        // A set flag with an empty name is written as "0","", so reading it back gives no default
        // library.
        if (def.flag && !def.name.empty())
            out << "\"1\",\"" << def.name << "\"\r\n";
        else
            out << "\"0\",\"\"\r\n";
        out.flush();
        if (!out) {
            ::unlink(work.c_str());
            return false;
        }
    }
    // rename replaces the old file in one step, so a reader finds either the old line or the new
    // one.
    if (::rename(work.c_str(), path.c_str()) != 0) {
        ::unlink(work.c_str());
        return false;
    }
    return true;
}

} // namespace gv
