#include "store/LibraryFiles.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gv {

namespace {

std::string withSlash(std::string dir) {
    if (dir.empty()) dir = ".";
    if (dir.back() != '/') dir += '/';
    return dir;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool makeDirs(const std::string& dir) {
    std::string part;
    for (size_t i = 0; i < dir.size(); ++i) {
        part += dir[i];
        if ((dir[i] == '/' || i + 1 == dir.size()) && part != "/") {
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

bool fsyncPath(const std::string& path, int flags = O_RDONLY) {
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Copies `from` to a new file `to`; fails when `to` exists.
int copyNewFile(const std::string& from, const std::string& to, std::string& err) {
    int in = ::open(from.c_str(), O_RDONLY);
    if (in < 0) {
        err = std::strerror(errno);
        return errno == ENOENT ? 53 : 75;
    }
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (out < 0) {
        err = std::strerror(errno);
        int code = errno == EEXIST ? 58 : 75;
        ::close(in);
        return code;
    }
    char buf[1 << 16];
    ssize_t n;
    int code = 0;
    while ((n = ::read(in, buf, sizeof buf)) > 0) {
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0) {
                err = std::strerror(errno);
                code = errno == ENOSPC ? 61 : 75;
                break;
            }
            done += w;
        }
        if (code) break;
    }
    if (n < 0 && !code) {
        err = std::strerror(errno);
        code = 57;
    }
    if (!code && ::fsync(out) != 0) {
        err = std::strerror(errno);
        code = 75;
    }
    ::close(in);
    ::close(out);
    if (code) ::unlink(to.c_str());
    return code;
}

} // namespace

std::string ResolveProgramDir(const std::string& dirOption) {
    if (!dirOption.empty()) return withSlash(dirOption);
    if (const char* d = std::getenv("GIGVAULT_DIR"); d && *d) return withSlash(d);
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return withSlash(std::string(x) + "/gigvault");
    const char* home = std::getenv("HOME");
    return withSlash(std::string(home && *home ? home : ".") + "/.local/share/gigvault");
}

Status PrepareProgramDir(const std::string& programDir) {
    for (const char* sub : {"", "Pictures/", "Sounds/"}) {
        if (!makeDirs(programDir + sub))
            return Status::failure("Could not create the folder " + programDir + sub + ": " + std::strerror(errno),
                                   "Library folder", 75);
    }
    std::string model = programDir + kModelFileName;
    if (!exists(model)) return WriteModelDatabase(model);
    return Status::success();
}

std::string NewLibraryFileName(const std::string& name) {
    // Characters, not bytes, are counted, so a name is never cut inside a
    // UTF-8 sequence; letters are upper-cased where they are ASCII.
    auto isLead = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    size_t chars = 0, start = name.size();
    while (start > 0 && chars < 5) {
        --start;
        if (isLead(name[start])) ++chars;
    }
    std::string stem;
    if (chars < 5) {
        stem = name;
    } else {
        stem = name.substr(start);
        for (auto& c : stem)
            if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::string file = "GV_" + stem + ".MDB";
    for (auto& c : file)
        if (c == ' ') c = '_';
    return file;
}

TypedFileName CheckTypedFileName(const std::string& typed) {
    TypedFileName r;
    if (typed.find('/') != std::string::npos || typed.find('\\') != std::string::npos ||
        typed.find("..") != std::string::npos) {
        r.message = "'" + typed + "' is not a plain file name.  Please enter a name without folders.";
        return r;
    }
    r.fileName = typed;
    if (typed.size() < 4 || !equalsNoCase(std::string_view(typed).substr(typed.size() - 4), ".mdb"))
        r.fileName += ".MDB";
    r.ok = true;
    return r;
}

bool LibraryFileExists(const std::string& programDir, const std::string& fileName) {
    return exists(programDir + fileName);
}

std::string FileExistsPrompt(const std::string& fileName) {
    return "'" + fileName + "' already exists.  Please manually select a unique file name.";
}

std::string CreatedMessage(const std::string& name) {
    return "New library successfully created for '" + name + "'!";
}

Status CreateLibraryFile(const std::string& programDir, const std::string& fileName, const std::string& name) {
    const std::string model = programDir + kModelFileName;
    const std::string target = programDir + fileName;
    std::string err;
    int code = copyNewFile(model, target, err);
    if (code == 53) return Status::failure("Model database to copy from does not exist!", "Not created!", 53);
    if (code)
        return Status::failure("Could not copy file, error code: " + std::to_string(code) + " " + err,
                               "Not created!", code);
    try {
        auto db = Database::open(target);
        db->exec("UPDATE Variables SET Artist = ?", name);
    } catch (const DbError& e) {
        ::unlink(target.c_str()); // our own half-made copy
        return Status::failure("Could not copy file, error code: " + std::to_string(e.code()) + " " + e.what(),
                               "Not created!", e.code());
    }
    return Status::success();
}

Status CompactAllLibraries(const LibraryTable& table, const StatusTextFn& status) {
    auto say = [&](const std::string& t) {
        if (status) status(t);
    };
    const std::string work = table.programDir + kCompactWorkFile;
    auto failed = [&](const std::string& error) {
        say("");
        return Status::failure(error + "\r\n occurred whilst compacting databases.  Please check files.  "
                                       "Temporary filename is " + work,
                               "Compact failed!");
    };
    for (const auto& lib : table.libraries) {
        say("... repairing " + lib.name);
        say("... removing temporary database");
        if (::unlink(work.c_str()) != 0 && errno != ENOENT) return failed(std::strerror(errno));
        say("... compacting " + lib.name);
        try {
            struct stat st {};
            ::stat(lib.file.c_str(), &st);
            {
                auto db = Database::open(lib.file);
                db->vacuumInto(work);
            }
            {
                auto copy = Database::open(work);
                std::string problems = copy->quickCheck();
                if (!problems.empty()) return failed("The compacted copy of " + lib.name + " is damaged: " + problems);
            }
            if (!fsyncPath(work)) return failed(std::string("Could not flush the compacted copy: ") + std::strerror(errno));
            ::chmod(work.c_str(), st.st_mode & 07777);
        } catch (const DbError& e) {
            return failed(std::string(e.what()) + " (" + std::to_string(e.code()) + ")");
        }
        // The original goes only when its complete copy takes its place.
        say("... renaming temporary database");
        if (::rename(work.c_str(), lib.file.c_str()) != 0) return failed(std::strerror(errno));
        fsyncPath(table.programDir, O_RDONLY | O_DIRECTORY);
    }
    say("");
    return Status::success();
}

} // namespace gv
