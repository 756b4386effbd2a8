// The files an import writes beside its work: the log is opened as every
// output is (never through a link, a dangling one makes nothing, never on a
// FIFO or a device, and without waiting for a reader while the library is
// held), and an undo copy that cannot be made says why.
#include "ExchangeTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace gv;
using namespace gv::test;

TEST(ImportLog, LinkFifoAndDeviceAreRefusedBeforeAnythingIsImported) {
    Lib lib;
    std::string file = lib.dir.file("Updates.txt");
    writeFile(file, "[Dates]\r\n1\r\n720315,15,\"Mar\",1972\r\n\"City Hall\"\r\n\"\"\r\n");
    writeFile(lib.dir.file("notes.txt"), "keep");
    ASSERT_EQ(::symlink(lib.dir.file("notes.txt").c_str(), lib.dir.file("link.txt").c_str()), 0);
    ASSERT_EQ(::symlink(lib.dir.file("made.txt").c_str(), lib.dir.file("dangling.txt").c_str()), 0);
    std::string fifo = lib.dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A reader that never reads: a log opened on the FIFO would not wait for
    // one, and the test does not hang whatever the import does.
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int64_t datesBefore = lib.count("SELECT COUNT(*) FROM Dates");
    for (const std::string& log :
         {lib.dir.file("link.txt"), lib.dir.file("dangling.txt"), fifo, std::string("/dev/null")}) {
        ScriptedHost host;
        ImportOptions opt;
        opt.logPath = log;
        ImportSession session;
        ImportResult r = ImportUpdateFile(lib.path, file, opt, host, session);
        EXPECT_FALSE(r.status.ok) << log;
        EXPECT_EQ(r.status.title, "Invalid log file!") << log << ": " << r.status.message;
        EXPECT_EQ(lib.count("SELECT COUNT(*) FROM Dates"), datesBefore) << log;
    }
    ::close(reader);
    EXPECT_EQ(readFile(lib.dir.file("notes.txt")), "keep");
    EXPECT_FALSE(std::filesystem::exists(lib.dir.file("made.txt")));
}

TEST(ImportLog, ACopyThatCannotBeMadeSaysWhy) {
    // A library folder the user may not write in: the undo copy cannot be
    // made, and that is no full disk.
    Lib lib;
    std::string file = lib.dir.file("Updates.txt");
    writeFile(file, "[Dates]\r\n1\r\n720315,15,\"Mar\",1972\r\n\"City Hall\"\r\n\"\"\r\n");
    const std::string logs = lib.dir.file("logs");
    ASSERT_EQ(::mkdir(logs.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(logs.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(lib.path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(lib.dir.path().c_str(), 0555), 0);
    int rc = runUnprivileged([&] {
        ScriptedHost host;
        ImportOptions opt;
        opt.logPath = logs + "/log.txt";
        ImportSession session;
        ImportResult r = ImportUpdateFile(lib.path, file, opt, host, session);
        bool ok = !r.status.ok && r.status.title == "Import not started!" &&
                  r.status.message.find("Permission denied") != std::string::npos &&
                  r.status.message.find("folder must be writable") != std::string::npos &&
                  r.status.message.find("make room") == std::string::npos;
        if (!ok) std::fprintf(stderr, "%s %s\n", r.status.title.c_str(), r.status.message.c_str());
        return ok;
    });
    ::chmod(lib.dir.path().c_str(), 0700);
    EXPECT_EQ(rc, 0);
}
