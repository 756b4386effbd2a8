// Test helpers: a temporary library folder removed afterwards, and small
// libraries made by the schema code.
#pragma once

#include <functional>
#include <string>

namespace gv::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The folder, ending in '/'.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// Writes the model into `dir` and creates a library with that display name
// from it; returns the library file's path.
std::string makeLibrary(const std::string& dir, const std::string& name);

void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);
// Whether something (a file, a folder, a dangling link) is at `path`.
bool pathExists(const std::string& path);

// Runs fn in a child process as an unprivileged user when the tests run as
// root (root ignores file permissions); returns the child's exit status
// (0 when fn returned true). Without root, runs fn in-process.
int runUnprivileged(const std::function<bool()>& fn);

} // namespace gv::test
