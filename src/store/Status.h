// The one error contract of the core: a routine that can fail returns a
// Status (success, or the message and title the user must see) or a
// Result<T> (the value, or such a Status). The engine layer throws DbError
// inside the core; no public core routine lets it escape, so windows and
// the CLI never catch database exceptions. The core never talks to the user.
// A DbError becomes a Status through dbFailure / unknownDbFailure, or
// through guarded() around a whole routine; guardedWith() when the routine
// builds its own failure from the error (its own text, one code told apart,
// a struct whose other fields it resets), tryOptional() for optional work
// whose failure is ignored, withCleanup() for a clean-up before the error
// goes on. Nothing outside store/ catches a DbError itself.
#pragma once

#include "store/DbError.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace gv {

struct Status {
    bool ok = true;
    int code = 0; // engine or file error code when known, else 0
    std::string message;
    std::string title;

    static Status success() { return {}; }
    static Status failure(std::string message, std::string title = {}, int code = 0) {
        return Status{false, code, std::move(message), std::move(title)};
    }
    explicit operator bool() const { return ok; }
};

// A value, or the Status saying why there is none.
template <typename T> class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status failure) : status_(std::move(failure)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Success, or the failure.
    const Status& status() const { return status_; }

    // The value; asking a failed result for one is a programming error.
    T& value() { return checked(); }
    const T& value() const { return const_cast<Result*>(this)->checked(); }
    T& operator*() { return checked(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &checked(); }
    const T* operator->() const { return &value(); }
    // The value, or `fallback` when it failed.
    T valueOr(T fallback) const { return value_ ? *value_ : std::move(fallback); }

private:
    T& checked() {
        if (!value_) throw std::logic_error("a failed result has no value: " + status_.message);
        return *value_;
    }
    std::optional<T> value_;
    Status status_;
};

// Status-text callback for work that reports its progress
// ("Updating database structure ...", "... compacting Pink Floyd"); an
// empty text clears the status. May be empty.
using StatusTextFn = std::function<void(const std::string& text)>;

// The title a database failure is shown under unless a routine has its own.
inline constexpr const char* kDatabaseErrorTitle = "Database error";

// "Unknown error:  <code> <text>" (two blanks after the colon), the wording
// of an engine failure the program has no message of its own for.
inline std::string unknownErrorText(int code, const std::string& text) {
    return "Unknown error:  " + std::to_string(code) + " " + text;
}

// A database failure as the user is told it: the engine's text as it
// stands, under `title`, carrying the error's code.
inline Status dbFailure(const DbError& e, std::string title = kDatabaseErrorTitle) {
    return Status::failure(e.what(), std::move(title), e.code());
}

// The same in the other wording: "Unknown error:  <code> <text>".
inline Status unknownDbFailure(const DbError& e, std::string title = kDatabaseErrorTitle) {
    return Status::failure(unknownErrorText(e.code(), e.what()), std::move(title), e.code());
}

// Runs `body` (returning a Status, a Result<T>, or a struct built from a
// Status) and turns a DbError that escapes it into dbFailure(e, title): how
// a core routine keeps the engine's exceptions inside the core.
template <typename Fn> auto guarded(const std::string& title, Fn&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const DbError& e) {
        return dbFailure(e, title);
    }
}

// guarded() in the "Unknown error:  <code> <text>" wording.
template <typename Fn>
auto guardedUnknown(const std::string& title, Fn&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const DbError& e) {
        return unknownDbFailure(e, title);
    }
}

// Runs `body` and turns a DbError that escapes it into onError(e), which
// may build any failure (its own text and title, one code told apart, a
// struct whose status it fills and whose other fields it resets) or
// rethrow with `throw;`. A body that returns nothing takes an onError that
// returns nothing.
template <typename OnError, typename Fn>
auto guardedWith(OnError&& onError, Fn&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const DbError& e) {
        return onError(e);
    }
}

// Runs optional work whose database failure is deliberately ignored (a
// size that has a default, a cache setting); true when it ran to the end.
template <typename Fn> bool tryOptional(Fn&& body) {
    try {
        body();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Runs `body`; a DbError that escapes it first runs cleanup(e) (a
// ROLLBACK, resetting state) and then goes on to the caller. The clean-up
// may throw an error of its own in its place, one that says what was lost.
template <typename Cleanup, typename Fn>
auto withCleanup(Cleanup&& cleanup, Fn&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const DbError& e) {
        cleanup(e);
        throw;
    }
}

} // namespace gv
