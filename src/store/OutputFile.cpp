/*
 * Puts the program's output files in place. OpenWorkFile wraps CreateWorkFile's descriptor in a
 * stdio stream. WorkFile::create makes an empty work file and keeps only its name. commit flushes
 * that file and renames it over the target, and discard (also run by the destructor) unlinks it.
 * OpenOutputFile opens the target itself instead: it refuses links, FIFOs, devices and folders,
 * and empties the file only after those checks pass.
 */
#include "store/OutputFile.h"

#include "store/LibraryFiles.h"
#include "store/WorkFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gv {

std::FILE* OpenWorkFile(const std::string& target, std::string& name) {
    int fd = CreateWorkFile(target, name);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        // errno is saved because close and unlink may overwrite it, and the caller reads it after
        // the null return.
        int err = errno;
        ::close(fd);
        ::unlink(name.c_str());
        name.clear();
        errno = err;
    }
    return f;
}

Status WorkFile::create(const std::string& target) {
    // A second create on the same object first removes any uncommitted work file from the earlier
    // one.
    discard();
    target_ = target;
    std::FILE* f = OpenWorkFile(target, work_);
    if (!f)
        return Status::failure("Cannot create the file " + target + ": " + std::strerror(errno),
                               "Not written!", errno);
    std::fclose(f);
    return Status::success();
}

Status WorkFile::commit() {
    // A commit without create, or after a commit or discard, fails without touching the target.
    if (work_.empty()) return Status::failure("No work file for " + target_, "Not written!");
    if (!FlushToDisk(work_)) {
        int err = errno;
        // On a flush failure the work file is removed and the target stays as it was.
        discard();
        return Status::failure("Could not write " + target_ + ": " + std::strerror(err),
                               "Not written!", err);
    }
    // The work file lies beside the target, so rename replaces the target in one step: readers see
    // the old text or the new, never a mix.
    if (std::rename(work_.c_str(), target_.c_str()) != 0) {
        int err = errno;
        discard();
        return Status::failure("Could not put " + target_ + " in place: " + std::strerror(err),
                               "Not written!", err);
    }
    // The work name no longer exists after the rename. Clearing it keeps the destructor's discard
    // from unlinking anything.
    work_.clear();
    return Status::success();
}

void WorkFile::discard() {
    if (!work_.empty()) ::unlink(work_.c_str());
    work_.clear();
}

Status OpenOutputFile(const std::string& path, std::FILE*& file) {
    file = nullptr;
    // O_NONBLOCK: opening a FIFO nobody reads fails at once instead of
    // waiting for a reader; the flag is taken off again for a plain file.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        int err = errno;
        // O_NOFOLLOW makes open fail with ELOOP when the last component is a symlink, whether or
        // not the link's target exists.
        if (err == ELOOP) return Status::failure("it is a link", "Not written!", err);
        // A write-only, non-blocking open of a FIFO with no reader fails with ENXIO.
        if (err == ENXIO) return Status::failure("it is a FIFO", "Not written!", err);
        return Status::failure(std::strerror(err), "Not written!", err);
    }
    struct stat st {};
    // A FIFO that has a reader, or a device, opens, so fstat catches it here. If fstat fails, st
    // stays zeroed and the message is the "not a plain file" one.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::failure(S_ISDIR(st.st_mode) ? "it is a folder"
                                                   : "it is not a plain file (a FIFO or a device)",
                               "Not written!");
    }
    int flags = ::fcntl(fd, F_GETFL);
    // No O_TRUNC in open: the file is emptied only here, so a file refused above keeps its
    // contents. A missing file, though, has already been created by O_CREAT.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0) {
        int err = errno;
        ::close(fd);
        return Status::failure(std::strerror(err), "Not written!", err);
    }
    file = ::fdopen(fd, "wb");
    if (!file) {
        int err = errno;
        ::close(fd);
        return Status::failure(std::strerror(err), "Not written!", err);
    }
    return Status::success();
}

} // namespace gv
