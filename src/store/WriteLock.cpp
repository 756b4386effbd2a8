/*
 * Keeps one writer per library folder by holding an exclusive flock on the folder's lock file, and
 * builds the messages that name who holds a folder or file lock. AcquireWriteLock opens or creates
 * the lock file, locks it without waiting and writes the holder's name and process number into it.
 * WriteLock owns that descriptor; on release it empties the file and closes it, which drops the
 * lock. currentHolder probes the same file with a shared lock to learn whether somebody holds it,
 * then reads the record back. FileLockHolders instead matches the file's inode against the
 * kernel's /proc/locks list.
 */
#include "store/WriteLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gv {

namespace {

// The record a lock holder leaves: the first line of the lock file, then the process number on the
// second; pid stays 0 when none could be read.
struct Holder {
    std::string what; // the program and command
    long pid = 0;
};

// Opens the lock file without following a link planted in its place.
int openLockFile(const std::string& path, int flags) {
    return ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Reads from offset 0 with pread, so the descriptor's position does not matter; stops at end of
// file, or once 4096 bytes or more have been gathered, as a bound on a garbled file.
std::string readAll(int fd) {
    std::string text;
    char buf[512];
    ssize_t n;
    off_t at = 0;
    while ((n = ::pread(fd, buf, sizeof buf, at)) > 0 && text.size() < 4096) {
        text.append(buf, static_cast<size_t>(n));
        at += n;
    }
    return text;
}

// The recorded holder of the folder's lock, when somebody holds it.
bool currentHolder(const std::string& folder, Holder& out) {
    int fd = openLockFile(folder + kLockFileName, O_RDONLY);
    if (fd < 0) return false;
    // A shared lock that fails with EWOULDBLOCK means somebody holds the exclusive one. flock
    // locks belong to the open file, so this also reports a lock this same process holds through
    // another descriptor. A shared lock that succeeds is dropped again by the close.
    bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!held) {
        ::close(fd);
        return false;
    }
    std::istringstream in(readAll(fd));
    ::close(fd);
    // The record is the holder line then the pid line, as AcquireWriteLock writes it; an emptied
    // file leaves what empty and pid 0.
    std::getline(in, out.what);
    in >> out.pid;
    if (out.what.empty()) out.what = "another program";
    return true;
}

std::string describe(const Holder& h) {
    // Example: {"gigvault-cli import", 4242} gives "gigvault-cli import (process 4242)"; without a
    // process number only the name is given.
    return h.pid > 0 ? h.what + " (process " + std::to_string(h.pid) + ")" : h.what;
}

// Reads the kernel's short command name of the process; an unreadable or vanished process gives a
// generic name.
std::string processName(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name.empty() ? "a program" : name;
}

} // namespace

WriteLock::~WriteLock() {
    release();
}

// The moved-from object gets -1, so its destructor releases nothing.
WriteLock::WriteLock(WriteLock&& o) noexcept : fd_(o.fd_) {
    o.fd_ = -1;
}

WriteLock& WriteLock::operator=(WriteLock&& o) noexcept {
    if (this != &o) {
        release();
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

// Emptying the file before the close clears the holder record, so a later probe finds no name; the
// close itself drops the flock.
void WriteLock::release() {
    if (fd_ < 0) return;
    // The file stays: removing it would let two programs lock two files.
    ::ftruncate(fd_, 0);
    ::close(fd_);
    fd_ = -1;
}

Result<WriteLock> AcquireWriteLock(const std::string& folder, const std::string& holder) {
    const std::string path = folder + kLockFileName;
    WriteLock lock;
    int fd = openLockFile(path, O_RDWR | O_CREAT);
    // flock needs no write access, so a lock file this user cannot write, or one on a read-only
    // mount, is still locked through a read-only descriptor.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = openLockFile(path, O_RDONLY);
    if (fd < 0) {
        // When no lock file can be opened at all, an unheld WriteLock is returned as success, and
        // held() reports false.
        if (errno == EACCES || errno == EROFS || errno == ENOENT)
            return lock; // nothing can be written there
        return Status::failure("The lock file " + path +
                                   " cannot be opened: " + std::strerror(errno) + ".",
                               kFolderInUseTitle);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        // Any error other than a lock held elsewhere fails on its own; only EWOULDBLOCK leads to
        // the message naming the holder.
        if (err != EWOULDBLOCK)
            return Status::failure("The lock file " + path +
                                       " cannot be locked: " + std::strerror(err) + ".",
                                   kFolderInUseTitle);
        Holder h;
        std::string who = currentHolder(folder, h) ? describe(h) : "another program";
        return Status::failure("The library folder " + folder + " is in use by " + who +
                                   ".  Wait until it has finished, or close it, and try again.",
                               kFolderInUseTitle);
    }
    // Owned from here, so every later path releases it with the object.
    lock.fd_ = fd;
    // Who holds it, for the message of the next program that asks.
    std::string record = holder + "\n" + std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        ssize_t w = ::pwrite(fd, record.data(), record.size(), 0);
        (void)w; // a read-only lock file still locks; it just names nobody
    }
    return lock;
}

std::string WriteLockHolder(const std::string& folder) {
    Holder h;
    return currentHolder(folder, h) ? describe(h) : std::string();
}

std::string FolderOfFile(const std::string& path) {
    // Example: "music/rock.gvl" gives "music/", and "/x" gives "/".
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string FileLockHolders(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    // Lines read "1: POSIX  ADVISORY  WRITE 4242 08:01:131 0 EOF"; waiting
    // requests carry "->" after the number. The inode is matched alone: on
    // layered file systems the device listed is not the one stat reports.
    std::ifstream in("/proc/locks");
    std::string line, names;
    const long self = static_cast<long>(::getpid());
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string number, type, mode, access, where;
        long pid = 0;
        fields >> number >> type;
        // Waiting requests are skipped, so only granted locks are named.
        if (type == "->") continue;
        fields >> mode >> access >> pid >> where;
        // Entries without a positive process number are passed over, as are this process's own
        // locks.
        if (pid <= 0 || pid == self) continue;
        auto colon = where.rfind(':');
        if (colon == std::string::npos || where.substr(colon + 1) != std::to_string(st.st_ino))
            continue;
        std::string name = processName(pid) + " (process " + std::to_string(pid) + ")";
        // Each holder is named once even when it holds several locks on the file, giving for
        // example "sqlite3 (process 4242), sqlite3 (process 4300)".
        if (names.find(name) != std::string::npos) continue;
        names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

std::string LockedLibraryMessage(const std::string& path) {
    std::string who = FileLockHolders(path);
    // When the kernel lists no other holder, the folder lock's record is tried; a record naming
    // this process is ignored, since the message is about another program.
    if (who.empty()) {
        Holder h;
        if (currentHolder(FolderOfFile(path), h) && h.pid != static_cast<long>(::getpid()))
            who = describe(h);
    }
    if (who.empty())
        return "The library " + path +
               " is locked by another program.  Close any other program that has it open (another "
               "Gigvault, or "
               "an SQLite tool), or wait until it has finished, and try again.";
    return "The library " + path + " is locked by " + who +
           ".  Wait until it has finished, or close it, and try again.";
}

} // namespace gv
