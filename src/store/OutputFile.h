// Text files the program writes for the user (reports, update files, logs):
// a file is put in place whole or not at all, and no output is ever written
// through a link or opened on a FIFO or a device. Which names may be written
// at all is CheckOutputFile's concern (LibraryFiles.h).
#pragma once

#include "store/Status.h"

#include <cstdio>
#include <string>

namespace gv {

// CreateWorkFile (store/WorkFile.h) opened as a stdio stream: a new work
// file beside `target`, never through an existing name or link; null with
// errno set on failure.
std::FILE* OpenWorkFile(const std::string& target, std::string& name);

// A work file for `target`: written under its own name and renamed over the
// target by commit(), so the target is either the complete new text or as it
// was. Removed when discarded or destroyed without a commit.
class WorkFile {
public:
    WorkFile() = default;
    ~WorkFile() { discard(); }
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // Creates the work file empty (and closed): a failure names the target
    // and the reason ("Permission denied").
    Status create(const std::string& target);
    const std::string& path() const { return work_; }
    const std::string& target() const { return target_; }
    // Flushes the work file to the disk and renames it over the target.
    Status commit();
    void discard();

private:
    std::string target_, work_;
};

// Opens `path` for writing from its start (emptied), creating it when
// missing; refuses a link (also a dangling one), a FIFO, a device or a
// folder without waiting on it. The failure's message is the reason alone.
Status OpenOutputFile(const std::string& path, std::FILE*& file);

} // namespace gv
