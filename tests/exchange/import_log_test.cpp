// The import's log file is opened as every output is: never through a link
// (a dangling one makes nothing), never on a FIFO or a device, and without
// waiting for a reader while the library is held.
#include "ExchangeTestUtil.h"

#include <gtest/gtest.h>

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
    ASSERT_EQ(::symlink(lib.dir.file("made.txt").c_str(), lib.dir.file("dangling.txt").c_str()),
              0);
    std::string fifo = lib.dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A reader that never reads: a log opened on the FIFO would not wait for
    // one, and the test does not hang whatever the import does.
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int64_t datesBefore = lib.count("SELECT COUNT(*) FROM Dates");
    for (const std::string log :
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
