/*
 * Writes files through a uniquely named work file placed in the target's folder. CreateWorkFile
 * makes that file; then PublishNewFile moves it to a name that must not exist yet, or
 * ReplaceFileWith fills it with a text and renames it over the target.
 */
#include "store/WorkFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace gv {

int CreateWorkFile(const std::string& target, std::string& name, bool hidden, mode_t mode) {
    static unsigned counter = 0;
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? target : target.substr(slash + 1);
    // O_EXCL never opens an existing file, so a name already taken (EEXIST) moves on to the next
    // counter, up to 100 times, and any other error ends the search. For "/data/lib.mdb", hidden,
    // pid 1234: "/data/.lib.mdb.gvpart-1234-1".
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + (hidden ? "." : "") + file + ".gvpart-" + std::to_string(::getpid()) + "-" +
               std::to_string(++counter);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    int err = errno;
    name.clear();
    errno = err;
    return -1;
}

bool PublishNewFile(const std::string& work, const std::string& target) {
    // RENAME_NOREPLACE fails with EEXIST rather than replace an existing target.
    if (::renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // A file system without the no-replace rename: a second name made by
    // link() fails the same way on an existing target.
    if (::link(work.c_str(), target.c_str()) != 0) return false;
    ::unlink(work.c_str());
    return true;
}

bool ReplaceFileWith(const std::string& path, const std::string& text) {
    std::string work;
    int fd = CreateWorkFile(path, work, true);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as an EIO failure, so the loop cannot spin without making
        // progress.
        if (n == 0) errno = EIO;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(work.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    // On failure the work file is removed, and errno is restored to the first error because unlink
    // may overwrite it.
    if (!ok) {
        ::unlink(work.c_str());
        errno = err;
    }
    return ok;
}

} // namespace gv
