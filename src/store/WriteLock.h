// The write lock of a library folder and what to tell the user when a
// library is busy.
//
// One rule keeps writers apart: every program that writes the libraries of
// a folder (the desktop program for as long as it runs; gigvault-cli create,
// upgrade, compact, import and rebuild-flags for as long as the command runs)
// holds an exclusive flock on the folder's ".gigvault.lock" file. The lock is
// taken without waiting; a program that cannot get it says who holds it and
// stops. The kernel drops the lock when its holder ends, so a killed program
// leaves no stale lock behind. Programs that only read take no lock.
#pragma once

#include "store/Status.h"

#include <string>

namespace gv {

inline constexpr const char* kLockFileName = ".gigvault.lock";
inline constexpr const char* kFolderInUseTitle = "Library folder in use!";

// A held folder lock; released when the object goes.
class WriteLock {
public:
    WriteLock() = default;
    ~WriteLock();
    WriteLock(WriteLock&& o) noexcept;
    WriteLock& operator=(WriteLock&& o) noexcept;
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    // False when the folder could not take a lock file at all (a read-only
    // folder, where nothing can be written anyway).
    bool held() const { return fd_ >= 0; }
    void release();

private:
    friend Result<WriteLock> AcquireWriteLock(const std::string&, const std::string&);
    int fd_ = -1;
};

// Takes the lock of `folder` (ending in '/') for `holder`, the program and
// command that will write ("gigvault-cli import"). Fails, naming the program
// that holds it, when another one does.
Result<WriteLock> AcquireWriteLock(const std::string& folder, const std::string& holder);

// Who holds the lock of `folder` ("gigvault-cli import (process 4242)");
// empty when nobody does.
std::string WriteLockHolder(const std::string& folder);

// The folder of a file's path, ending in '/' ("./" for a bare name).
std::string FolderOfFile(const std::string& path);

// Programs other than this one that hold a lock on the file right now
// ("sqlite3 (process 4242)"), as the kernel lists them.
std::string FileLockHolders(const std::string& path);

// The message for a library the engine found locked: which program holds
// it, when that can be found out, and what to do.
std::string LockedLibraryMessage(const std::string& path);

} // namespace gv
