/*
 * Implements the test helpers. TempDir makes a unique folder under the system temp directory and
 * removes it, with everything in it, on destruction. makeLibrary prepares a program folder and
 * creates a library file there, throwing on any failure Status. The other helpers read and write
 * whole files, test whether a path exists, and run a function as an unprivileged user.
 */
#include "support/TempDir.h"

#include "store/LibraryFiles.h"
#include "store/Schema.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gv::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "gvtest-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    // The trailing '/' lets file() append a name directly.
    path_ = tmpl + "/";
}

TempDir::~TempDir() {
    // The error_code overloads keep the destructor from throwing when an entry cannot be read,
    // changed or removed.
    std::error_code ec;
    // Give back write permission that a test may have taken away.
    for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string makeLibrary(const std::string& dir, const std::string& name) {
    Status s = PrepareProgramDir(dir);
    if (!s) throw std::runtime_error(s.message);
    std::string file = NewLibraryFileName(name);
    s = CreateLibraryFile(dir, file, name);
    if (!s) throw std::runtime_error(s.message);
    return dir + file;
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int runUnprivileged(const std::function<bool()>& fn) {
    // When not running as root, fn runs in this process.
    if (::geteuid() != 0) return fn() ? 0 : 1;
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // setgid must come before setuid, because a process that has given up root can no longer
        // change its group. If either fails, the child exits with 3.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        ::_exit(fn() ? 0 : 1);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    // A child ended by a signal gives -1.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

bool pathExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace gv::test
