// A Jet database file (.mdb, Jet 3 and Jet 4) read through MDB Tools'
// libmdb. Texts arrive in UTF-8: libmdb decodes Jet 3's Windows code-page
// text and Jet 4's compressed UCS-2.
//
// libmdb was not written for hostile files: a damaged file can make it loop
// for ever, exhaust memory or crash, and it prints its complaints to the
// terminal. So this process never calls it: OpenJetFile starts a child
// process that does every libmdb read of the file under a time and memory
// limit and sends the tables and rows back over a socket; what libmdb
// prints arrives on a pipe and goes to the caller's log. A child that
// crashes, overruns its limits, stops answering or reports reads past the
// end of the file is killed and the file reported as damaged.
#pragma once

#include "store/jet/JetSource.h"

#include <cstddef>
#include <functional>

namespace gv::jet {

// The bounds of the child that reads one file.
struct JetReadLimits {
    int idleSeconds = 60;      // wall-clock time without an answer
    int cpuSeconds = 3600;     // processor time of the whole read
    size_t memoryMiB = 1024;   // address space beyond what the program has
    size_t messageLines = 200; // libmdb complaints before the file counts as damaged
};

// The limits the scan reads a file's title under: a title read takes
// milliseconds, and one stray file must not hold up the program's start.
JetReadLimits ScanReadLimits();

// Receives a line libmdb printed, with the file's path.
using JetLogFn = std::function<void(const std::string& line)>;

// Opens `path` for reading in a child process; fails when it is not a Jet
// database, is damaged, or its catalogue cannot be read.
Result<std::unique_ptr<JetSource>> OpenJetFile(const std::string& path,
                                               const JetReadLimits& limits = {}, JetLogFn log = {});

// The check made before libmdb sees a file: a Jet file is a whole number of
// pages, at least two (the header and the catalogue's definition), of the
// page size its header gives. Fails with the damage found.
Status CheckJetFileShape(const std::string& path);

} // namespace gv::jet
