// gigvault-cli unlinked pictures|sounds.
#include "store/Database.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace gv;
using test::runCli;

TEST(UnlinkedCli, ListsTheFilesNoLibraryNamesOneALine) {
    test::TempDir dir;
    const std::string d = dir.path();
    for (const char* name : {"Alpha", "Beta"})
        ASSERT_EQ(runCli({"--dir", d, "create", name}).exitCode, 0);
    std::filesystem::create_directories(d + "Pics");
    std::filesystem::create_directories(d + "Clips");
    for (const char* f : {"Pics/b.jpg", "Pics/a.jpg", "Pics/named.jpg", "Clips/s.wav"})
        test::writeFile(d + f, "x");
    for (const char* lib : {"GV_ALPHA.MDB", "GV_Beta.MDB"}) {
        auto db = Database::open(d + lib);
        db->exec("UPDATE Variables SET PicturePath = ?, SoundPath = ?", d + "Pics", d + "Clips");
    }
    Database::open(d + "GV_Beta.MDB")
        ->execScript("INSERT INTO Info ([ID info], Title) VALUES (1, 'I');"
                     "INSERT INTO InfoPic ([ID info], Picture, ctr) VALUES (1, 'Named.JPG', 1)");
    auto pics = runCli({"--dir", d, "unlinked", "pictures"});
    EXPECT_EQ(pics.exitCode, 0) << pics.err;
    EXPECT_EQ(pics.out, "a.jpg\nb.jpg\n");
    auto sounds = runCli({"--dir", d, "unlinked", "sounds"});
    EXPECT_EQ(sounds.out, "s.wav\n");
    EXPECT_EQ(runCli({"--dir", d, "unlinked", "films"}).exitCode, 2);

    // A library without a sound folder ends the search with its name.
    Database::open(d + "GV_Beta.MDB")->exec("UPDATE Variables SET SoundPath = NULL");
    auto failed = runCli({"--dir", d, "unlinked", "sounds"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("Beta"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("please make sure ALL databases have been updated!"),
              std::string::npos)
        << failed.err;
}
