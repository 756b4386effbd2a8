// Output files: which names may be written (FIFOs, devices, links and
// databases never), opening without following a link or waiting on a FIFO,
// and work files that replace their target only whole.
#include "store/Database.h"
#include "store/LibraryFiles.h"
#include "store/OutputFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace gv;

namespace {

// The names of a folder, for "nothing was left behind".
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(OutputFile, FifoDeviceFolderAndLinksAreNeverOutputs) {
    test::TempDir dir;
    const std::string d = dir.path();
    const std::string lib = test::makeLibrary(d, "Alpha");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink(dir.file("missing.txt").c_str(), dir.file("dangling.txt").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    std::filesystem::copy_file(lib, lib + ".before-import"); // the undo copy of an import
    struct Case {
        std::string path;
        bool ok;    // may be written
        bool opens; // is a plain file or none (the database check is not the opener's)
    } cases[] = {
        {dir.file("pipe"), false, false},         {"/dev/null", false, false},
        {dir.file("dangling.txt"), false, false}, {dir.file("sub"), false, false},
        {lib + ".before-import", false, true},    {dir.file("plain.txt"), true, true},
    };
    for (const auto& c : cases) {
        Status s = CheckOutputFile(c.path, d);
        EXPECT_EQ(s.ok, c.ok) << c.path << ": " << s.message;
        std::FILE* f = nullptr;
        Status opened = OpenOutputFile(c.path, f); // never waits on the FIFO
        EXPECT_EQ(opened.ok, c.opens) << c.path << ": " << opened.message;
        if (f) std::fclose(f);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.txt"))); // the link made nothing
}

TEST(OutputFile, OpenEmptiesAPlainFileAndRefusesALinkToOne) {
    test::TempDir dir;
    test::writeFile(dir.file("log.txt"), "old log");
    test::writeFile(dir.file("notes.txt"), "keep");
    ASSERT_EQ(::symlink(dir.file("notes.txt").c_str(), dir.file("link.txt").c_str()), 0);
    std::FILE* f = nullptr;
    ASSERT_TRUE(OpenOutputFile(dir.file("log.txt"), f).ok);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(test::readFile(dir.file("log.txt")), "new");
    Status s = OpenOutputFile(dir.file("link.txt"), f);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message, "it is a link");
    EXPECT_EQ(test::readFile(dir.file("notes.txt")), "keep");
}

TEST(OutputFile, WorkFileReplacesTheTargetOnlyWhenCommitted) {
    test::TempDir dir;
    const std::string target = dir.file("report.txt");
    test::writeFile(target, "old");
    {
        WorkFile work;
        ASSERT_TRUE(work.create(target).ok);
        test::writeFile(work.path(), "half");
    } // dropped: the target stays, the work file goes
    EXPECT_EQ(test::readFile(target), "old");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"report.txt"});

    WorkFile work;
    ASSERT_TRUE(work.create(target).ok);
    test::writeFile(work.path(), "new");
    ASSERT_TRUE(work.commit().ok);
    EXPECT_EQ(test::readFile(target), "new");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"report.txt"});

    Status s = work.create(dir.file("no/such/report.txt"));
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.code, ENOENT);
    EXPECT_NE(s.message.find("No such file or directory"), std::string::npos) << s.message;
}
