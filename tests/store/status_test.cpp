// The ways a database failure becomes a Status: a failure built from the
// error by the caller, a struct whose status is filled and other fields
// reset, optional work whose failure is ignored, and a clean-up that runs
// before the error goes on.
#include "store/Status.h"

#include <gtest/gtest.h>

#include <optional>

using namespace gv;

namespace {

// A body that succeeds (no code) or throws a DbError with `code`.
void runOrThrow(std::optional<int> code) {
    if (code) throw DbError(*code, "engine text " + std::to_string(*code));
}

} // namespace

TEST(StatusHelper, GuardedWithBuildsTheCallersFailureAndTellsCodesApart) {
    // A locked row gets the routine's own text; any other code the
    // engine's text under the default title.
    auto onError = [](const DbError& e) {
        if (e.code() == dberr::RowLocked)
            return Status::failure("The song is locked.", "Not saved!", e.code());
        return dbFailure(e);
    };
    struct Case {
        std::optional<int> code;
        bool ok;
        const char* message;
        const char* title;
        int statusCode;
    } cases[] = {
        {std::nullopt, true, "done", "", 0},
        {dberr::RowLocked, false, "The song is locked.", "Not saved!", dberr::RowLocked},
        {dberr::DiskFull, false, "engine text 3035", "Database error", dberr::DiskFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code ? *c.code : 0);
        Status s = guardedWith(onError, [&] {
            runOrThrow(c.code);
            return Status{true, 0, "done", ""};
        });
        EXPECT_EQ(s.ok, c.ok);
        EXPECT_EQ(s.message, c.message);
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.code, c.statusCode);
    }
}

TEST(StatusHelper, GuardedWithFillsAStructAndResetsWhatTheBodySet) {
    struct Added {
        Status status;
        int64_t id = 0;
        int count = 0;
    };
    for (std::optional<int> code : {std::optional<int>(), std::optional<int>(dberr::Constraint)}) {
        SCOPED_TRACE(code ? *code : 0);
        Added out;
        guardedWith(
            [&](const DbError& e) {
                out.status = unknownDbFailure(e);
                out.id = 0;
            },
            [&] {
                out.count = 2;
                out.id = 42;
                runOrThrow(code); // fails after the row was given an id
            });
        if (code) {
            EXPECT_FALSE(out.status);
            EXPECT_EQ(out.status.message, "Unknown error:  3022 engine text 3022");
            EXPECT_EQ(out.status.code, dberr::Constraint);
            EXPECT_EQ(out.id, 0);
            EXPECT_EQ(out.count, 2); // a field the catch leaves keeps its value
        } else {
            EXPECT_TRUE(out.status);
            EXPECT_EQ(out.id, 42);
        }
    }
}

TEST(StatusHelper, GuardedWithLetsOtherExceptionsAndRethrowsThrough) {
    auto never = [](const DbError&) { return Status::failure("caught"); };
    EXPECT_THROW(guardedWith(never, []() -> Status { throw std::logic_error("bug"); }),
                 std::logic_error);
    // An error the caller does not handle goes on unchanged.
    auto onlyLocked = [](const DbError& e) {
        if (e.code() != dberr::LockedElsewhere) throw;
        return Status::failure("locked");
    };
    try {
        guardedWith(onlyLocked, [] {
            runOrThrow(dberr::ReadOnly);
            return Status::success();
        });
        ADD_FAILURE() << "the error was swallowed";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), dberr::ReadOnly);
        EXPECT_STREQ(e.what(), "engine text 3027");
    }
}

TEST(StatusHelper, TryOptionalIgnoresOnlyADatabaseFailure) {
    int ran = 0;
    EXPECT_TRUE(tryOptional([&] { ++ran; }));
    EXPECT_FALSE(tryOptional([&] {
        ++ran;
        runOrThrow(dberr::NoSuchColumn);
        ++ran; // never reached
    }));
    EXPECT_EQ(ran, 2);
    EXPECT_THROW(tryOptional([] { throw std::runtime_error("not the engine"); }),
                 std::runtime_error);
}

TEST(StatusHelper, WithCleanupCleansUpOnceAndTheErrorGoesOn) {
    struct Case {
        std::optional<int> code;
        int cleanups;
    } cases[] = {{std::nullopt, 0}, {dberr::DiskFull, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code ? *c.code : 0);
        int cleanups = 0;
        int seen = 0;
        auto rollBack = [&](const DbError& e) {
            ++cleanups;
            seen = e.code();
        };
        auto body = [&] {
            runOrThrow(c.code);
            return 7;
        };
        if (c.code) {
            try {
                withCleanup(rollBack, body);
                ADD_FAILURE() << "the error did not go on";
            } catch (const DbError& e) {
                EXPECT_EQ(e.code(), *c.code);
                EXPECT_STREQ(e.what(), "engine text 3035");
            }
            EXPECT_EQ(seen, *c.code);
        } else {
            EXPECT_EQ(withCleanup(rollBack, body), 7);
        }
        EXPECT_EQ(cleanups, c.cleanups);
    }
    // A clean-up may replace the error with one that says what was lost.
    try {
        withCleanup(
            [](const DbError& e) { throw DbError(e.code(), std::string("lost: ") + e.what()); },
            [] { runOrThrow(dberr::DiskFull); });
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), dberr::DiskFull);
        EXPECT_STREQ(e.what(), "lost: engine text 3035");
    }
}
