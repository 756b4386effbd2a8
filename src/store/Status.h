// Result of a core routine: success, or a message and title the caller can
// show. The core never talks to the user itself.
#pragma once

#include <functional>
#include <string>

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

// Status-text callback for work that reports its progress
// ("Updating database structure ...", "... compacting Pink Floyd"); an
// empty text clears the status. May be empty.
using StatusTextFn = std::function<void(const std::string& text)>;

} // namespace gv
