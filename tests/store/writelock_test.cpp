/*
 * Tests the folder write lock. AcquireWriteLock gives either a held WriteLock or a refusal Status,
 * and WriteLockHolder reads back the holder's text followed by "(process <pid>)". The tests check
 * that releasing, moving or destroying the lock frees the folder for the next caller. They also
 * check that a symlink at the lock file's place is not written through, that a read-only folder
 * gives an ok result with no lock held, and how FolderOfFile splits paths.
 */
#include "store/WriteLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace gv;

TEST(WriteLock, OneHolderAtATimeAndTheOthersAreToldWho) {
    test::TempDir dir;
    const std::string d = dir.path();
    // Every acquire happens in this process, so each holder text ends with the test's own pid.
    const std::string self = "(process " + std::to_string(::getpid()) + ")";
    EXPECT_EQ(WriteLockHolder(d), "");
    {
        auto first = AcquireWriteLock(d, "gigvault-cli import");
        ASSERT_TRUE(first.ok()) << first.status().message;
        EXPECT_TRUE(first->held());
        EXPECT_EQ(WriteLockHolder(d), "gigvault-cli import " + self);
        // A second acquire is refused even from the same process, and its message names the
        // current holder in full.
        for (const char* other : {"gigvault-cli compact", "Gigvault"}) {
            auto second = AcquireWriteLock(d, other);
            ASSERT_FALSE(second.ok()) << other;
            EXPECT_EQ(second.status().title, "Library folder in use!");
            EXPECT_EQ(second.status().message,
                      "The library folder " + d + " is in use by gigvault-cli import " + self +
                          ".  Wait until it has finished, or close it, and try again.");
        }
        // Moving the lock keeps it held.
        WriteLock moved = std::move(*first);
        EXPECT_TRUE(moved.held());
        EXPECT_FALSE(AcquireWriteLock(d, "x").ok());
        // release frees the folder at once, before the moved object goes out of scope.
        moved.release();
        EXPECT_EQ(WriteLockHolder(d), "");
        auto third = AcquireWriteLock(d, "gigvault-cli compact");
        ASSERT_TRUE(third.ok());
        EXPECT_EQ(WriteLockHolder(d), "gigvault-cli compact " + self);
    }
    // Leaving the scope destroyed the third lock, which freed the folder again.
    EXPECT_EQ(WriteLockHolder(d), "");
    EXPECT_TRUE(AcquireWriteLock(d, "again").ok());
}

TEST(WriteLock, ALinkInTheLockFilesPlaceIsNotFollowed) {
    test::TempDir dir, elsewhere;
    const std::string target = elsewhere.file("victim.txt");
    test::writeFile(target, "keep me");
    // The lock file's name is taken by a link to a file in another folder. Refusing must leave
    // that file's content untouched.
    ASSERT_EQ(::symlink(target.c_str(), dir.file(kLockFileName).c_str()), 0);
    auto lock = AcquireWriteLock(dir.path(), "gigvault-cli compact");
    EXPECT_FALSE(lock.ok());
    EXPECT_EQ(test::readFile(target), "keep me");
}

TEST(WriteLock, ReadOnlyFolderIsNotRefused) {
    test::TempDir dir;
    ::chmod(dir.path().c_str(), 0555);
    // The check runs as an unprivileged user, because root would ignore the read-only mode.
    int rc = test::runUnprivileged([&] {
        auto lock = AcquireWriteLock(dir.path(), "Gigvault");
        return lock.ok() && !lock->held();
    });
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(rc, 0);
}

TEST(WriteLock, FolderOfFile) {
    struct Case {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/a/b/LIB.MDB", "/a/b/"}, {"LIB.MDB", "./"}, {"/LIB.MDB", "/"}, {"rel/x.mdb", "rel/"}};
    for (const auto& c : cases)
        EXPECT_EQ(FolderOfFile(c.path), c.folder) << c.path;
}
