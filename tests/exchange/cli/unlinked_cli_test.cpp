// gigvault-cli unlinked pictures|sounds.
#include "store/Database.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace gv;
using test::runCli;

// Two libraries share one picture folder and one sound folder. A file is listed only if neither
// library refers to it. Named.JPG in Beta covers named.jpg, so names match regardless of case. The
// output is sorted: b.jpg was written before a.jpg but is listed after it.
TEST(UnlinkedCli, ListsTheFilesNoLibraryNamesOneALine) {
    test::TempDir dir;
    const std::string d = dir.path();
    for (const char* name : {"Alpha", "Beta"})
        ASSERT_EQ(runCli({"--dir", d, "create", name}).exitCode, 0);
    std::filesystem::create_directories(d + "Pics");
    std::filesystem::create_directories(d + "Clips");
    for (const char* f : {"Pics/b.jpg", "Pics/a.jpg", "Pics/named.jpg", "Clips/s.wav"})
        test::writeFile(d + f, "x");
    // The file names the create command gives here for "Alpha" and "Beta". Both point PicturePath
    // and SoundPath at the same two folders.
    for (const char* lib : {"GV_ALPHA.MDB", "GV_Beta.MDB"}) {
        auto db = Database::open(d + lib);
        db->exec("UPDATE Variables SET PicturePath = ?, SoundPath = ?", d + "Pics", d + "Clips");
    }
    // Only Beta links a picture, through an Info row and its matching InfoPic row.
    Database::open(d + "GV_Beta.MDB")
        ->execScript("INSERT INTO Info ([ID info], Title) VALUES (1, 'I');"
                     "INSERT INTO InfoPic ([ID info], Picture, ctr) VALUES (1, 'Named.JPG', 1)");
    auto pics = runCli({"--dir", d, "unlinked", "pictures"});
    EXPECT_EQ(pics.exitCode, 0) << pics.err;
    EXPECT_EQ(pics.out, "a.jpg\nb.jpg\n");
    auto sounds = runCli({"--dir", d, "unlinked", "sounds"});
    EXPECT_EQ(sounds.out, "s.wav\n");
    // Only pictures and sounds are accepted; any other kind is a usage error with exit code 2.
    EXPECT_EQ(runCli({"--dir", d, "unlinked", "films"}).exitCode, 2);

    // A library without a sound folder set uses the folder's Sounds/; one
    // without the column ends the search with its name.
    test::writeFile(d + "Sounds/t.wav", "x");
    Database::open(d + "GV_Beta.MDB")->exec("UPDATE Variables SET SoundPath = NULL");
    auto fallback = runCli({"--dir", d, "unlinked", "sounds"});
    EXPECT_EQ(fallback.exitCode, 0) << fallback.err;
    // Beta's files now come from the folder's Sounds/ and Alpha's from Clips. Both are merged into
    // one sorted list.
    EXPECT_EQ(fallback.out, "s.wav\nt.wav\n");
    // Without the column, Beta cannot be searched. The run exits with 1, and the error names Beta.
    Database::open(d + "GV_Beta.MDB")->exec("ALTER TABLE Variables DROP COLUMN SoundPath");
    auto failed = runCli({"--dir", d, "unlinked", "sounds"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("Beta"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("please make sure ALL databases have been updated!"),
              std::string::npos)
        << failed.err;
}

// Out of the box: a new library lists the loose files of the folder's
// Pictures/ and Sounds/. A folder that cannot be read is named; with none
// read the command fails.
TEST(UnlinkedCli, WorksOnANewLibraryAndNamesFoldersItCannotRead) {
    test::TempDir dir;
    const std::string d = dir.path();
    // A new library has no picture or sound path set, so the folder's own Pictures/ and Sounds/
    // are searched.
    ASSERT_EQ(runCli({"--dir", d, "create", "Fresh"}).exitCode, 0);
    test::writeFile(d + "Pictures/loose.jpg", "x");
    test::writeFile(d + "Sounds/clip.wav", "x");
    auto pics = runCli({"--dir", d, "unlinked", "pictures"});
    EXPECT_EQ(pics.exitCode, 0) << pics.err;
    EXPECT_EQ(pics.out, "loose.jpg\n");
    // Nothing goes to stderr when every folder could be read.
    EXPECT_EQ(pics.err, "");
    EXPECT_EQ(runCli({"--dir", d, "unlinked", "sounds"}).out, "clip.wav\n");

    // Points the only library at a folder that does not exist. The error shows that path with a
    // trailing slash and the system's error text. With no folder read, nothing is listed and the
    // exit code is 1.
    Database::open(d + "GV_FRESH.MDB")->exec("UPDATE Variables SET PicturePath = ?", d + "Gone");
    auto none = runCli({"--dir", d, "unlinked", "pictures"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err,
              "Could not read the picture folder " + d + "Gone/: No such file or directory\n");

    // A second library, still on the default Pictures/, gives one readable folder. The run
    // succeeds and lists the loose file, yet still reports the unreadable folder with the same
    // text.
    ASSERT_EQ(runCli({"--dir", d, "create", "Other"}).exitCode, 0);
    auto some = runCli({"--dir", d, "unlinked", "pictures"});
    EXPECT_EQ(some.exitCode, 0) << some.err;
    EXPECT_EQ(some.out, "loose.jpg\n");
    EXPECT_EQ(some.err, none.err);
}
