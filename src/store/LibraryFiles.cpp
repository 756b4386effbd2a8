/*
 * Prepares the program folder, makes new libraries from the model database, compacts every library
 * in place, and checks files the user names before anything is written to them. A new library and
 * a compacted copy follow the same order: written under a work name, flushed, then moved to the
 * final name with the folder flushed, so a run cut short leaves either the old state or the
 * complete file. Failures come back as a Status carrying a message, a title and a numeric code.
 */
#include "store/LibraryFiles.h"

#include "store/Database.h"
#include "store/Schema.h"
#include "store/WorkFile.h"
#include "store/WriteLock.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace gv {

namespace {

std::string withSlash(std::string dir) {
    // "" becomes "./" and "lib" becomes "lib/", so callers can join file names straight on.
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
        // Example: "/a/b/" creates "/a/" and then "/a/b/"; the root "/" alone is skipped, and
        // EEXIST counts as success, so folders that already exist are fine.
        if ((dir[i] == '/' || i + 1 == dir.size()) && part != "/") {
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

// Copies `from` into the new, empty file open as `out` and flushes it to
// the disk; closes `out`. 0, or the error code with its text in `err`.
int copyInto(const std::string& from, int out, std::string& err) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        err = std::strerror(errno);
        // out is closed on this path too, as the caller hands it over; a missing source gives 53,
        // any other open failure 75.
        int code = errno == ENOENT ? 53 : 75;
        ::close(out);
        return code;
    }
    char buf[1 << 16];
    ssize_t n;
    int code = 0;
    while ((n = ::read(in, buf, sizeof buf)) > 0) {
        // write may take fewer bytes than asked, so each buffer is written until done reaches n.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0) {
                err = std::strerror(errno);
                // A full disk or a file over the size limit gives 61, other write failures 75; a
                // read failure gives 57.
                code = errno == ENOSPC || errno == EFBIG ? 61 : 75;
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
    // fsync before close makes the copied bytes durable before the caller renames the file into
    // place.
    if (!code && ::fsync(out) != 0) {
        err = std::strerror(errno);
        code = 75;
    }
    ::close(in);
    if (::close(out) != 0 && !code) {
        err = std::strerror(errno);
        code = 75;
    }
    return code;
}

} // namespace

bool FlushToDisk(const std::string& path, bool folder) {
    // Syncing a folder opened with O_DIRECTORY makes a rename or new entry in it durable; a failed
    // open gives false with errno set.
    int fd = ::open(path.c_str(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string ResolveProgramDir(const std::string& dirOption) {
    // Order: the option, GIGVAULT_DIR, XDG_DATA_HOME/gigvault, HOME/.local/share/gigvault, and
    // "./.local/share/gigvault" when HOME is unset; an empty variable counts as unset.
    if (!dirOption.empty()) return withSlash(dirOption);
    if (const char* d = std::getenv("GIGVAULT_DIR"); d && *d) return withSlash(d);
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return withSlash(std::string(x) + "/gigvault");
    const char* home = std::getenv("HOME");
    return withSlash(std::string(home && *home ? home : ".") + "/.local/share/gigvault");
}

Status PrepareProgramDir(const std::string& programDir) {
    for (const char* sub : {"", "Pictures/", "Sounds/"}) {
        if (!makeDirs(programDir + sub))
            return Status::failure("Could not create the folder " + programDir + sub + ": " +
                                       std::strerror(errno),
                                   "Library folder", 75);
    }
    std::string model = programDir + kModelFileName;
    // The model is written only when nothing exists at its path; exists uses lstat, so even a
    // dangling link keeps it from being written.
    if (!exists(model)) return WriteModelDatabase(model);
    return Status::success();
}

std::string NewLibraryFileName(const std::string& name) {
    // Characters, not bytes, are counted, so a name is never cut inside a
    // UTF-8 sequence; letters are upper-cased where they are ASCII.
    auto isLead = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    size_t chars = 0, start = name.size();
    // Walks back from the end counting lead bytes (those not of the form 10xxxxxx) until five
    // characters are covered; start then sits on the first byte of the fifth-last character.
    while (start > 0 && chars < 5) {
        --start;
        if (isLead(name[start])) ++chars;
    }
    std::string stem;
    // Names under five characters are used whole, as typed. Example: "Pink Floyd" gives "FLOYD"
    // and "GV_FLOYD.MDB"; "Led Zep" gives "D ZEP" and "GV_D_ZEP.MDB".
    if (chars < 5) {
        stem = name;
    } else {
        stem = name.substr(start);
        for (auto& c : stem)
            if (static_cast<unsigned char>(c) < 0x80)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::string file = "GV_" + stem + ".MDB";
    for (auto& c : file)
        if (c == ' ') c = '_';
    return file;
}

TypedFileName CheckTypedFileName(const std::string& typed) {
    TypedFileName r;
    // Any "..", even inside a name like "a..b", is refused along with both kinds of slash.
    if (typed.find('/') != std::string::npos || typed.find('\\') != std::string::npos ||
        typed.find("..") != std::string::npos) {
        r.message =
            "'" + typed + "' is not a plain file name.  Please enter a name without folders.";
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

Status CreateLibraryFile(const std::string& programDir, const std::string& fileName,
                         const std::string& name) {
    if (fileName.empty() || fileName.find_first_of("/\\") != std::string::npos || fileName == "." ||
        fileName == "..")
        return Status::failure(
            "'" + fileName +
                "' cannot be a library's file name: it must not hold '/' or '\\'.  "
                "Please choose another name.",
            "Not created!", 52);
    const std::string model = programDir + kModelFileName;
    const std::string target = programDir + fileName;
    auto notCreated = [](int code, const std::string& err) {
        return Status::failure("Could not copy file, error code: " + std::to_string(code) + " " +
                                   err,
                               "Not created!", code);
    };
    if (exists(target)) return notCreated(58, std::strerror(EEXIST));
    // Only ENOENT counts as a missing model; if the check fails for another reason the copy is
    // tried and reports its own error.
    if (::access(model.c_str(), F_OK) != 0 && errno == ENOENT)
        return Status::failure("Model database to copy from does not exist!", "Not created!", 53);
    // The copy is made and named under a hidden work name, and takes the
    // library's name only when complete: a run cut off (killed, a full
    // disk) leaves no half-made library that the scan would list.
    std::string work;
    int out = CreateWorkFile(target, work, true, 0644);
    if (out < 0) return notCreated(75, std::strerror(errno));
    // Opening the copy as a database can leave a journal beside it, so both are removed.
    auto dropWork = [&] {
        ::unlink(work.c_str());
        ::unlink((work + "-journal").c_str());
    };
    std::string err;
    if (int code = copyInto(model, out, err)) {
        dropWork();
        if (code == 53)
            return Status::failure("Model database to copy from does not exist!", "Not created!",
                                   53);
        return notCreated(code, err);
    }
    try {
        auto db = Database::open(work);
        // The display name goes into Variables.Artist of the copy, where the scan reads a
        // library's name.
        db->exec("UPDATE Variables SET Artist = ?", name);
    } catch (const DbError& e) {
        dropWork();
        return notCreated(e.code(), e.what());
    }
    if (!FlushToDisk(work)) {
        int e = errno;
        dropWork();
        return notCreated(75, std::strerror(e));
    }
    if (!PublishNewFile(work, target)) {
        int e = errno;
        dropWork();
        // Another file taking the target name meanwhile gives EEXIST, reported as 58 like the
        // check before the copy.
        return notCreated(e == EEXIST ? 58 : 75, std::strerror(e));
    }
    FlushToDisk(programDir, true);
    return Status::success();
}

bool IsCompactionWorkFile(const std::string& fileName) {
    // The current work name must match exactly; the earlier version's name is matched ignoring
    // case.
    return fileName == kCompactWorkFile || equalsNoCase(fileName, kOldCompactWorkFile);
}

Status CompactAllLibraries(const LibraryTable& table, const StatusTextFn& status) {
    auto say = [&](const std::string& t) {
        if (status) status(t);
    };
    const std::string work = table.programDir + kCompactWorkFile;
    bool workIsOurs = false; // only a file this run may have made is removed
    // Every failure returns at once: libraries already done stay compacted and the rest stay as
    // they were.
    auto failed = [&](const std::string& error) {
        if (workIsOurs) ::unlink(work.c_str());
        say("");
        return Status::failure(
            error +
                "\r\n occurred whilst compacting databases.  Please check files.  "
                "Temporary filename is " +
                work,
            "Compact failed!");
    };
    // A work file of an earlier version, left by a compaction that was cut off.
    {
        const std::string old = table.programDir + kOldCompactWorkFile;
        struct stat st {};
        if (::lstat(old.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(old.c_str());
    }
    for (const auto& lib : table.libraries) {
        say("... repairing " + lib.name);
        say("... removing temporary database");
        if (::unlink(work.c_str()) != 0 && errno != ENOENT) return failed(std::strerror(errno));
        // From here any file at the work path is this run's; the flag goes false again once the
        // rename has moved that file onto the library.
        workIsOurs = true;
        say("... compacting " + lib.name);
        struct stat st {};
        // The original's mode is read now, so the copy can be given it before the rename.
        if (::stat(lib.file.c_str(), &st) != 0)
            return failed(lib.file + ": " + std::strerror(errno));
        try {
            // A write transaction kept open on the original shuts every other
            // writer out until the copy has taken its place; reading stays
            // possible, so the copy can be made from a second connection.
            auto hold = Database::open(lib.file);
            try {
                // hold keeps this transaction open until it is destroyed at the end of the try
                // block, after the rename.
                hold->execScript("BEGIN IMMEDIATE");
            } catch (const DbError& e) {
                // LockedElsewhere means another connection is writing the library now; any other
                // error goes to the outer catch.
                if (e.code() != dberr::LockedElsewhere) throw;
                return failed(LockedLibraryMessage(lib.file));
            }
            {
                auto db = Database::open(lib.file);
                // The second connection reads the original under hold's lock and vacuums it into
                // the work file; it is closed before the copy is checked.
                db->vacuumInto(work);
            }
            {
                auto copy = Database::open(work);
                // quickCheck gives an empty text for a sound copy; any text counts as damage, and
                // the original is kept.
                std::string problems = copy->quickCheck();
                if (!problems.empty())
                    return failed("The compacted copy of " + lib.name + " is damaged: " + problems);
            }
            if (!FlushToDisk(work))
                return failed(std::string("Could not flush the compacted copy: ") +
                              std::strerror(errno));
            ::chmod(work.c_str(), st.st_mode & 07777);
            // The original goes only when its complete copy takes its place.
            say("... renaming temporary database");
            // rename replaces the library in one step, so the name always belongs either to the
            // original or to its full copy.
            if (::rename(work.c_str(), lib.file.c_str()) != 0) return failed(std::strerror(errno));
            workIsOurs = false;
        } catch (const DbError& e) {
            return failed(std::string(e.what()) + " (" + std::to_string(e.code()) + ")");
        }
        FlushToDisk(table.programDir, true);
    }
    say("");
    return Status::success();
}

namespace {

bool endsWithNoCase(const std::string& s, std::string_view end) {
    return s.size() >= end.size() &&
           equalsNoCase(std::string_view(s).substr(s.size() - end.size()), end);
}

bool isDatabaseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[16] = {};
    in.read(head, sizeof head);
    // The 16 bytes are "SQLite format 3" with its terminating zero, the header that begins an
    // SQLite database; a shorter file is no database.
    return in.gcount() == 16 && std::memcmp(head, "SQLite format 3", 16) == 0;
}

std::string realFolder(const std::string& dir) {
    char buf[PATH_MAX];
    // When realpath fails, for example because the folder is missing, the path is compared as
    // given, with a slash added.
    return ::realpath(dir.c_str(), buf) ? withSlash(buf) : withSlash(dir);
}

} // namespace

Status CheckOutputFile(const std::string& path, const std::string& programDir) {
    const char* title = "Not written!";
    if (path.empty()) return Status::failure("No file name given.", title);
    // Example: "/x/out.txt" gives "out.txt"; "/x/" gives an empty name and is refused as a folder.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.empty()) return Status::failure("'" + path + "' is a folder, not a file name.", title);
    struct stat st {};
    // lstat makes a link be refused rather than followed; a path that does not exist yet passes
    // these checks.
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return Status::failure("'" + path + "' is a link.  Please give the file itself.",
                                   title);
        if (S_ISDIR(st.st_mode))
            return Status::failure("'" + path + "' is a folder, not a file name.", title);
        // A FIFO would hold the writer until someone reads it; a device is
        // no file to keep a text in.
        if (!S_ISREG(st.st_mode))
            return Status::failure("'" + path +
                                       "' is not a plain file (a FIFO or a device).  Please "
                                       "choose another file.",
                                   title);
        if (S_ISREG(st.st_mode) && isDatabaseFile(path))
            return Status::failure(
                "'" + path +
                    "' is a database (a library or the model).  Please choose another file.",
                title);
    }
    // Example: "/x/lib.mdb-wal" is refused because "/x/lib.mdb" ends in ".mdb", even when that
    // file is absent; "notes-wal" is refused only if "notes" is an SQLite file.
    for (std::string_view suffix : {"-journal", "-wal", "-shm"}) {
        if (!endsWithNoCase(name, suffix)) continue;
        const std::string db = path.substr(0, path.size() - suffix.size());
        if (endsWithNoCase(db, ".mdb") || isDatabaseFile(db))
            return Status::failure("'" + path + "' belongs to the database " + db +
                                       ".  Please choose another file.",
                                   title);
    }
    // Both folders go through realpath, so a relative path to the library folder, or a link to it,
    // is recognised.
    if (endsWithNoCase(name, ".mdb") && realFolder(FolderOfFile(path)) == realFolder(programDir))
        return Status::failure(
            "'" + name +
                "' in the library folder is a library's name.  Please choose another file.",
            title);
    return Status::success();
}

Status CheckModelDatabase(const std::string& path) {
    auto damaged = [&](const std::string& why) {
        return Status::failure("The model database " + path + " is damaged (" + why +
                                   ").  Remove it and write it afresh with make-model.",
                               "Model damaged!", dberr::UnrecognisedFormat);
    };
    try {
        auto db = Database::open(path, Database::Mode::ReadOnly);
        std::string problems = db->quickCheck();
        if (!problems.empty()) return damaged(problems.substr(0, problems.find('\n')));
        // Every table that libraryTables() lists must be present; a model lacking one counts as
        // damaged.
        for (const auto& t : libraryTables())
            if (!db->hasTable(t.name, false)) return damaged("no table " + t.name);
    } catch (const DbError& e) {
        // Missing or unreadable files get the "Model missing!" title; every other error is treated
        // as damage.
        if (e.code() == dberr::FileNotFound || e.code() == dberr::PermissionDenied)
            return Status::failure("The model database " + path + " cannot be read: " + e.what() +
                                       ".",
                                   "Model missing!", e.code());
        return damaged(e.what());
    }
    return Status::success();
}

} // namespace gv
